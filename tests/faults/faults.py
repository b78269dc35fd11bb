#!/usr/bin/env python3
"""Fault tests on the built programs, run headless.

Usage: faults.py CASE SIM_DIR LISTER_DIR DATA_DIR, CASE one of kill, readonly, diskfull, torn, data.
Exit status 0 when the case passes, 1 when it fails, 77 when the machine cannot run it."""
import glob, os, random, shutil, signal, subprocess, sys, tempfile, time

case, bindir, lister_dir, datadir = sys.argv[1:5]
REC = {1: 77, 2: 76}
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def skip(why):
    print("SKIP:", why)
    sys.exit(77)


def program(name):
    for d in (bindir, lister_dir):
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise SystemExit(f"{name} not built")


def fresh(with_data=True):
    d = tempfile.mkdtemp(prefix="faults-")
    os.chmod(d, 0o777)
    if with_data:
        for f in glob.glob(os.path.join(datadir, "*")):
            if os.path.isfile(f):
                shutil.copy(f, d)
    return d


def start(name, script, cwd, user=None):
    # The key script and the events file live outside the working folder, which the case
    # may have made read-only or full.
    aside = tempfile.mkdtemp(prefix="faults-keys-")
    os.chmod(aside, 0o777)
    keys = os.path.join(aside, "keys.txt")
    with open(keys, "w", encoding="utf-8") as f:
        f.write(script)
    os.chmod(keys, 0o644)
    env = dict(os.environ, VERDANTO_BACKEND="headless", VERDANTO_KEYS=keys,
               VERDANTO_EVENTS=os.path.join(aside, "events.txt"), PATH="/usr/bin:/bin")
    cmd = [program(name)]
    if user is not None:  # root ignores permissions: run as nobody to see them
        cmd = ["setpriv", "--reuid", str(user), "--regid", str(user), "--clear-groups"] + cmd
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    p.events = env["VERDANTO_EVENTS"]
    return p


def run(name, script, cwd, user=None):
    p = start(name, script, cwd, user)
    out, err = p.communicate(timeout=120)
    return p.returncode, (out + err).decode("latin-1")


def session2(trials):
    """growsim2: problem 1, pupil 7 "Kid", `trials` trials of 0 / 50 / 0.1, then quit."""
    s = 'Enter Enter "7" Enter "Kid" Enter\n'
    for i in range(trials):
        s += '"0" Enter "50" Enter "0.1" Enter ' + ("S\n" if i < trials - 1 else "N\n")
    return s + "S S\n"


def session1(trials):
    """growsim1: problem 3 chosen from the menu, growing plants that enter the score table."""
    s = 'Enter Space Space Space Space Enter "7" Enter "Kid" Enter\n'
    for i in range(trials):
        s += f'"70" Enter "0.{i % 9 + 1}" Enter "0" Enter Space ' + ("S\n" if i < trials - 1 else "N\n")
    return s + "Space S S\n"


def whole_records(path, edition):
    data = open(path, "rb").read() if os.path.exists(path) else b""
    return len(data) % REC[edition] == 0, len(data) // REC[edition], data


def answers_read(events_path, quit_keys):
    """Retry answers (S 83, N 78) the program had read when it died, from its events file,
    leaving out the S keys of the quit confirmation at the end of the session."""
    if not os.path.exists(events_path):
        return 0
    keys = [line.split()[2] for line in open(events_path, errors="replace")
            if len(line.split()) > 2 and line.split()[1] == "key"]
    answers = sum(1 for k in keys if k in ("83", "78"))
    return max(0, answers - quit_keys) if "78" in keys else answers


