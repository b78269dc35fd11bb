#!/usr/bin/env python3
"""Converts a drawing into a run-length picture of the page files, and back.

A drawing is a text grid of 66 columns and 34 rows, one character a pixel: "." or "0" is
colour 0 (the background), "1" to "9" and "A" to "F" are colours 1 to 15. Lines that begin with
";" are comments; blank lines are skipped. Keep to colours 0 to 3 for a picture that shows the
same on every adapter.

A picture file, little-endian: the width and height (66, 34) as two 16-bit values, then one
run per 4 bytes, a 16-bit colour and a 16-bit length, row by row from the top, left to right,
a run going on into the following rows.

Usage:
  make_picture.py DRAWING PICTURE     write PICTURE from DRAWING
  make_picture.py --show PICTURE      print PICTURE as a drawing

The shipped pictures are made from the drawings in data/drawings/, for example:
  tools/picture/make_picture.py data/drawings/planta.txt data/PLANTA.IMG
"""
import struct
import sys

WIDTH, HEIGHT = 66, 34
DIGITS = "0123456789ABCDEF"


class DrawingError(Exception):
    pass


def read_drawing(path):
    """The pixels of a drawing, row by row, as colour numbers."""
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith(";"):
                continue
            if len(line) != WIDTH:
                raise DrawingError(f"{path}:{number}: a row has {len(line)} characters, want {WIDTH}")
            row = []
            for column, ch in enumerate(line, 1):
                ch = "0" if ch == "." else ch.upper()
                if ch not in DIGITS:
                    raise DrawingError(f"{path}:{number}:{column}: {ch!r} is not a colour (. 0-9 A-F)")
                row.append(DIGITS.index(ch))
            rows.append(row)
    if len(rows) != HEIGHT:
        raise DrawingError(f"{path}: {len(rows)} rows, want {HEIGHT}")
    return rows


def encode(rows):
    """The picture file's bytes for the rows of a drawing."""
    runs = []
    for colour in (c for row in rows for c in row):
        if runs and runs[-1][0] == colour:
            runs[-1][1] += 1
        else:
            runs.append([colour, 1])
    out = bytearray(struct.pack("<HH", WIDTH, HEIGHT))
    for colour, length in runs:
        out += struct.pack("<hH", colour, length)
    return bytes(out)


def decode(data):
    """The rows of a picture file; pixels that no run reaches stay 0."""
    pixels = []
    for k in range(4, len(data) - 3, 4):
        colour, length = struct.unpack_from("<hH", data, k)
        pixels += [colour] * length
    pixels = (pixels + [0] * (WIDTH * HEIGHT))[: WIDTH * HEIGHT]
    return [pixels[r * WIDTH:(r + 1) * WIDTH] for r in range(HEIGHT)]


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "--show":
            with open(argv[2], "rb") as f:
                for row in decode(f.read()):
                    print("".join("." if c == 0 else DIGITS[c & 15] for c in row))
            return 0
        if len(argv) == 3:
            data = encode(read_drawing(argv[1]))
            with open(argv[2], "wb") as f:
                f.write(data)
            return 0
    except (OSError, DrawingError, UnicodeDecodeError) as e:
        print(f"make_picture: {e}", file=sys.stderr)
        return 1
    print("usage: make_picture.py DRAWING PICTURE\n       make_picture.py --show PICTURE", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
