#!/usr/bin/env python3
"""The report page of the fixture in headless Chromium, as the teacher opens and prints it.

The screenshot is read back pixel by pixel: each chart is found by its 1 m line, and the
world-record line above it gives the chart's scale, so that every point, cross and bar can be
checked against the height the fixture stored, and against its place in the order of the
trials. Printed to PDF, the report must come out on A4 pages.

Usage: report_browser_test.py PROGRAM
Chromium is found on PATH, or named by VERDANTO_CHROMIUM. Exit status 0 when it passes,
1 when it fails, 77 when no Chromium is there."""
import os, re, shutil, struct, subprocess, sys, tempfile, unittest, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixture  # noqa: E402

PROGRAM = None
CHROMIUM = None
WINDOW = (800, 3200)  # CSS pixels; tall enough for the fixture's whole page

# The chart's colours, one kind of mark each.
LIFE_LINE = (0xD3, 0x2F, 0x2F)
RECORD_LINE = (0xF9, 0xA8, 0x25)
POINT = (0x15, 0x65, 0xC0)
WILTED = (0x8D, 0x6E, 0x63)
BAR = (0x43, 0xA0, 0x47)
A4_POINTS = (595.28, 841.89)

LIFE_M, RECORD_M = 1.0, 7.76
MIN_LINE_LENGTH = 300  # pixels of a reference line across the plot, marks over it aside
PLACE_TOLERANCE = 1.0  # pixels between where a mark is drawn and where its height puts it


def chromium_command(profile, *args):
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, *args]
    # Chromium refuses to start as root with its sandbox; users other than root keep it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def read_png(path):
    """The picture as (width, height, rows), each row a bytes of RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        rows.append(bytes(line) if channels == 3 else bytes(b for j, b in enumerate(line) if j % 4 != 3))
    return width, height, rows


class Picture:
    def __init__(self, path):
        self.width, self.height, self.rows = read_png(path)

    def is_colour(self, x, y, colour, tolerance=24):
        row = self.rows[y]
        return all(abs(row[3 * x + i] - colour[i]) <= tolerance for i in range(3))

    def line_rows(self, colour, rows=None):
        """(row, first column, last column) of each row in which colour covers at least a
        reference line's length: a line across the plot, also where marks lie over it."""
        found = []
        for y in rows if rows is not None else range(self.height):
            if bytes(colour) not in self.rows[y]:
                continue
            columns = [x for x in range(self.width) if self.is_colour(x, y, colour, tolerance=8)]
            if len(columns) >= MIN_LINE_LENGTH:
                found.append((y, columns[0], columns[-1]))
        return found

    def blobs(self, colour, left, top, right, bottom):
        """The connected patches of colour in the box, each as (centre x, centre y, top row,
        pixel count), left to right."""
        seen, patches = set(), []
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                if (x, y) in seen or not self.is_colour(x, y, colour):
                    continue
                stack, pixels = [(x, y)], []
                seen.add((x, y))
                while stack:
                    px, py = stack.pop()
                    pixels.append((px, py))
                    for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                        if (left <= nx <= right and top <= ny <= bottom and (nx, ny) not in seen
                                and self.is_colour(nx, ny, colour)):
                            seen.add((nx, ny))
                            stack.append((nx, ny))
                if len(pixels) >= 4:  # not a stray anti-aliased pixel of another mark
                    patches.append((sum(p[0] for p in pixels) / len(pixels),
                                    sum(p[1] for p in pixels) / len(pixels),
                                    min(p[1] for p in pixels), len(pixels)))
        return sorted(patches)


class Chart:
    """One chart found on the picture by its 1 m line, with the record line above it."""

    def __init__(self, picture, life_row, left, right, record_row):
        self.picture, self.left, self.right = picture, left, right
        self.pixels_per_m = (life_row - record_row) / (RECORD_M - LIFE_M)
        self.ground_row = life_row + self.pixels_per_m * LIFE_M
        self.top_row = int(record_row - self.pixels_per_m)

    def row_of(self, metres):
        return self.ground_row - metres * self.pixels_per_m

    def column_of(self, n, count):
        """The middle of the n-th of count equal slots along the plot."""
        return self.left + (n + 0.5) * (self.right + 1 - self.left) / count

    def marks(self, colour):
        return self.picture.blobs(colour, self.left, self.top_row, self.right,
                                  int(self.ground_row) + 8)