def case_kill():
    random.seed(1234)
    seen = []
    for edition, session, prog in ((2, session2(12), "growsim2"), (1, session1(8), "growsim1")):
        d = fresh()
        t0 = time.monotonic()
        code, _ = run(prog, session, d)
        full = time.monotonic() - t0
        check(code == 0, f"{prog}: the full session ends with status 0, got {code}")
        ok, n_full, _ = whole_records(os.path.join(d, f"histori{edition}.dat"), edition)
        shutil.rmtree(d)
        for k in range(25):
            d = fresh()
            p = start(prog, session, d)
            time.sleep(random.uniform(0, full))
            p.send_signal(signal.SIGKILL)
            p.wait()
            ok, n, data = whole_records(os.path.join(d, f"histori{edition}.dat"), edition)
            check(ok, f"{prog} kill {k}: history holds whole records ({len(data)} bytes)")
            check(n <= n_full, f"{prog} kill {k}: no more records than the full session")
            # A trial is appended right after its answer is read: at most the last one may be missing.
            answered = answers_read(p.events, 2)
            check(n >= answered - 1, f"{prog} kill {k}: {answered} trials answered, {n} records")
            seen.append(n)
            # Every record written is a finished trial of this session.
            for i in range(n):
                rec = data[i * REC[edition]:(i + 1) * REC[edition]]
                check(rec[0:4] == b"7  \0" and rec[4:8] == b"Kid\0", f"{prog} kill {k}: record {i} whole")
            if edition == 1:
                score = os.path.join(d, "flor.pic")
                size = os.path.getsize(score) if os.path.exists(score) else 0
                check(size in (0, 250), f"growsim1 kill {k}: flor.pic is a whole table ({size} bytes)")
                leftovers = [f for f in os.listdir(d) if f.startswith("flor.pic") and f != "flor.pic"]
                check(not leftovers or size in (0, 250), f"growsim1 kill {k}: {leftovers}")
            shutil.rmtree(d)
    print("records found after each kill:", seen)


def case_readonly():
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        skip("running as root without setpriv: permissions cannot be seen")
    user = 65534 if os.geteuid() == 0 else None
    for edition, prog in ((1, "growsim1"), (2, "growsim2")):
        d = fresh()
        os.chmod(d, 0o555)
        before = sorted(os.listdir(d))
        code, out = run(prog, "Enter Space S S\n", d, user)
        check(code == 1, f"{prog} in a read-only folder exits 1, got {code}")
        check(f"histori{edition}.dat" in out, f"{prog}: the message names the history file: {out[-200:]!r}")
        check(sorted(os.listdir(d)) == before, f"{prog}: nothing written in the read-only folder")
        os.chmod(d, 0o755)
        shutil.rmtree(d)
        # The history file a directory.
        d = fresh()
        os.mkdir(os.path.join(d, f"histori{edition}.dat"))
        code, out = run(prog, "Enter Space S S\n", d)
        check(code == 1, f"{prog} with a directory as history file exits 1, got {code}")
        check(f"histori{edition}.dat" in out, f"{prog}: the message names the history file: {out[-200:]!r}")
        shutil.rmtree(d)
    # The lister only reads: a read-only folder with a history file lists it.
    d = fresh(False)
    open(os.path.join(d, "histori2.dat"), "wb").write(b"1  \0Ana\0" + bytes(68))
    os.chmod(os.path.join(d, "histori2.dat"), 0o444)
    os.chmod(d, 0o555)
    code, _ = run("reslist2", "@snap page.txt Space\n", d, user)
    os.chmod(d, 0o755)
    check(code == 0, f"reslist2 lists a read-only file, status {code}")
    shutil.rmtree(d)


