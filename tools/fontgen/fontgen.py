#!/usr/bin/env python3
"""Generate the glyph tables of the graphics library from Debian's font data.

Run by hand when the tables are to change; the generated files are committed, so building
needs neither this script nor the font packages:

    python3 tools/fontgen/fontgen.py [--consolefonts DIR] [--hershey DIR] [--out DIR]

Inputs (see docs/fonts.md for where they come from and their licences):
  - the VGA console faces of console-setup-linux (Uni2-VGA8/14/16 and, for the few glyphs
    they lack, other faces of the same family), read through their Unicode tables and laid
    out in code page 437 order;
  - the Hershey simplex Roman face (rowmans.jhf) and Greek simplex face (greeks.jhf) of
    hershey-fonts-data, for the stroked font. Accented letters and the other code page 437
    symbols are composed here from those strokes and small strokes of our own.

Outputs: platform/graphics/font_bitmap_faces.cpp and platform/graphics/font_stroked_face.cpp.
"""
import argparse
import gzip
import os

# ----------------------------------------------------------------------------------------
# Code page 437 and Unicode

CONTROL_PICTURES = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_unicode(code):
    if code < 32:
        return CONTROL_PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


CP437_CHARACTERS = {cp437_unicode(code) for code in range(1, 256)}

# Stand-ins that some faces carry under another code point.
UNICODE_ALTERNATIVES = {"►": "▶▸▻", "◄": "◀◂◅", "▬": "▭■", "∙": "·", "ß": "β", "µ": "μ"}

# ----------------------------------------------------------------------------------------
# Bitmap faces


