#!/usr/bin/env python3
"""Refuses an include that crosses the house's layers: check_layers.py LAYERS_TXT SOURCE_DIR [STAMP].

Reads the table once, then every .h and .cpp of each folder it names (not of its subfolders, which are folders
of their own) and prints each `#include "folder/..."` of ours that its folder may not include, as file:line.
Exits 1 when there is one; with STAMP, touches it when there is none.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    table = {}
    for n, line in enumerate(Path(path).read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, allowed = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{n}: expected 'folder: folders it may include'")
        table[folder.strip()] = set(allowed.split())
    return table


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    table = read_table(sys.argv[1])
    root = Path(sys.argv[2])
    problems = []
    for folder, allowed in sorted(table.items()):
        if "*" in allowed:
            continue
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for n, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).rsplit("/", 1)[0]
                if target == folder or target in allowed:
                    continue
                if target not in table:
                    why = f"includes {match.group(1)}, which is in no folder of {sys.argv[1]}"
                else:
                    why = f"{folder}/ may not include {target}/ (it may include: {' '.join(sorted(allowed)) or 'nothing of ours'})"
                problems.append(f"{source.relative_to(root)}:{n}: {why}")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layers of {sys.argv[1]}", file=sys.stderr)
        return 1
    if len(sys.argv) == 4:
        Path(sys.argv[3]).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