def case_diskfull():
    if os.geteuid() != 0:
        skip("mounting a small file system needs root")
    d = fresh()
    mnt = tempfile.mkdtemp(prefix="faults-full-")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=32k", "tmpfs", mnt]).returncode != 0:
        skip("this machine does not allow mounting a tmpfs")
    try:
        for f in os.listdir(d):
            shutil.copy(os.path.join(d, f), mnt)
        # A history of 48 records owns one 4 KB page of the tmpfs, with room for 5 more
        # records in it; the filler takes every other page, so the sixth new record fails.
        old = b"".join(b"1  \0Old\0" + bytes(68) for _ in range(48))
        open(os.path.join(mnt, "histori2.dat"), "wb").write(old)
        st = os.statvfs(mnt)
        with open(os.path.join(mnt, "filler"), "wb") as f:
            try:
                f.write(b"x" * (st.f_bavail * st.f_frsize))
            except OSError:
                pass
        code, out = run("growsim2", session2(30), mnt)
        check(code == 0, f"growsim2 on a full disk still ends with status 0, got {code}")
        ok, n, _ = whole_records(os.path.join(mnt, "histori2.dat"), 2)
        check(ok, "the history on a full disk holds whole records only")
        check(n == 48 + 5, f"the five records that fit were written ({n - 48} of 30)")
        check("histori2.dat" in out, f"standard error names the history file: {out[-300:]!r}")
    finally:
        subprocess.run(["umount", mnt])
        shutil.rmtree(d)


def case_torn():
    d = fresh()
    earlier = b"".join(bytes([49 + i]) + b"  \0" + b"Old\0" + bytes(68) for i in range(3))
    open(os.path.join(d, "histori2.dat"), "wb").write(earlier + b"9  \0Torn")
    code, _ = run("growsim2", session2(1), d)
    check(code == 0, f"growsim2 after a torn tail ends with status 0, got {code}")
    ok, n, data = whole_records(os.path.join(d, "histori2.dat"), 2)
    check(ok and n == 4, f"the torn tail is replaced by the new record ({len(data)} bytes)")
    check(data[:len(earlier)] == earlier, "the earlier records are unchanged")
    check(data[3 * 76:3 * 76 + 8] == b"7  \0Kid\0", "the new record follows the last whole one")
    code, _ = run("reslist2", "@snap page.txt Space\n", d)
    rows = open(os.path.join(d, "page.txt"), encoding="utf-8").read().split("\n")
    check(code == 0 and len(rows) > 7 and rows[6].startswith("7") and "Kid" in rows[6],
          f"the lister shows all four records: {rows[3:8]!r}")
    shutil.rmtree(d)


def case_data():
    pictures = [os.path.basename(p) for p in glob.glob(os.path.join(datadir, "*"))
                if not p.endswith(".CRD") and os.path.isfile(p) and not p.endswith(".txt")]
    variants = [("page file missing", lambda d: os.remove(os.path.join(d, "VERDANTO.CRD")), "VERDANTO.CRD")]

    def flip(d):
        p = os.path.join(d, "VERDANTO.CRD")
        b = bytearray(open(p, "rb").read())
        b[len(b) // 2] ^= 1
        open(p, "wb").write(b)
    variants.append(("page file changed by one byte", flip, "VERDANTO.CRD"))
    crd = open(os.path.join(datadir, "VERDANTO.CRD"), "rb").read()
    named = [p for p in pictures if p.encode() in crd]
    if named:
        variants.append(("a named picture missing", lambda d: os.remove(os.path.join(d, named[0])), named[0]))
    for what, breakit, name in variants:
        d = fresh()
        breakit(d)
        # Space pages through every page, so a missing picture is reached.
        code, out = run("growsim2", "Space " * 12 + "Enter S S\n", d)
        check(code == 1, f"{what}: exit status 1, got {code}")
        check("There is an error in " + name in out and "Please reinstall your software" in out,
              f"{what}: the two-line message names {name}: {out[-200:]!r}")
        check(not os.path.exists(os.path.join(d, "first.png")), f"{what}: nothing shown")
        shutil.rmtree(d)


{"kill": case_kill, "readonly": case_readonly, "diskfull": case_diskfull,
 "torn": case_torn, "data": case_data}[case]()
print(f"{case}: {'FAILED' if failures else 'passed'} ({len(failures)} failures)")
sys.exit(1 if failures else 0)
