#!/usr/bin/env python3
"""The report page of the fixture in headless Chromium, as the teacher opens and prints it.

The screenshot is read back pixel by pixel: each pupil's chart is found by its 1 m line, and the
world-record line above it gives the chart's scale, so that every point and cross can be
checked against the height the fixture stored, and against its place in the order of the
trials; the class's chart, a bar per pupil, is found by its upright 1 m and record lines, and
each bar must end at the pupil's best height. Printed to PDF, the report of a class with a long
path and a long unbroken name must come out on A4 pages with every word inside the print
column: no table wider than the page.

Usage: report_browser_test.py PROGRAM GROWSIM2 DATA_DIR
Chromium is found on PATH, or named by VERDANTO_CHROMIUM. Exit status 0 when it passes,
1 when it fails, 77 when no Chromium is there."""
import os, re, shutil, subprocess, sys, tempfile, unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
import fixture  # noqa: E402
from png_files import read_png  # noqa: E402

PROGRAM = None
CHROMIUM = None
WINDOW = (800, 5600)  # CSS pixels; tall enough for the fixture's whole page

# The chart's colours, one kind of mark each.
LIFE_LINE = (0xD3, 0x2F, 0x2F)
RECORD_LINE = (0xF9, 0xA8, 0x25)
POINT = (0x15, 0x65, 0xC0)
WILTED = (0x8D, 0x6E, 0x63)
BAR = (0x43, 0xA0, 0x47)
A4_POINTS = (595.28, 841.89)
MARGIN_POINTS = 15 / 25.4 * 72  # the page's margins of 15 mm
LONG_PATH_LENGTH, LONG_NAME = 98, "Maximilianodasilvapereirafontesmelo"  # 35 letters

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

    def line_columns(self, colour, top, bottom, length):
        """The columns in which colour covers at least length rows of top..bottom: an upright
        line, also where marks lie over it."""
        return [x for x in range(self.width)
                if sum(self.is_colour(x, y, colour, tolerance=8) for y in range(top, bottom)) >= length]

    def bar_ends(self, colour, top, bottom):
        """The bars of colour between rows top and bottom, top to bottom, each as the row of its
        middle and its rightmost column."""
        bars, current = [], None
        for y in range(top, bottom):
            xs = [x for x in range(self.width) if self.is_colour(x, y, colour)]
            if xs and current is None:
                current = [y, y, xs[-1]]
            elif xs:
                current[1], current[2] = y, max(current[2], xs[-1])
            elif current is not None:
                bars.append(((current[0] + current[1]) / 2, current[2]))
                current = None
        return bars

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
        subprocess.run([PROGRAM, "--html", "-o", cls.page, *paths], check=True, capture_output=True)
        # The same class with a file down a long path, of a pupil with a long unbroken name.
        folder = "turma" + "x" * (LONG_PATH_LENGTH - len("turma/histori2.dat"))  # no hyphen
        os.mkdir(os.path.join(cls.dir, folder))
        long_path = folder + "/histori2.dat"
        assert len(long_path) == LONG_PATH_LENGTH
        with open(os.path.join(cls.dir, long_path), "wb") as f:
            f.write(fixture.record(2, "30 ", LONG_NAME, "0", "50", "0.1", "1", "7.312m"))
        cls.long_page = os.path.join(cls.dir, "turma-longa.html")
        subprocess.run([PROGRAM, "--html", "-o", cls.long_page, *paths, long_path], cwd=cls.dir,
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_chromium(self, *args, page=None):
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.dir)
        r = subprocess.run(chromium_command(profile, *args, "file://" + (page or self.page)),
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))

    def test_the_charts_show_each_height_where_it_belongs(self):
        shot = os.path.join(self.dir, "turma.png")
        self.run_chromium("--force-device-scale-factor=1", "--hide-scrollbars",
                          "--window-size=%d,%d" % WINDOW, "--screenshot=" + shot)
        picture = Picture(shot)
        pupils = fixture.heights_by_pupil()
        charts = charts_of(picture)
        self.assertEqual(len(charts), len(pupils), "one chart per pupil")

        # The class's chart, above the pupils': a bar for each pupil in report order, as long as
        # the best height, against the upright 1 m and record lines.
        top = int(charts[0].top_row) - 40
        life = picture.line_columns(LIFE_LINE, 0, top, 3 * len(pupils))
        record = picture.line_columns(RECORD_LINE, 0, top, 3 * len(pupils))
        self.assertTrue(life and record, "the class chart's 1 m and record lines")
        pixels_per_m = (record[0] - life[0]) / (RECORD_M - LIFE_M)
        ground = life[0] - pixels_per_m * LIFE_M
        bars = picture.bar_ends(BAR, 0, top)
        self.assertEqual(len(bars), len(pupils))
        for (_, right), heights in zip(bars, pupils):
            best = max(h for h in heights if h is not None)
            self.assertAlmostEqual(right + 1, ground + best * pixels_per_m, delta=PLACE_TOLERANCE + 1)

        # Each pupil's chart: a point for a plant that grew, at its height, a cross on the
        # ground for one that died, in the order of the trials.
        for chart, heights in zip(charts, pupils):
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

    def test_it_prints_on_a4_pages_with_every_column_on_the_page(self):
        pdf = os.path.join(self.dir, "turma.pdf")
        self.run_chromium("--no-pdf-header-footer", "--print-to-pdf=" + pdf, page=self.long_page)
        with open(pdf, "rb") as f:
            data = f.read()
        boxes = re.findall(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]", data)
        self.assertGreaterEqual(len(boxes), 2, "the fixture's report takes more than one page")
        for box in boxes:
            x0, y0, x1, y1 = map(float, box)
            self.assertAlmostEqual(x1 - x0, A4_POINTS[0], delta=1.5)
            self.assertAlmostEqual(y1 - y0, A4_POINTS[1], delta=1.5)
        # Every word lies inside the print column; the last column of each pupil's table is
        # there for every pupil, the long name and the long path whole, if wrapped.
        layout = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True)
        root = ET.fromstring(re.sub(rb"<!DOCTYPE[^>]*>", b"", layout.stdout).replace(
            b'xmlns="http://www.w3.org/1999/xhtml"', b""))
        words = []
        for page in root.iter("page"):
            width = float(page.get("width"))
            for w in page.iter("word"):
                words.append(w.text)
                self.assertLessEqual(float(w.get("xMax")), width - MARGIN_POINTS + 1, w.text)
                self.assertGreaterEqual(float(w.get("xMin")), MARGIN_POINTS - 1, w.text)
        text = "".join(words)
        self.assertEqual(words.count("(m)"), 1 + len(fixture.heights_by_pupil()),
                         "the heights' column of every pupil's table")
        self.assertIn(LONG_NAME, text)
        self.assertIn(f"turma{'x' * (LONG_PATH_LENGTH - 18)}/histori2.dat", text)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    del sys.argv[1:3]  # the simulation and its data: not needed here
    CHROMIUM = os.environ.get("VERDANTO_CHROMIUM") or shutil.which("chromium")
    if not CHROMIUM:
        print("SKIP: no chromium on PATH")
        sys.exit(77)
    unittest.main(verbosity=2)
