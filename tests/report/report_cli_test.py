#!/usr/bin/env python3
"""The report program as the teacher runs it: the fixture's CSV byte for byte in both styles,
the output written where -o says as careful Unix tools write it, inputs that are not regular
files refused without waiting, the marks of trials that growsim2 itself wrote, the messages in
the teacher's language, and the exit statuses.

Usage: report_cli_test.py PROGRAM GROWSIM2 DATA_DIR"""
import os, shutil, stat, subprocess, sys, tempfile, threading, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixture  # noqa: E402
from locales import locale_env  # noqa: E402

PROGRAM = GROWSIM2 = DATA = None
TORN_NOTE = b"verdanto-report: histori1.dat: an incomplete last record (7 bytes) was left out\n"


def run(*args, cwd, env=None, timeout=60):
    return subprocess.run([PROGRAM, *args], cwd=cwd, capture_output=True, env=env, timeout=timeout)


def expected(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Report(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="report-cli-")
        self.dir = self.folder.name
        fixture.write(self.dir)

    def tearDown(self):
        self.folder.cleanup()

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def histories(self):
        """The bytes of every .dat file of the folder."""
        return {n: read(self.path(n)) for n in sorted(os.listdir(self.dir)) if n.endswith(".dat")}

    def test_csv_of_both_editions_byte_for_byte(self):
        for options, name in (((), "expected-comma.csv"), (("--semicolon",), "expected-semicolon.csv")):
            r = run(*options, "histori1.dat", "histori2.dat", cwd=self.dir)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout, expected(name), name)
            # The torn record that the CSV leaves out is said on standard error.
            self.assertEqual(r.stderr, TORN_NOTE)

    def test_a_class_folder_with_the_servers_journal_gives_the_times_received(self):
        """--folder reads both histories; the journal beside a history gives the time of the
        records whose bytes it names, and no time to a record its offset no longer holds."""
        h1 = read(self.path("histori1.dat"))
        fnv = lambda b: __import__("functools").reduce(
            lambda h, c: ((h ^ c) * 1099511628211) % (1 << 64), b, 14695981039346656037)
        when = 1798268640  # 2026-12-26 07:04 UTC
        with open(self.path("histori1.received"), "w") as j:
            j.write(f"p-1-0 1 0 {when} {fnv(h1[:77]):016x}\n")
            j.write(f"p-1-1 1 77 {when + 60} {fnv(b'not the record'):016x}\n")
            j.write("forged line\n")
        env = dict(os.environ, TZ="UTC")
        by_folder = run("--folder", ".", cwd=self.dir, env=env)
        self.assertEqual(by_folder.returncode, 0, by_folder.stderr)
        rows = by_folder.stdout.decode("utf-8-sig").split("\r\n")
        self.assertTrue(rows[0].endswith(",Recorde mundial,Recebido"), rows[0])
        self.assertTrue(rows[1].startswith("./histori1.dat,1,1,") and rows[1].endswith(",2026-12-26 07:04"), rows[1])
        self.assertTrue(rows[2].endswith(","), rows[2])
        self.assertTrue(any(r.startswith("./histori2.dat,2,") for r in rows))
        page = run("--html", "--folder", ".", cwd=self.dir, env=env).stdout.decode()
        self.assertIn("<th>Recebido</th>", page)
        self.assertIn("<td>2026-12-26 07:04</td></tr>", page)
        # Without a journal beside any file the columns are as they always were.
        os.remove(self.path("histori1.received"))
        plain = run("histori1.dat", "histori2.dat", cwd=self.dir)
        self.assertEqual(plain.stdout, expected("expected-comma.csv"))

    def test_output_file_is_replaced_only_when_complete(self):
        out = self.path("turma.csv")
        r = run("-o", out, "histori1.dat", "histori2.dat", cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout), (0, b""), r.stderr)
        self.assertEqual(read(out), expected("expected-comma.csv"))
        # A refused file leaves the earlier output as it was, and no piece of a new one.
        with open(self.path("histori2.dat"), "ab") as f:
            f.write(fixture.record(1, "1  ", "Eva", "0", "0", "0", "1", "1.627m") * 2)
        r = run("--html", "--output=" + out, "histori1.dat", "histori2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(read(out), expected("expected-comma.csv"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["histori1.dat", "histori2.dat", "turma.csv"])

    def test_output_goes_where_the_target_says_and_never_replaces_what_is_not_a_file(self):
        csv = expected("expected-comma.csv")
        args = ("histori1.dat", "histori2.dat")
        # The standard output, by name.
        for name in ("-", "/dev/stdout"):
            r = run("-o", name, *args, cwd=self.dir)
            self.assertEqual((r.returncode, r.stdout), (0, csv), name)
        # A FIFO is written into: its reader gets the whole output, and it stays a FIFO.
        fifo = self.path("leitor")
        os.mkfifo(fifo)
        got = []
        reader = threading.Thread(target=lambda: got.append(read(fifo)))
        reader.start()
        r = run("-o", fifo, *args, cwd=self.dir)
        reader.join(30)
        self.assertEqual((r.returncode, got), (0, [csv]), r.stderr)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        # A link: the file it points to is replaced there, with its permissions; the link stays.
        os.mkdir(self.path("pasta"))
        target = self.path("pasta", "turma.csv")
        with open(target, "wb") as f:
            f.write(b"old")
        os.chmod(target, 0o600)
        os.symlink("pasta/turma.csv", self.path("ligacao.csv"))
        r = run("-o", "ligacao.csv", *args, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.readlink(self.path("ligacao.csv")), "pasta/turma.csv")
        self.assertEqual((read(target), stat.S_IMODE(os.stat(target).st_mode)), (csv, 0o600))
        self.assertEqual(sorted(os.listdir(self.path("pasta"))), ["turma.csv"])
        # Device nodes are written into and stay devices: /dev/null takes it all, /dev/full
        # fails with the reason. A folder is refused.
        cases = [(os.makedev(1, 3), 0, b""), (os.makedev(1, 7), 1, b"No space left on device")]
        for number, status, said in cases:
            node = self.path("no")
            os.mknod(node, 0o666 | stat.S_IFCHR, number)
            r = run("-o", node, *args, cwd=self.dir)
            self.assertEqual(r.returncode, status, r.stderr)
            self.assertIn(said, r.stderr)
            self.assertTrue(stat.S_ISCHR(os.lstat(node).st_mode))
            os.remove(node)
        r = run("-o", "pasta", *args, cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"cannot write pasta: it is a folder", r.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["histori1.dat", "histori2.dat", "leitor", "ligacao.csv", "pasta"])

    def test_inputs_that_are_not_regular_files_are_refused_at_once(self):
        os.mkfifo(self.path("histori1-fifo.dat"))
        os.symlink("/dev/zero", self.path("histori1-zero.dat"))
        os.mkdir(self.path("pasta"))
        for name, what in (("histori1-fifo.dat", "a FIFO"), ("histori1-zero.dat", "a device"),
                           ("/dev/zero", "a device"), ("pasta", "a folder")):
            r = run("-e", "1", name, cwd=self.dir, timeout=30)
            self.assertEqual(r.returncode, 1, name)
            self.assertIn(f"cannot read {name}: it is {what}, not a regular file".encode(), r.stderr)
        # A history of 4 GB of zeros (a sparse file) is refused at its first record.
        with open(self.path("histori2-grande.dat"), "wb") as f:
            f.truncate(4 << 30)
        r = run("histori2-grande.dat", cwd=self.dir, timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"record 1: the problem \"\" is not 1 to 6", r.stderr)
        # A link the teacher gives is followed, and the page says where it led.
        os.symlink(self.path("histori2.dat"), self.path("pasta", "histori2.dat"))
        r = run("--html", "pasta/histori2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"pasta/histori2.dat (ligação para {self.path('histori2.dat')})".encode(),
                      r.stdout)

    def test_statuses_and_messages(self):
        os.mkdir(self.path("pasta"))
        shutil.copy(self.path("histori1.dat"), self.path("turma.dat"))
        os.symlink("histori1.dat", self.path("turma.csv"))
        histories = self.histories()
        cases = [
            # (arguments, status, text the message holds)
            (["falta/histori1.dat"], 1, "cannot open falta/histori1.dat: No such file"),
            (["histori1.dat", "notas.dat"], 1, "notas.dat: the name does not tell the edition"),
            (["--frobnicate", "histori1.dat"], 2, "unknown option '--frobnicate'"),
            ([], 2, "no history file given"),
            (["-e", "3", "histori1.dat"], 2, "--edition takes 1 or 2, not '3'"),
            (["--edition"], 2, "--edition needs 1 or 2"),
            (["-o"], 2, "--output needs a file name"),
            (["--html", "-s", "histori1.dat"], 2, "--semicolon is for the CSV"),
            (["--xlsx", "-s", "histori1.dat"], 2, "--semicolon is for the CSV"),
            # The output never replaces a history file: by its name, as a file read, or as
            # where a link leads.
            (["-o", "pc1/HISTORI2.DAT", "histori1.dat"], 2, "is a history file's name"),
            (["-o", "./pasta/../histori1.dat", "histori1.dat"], 2, "is a history file's name"),
            (["-e", "1", "-o", "turma.dat", "turma.dat"], 2, "is the history file turma.dat"),
            (["-o", "turma.csv", "histori2.dat"], 2, "leads to histori1.dat, a history file's name"),
            (["pc\xe9/histori1.dat".encode("latin-1")], 1, "cannot open pc\\xe9/histori1.dat"),
        ]
        for args, status, said in cases:
            r = run(*args, cwd=self.dir)
            self.assertEqual(r.returncode, status, args)
            self.assertIn(said, r.stderr.decode(), args)
            self.assertEqual(r.stdout, b"", args)
        self.assertEqual(self.histories(), histories)

    def test_a_renamed_file_is_refused_and_an_edition_given_reads_it(self):
        os.rename(self.path("histori2.dat"), self.path("pc2.dat"))
        r = run("pc2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("pc2.dat: the name does not tell the edition", r.stderr.decode())
        r = run("--edition=2", "histori1.dat", "pc2.dat", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, expected("expected-comma.csv").replace(b"histori2.dat", b"pc2.dat"))
        os.rename(self.path("pc2.dat"), self.path("HISTORI1.DAT"))
        r = run("HISTORI1.DAT", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("HISTORI1.DAT: not a history file of edition 1", r.stderr.decode())
        self.assertIn("its records fit edition 2 (histori2.dat)", r.stderr.decode())

    def test_help_and_messages_in_the_teachers_language(self):
        for name, usage, said in (
                ("pt_PT.UTF-8", "Utilização: verdanto-report", "opção desconhecida '-x'"),
                ("pt_BR.UTF-8", "Utilização: verdanto-report", "opção desconhecida '-x'"),
                ("en_US.UTF-8", "Usage: verdanto-report", "unknown option '-x'"),
                (None, "Usage: verdanto-report", "unknown option '-x'")):
            env = dict(os.environ, **(locale_env(self.dir, name) if name else {"LANG": "C", "LC_ALL": ""}))
            r = run("--help", cwd=self.dir, env=env)
            self.assertEqual(r.returncode, 0)
            self.assertTrue(r.stdout.decode().startswith(usage), (name, r.stdout[:80]))
            r = run("-x", cwd=self.dir, env=env)
            self.assertEqual(r.returncode, 2)
            self.assertIn(said, r.stderr.decode(), name)

    def test_the_marks_of_trials_that_growsim2_wrote(self):
        """Problem 1 of growsim2, as a pupil plays it: 0 / 48 / 0.17312 grows 7.760018 m, which
        the screen celebrates as a new world record though it is stored as "7.760m"; 0 / 1 /
        0.17343 grows 3.999507 m, drawn without a flower though stored as "4.000m"."""
        play = tempfile.mkdtemp(prefix="play-", dir=self.dir)
        for f in os.listdir(DATA):
            if os.path.isfile(os.path.join(DATA, f)):
                shutil.copy(os.path.join(DATA, f), play)
        keys = os.path.join(self.dir, "keys.txt")
        with open(keys, "w") as f:
            f.write('Enter Enter "21" Enter "Rui" Enter\n'
                    '"0" Enter "48" Enter "0.17312" Enter S\n'
                    '"0" Enter "1" Enter "0.17343" Enter N\nS S\n')
        env = dict(os.environ, VERDANTO_BACKEND="headless", VERDANTO_KEYS=keys, PATH="/usr/bin:/bin")
        subprocess.run([GROWSIM2], cwd=play, env=env, capture_output=True, timeout=120)
        history = os.path.join(play, "histori2.dat")
        self.assertEqual(os.path.getsize(history), 2 * 76)
        r = run("-s", history, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = r.stdout.decode("utf-8-sig").splitlines()[1:]
        marks = [row.split(";")[-4:] for row in rows]
        self.assertEqual(marks, [["7.760m", "7,760", "sim", "sim"], ["4.000m", "4,000", "não", "não"]])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GROWSIM2 = os.path.abspath(sys.argv.pop(1))
    DATA = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
