#!/usr/bin/env python3
"""Compares two folders of screenshots pixel for pixel: compare_shots.py BEFORE AFTER [--quiet].

Prints, for each PNG present in both, whether it is identical, or how many pixels differ and by how much at
most; exits 1 when any differ or either folder lacks a file of the other. Standard library only.
"""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, head = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    w, h, depth, colour, _, _, interlace = head
    channels = {2: 3, 6: 4, 0: 1, 4: 2}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced grey, RGB or RGBA PNGs are read")
    raw = zlib.decompress(b"".join(idat))
    stride, bpp = w * channels, channels
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, channels, bytes(out)


def compare(a, b):
    # The game writes a picture the same way every time: equal files are equal pictures, with no decoding.
    if Path(a).read_bytes() == Path(b).read_bytes():
        return None
    wa, ha, ca, pa = read_png(a)
    wb, hb, cb, pb = read_png(b)
    if (wa, ha, ca) != (wb, hb, cb):
        return f"size {wa}x{ha}x{ca} against {wb}x{hb}x{cb}"
    if pa == pb:
        return None
    differ, worst = 0, 0
    for i in range(0, len(pa), ca):
        d = max(abs(pa[i + k] - pb[i + k]) for k in range(ca))
        if d:
            differ += 1
            worst = max(worst, d)
    return f"{differ} pixels differ, by at most {worst}"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quiet = "--quiet" in sys.argv
    if len(args) != 2:
        sys.exit(__doc__)
    before, after = Path(args[0]), Path(args[1])
    names_a = {p.name for p in before.glob("*.png")}
    names_b = {p.name for p in after.glob("*.png")}
    bad = 0
    for name in sorted(names_a ^ names_b):
        print(f"{name}: only in {before if name in names_a else after}")
        bad += 1
    for name in sorted(names_a & names_b):
        why = compare(before / name, after / name)
        if why:
            print(f"{name}: {why}")
            bad += 1
        elif not quiet:
            print(f"{name}: identical")
    print(f"{len(names_a & names_b)} compared, {bad} differ or are missing")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
