#!/usr/bin/env python3
"""The funnel report on a recorded bot round: every playbook played headless, then `coolfix --report`.

  report_bot_round_test.py COOLFIX CONTENT WORKDIR

The report must be a well-formed SVG whose funnel agrees with the scenes the bot's trace shows each
playbook entering.
"""

import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def main():
    coolfix, content, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data, out, trace = os.path.join(work, "data"), os.path.join(work, "report"), os.path.join(work, "trace.jsonl")
    r = subprocess.run([coolfix, "--headless", "--autoplay", "--content", content, "--data-dir", data, "--trace", trace],
                       capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        fail("the bot round failed: " + r.stdout + r.stderr)
    r = subprocess.run([coolfix, "--report", out, "--data-dir", data], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        fail("--report exited %d: %s" % (r.returncode, r.stderr))

    # Each playbook's run starts again at the splash on frame 0.
    runs = []
    with open(trace, encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            if e["type"] != "scene":
                continue
            if e["frame"] == 0:
                runs.append([])
            runs[-1].append(e["name"])
    if len(runs) < 2:
        fail("the bot round played %d playbooks" % len(runs))

    root = ET.parse(os.path.join(out, "funnel.svg")).getroot()
    steps = [g for g in root.iter(SVG + "g") if g.get("class") == "step"]
    if not steps:
        fail("the report shows no funnel")
    furthest = [max((i for i, g in enumerate(steps) if set(g.get("data-scenes").split()) & set(run)), default=None)
                for run in runs]
    for i, g in enumerate(steps):
        scenes = set(g.get("data-scenes").split())
        reached = sum(1 for run in runs if scenes & set(run))
        stopped = furthest.count(i)
        if int(g.get("data-reached")) != reached or int(g.get("data-stopped")) != stopped:
            fail("step %s: the report says %s reached, %s stopped; the trace says %d and %d"
                 % (g.get("data-step"), g.get("data-reached"), g.get("data-stopped"), reached, stopped))
    texts = " ".join(t.text or "" for t in root.iter(SVG + "text"))
    if ("%d sessions" % len(runs)) not in texts:
        fail("the report does not say it read %d sessions: %s" % (len(runs), texts[:200]))
    print("passed: %d playbooks, furthest steps %r" % (len(runs), [steps[i].get("data-step") for i in furthest]))


if __name__ == "__main__":
    main()