def charts_of(picture):
    charts = []
    for life_row, left, right in picture.line_rows(LIFE_LINE):
        if charts and life_row - charts[-1][0] <= 2:  # the same line, two rows thick
            continue
        above = picture.line_rows(RECORD_LINE, range(max(0, life_row - 400), life_row))
        assert above, f"no world-record line above the 1 m line at row {life_row}"
        charts.append((life_row, Chart(picture, life_row, left, right, above[-1][0])))
    return [c for _, c in charts]


class ReportInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="report-browser-")
        cls.dir = cls.folder.name
        cls.page = os.path.join(cls.dir, "turma.html")
        paths = fixture.write(cls.dir)
        subprocess.run([PROGRAM, "--html", "-o", cls.page, *paths], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_chromium(self, *args):
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.dir)
        r = subprocess.run(chromium_command(profile, *args, "file://" + self.page),
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))

    def test_the_charts_show_each_height_where_it_belongs(self):
        shot = os.path.join(self.dir, "turma.png")
        self.run_chromium("--force-device-scale-factor=1", "--hide-scrollbars",
                          "--window-size=%d,%d" % WINDOW, "--screenshot=" + shot)
        picture = Picture(shot)
        pupils = fixture.heights_by_pupil()
        charts = charts_of(picture)
        self.assertEqual(len(charts), 1 + len(pupils), "the class's chart and one per pupil")

        # The class's chart: a bar for each pupil in report order, as high as the best height.
        # The reference lines lie over the bars and cut each into pieces one above the other.
        bars = {}
        for piece in charts[0].marks(BAR):
            bar = bars.setdefault(round(piece[0]), piece)
            bars[round(piece[0])] = bar if bar[2] <= piece[2] else piece
        bars = sorted(bars.values())
        self.assertEqual(len(bars), len(pupils))
        for n, (bar, heights) in enumerate(zip(bars, pupils)):
            best = max(h for h in heights if h is not None)
            self.assertAlmostEqual(bar[2], charts[0].row_of(best), delta=PLACE_TOLERANCE + 0.5)
            self.assertAlmostEqual(bar[0], charts[0].column_of(n, len(pupils)), delta=1.5)

        # Each pupil's chart: a point for a plant that grew, at its height, a cross on the
        # ground for one that died, in the order of the trials.
        for chart, heights in zip(charts[1:], pupils):
            points, crosses = chart.marks(POINT), chart.marks(WILTED)
            self.assertEqual(len(points), sum(h is not None for h in heights), heights)
            self.assertEqual(len(crosses), sum(h is None for h in heights), heights)
            marks = sorted(points + crosses)
            for n, (mark, height) in enumerate(zip(marks, heights)):
                where = f"trial {n + 1} of {heights}"
                self.assertEqual(mark in crosses, height is None, where)
                self.assertAlmostEqual(mark[0], chart.column_of(n, len(heights)), delta=1.5,
                                       msg=where)
                self.assertAlmostEqual(mark[1], chart.row_of(height or 0), delta=PLACE_TOLERANCE,
                                       msg=where)

    def test_it_prints_on_a4_pages(self):
        pdf = os.path.join(self.dir, "turma.pdf")
        self.run_chromium("--no-pdf-header-footer", "--print-to-pdf=" + pdf)
        with open(pdf, "rb") as f:
            data = f.read()
        boxes = re.findall(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]", data)
        self.assertGreaterEqual(len(boxes), 2, "the fixture's report takes more than one page")
        for box in boxes:
            x0, y0, x1, y1 = map(float, box)
            self.assertAlmostEqual(x1 - x0, A4_POINTS[0], delta=1.5)
            self.assertAlmostEqual(y1 - y0, A4_POINTS[1], delta=1.5)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    CHROMIUM = os.environ.get("VERDANTO_CHROMIUM") or shutil.which("chromium")
    if not CHROMIUM:
        print("SKIP: no chromium on PATH")
        sys.exit(77)
    unittest.main(verbosity=2)
