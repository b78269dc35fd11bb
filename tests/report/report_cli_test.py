#!/usr/bin/env python3
"""The report program as the teacher runs it: the fixture's CSV byte for byte in both styles,
output to a file replaced only when complete, and the exit statuses.

Usage: report_cli_test.py PROGRAM"""
import os, shutil, subprocess, sys, tempfile, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixture  # noqa: E402

PROGRAM = None


def run(*args, cwd):
    return subprocess.run([PROGRAM, *args], cwd=cwd, capture_output=True)


def expected(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


class Report(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="report-cli-")
        self.dir = self.folder.name
        fixture.write(self.dir)

    def tearDown(self):
        self.folder.cleanup()

    def histories(self):
        """The bytes of every .dat file of the folder."""
        found = {}
        for name in sorted(os.listdir(self.dir)):
            if name.endswith(".dat"):
                with open(os.path.join(self.dir, name), "rb") as f:
                    found[name] = f.read()
        return found

    def test_csv_of_both_editions_byte_for_byte(self):
        for options, name in (((), "expected-comma.csv"), (("--semicolon",), "expected-semicolon.csv")):
            r = run(*options, "histori1.dat", "histori2.dat", cwd=self.dir)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout, expected(name), name)
            self.assertEqual(r.stderr, b"")

    def test_output_file_is_replaced_only_when_complete(self):
        out = os.path.join(self.dir, "turma.csv")
        r = run("-o", out, "histori1.dat", "histori2.dat", cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout), (0, b""), r.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), expected("expected-comma.csv"))
        # A refused file leaves the earlier output as it was, and no piece of a new one.
        with open(os.path.join(self.dir, "histori2.dat"), "ab") as f:
            f.write(fixture.record(1, "1  ", "Eva", "0", "0", "0", "1", "1.627m") * 2)
        r = run("--html", "--output=" + out, "histori1.dat", "histori2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), expected("expected-comma.csv"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["histori1.dat", "histori2.dat", "turma.csv"])

    def test_statuses_and_messages(self):
        os.mkdir(os.path.join(self.dir, "pasta"))
        shutil.copy(os.path.join(self.dir, "histori1.dat"), os.path.join(self.dir, "turma.dat"))
        histories = self.histories()
        cases = [
            # (arguments, status, text the message holds)
            (["falta/histori1.dat"], 1, "cannot open falta/histori1.dat: No such file"),
            (["pasta"], 1, "cannot read pasta: Is a directory"),
            (["histori1.dat", "notas.dat"], 1, "cannot open notas.dat"),
            (["--frobnicate", "histori1.dat"], 2, "unknown option '--frobnicate'"),
            ([], 2, "no history file given"),
            (["-e", "3", "histori1.dat"], 2, "--edition takes 1 or 2, not '3'"),
            (["--edition"], 2, "--edition needs 1 or 2"),
            (["-o"], 2, "--output needs a file name"),
            (["--html", "-s", "histori1.dat"], 2, "--semicolon is for the CSV"),
            # The output never replaces a history file, by its name or as a file read.
            (["-o", "pc1/HISTORI2.DAT", "histori1.dat"], 2, "is a history file's name"),
            (["-o", "./pasta/../histori1.dat", "histori1.dat"], 2, "is a history file's name"),
            (["-e", "1", "-o", "turma.dat", "turma.dat"], 2, "is the history file turma.dat"),
        ]
        for args, status, said in cases:
            r = run(*args, cwd=self.dir)
            self.assertEqual(r.returncode, status, args)
            self.assertIn(said, r.stderr.decode(), args)
            self.assertEqual(r.stdout, b"", args)
        self.assertEqual(self.histories(), histories)

    def test_a_renamed_file_is_refused_and_an_edition_given_reads_it(self):
        os.rename(os.path.join(self.dir, "histori2.dat"), os.path.join(self.dir, "pc2.dat"))
        r = run("pc2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("pc2.dat: the name does not tell the edition", r.stderr.decode())
        r = run("--edition=2", "histori1.dat", "pc2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, expected("expected-comma.csv").replace(b"histori2.dat", b"pc2.dat"))
        os.rename(os.path.join(self.dir, "pc2.dat"), os.path.join(self.dir, "HISTORI1.DAT"))
        r = run("HISTORI1.DAT", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("HISTORI1.DAT: not a history file of edition 1", r.stderr.decode())
        self.assertIn("its records fit edition 2 (histori2.dat)", r.stderr.decode())

    def test_help(self):
        r = run("--help", cwd=self.dir)
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith(b"Usage: verdanto-report [OPTION]... FILE..."))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
