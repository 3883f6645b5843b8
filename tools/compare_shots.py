#!/usr/bin/env python3
"""Compares two screenshots pixel by pixel and says how far apart they are.

usage: compare_shots.py BEFORE.png AFTER.png [DIFF.png]

Prints the share of pixels that differ, the largest channel difference and how many
pixels differ by more than 8 (more than antialiasing noise); DIFF.png, when given, shows
the differing pixels in red over a dimmed copy of BEFORE. Exit code 1 when the sizes
differ or any pixel differs by more than 64 in a channel.
"""
import sys
import zlib
import struct


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, chunks, width = 8, [], 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA PNGs")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    w1, h1, c1, a = read_png(sys.argv[1])
    w2, h2, c2, b = read_png(sys.argv[2])
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1
    differing = big = worst = 0
    out = []
    for y in range(h1):
        ra, rb = a[y], b[y]
        line = bytearray()
        for x in range(w1):
            pa, pb = ra[x * c1:x * c1 + 3], rb[x * c2:x * c2 + 3]
            d = max(abs(pa[k] - pb[k]) for k in range(3))
            if d:
                differing += 1
                worst = max(worst, d)
                big += d > 8
            line += bytes((255, 0, 0)) if d > 8 else bytes(v // 3 for v in pa)
        out.append(bytes(line))
    total = w1 * h1
    print(f"{differing / total:.4%} of pixels differ, {big} by more than 8, largest difference {worst}")
    if len(sys.argv) == 4:
        write_png(sys.argv[3], w1, h1, out)
    return 1 if worst > 64 else 0


if __name__ == "__main__":
    sys.exit(main())
