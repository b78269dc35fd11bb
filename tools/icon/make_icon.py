#!/usr/bin/env python3
"""Draws the programs' icon from the plant picture that the pages show (data/PLANTA.IMG).

Usage: make_icon.py PICTURE SIZE PNG

The plant (the picture less its empty border) is set in the middle of a transparent square of
SIZE pixels, a small margin around it, in the colours the simulation shows it in. Each icon
pixel takes the share of each picture pixel that it covers, so a small icon stays smooth and a
large one keeps the picture's blocks.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "picture"))
from make_picture import decode  # noqa: E402

# The colours of picture colours 1 to 3 on the simulation's screen (its start palette gives
# them the EGA values 10, 12 and 14): leaves, pot and flower heart, petals.
COLOURS = {1: (0x00, 0xAA, 0x55), 2: (0xAA, 0x00, 0x55), 3: (0xAA, 0xAA, 0x55)}
MARGIN = 1 / 16  # of the icon's side, on every side


def plant(rows):
    """The rows and columns of the picture that hold any colour."""
    used_rows = [r for r, row in enumerate(rows) if any(row)]
    used_columns = [c for c in range(len(rows[0])) if any(row[c] for row in rows)]
    return [row[used_columns[0]:used_columns[-1] + 1]
            for row in rows[used_rows[0]:used_rows[-1] + 1]]


def icon(rows, size):
    """SIZE x SIZE pixels of (red, green, blue, alpha)."""
    height, width = len(rows), len(rows[0])
    scale = size * (1 - 2 * MARGIN) / max(width, height)  # icon pixels per picture pixel
    left = (size - width * scale) / 2
    top = (size - height * scale) / 2
    pixels = []
    for y in range(size):
        for x in range(size):
            # The picture area that this icon pixel covers, and each colour's share of it.
            x0, x1 = (x - left) / scale, (x + 1 - left) / scale
            y0, y1 = (y - top) / scale, (y + 1 - top) / scale
            sums, covered = [0.0, 0.0, 0.0], 0.0
            for py in range(max(0, int(y0)), min(height, int(y1) + 1)):
                share_y = min(y1, py + 1) - max(y0, py)
                if share_y <= 0:
                    continue
                for px in range(max(0, int(x0)), min(width, int(x1) + 1)):
                    share = share_y * (min(x1, px + 1) - max(x0, px))
                    colour = COLOURS.get(rows[py][px])
                    if share <= 0 or colour is None:
                        continue
                    covered += share
                    for i in range(3):
                        sums[i] += share * colour[i]
            area = (x1 - x0) * (y1 - y0)
            if covered == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple(round(s / covered) for s in sums) +
                              (round(255 * min(1.0, covered / area)),))
    return pixels


def png(size, pixels):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for p in pixels[y * size:(y + 1) * size]:
            raw += bytes(p)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 4 or not argv[2].isdigit() or int(argv[2]) < 1:
        print("usage: make_icon.py PICTURE SIZE PNG", file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as f:
            rows = plant(decode(f.read()))
        size = int(argv[2])
        with open(argv[3], "wb") as f:
            f.write(png(size, icon(rows, size)))
    except (OSError, ValueError, IndexError) as e:
        print(f"make_icon: {argv[1]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
