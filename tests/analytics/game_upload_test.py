#!/usr/bin/env python3
"""The game itself uploading to the test collector: a playbook run headless, with the collector up and flaky.

  game_upload_test.py COOLFIX CONTENT PLAYBOOK WORKDIR

Checks that every analytics event of the trace reaches the collector once and accepted, its text as the game
gave it (the name, or the "text" parameter of one sent under another name), and that the trace is the same
byte for byte with and without a collector.
"""

import json
import os
import shutil
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import collector  # noqa: E402  (the test collector, from tools/)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def analytics_names(trace_file):
    with open(trace_file, encoding="utf-8") as f:
        return [json.loads(l)["name"] for l in f if '"type":"analytics"' in l]


def run_script(coolfix, content, playbook, data, trace, address):
    shutil.rmtree(data, ignore_errors=True)
    r = subprocess.run([coolfix, "--headless", "--script", playbook, "--content", content, "--data-dir", data,
                        "--trace", trace, "--collector", address], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        fail("%s exited %d: %s" % (playbook, r.returncode, r.stderr))


def main():
    coolfix, content, playbook, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    server, state = collector.serve("127.0.0.1", 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = "http://127.0.0.1:%d/batch" % server.server_address[1]

    # Uploads run off the trace: a collector must not change a line of it.
    run_script(coolfix, content, playbook, os.path.join(work, "local"), os.path.join(work, "local.trace"), "none")
    run_script(coolfix, content, playbook, os.path.join(work, "sent"), os.path.join(work, "sent.trace"), address)
    with open(os.path.join(work, "local.trace"), "rb") as a, open(os.path.join(work, "sent.trace"), "rb") as b:
        if a.read() != b.read():
            fail("the trace differs when a collector is set")
    expected = analytics_names(os.path.join(work, "local.trace"))
    if len(expected) < 2:
        fail("the playbook sent too few analytics events to test: %r" % expected)

    # The game kept running (live commands) against a collector that fails, then drops a connection.
    state.reset()
    with state.lock:
        state.modes = ["fail", "drop"]
    data = os.path.join(work, "live")
    shutil.rmtree(data, ignore_errors=True)
    trace = os.path.join(work, "live.trace")
    game = subprocess.Popen([coolfix, "--headless", "--script", "-", "--content", content, "--data-dir", data,
                             "--trace", trace, "--collector", address], stdin=subprocess.PIPE, text=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(playbook, encoding="utf-8") as f:
        for line in f:
            game.stdin.write(line)
    game.stdin.flush()

    def received():
        s = state.snapshot()
        return sorted(s["events"] + s["rejected"], key=lambda e: e["id"])

    deadline = time.monotonic() + 60
    while len(received()) < len(expected) and time.monotonic() < deadline:
        game.stdin.write("frames 1\n")
        game.stdin.flush()
        time.sleep(0.02)
    game.stdin.close()
    code = game.wait(timeout=30)
    err = game.stderr.read()
    if code != 0:
        fail("live run exited %d: %s" % (code, err))
    got = [e.get("params", {}).get("text", e["name"]) for e in received()]
    if got != expected:
        fail("the collector got %r, the game sent %r" % (got, expected))
    ids = [e["id"] for e in received()]
    if len(set(ids)) != len(ids):
        fail("an event was counted twice: %r" % ids)
    modes = [r["mode"] for r in state.snapshot()["requests"]]
    if modes[:2] != ["fail", "drop"] or "retrying with backoff" not in err:
        fail("the collector's failures were not met with a retry: %r / %s" % (modes, err))
    live_names = analytics_names(trace)
    if live_names[: len(expected)] != expected:
        fail("the live run's trace lost events: %r" % live_names)
    refused = [r["name"] for r in state.snapshot()["rejected"]]
    if refused:
        fail("the collector refused %r" % refused)
    renamed = sorted({e["name"] for e in received() if "params" in e})
    print("passed: %d events delivered once each; sent under another name: %r" % (len(got), renamed))


if __name__ == "__main__":
    main()
