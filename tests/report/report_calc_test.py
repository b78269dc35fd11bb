#!/usr/bin/env python3
"""The report's CSV and workbook opened where the teacher opens them: LibreOffice Calc from
Debian, headless, in pt-PT, pt-BR and en-US. Calc imports each file as its text import does
(with "detect special numbers" off, its default, and on) and saves it; the cells read back from
what Calc saved must be the report's values: every number a number of the right value, every
name the right text, no formula anywhere, even for a pupil who typed one as his name.

The semicolon CSV is for a spreadsheet in Portuguese, the comma CSV for one in English or for
a Portuguese one told the file is English (the import's language); the workbook is for all.

Usage: report_calc_test.py PROGRAM GROWSIM2 DATA_DIR
Exit status 0 when it passes, 1 when it fails, 77 when LibreOffice is not there."""
import csv, io, os, shutil, subprocess, sys, tempfile, unittest, zipfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixture  # noqa: E402
from locales import locale_env  # noqa: E402

PROGRAM = SOFFICE = None
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
NUMBER_COLUMNS = {"Edição", "Registo", "Número", "Ensaio", "Problema", "A", "B", "C", "Altura (m)"}
# A pupil who typed formulas as names (edition 1, problem 2, the base height).
HOSTILE = ["=1+1", "+SUM(A1)", "-2", "@x"]
ENGLISH = "1033"  # the import's language: English (USA)


def filter_options(separator, detect_special, language=""):
    """Calc's CSV import options: separator, quote, UTF-8, from line 1, no column formats,
    language, quoted fields not as text, detect special numbers."""
    return f"CSV:{ord(separator)},34,76,1,,{language},false,{'true' if detect_special else 'false'}"


def saved_cells(path):
    """The first sheet of an .xlsx as rows of (kind, value): kind is number, text or formula."""
    z = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(MAIN + "si"):
            shared.append("".join(t.text or "" for t in si.iter(MAIN + "t")))
    rows = []
    for row in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter(MAIN + "row"):
        cells = {}
        for c in row.iter(MAIN + "c"):
            column = "".join(ch for ch in c.get("r") if ch.isalpha())
            kind, v, f = c.get("t"), c.find(MAIN + "v"), c.find(MAIN + "f")
            if f is not None:
                cells[column] = ("formula", f.text)
            elif kind == "s":
                cells[column] = ("text", shared[int(v.text)])
            elif kind in ("str", "inlineStr"):
                cells[column] = ("text", "".join(t.text or "" for t in c.iter(MAIN + "t")) if v is None else v.text)
            elif v is not None:
                cells[column] = ("number", float(v.text))
        width = max((ord(k) - 64 for k in cells), default=0)
        rows.append([cells.get(chr(65 + i), ("empty", None)) for i in range(width)])
    return rows


class ReportInCalc(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="report-calc-")
        cls.dir = cls.folder.name
        fixture.write(cls.dir)
        with open(os.path.join(cls.dir, "histori1-extra.dat"), "wb") as f:
            for name in HOSTILE:
                f.write(fixture.record(1, "9  ", name, "0", "0", "0", "2", "1.627m"))
        files = ["histori1.dat", "histori2.dat", "histori1-extra.dat"]
        for options, out in ((["-s"], "turma-pt.csv"), ([], "turma-en.csv"), (["--xlsx"], "turma.xlsx")):
            subprocess.run([PROGRAM, *options, "-o", out, *files], cwd=cls.dir, check=True,
                           capture_output=True)
        # What every spreadsheet must read: the comma CSV's cells, numbers as numbers.
        with open(os.path.join(cls.dir, "turma-en.csv"), encoding="utf-8-sig", newline="") as f:
            table = list(csv.reader(f))
        cls.titles = table[0]
        cls.expected = [[float(v) if t in NUMBER_COLUMNS and v != "" else v
                         for t, v in zip(cls.titles, row)] for row in table[1:]]
        cls.expected_names = [r[cls.titles.index("Nome")] for r in cls.expected]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def calc(self, locale, source, options=None):
        """source as Calc in locale opens it and saves it again, as cells."""
        out = tempfile.mkdtemp(prefix="saved-", dir=self.dir)
        env = dict(os.environ, **locale_env(self.dir, locale))
        command = [SOFFICE, f"-env:UserInstallation=file://{out}/profile", "--headless",
                   "--convert-to", "xlsx", "--outdir", out, os.path.join(self.dir, source)]
        if options:
            command.insert(3, "--infilter=" + options)
        r = subprocess.run(command, env=env, capture_output=True, timeout=180)
        saved = os.path.join(out, os.path.splitext(source)[0] + ".xlsx")
        self.assertTrue(os.path.exists(saved), r.stdout + r.stderr)
        return saved_cells(saved)

    def check(self, rows, where, from_csv):
        self.assertEqual([v for _, v in rows[0]], self.titles, where)
        self.assertEqual(len(rows) - 1, len(self.expected), where)
        for n, (got, want) in enumerate(zip(rows[1:], self.expected)):
            for title, (kind, value), wanted in zip(self.titles, got, want):
                at = f"{where}, row {n + 2}, {title}"
                self.assertNotEqual(kind, "formula", at)
                if title in NUMBER_COLUMNS:
                    self.assertEqual(kind, "number", f"{at}: {value!r}")
                    self.assertAlmostEqual(value, wanted, places=9, msg=at)
                elif title == "Nome" and not from_csv and wanted.startswith("'"):
                    # The CSV guards a name that looks like a formula with an apostrophe; the
                    # workbook's text cell needs no guard and holds the name as typed.
                    self.assertEqual((kind, value), ("text", wanted[1:]), at)
                elif from_csv and kind == "number":  # a stored "0" result is a number there
                    self.assertEqual(value, float(wanted), at)
                else:
                    self.assertEqual((kind, value), ("text", wanted), at)

    def test_each_file_reads_right_where_it_is_meant_to_be_opened(self):
        for locale in ("pt_PT.UTF-8", "pt_BR.UTF-8", "en_US.UTF-8"):
            portuguese = locale.startswith("pt")
            for detect in (False, True):
                if portuguese:
                    self.check(self.calc(locale, "turma-pt.csv", filter_options(";", detect)),
                               f"semicolon CSV in {locale}, detect {detect}", True)
                    self.check(self.calc(locale, "turma-en.csv", filter_options(",", detect, ENGLISH)),
                               f"comma CSV as English in {locale}, detect {detect}", True)
                else:
                    self.check(self.calc(locale, "turma-en.csv", filter_options(",", detect)),
                               f"comma CSV in {locale}, detect {detect}", True)
            self.check(self.calc(locale, "turma.xlsx"), f"workbook in {locale}", False)

    def test_the_workbook_keeps_names_typed_as_formulas_as_they_were_typed(self):
        rows = self.calc("pt_PT.UTF-8", "turma.xlsx")
        names = [row[self.titles.index("Nome")] for row in rows[-len(HOSTILE):]]
        self.assertEqual(names, [("text", n) for n in HOSTILE])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    del sys.argv[1:3]  # the simulation and its data: not needed here
    SOFFICE = os.environ.get("VERDANTO_SOFFICE") or shutil.which("soffice")
    if not SOFFICE:
        print("SKIP: no LibreOffice (soffice) on PATH")
        sys.exit(77)
    unittest.main(verbosity=2)
