#!/usr/bin/env python3
"""Every playbook and scenario script gives the same trace in the browser build under node as natively.

same_traces.py NATIVE_COOLFIX WEB_COOLFIX_JS [NODE...]: runs each script on both, each on a fresh copy of its
data dir (a "# data: FOLDER" line seeds it) and its content (a first line "# content: tests" picks the test pack),
and compares the traces byte for byte once each run's own folder is written the same way. Exits 1 on a difference.
"""
import concurrent.futures
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def scripts():
    found = sorted((ROOT / "content" / "playbooks").glob("*.txt"))
    found += sorted((ROOT / "tests" / "scenarios").rglob("*.txt"))
    return found


def setup(script, folder):
    lines = script.read_text().splitlines()[:3]
    content = ROOT / "content"
    if lines and "content: tests" in lines[0]:
        content = ROOT / "tests" / "content"
    data = folder / "data"
    for line in lines:
        if line.startswith("# data: "):
            shutil.copytree(script.parent / line[len("# data: "):].strip(), data)
    return content, data


def run(command, script, folder):
    content, data = setup(script, folder)
    trace = folder / "trace.txt"
    done = subprocess.run(command + ["--headless", "--script", str(script), "--content", str(content),
                                     "--data-dir", str(data), "--trace", str(trace)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    text = trace.read_text(errors="replace") if trace.exists() else ""
    return done.returncode, text.replace(str(folder), "RUN")


def compare(native, web, script):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        code_a, trace_a = run(native, script, Path(a))
        code_b, trace_b = run(web, script, Path(b))
    name = script.relative_to(ROOT)
    if code_a != code_b:
        return f"{name}: exit {code_a} natively, {code_b} in the browser build"
    if trace_a != trace_b:
        diff = difflib.unified_diff(trace_a.splitlines(), trace_b.splitlines(), "native", "web", lineterm="", n=1)
        return f"{name}: the traces differ\n" + "\n".join(list(diff)[:20])
    if not trace_a:
        return f"{name}: no trace"
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    native = [sys.argv[1]]
    node = sys.argv[3:] or ["node", "--no-experimental-fetch"]
    web = node + [sys.argv[2]]
    found = scripts()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        problems = [p for p in pool.map(lambda s: compare(native, web, s), found) if p]
    for p in problems:
        print(p)
    print(f"same traces: {len(found) - len(problems)} of {len(found)} scripts")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