def load_psf(path):
    """A PSF1 console font: (height, glyph rows, unicode -> glyph index)."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[0:2] != b"\x36\x04":
        raise SystemExit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table = {}
    pos = 4 + count * height
    if mode & 2:
        for index in range(count):
            seen_cp437 = False
            while True:
                value = data[pos] | data[pos + 1] << 8
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    continue
                # A glyph listed first for another code page 437 character only stands in
                # for this one (single box lines for double ones): leave it to a face that
                # has the real glyph.
                if not seen_cp437:
                    table.setdefault(chr(value), index)
                seen_cp437 = seen_cp437 or chr(value) in CP437_CHARACTERS
    return height, glyphs, table


BITMAP_FAMILY = ["Uni2", "Uni1", "Uni3", "Lat15", "Lat2", "FullGreek", "FullCyrSlav"]

# 8-line drawings of our own: the signs that no 8-line VGA face has, and the Greek letters,
# whose glyphs in the 8-line VGA faces are other signs (box pieces, relations).
def _rows(*rows):
    return [r.replace(".", "0").replace("#", "1") for r in rows]


HAND_DRAWN_8 = {
    "α": _rows("........", "........", ".###.##.", "##.###..", "##..#...", "##.###..", ".###.##.", "........"),
    "Γ": _rows("#######.", ".##...#.", ".##.....", ".##.....", ".##.....", ".##.....", "####....", "........"),
    "π": _rows("........", "#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..", "........"),
    "Σ": _rows("#######.", "##...##.", ".##.....", "..##....", ".##.....", "##...##.", "#######.", "........"),
    "σ": _rows("........", "........", ".######.", "##.##...", "##.##...", "##.##...", ".###....", "........"),
    "τ": _rows("........", ".###.##.", "##.###..", "...##...", "...##...", "...##...", "...##...", "........"),
    "Φ": _rows("######..", "..##....", ".####...", "##..##..", "##..##..", ".####...", "..##....", "######.."),
    "Θ": _rows("..###...", ".##.##..", "##...##.", "#######.", "##...##.", ".##.##..", "..###...", "........"),
    "Ω": _rows("..###...", ".##.##..", "##...##.", "##...##.", ".##.##..", ".##.##..", "###.###.", "........"),
    "δ": _rows("..###...", ".##.....", "..##....", ".#####..", "##..##..", "##..##..", ".####...", "........"),
    "φ": _rows("........", "........", ".######.", "##.##.##", "##.##.##", ".######.", ".##.....", "##......"),
    "ε": _rows("..####..", ".##.....", "##......", "#####...", "##......", ".##.....", "..####..", "........"),
    "₧": ["11100000", "10010000", "11100100", "10001110", "10000100", "10000101", "10000010", "00000000"],
    "⌐": ["00000000", "00000000", "11111100", "11000000", "11000000", "00000000", "00000000", "00000000"],
    "∞": ["00000000", "00000000", "01101100", "10010010", "10010010", "01101100", "00000000", "00000000"],
    "∩": ["01111000", "11001100", "11001100", "11001100", "11001100", "11001100", "00000000", "00000000"],
    "≡": ["00000000", "11111100", "00000000", "11111100", "00000000", "11111100", "00000000", "00000000"],
}


def bitmap_face(consolefonts, height, face16=None):
    fonts = []
    for family in BITMAP_FAMILY:
        path = os.path.join(consolefonts, f"{family}-VGA{height}.psf.gz")
        if os.path.exists(path):
            fonts.append(load_psf(path))
    if not fonts:
        raise SystemExit(f"no {height}-line VGA face in {consolefonts}")
    rows = []
    for code in range(256):
        wanted = cp437_unicode(code)
        found = None
        if code == 0:
            found = bytes(height)
        elif height == 8 and wanted in HAND_DRAWN_8:
            found = bytes(int(r, 2) for r in HAND_DRAWN_8[wanted])
        for candidate in [wanted] + list(UNICODE_ALTERNATIVES.get(wanted, "")):
            if found is not None:
                break
            for _, glyphs, table in fonts:
                # Some faces map a sign to a blank glyph; only a blank may be blank.
                if candidate in table and (any(glyphs[table[candidate]]) or candidate in " \u00a0"):
                    found = glyphs[table[candidate]]
                    break
        if found is None and height == 14 and face16 is not None:
            found = face16[code][1:15]      # the 14-line faces are the 16-line ones less a row above and below
        if found is None:
            raise SystemExit(f"no {height}-line glyph for code {code} ({wanted})")
        rows.append(bytes(found))
    return rows


def write_bitmap_faces(path, faces):
    out = [GENERATED_HEADER,
           '#include "platform/graphics/font_faces.h"', "", "namespace gfx::detail {", "",
           "// clang-format off"]
    for height, rows in faces:
        out.append(f"const uint8_t bitmap_face_8x{height}[256][{height}] = {{")
        for code, glyph in enumerate(rows):
            out.append("    {" + ", ".join(f"0x{b:02x}" for b in glyph) + f"}},  // {code}")
        out.append("};")
        out.append("")
    out += ["// clang-format on", "", "}  // namespace gfx::detail"]
    open(path, "w").write("\n".join(out) + "\n")

# ----------------------------------------------------------------------------------------
# Stroked face. A glyph is (left, right, strokes): the advance runs from left to right and a
# stroke is a list of (x, y) points in Hershey units, y downwards, capitals from -12 to 9.

CAP_TOP, BASELINE, X_HEIGHT = -12, 9, -5
DESCENDER_BOTTOM = 16  # where g, p, q and y end
# An accent sits two units clear of the letter it marks: from the capitals' top down to above
# the x-height on a small letter, above the capitals' top on a capital.
SMALL_ACCENT_TOP, SMALL_ACCENT_BOTTOM = CAP_TOP, X_HEIGHT - 2
CAPITAL_ACCENT_TOP, CAPITAL_ACCENT_BOTTOM = CAP_TOP - 6, CAP_TOP - 2


def load_hershey(path):
    glyphs, buf = [], ""
    for line in open(path).read().split("\n"):
        if not line.strip():
            continue
        buf += line
        count = int(buf[5:8])
        if len(buf) - 8 >= 2 * count:
            glyphs.append(decode_hershey(buf))
            buf = ""
    return glyphs


def decode_hershey(text):
    body = text[8:]
    left, right = ord(body[0]) - 82, ord(body[1]) - 82
    strokes, current = [], []
    for i in range(2, len(body), 2):
        pair = body[i:i + 2]
        if pair == " R":
            if current:
                strokes.append(current)
            current = []
        else:
            current.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
    if current:
        strokes.append(current)
    return left, right, strokes


def transform(glyph, fx=lambda x: x, fy=lambda y: y):
    left, right, strokes = glyph
    return left, right, [[(round(fx(x)), round(fy(y))) for x, y in s] for s in strokes]


def ink_centre(glyph):
    xs = [x for s in glyph[2] for x, _ in s]
    return (min(xs) + max(xs)) // 2 if xs else 0


def with_strokes(glyph, extra):
    return glyph[0], glyph[1], glyph[2] + extra


def dot(x, y):
    return [(x - 1, y), (x, y - 1), (x + 1, y), (x, y + 1), (x - 1, y)]


def accent_strokes(kind, cx, top, bottom):
    mid = (top + bottom) // 2
    if kind == "acute":
        return [[(cx - 1, bottom), (cx + 2, top)]]
    if kind == "grave":
        return [[(cx - 2, top), (cx + 1, bottom)]]
    if kind == "circumflex":
        return [[(cx - 3, bottom), (cx, top), (cx + 3, bottom)]]
    if kind == "diaeresis":
        return [dot(cx - 3, mid), dot(cx + 3, mid)]
    if kind == "ring":
        return [[(cx - 1, mid - 2), (cx + 1, mid - 2), (cx + 2, mid - 1), (cx + 2, mid + 1), (cx + 1, mid + 2),
                 (cx - 1, mid + 2), (cx - 2, mid + 1), (cx - 2, mid - 1), (cx - 1, mid - 2)]]
    if kind == "tilde":
        return [[(cx - 4, bottom), (cx - 3, top + 1), (cx - 1, top + 1), (cx + 1, bottom - 1),
                 (cx + 3, bottom - 1), (cx + 4, top)]]
    if kind == "cedilla":
        return [[(cx, BASELINE), (cx, BASELINE + 2), (cx + 2, BASELINE + 3), (cx + 2, BASELINE + 5),
                 (cx, BASELINE + 6), (cx - 2, BASELINE + 6)]]
    raise ValueError(kind)


def accented(base, kind, capital):
    cx = ink_centre(base)
    if kind == "cedilla":
        return with_strokes(base, accent_strokes(kind, cx, 0, 0))
    if capital:
        return with_strokes(base, accent_strokes(kind, cx, CAPITAL_ACCENT_TOP, CAPITAL_ACCENT_BOTTOM))
    return with_strokes(base, accent_strokes(kind, cx, SMALL_ACCENT_TOP, SMALL_ACCENT_BOTTOM))


def dotless(glyph):
    return glyph[0], glyph[1], [s for s in glyph[2] if max(y for _, y in s) > X_HEIGHT]


def side_by_side(first, second, overlap):
    """Two glyphs written as one, the second moved left by overlap units."""
    offset = first[1] - overlap - second[0]
    moved = transform(second, fx=lambda x: x + offset)
    return first[0], second[1] + offset, first[2] + moved[2]


def small_raised(glyph, cx, top, from_top=X_HEIGHT):
    """A letter at half size, its top at top: ordinal indicators, superscripts."""
    gx = ink_centre(glyph)
    return transform(glyph, fx=lambda x: cx + (x - gx) / 2, fy=lambda y: top + (y - from_top) / 2)[2]


def turned(glyph):
    """Turned upside down within the cap height: the Spanish opening marks."""
    return transform(glyph, fx=lambda x: -x, fy=lambda y: CAP_TOP + BASELINE - y)


def hatch(x0, y0, x1, y1, step, slope):
    lines = []
    if slope == 0:
        for y in range(y0, y1 + 1, step):
            lines.append([(x0, y), (x1, y)])
        return lines
    for start in range(x0 - (y1 - y0), x1 + 1, step):
        a = (max(start, x0), y1 - (max(start, x0) - start))
        bx = min(start + (y1 - y0), x1)
        b = (bx, y1 - (bx - start))
        lines.append([a, b])
    return lines


# Box drawing: arms (up, down, left, right), 1 single, 2 double.
BOX_ARMS = {
    179: (1, 1, 0, 0), 180: (1, 1, 1, 0), 181: (1, 1, 2, 0), 182: (2, 2, 1, 0), 183: (0, 2, 1, 0),
    184: (0, 1, 2, 0), 185: (2, 2, 2, 0), 186: (2, 2, 0, 0), 187: (0, 2, 2, 0), 188: (2, 0, 2, 0),
    189: (2, 0, 1, 0), 190: (1, 0, 2, 0), 191: (0, 1, 1, 0), 192: (1, 0, 0, 1), 193: (1, 0, 1, 1),
    194: (0, 1, 1, 1), 195: (1, 1, 0, 1), 196: (0, 0, 1, 1), 197: (1, 1, 1, 1), 198: (1, 1, 0, 2),
    199: (2, 2, 0, 1), 200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2), 203: (0, 2, 2, 2),
    204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2), 207: (1, 0, 2, 2), 208: (2, 0, 1, 1),
    209: (0, 1, 2, 2), 210: (0, 2, 1, 1), 211: (2, 0, 0, 1), 212: (1, 0, 0, 2), 213: (0, 1, 0, 2),
    214: (0, 2, 0, 1), 215: (2, 2, 1, 1), 216: (1, 1, 2, 2), 217: (1, 0, 1, 0), 218: (0, 1, 0, 1),
}
# The cell of the box and block signs reaches from the capitals' top down to the descenders'
# bottom, so that signs on lines one above the other join.
CELL_LEFT, CELL_RIGHT, CELL_TOP, CELL_BOTTOM, CELL_MID_Y = -8, 8, CAP_TOP, DESCENDER_BOTTOM, 2


def box_glyph(arms):
    up, down, left, right = arms
    strokes = []
    ends = {"up": (0, CELL_TOP), "down": (0, CELL_BOTTOM), "left": (CELL_LEFT, CELL_MID_Y),
            "right": (CELL_RIGHT, CELL_MID_Y)}
    for name, kind in zip(("up", "down", "left", "right"), arms):
        ex, ey = ends[name]
        offsets = [0] if kind == 1 else [-2, 2] if kind == 2 else []
        for off in offsets:
            if name in ("up", "down"):
                strokes.append([(off, CELL_MID_Y), (off, ey)])
            else:
                strokes.append([(0, CELL_MID_Y + off), (ex, CELL_MID_Y + off)])
    return CELL_LEFT, CELL_RIGHT, strokes


def stroked_face(hershey):
    roman = load_hershey(os.path.join(hershey, "rowmans.jhf"))
    greek = load_hershey(os.path.join(hershey, "greeks.jhf"))
    if len(roman) < 96 or len(greek) < 96:
        raise SystemExit("unexpected Hershey face sizes")
    empty = (0, 0, [])
    face = [empty] * 256

    def r(ch):
        return roman[ord(ch) - 32]

    # Greek simplex is laid out on the Latin letters in Greek alphabetical order.
    greek_order = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"

    def g(letter):
        upper = letter.upper()
        i = greek_order.index(upper)
        return greek[ord(("A" if letter == upper else "a")) - 32 + i]

    for code in range(32, 127):
        face[code] = roman[code - 32]
    face[255] = r(" ")

    letters = {
        128: ("C", "cedilla"), 129: ("u", "diaeresis"), 130: ("e", "acute"), 131: ("a", "circumflex"),
        132: ("a", "diaeresis"), 133: ("a", "grave"), 134: ("a", "ring"), 135: ("c", "cedilla"),
        136: ("e", "circumflex"), 137: ("e", "diaeresis"), 138: ("e", "grave"), 139: ("ı", "diaeresis"),
        140: ("ı", "circumflex"), 141: ("ı", "grave"), 142: ("A", "diaeresis"), 143: ("A", "ring"),
        144: ("E", "acute"), 147: ("o", "circumflex"), 148: ("o", "diaeresis"), 149: ("o", "grave"),
        150: ("u", "circumflex"), 151: ("u", "grave"), 152: ("y", "diaeresis"), 153: ("O", "diaeresis"),
        154: ("U", "diaeresis"), 160: ("a", "acute"), 161: ("ı", "acute"), 162: ("o", "acute"),
        163: ("u", "acute"), 164: ("n", "tilde"), 165: ("N", "tilde"),
    }
    for code, (base, kind) in letters.items():
        glyph = dotless(r("i")) if base == "ı" else r(base)
        face[code] = accented(glyph, kind, base.isupper() and kind != "cedilla")

    face[145] = side_by_side(r("a"), r("e"), 6)                                      # æ
    face[146] = (-13, 12, [[(-10, 9), (0, -12), (9, -12)], [(0, -12), (0, 9), (9, 9)],
                           [(-5, -2), (7, -2)]])                                       # Æ
    face[155] = with_strokes(r("c"), [[(1, -8), (1, 12)]])                             # ¢
    face[156] = (-9, 10, [[(7, -9), (6, -11), (4, -12), (1, -12), (-1, -11), (-2, -9), (-2, 6),
                           (-3, 8), (-5, 9), (7, 9)], [(-6, -2), (3, -2)]])            # £
    face[157] = with_strokes(r("Y"), [[(-5, 1), (5, 1)], [(-5, 4), (5, 4)]])           # ¥
    face[158] = side_by_side(r("P"), r("t"), 4)                                        # ₧
    face[159] = (-9, 9, [[(6, -12), (4, -12), (2, -11), (1, -9), (-1, 13), (-2, 15), (-4, 16),
                          (-6, 16)], [(-4, -5), (5, -5)]])                             # ƒ
    face[166] = (-6, 6, small_raised(r("a"), 0, CAP_TOP) + [[(-4, -3), (4, -3)]])     # ª
    face[167] = (-6, 6, small_raised(r("o"), 0, CAP_TOP) + [[(-4, -3), (4, -3)]])     # º
    face[168] = turned(r("?"))                                                         # ¿
    face[169] = (-12, 12, [[(-8, 2), (-8, -2), (8, -2)]])                              # ⌐
    face[170] = (-12, 12, [[(-8, -2), (8, -2), (8, 2)]])                               # ¬
    face[171] = (-12, 12, small_raised(r("1"), -6, CAP_TOP, CAP_TOP) + [[(6, -12), (-6, 9)]]
                 + small_raised(r("2"), 6, -2, CAP_TOP))                               # ½
    face[172] = (-12, 12, small_raised(r("1"), -6, CAP_TOP, CAP_TOP) + [[(6, -12), (-6, 9)]]
                 + small_raised(r("4"), 6, -2, CAP_TOP))                               # ¼
    face[173] = turned(r("!"))                                                         # ¡
    face[174] = (-9, 9, [[(-1, -3), (-6, 2), (-1, 7)], [(5, -3), (0, 2), (5, 7)]])     # «
    face[175] = (-9, 9, [[(1, -3), (6, 2), (1, 7)], [(-5, -3), (0, 2), (-5, 7)]])      # »

    for code, step in ((176, 6), (177, 4), (178, 2)):                                  # ░ ▒ ▓
        face[code] = (CELL_LEFT, CELL_RIGHT, hatch(CELL_LEFT, CELL_TOP, CELL_RIGHT, CELL_BOTTOM, step, 1))
    for code, arms in BOX_ARMS.items():
        face[code] = box_glyph(arms)
    blocks = {219: (CELL_LEFT, CELL_TOP, CELL_RIGHT, CELL_BOTTOM),                     # █
              220: (CELL_LEFT, CELL_MID_Y, CELL_RIGHT, CELL_BOTTOM),                   # ▄
              221: (CELL_LEFT, CELL_TOP, 0, CELL_BOTTOM),                              # ▌
              222: (0, CELL_TOP, CELL_RIGHT, CELL_BOTTOM),                             # ▐
              223: (CELL_LEFT, CELL_TOP, CELL_RIGHT, CELL_MID_Y)}                      # ▀
    for code, (x0, y0, x1, y1) in blocks.items():
        face[code] = (CELL_LEFT, CELL_RIGHT, hatch(x0, y0, x1, y1, 2, 0))

    for code, letter in {224: "α", 225: "β", 226: "Γ", 227: "π", 228: "Σ", 229: "σ", 230: "μ",
                         231: "τ", 232: "Φ", 233: "Θ", 234: "Ω", 235: "δ", 237: "φ", 238: "ε"}.items():
        face[code] = g(letter)
    face[236] = (-11, 11, [[(0, 2), (-2, -1), (-5, -2), (-7, 0), (-7, 4), (-5, 6), (-2, 5), (0, 2),
                            (2, -1), (5, -2), (7, 0), (7, 4), (5, 6), (2, 5), (0, 2)]])  # ∞
    face[239] = (-10, 10, [[(-6, 9), (-6, -2), (-5, -5), (-3, -7), (0, -8), (3, -7), (5, -5),
                            (6, -2), (6, 9)]])                                         # ∩
    face[240] = (-12, 12, [[(-8, y), (8, y)] for y in (-4, 1, 6)])                     # ≡
    face[241] = (-12, 12, [[(0, -8), (0, 4)], [(-8, -2), (8, -2)], [(-8, 8), (8, 8)]])  # ±
    face[242] = (-12, 12, [[(-7, -8), (7, -2), (-7, 4)], [(-7, 8), (7, 8)]])           # ≥
    face[243] = (-12, 12, [[(7, -8), (-7, -2), (7, 4)], [(-7, 8), (7, 8)]])            # ≤
    face[244] = (-6, 6, [[(4, -10), (3, -12), (1, -12), (0, -11), (0, 16)]])           # ⌠
    face[245] = (-6, 6, [[(0, -12), (0, 7), (-1, 9), (-3, 9), (-4, 7)]])              # ⌡
    face[246] = (-12, 12, [[(-8, 0), (8, 0)], dot(0, -6), dot(0, 6)])                  # ÷
    face[247] = (-12, 12, [[(-8, y + 1), (-6, y - 1), (-3, y - 1), (3, y + 3), (6, y + 3), (8, y + 1)]
                           for y in (-5, 1)])                                          # ≈
    face[248] = roman[95]                                                              # °
    face[249] = (-5, 5, [dot(0, 2)])                                                   # ∙
    face[250] = (-5, 5, [dot(0, 2)])                                                   # ·
    face[251] = (-10, 10, [[(-8, 1), (-5, -1), (-1, 9), (7, -12)]])                    # √
    face[252] = (-6, 6, small_raised(r("n"), 0, CAP_TOP))                              # ⁿ
    face[253] = (-6, 6, small_raised(r("2"), 0, CAP_TOP, CAP_TOP))                     # ²
    face[254] = (-9, 9, hatch(-5, -4, 5, 6, 1, 0))                                     # ■

    # A few control codes have signs that a stroked face can show: arrows and triangles.
    face[16] = (-9, 9, [[(-5, -5), (5, 2), (-5, 9), (-5, -5)]])                        # ►
    face[17] = (-9, 9, [[(5, -5), (-5, 2), (5, 9), (5, -5)]])                          # ◄
    face[24] = (-9, 9, [[(0, 9), (0, -12)], [(-5, -7), (0, -12), (5, -7)]])            # ↑
    face[25] = (-9, 9, [[(0, -12), (0, 9)], [(-5, 4), (0, 9), (5, 4)]])                # ↓
    face[26] = (-12, 12, [[(-8, 0), (8, 0)], [(3, -5), (8, 0), (3, 5)]])               # →
    face[27] = (-12, 12, [[(8, 0), (-8, 0)], [(-3, -5), (-8, 0), (-3, 5)]])            # ←
    face[30] = (-9, 9, [[(0, -5), (7, 9), (-7, 9), (0, -5)]])                          # ▲
    face[31] = (-9, 9, [[(0, 9), (7, -5), (-7, -5), (0, 9)]])                          # ▼
    face[127] = (-9, 9, [[(-6, 9), (-6, -2), (0, -8), (6, -2), (6, 9), (-6, 9)]])      # ⌂
    return face


def write_stroked_face(path, face):
    out = [GENERATED_HEADER, '#include "platform/graphics/font_faces.h"', "",
           "namespace gfx::detail {", "", "// clang-format off",
           "const stroke_point stroked_points[] = {"]
    index, entries = 0, []
    for code, (left, right, strokes) in enumerate(face):
        first = index
        parts = []
        for n, stroke in enumerate(strokes):
            if n:
                parts.append("{pen_up, pen_up}")
            parts.extend(f"{{{x}, {y}}}" for x, y in stroke)
        index += len(parts)
        if parts:
            out.append("    " + ", ".join(parts) + f",  // {code}")
        entries.append(f"    {{{left}, {right}, {first}, {len(parts)}}},  // {code}")
        for x, y in (p for s in strokes for p in s):
            if not -127 <= x <= 127 or not -127 <= y <= 127:
                raise SystemExit(f"glyph {code}: point out of range")
    out += ["};", "", "const stroke_glyph stroked_glyphs[256] = {"] + entries + ["};", "",
                                                                                "// clang-format on", "",
                                                                                "}  // namespace gfx::detail"]
    open(path, "w").write("\n".join(out) + "\n")


GENERATED_HEADER = ("// Generated by tools/fontgen/fontgen.py from Debian's font data (see docs/fonts.md).\n"
                    "// Do not edit by hand: change the generator and run it again.")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--consolefonts", default="/usr/share/consolefonts")
    parser.add_argument("--hershey", default="/usr/share/hershey-fonts")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "platform", "graphics"))
    args = parser.parse_args()

    face16 = bitmap_face(args.consolefonts, 16)
    faces = [(8, bitmap_face(args.consolefonts, 8)), (14, bitmap_face(args.consolefonts, 14, face16)),
             (16, face16)]
    write_bitmap_faces(os.path.join(args.out, "font_bitmap_faces.cpp"), faces)
    write_stroked_face(os.path.join(args.out, "font_stroked_face.cpp"), stroked_face(args.hershey))


if __name__ == "__main__":
    main()
