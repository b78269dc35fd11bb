#!/usr/bin/env python3
"""Fault tests on the built programs, run headless.

Usage: faults.py CASE SIM_DIR LISTER_DIR DATA_DIR [LOCK_FAULTS_LIB [REPORT]], CASE one of kill,
readonly, diskfull, torn, data, share, share_kill, lockwait, nolocks (which needs LOCK_FAULTS_LIB,
the library that makes every record lock fail as a folder that does not lock files), class
(which needs it too, to stop a session at its write, and REPORT, verdanto-report).
Exit status 0 when the case passes, 1 when it fails, 77 when the machine cannot run it."""
from collections import Counter
import glob, os, random, resource, shutil, signal, stat, subprocess, sys, tempfile, time

case, bindir, lister_dir, datadir = sys.argv[1:5]
lock_faults_lib = sys.argv[5] if len(sys.argv) > 5 else None
report_program = sys.argv[6] if len(sys.argv) > 6 else None
REC = {1: 77, 2: 76}
failures = []
# The tester's own folder where trials that cannot be saved wait: one of the case's, not his.
STATE = tempfile.mkdtemp(prefix="faults-state-")
os.chmod(STATE, 0o777)
WAITING = os.path.join(STATE, "verdanto")
QUIT_AT_ONCE = {1: "Enter Space S S\n", 2: "Enter S S\n"}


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


def start(name, script, cwd, user=None, extra_env=None):
    # The key script and the events file live outside the working folder, which the case
    # may have made read-only or full.
    aside = tempfile.mkdtemp(prefix="faults-keys-")
    os.chmod(aside, 0o777)
    keys = os.path.join(aside, "keys.txt")
    with open(keys, "w", encoding="utf-8") as f:
        f.write(script)
    os.chmod(keys, 0o644)
    env = dict(os.environ, VERDANTO_BACKEND="headless", VERDANTO_KEYS=keys,
               VERDANTO_EVENTS=os.path.join(aside, "events.txt"), PATH="/usr/bin:/bin",
               XDG_STATE_HOME=STATE)
    env.update(extra_env or {})
    cmd = [program(name)]
    if user is not None:  # root ignores permissions: run as nobody to see them
        cmd = ["setpriv", "--reuid", str(user), "--regid", str(user), "--clear-groups"] + cmd
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    p.events = env["VERDANTO_EVENTS"]
    return p


def run(name, script, cwd, user=None, extra_env=None):
    p = start(name, script, cwd, user, extra_env)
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


# ---- Sessions side by side in one folder --------------------------------------------------

SESSIONS = 8
TRIALS = {2: 100, 1: 60}
# Enough keys for a lister that finds every trial already there: a key at each full page and
# one more for the last.
LISTER_PAGES = SESSIONS * max(TRIALS.values()) // 20 + 1


def shared_session(edition, pupil, trials):
    """Pupil `pupil` (number and name of his own) runs `trials` trials that no other session
    types: growsim2 problem 1 with B = 50 + trial, growsim1 problem 3 with B = 0.001 x (trial + 1),
    growing plants of heights that differ from pupil to pupil, offered to the score table."""
    if edition == 2:
        s = f'Enter Enter "{pupil}" Enter "Kid{pupil}" Enter\n'
        row = lambda i: f'"0" Enter "{50 + i}" Enter "0.1" Enter '
        end = "S S\n"
    else:
        s = f'Enter Space Space Space Space Enter "{pupil}" Enter "Kid{pupil}" Enter\n'
        # Space answers the announcement when the result enters the table; otherwise the
        # retry question refuses it with the bell and waits on.
        row = lambda i: f'"{50 + pupil}" Enter "0.{i + 1:03d}" Enter "0" Enter Space '
        end = "Space S S\n"
    for i in range(trials):
        s += row(i) + ("S\n" if i < trials - 1 else "N\n")
    return s + end


def field(rec, offset, width):
    return rec[offset:offset + width].split(b"\0")[0]


def fields(rec, edition):
    """nro, nome, ingr_A, ingr_B, ingr_C, prob, pontuacao of one record."""
    prob_width = 3 if edition == 1 else 2
    spans = [(0, 4), (4, 36), (40, 8), (48, 8), (56, 8), (64, prob_width), (64 + prob_width, 10)]
    return [field(rec, o, w) for o, w in spans]


def records_of(data, edition):
    size = REC[edition]
    return [data[i:i + size] for i in range(0, len(data) - len(data) % size, size)]


def lister_row(rec, edition):
    """The row the lister prints for a record: each field at its column, 80 columns."""
    row = [" "] * 80
    for column, text in zip((1, 5, 42, 50, 58, 68, 72), fields(rec, edition)):
        for k, ch in enumerate(text.decode("latin-1")):
            if column - 1 + k < 80:
                row[column - 1 + k] = ch
    return "".join(row)


def check_shared_history(prog, edition, d, killed, answered_by_killed):
    """Every trial of every session is in the history exactly once and whole; a killed session
    kept the trials it finished (the last one may be missing) and nobody else lost any."""
    ok, n, data = whole_records(os.path.join(d, f"histori{edition}.dat"), edition)
    check(ok, f"{prog}: the shared history holds whole records ({len(data)} bytes)")
    by_pupil = {}
    for rec in records_of(data, edition):
        nro, nome, a, b, c, prob, score = fields(rec, edition)
        pupil = int(nro.decode("latin-1").strip() or 0)
        check(nome == f"Kid{pupil}".encode(), f"{prog}: a record of pupil {pupil} names {nome!r}")
        by_pupil.setdefault(pupil, []).append(b)
    trials = TRIALS[edition]
    kept = 0
    for pupil in range(1, SESSIONS + 1):
        wanted = [(str(50 + i) if edition == 2 else f"0.{i + 1:03d}").encode() for i in range(trials)]
        got = by_pupil.get(pupil, [])
        kept += len(got)
        if pupil == killed:
            check(got == wanted[:len(got)], f"{prog}: the killed session's records are its first trials in order")
            check(len(got) >= answered_by_killed - 1,
                  f"{prog}: the killed session answered {answered_by_killed} trials and kept {len(got)}")
        else:
            check(got == wanted, f"{prog}: pupil {pupil} kept all {trials} trials once each, in order: "
                                 f"{len(got)} records, {len(set(got))} different")
    print(f"{prog}: {SESSIONS} sessions ran {SESSIONS * trials if not killed else 'up to ' + str(SESSIONS * trials)}"
          f" trials, the history kept {kept}")
    return records_of(data, edition)


def check_shared_score_table(d, records, killed):
    """flor.pic is one whole table holding the five best results of all sessions."""
    path = os.path.join(d, "flor.pic")
    table = open(path, "rb").read() if os.path.exists(path) else b""
    check(len(table) == 250, f"flor.pic is one whole table ({len(table)} bytes)")
    leftovers = [f for f in os.listdir(d) if f.startswith("flor.pic") and f != "flor.pic"]
    check(not leftovers or killed, f"no new table left behind: {leftovers}")
    places = []
    for i in range(5):
        rec = table[i * 50:(i + 1) * 50]
        places.append((field(rec, 0, 4), field(rec, 4, 36), float(field(rec, 40, 10) or b"0")))
    results = sorted((float(f[6][:-1]) for f in (fields(r, 1) for r in records) if f[6] != b"0"),
                     reverse=True)
    scores = [p[2] for p in places]
    check(scores == sorted(scores, reverse=True), f"the places stand in order: {scores}")
    # The killed session may have entered a result whose trial it did not live to append: one
    # place may hold a result the history lacks, and the rest are the best of the history.
    best = results[:5]
    if killed and scores != best:
        extra = list((Counter(scores) - Counter(results)).elements())
        check(len(extra) == 1 and scores == sorted(results + extra, reverse=True)[:5],
              f"the table {scores} is the best of the history {best} and one result of the killed session")
    else:
        check(scores == best, f"the five best of all sessions {best}, table {scores}")
    recorded = {(f[0], f[1], float(f[6][:-1])) for f in (fields(r, 1) for r in records) if f[6] != b"0"}
    for nro, nome, score in places:
        check((nro, nome, score) in recorded or (killed and nro.strip() == str(killed).encode()),
              f"the place {nro!r} {nome!r} {score} is a trial of the history")


def run_lister_beside(edition, d, delay, name):
    """A lister started `delay` seconds later pages through the history to its end."""
    time.sleep(delay)
    script = "".join(f"@snap {name}-{k:02d}.txt Space\n" for k in range(LISTER_PAGES))
    lister = start(f"reslist{edition}", script, d)
    lister.pages = name
    return lister


def check_lister_pages(lister, edition, records, d):
    """The lister ended normally and showed, page after page, the first records of the
    history, each one whole."""
    out, err = lister.communicate(timeout=120)
    check(lister.returncode == 0, f"reslist{edition} beside the sessions ends with status 0, got "
                                  f"{lister.returncode}: {err[-200:]!r}")
    shown = []
    for k in range(LISTER_PAGES):
        page = os.path.join(d, f"{lister.pages}-{k:02d}.txt")
        if not os.path.exists(page):
            break
        rows = open(page, encoding="utf-8").read().split("\n")[3:23]
        shown += [r for r in rows if r.strip()]
        os.remove(page)
    wanted = [lister_row(r, edition) for r in records[:len(shown)]]
    check(shown == wanted, f"reslist{edition} showed {len(shown)} whole records, the first of the history")
    return len(shown)


def share(kill):
    random.seed(11)
    for edition in (2, 1):
        prog = f"growsim{edition}"
        d = fresh()
        t0 = time.monotonic()
        sessions = [start(prog, shared_session(edition, pupil, TRIALS[edition]), d)
                    for pupil in range(1, SESSIONS + 1)]
        killed, answered = None, 0
        listers = [run_lister_beside(edition, d, 0.05, "early")]
        if kill:
            # Killed in the middle of its run: once it has answered a third of its trials.
            killed = random.randint(1, SESSIONS)
            victim = sessions[killed - 1]
            give_up = time.monotonic() + 60
            while (victim.poll() is None and time.monotonic() < give_up
                   and answers_read(victim.events, 0) < TRIALS[edition] // 3):
                time.sleep(0.01)
            victim.send_signal(signal.SIGKILL)
        listers.append(run_lister_beside(edition, d, 0.3, "later"))
        for pupil, p in enumerate(sessions, 1):
            out, err = p.communicate(timeout=240)
            if pupil == killed:
                answered = answers_read(p.events, 2)
                continue
            check(p.returncode == 0, f"{prog} session {pupil} ends with status 0, got {p.returncode}: "
                                     f"{(out + err)[-200:]!r}")
            check(b"could not be saved" not in err, f"{prog} session {pupil}: {err[-300:]!r}")
        took = time.monotonic() - t0
        print(f"{prog}: {SESSIONS} sessions side by side took {took:.1f} s"
              + (f", session {killed} killed after {answered} answers" if kill else ""))
        records = check_shared_history(prog, edition, d, killed, answered)
        shown = [check_lister_pages(lister, edition, records, d) for lister in listers]
        print(f"reslist{edition} beside them showed {shown} records")
        if edition == 1:
            check_shared_score_table(d, records, killed)
        shutil.rmtree(d)


def hold_history_lock(path, seconds, user=None, reading=False):
    """Another process holds the history file's lock for `seconds`; it has it on return. A
    `reading` holder opens the file only for reading and holds a read lock, as a user who may
    only read the file can."""
    mode, lock = ("rb", "LOCK_SH") if reading else ("r+b", "LOCK_EX")
    # Another user may not reach the tester's own interpreter: the system's serves him.
    python = sys.executable if user is None else "/usr/bin/python3"
    holder = subprocess.Popen([python, "-c", f"""
import fcntl, sys, time
f = open({path!r}, {mode!r})
fcntl.lockf(f, fcntl.{lock})
print("held", flush=True)
time.sleep({seconds})
"""], stdout=subprocess.PIPE, user=user, group=user)
    holder.stdout.readline()
    return holder


def case_lockwait():
    """A lock held by another process for longer than the bound: the append (and, in growsim1,
    the score save) gives up with a line on standard error, the trial waits in the pupil's own
    folder and the session goes on; once the lock is let go, the next start puts the trial into
    the history."""
    for edition, script in ((2, session2(1)), (1, shared_session(1, 3, 1))):
        prog = f"growsim{edition}"
        d = fresh()
        history = os.path.join(d, f"histori{edition}.dat")
        open(history, "wb").close()
        holder = hold_history_lock(history, 60)
        t0 = time.monotonic()
        code, out = run(prog, script, d)
        took = time.monotonic() - t0
        check(code == 0, f"{prog} with the history locked elsewhere ends with status 0, got {code}")
        # growsim1 waits the bound at the score table first; its append then only tries.
        held = ("kept the files locked for 3 seconds" if edition == 2 else "still holds the files locked")
        line = (f"histori{edition}.dat: the trial could not be saved now (another session in this "
                f"folder {held}); it waits in {WAITING} and goes into the history at the next chance")
        check(line in out, f"{prog}: standard error says the trial waits: {out[-300:]!r}")
        check(os.path.getsize(history) == 0, f"{prog}: nothing written under another's lock")
        if edition == 1:
            check("flor.pic: the score table could not be saved: another session" in out,
                  f"growsim1: standard error says the result was not saved: {out[-300:]!r}")
            check(os.path.getsize(os.path.join(d, "flor.pic")) == 0, "growsim1: flor.pic untouched")
        check(took < 10, f"{prog}: gave up within the bound once ({took:.1f} s)")
        print(f"{prog}: a session under a lock held elsewhere took {took:.1f} s")
        holder.kill()
        holder.wait()
        code, out = run(prog, QUIT_AT_ONCE[edition], d)
        check(code == 0 and f"histori{edition}.dat: 1 trial that waited went into the history" in out,
              f"{prog}: the next start puts the trial in: status {code}, {out[-300:]!r}")
        ok, n, data = whole_records(history, edition)
        check(ok and n == 1 and data[4:8] == (b"Kid\0" if edition == 2 else b"Kid3"),
              f"{prog}: the trial is in the history once ({len(data)} bytes)")
        if edition == 1:
            # The result the screen announced, which could not be saved then, enters the table
            # with the trial, once, and the next start enters it no more.
            result = data[67:77].split(b"\0")[0].rstrip(b"m")
            table = open(os.path.join(d, "flor.pic"), "rb").read()
            check(table[4:8] == b"Kid3" and table[40:50].split(b"\0")[0] == result,
                  f"growsim1: the trial that waited entered the score table ({table[:60]!r})")
            run(prog, QUIT_AT_ONCE[edition], d)
            again = open(os.path.join(d, "flor.pic"), "rb").read()
            check(again[50:54] != b"3  \0", f"growsim1: it entered once ({again[:110]!r})")
        shutil.rmtree(d)


def lock_fault_env(fault):
    """The environment that preloads the library standing for `fault` (see lock_faults.cpp)."""
    if not lock_faults_lib or not os.path.exists(lock_faults_lib):
        skip("the library that stands for lock faults is not built")
    # The sanitizers' run-time must come first among the libraries; here the stand-in does.
    asan = os.environ.get("ASAN_OPTIONS", "")
    return {"LD_PRELOAD": lock_faults_lib, "LOCK_FAULT": fault,
            "ASAN_OPTIONS": (asan + ":" if asan else "") + "verify_asan_link_order=0"}


def case_nolocks():
    """A folder that does not lock files: every trial is still saved, as by a session alone,
    and standard error says once that sessions side by side may overwrite each other's."""
    env = lock_fault_env("no_locks")
    trials = 3
    for edition in (2, 1):
        prog = f"growsim{edition}"
        d = fresh()
        code, out = run(prog, shared_session(edition, 4, trials), d, extra_env=env)
        check(code == 0, f"{prog} in a folder without locks ends with status 0, got {code}: {out[-300:]!r}")
        line = (f"histori{edition}.dat: this folder does not lock files; sessions side by side in it "
                "may overwrite each other's trials")
        check(out.count(line) == 1, f"{prog}: standard error says once that the folder does not lock: {out[-300:]!r}")
        check("could not be saved" not in out, f"{prog}: nothing refused: {out[-300:]!r}")
        ok, n, data = whole_records(os.path.join(d, f"histori{edition}.dat"), edition)
        check(ok and n == trials, f"{prog}: all {trials} trials saved without a lock, got {n} ({len(data)} bytes)")
        if edition == 1:
            table = open(os.path.join(d, "flor.pic"), "rb").read()
            check(len(table) == 250 and field(table, 4, 36) == b"Kid4",
                  f"growsim1: the table saved without a lock, first place {field(table, 4, 36)!r}")
        shutil.rmtree(d)


# ---- A class sharing one folder, and a mischievous pupil ---------------------------------------
#
# Two pupils (numeric user ids, each with a group of his own and the class's group) share a
# set-group-id class folder, as the README sets it up; both have the usual umask 022. Pupil A
# plants things at the names the programs write; pupil B is his victim. A third user may only
# read the folder. Each row of the table starts from a fresh folder and fresh homes, and checks
# that no program hangs, that no file outside the folder changed, that every trial a pupil
# finished is in the class history exactly once (once whatever held the files lets go, and the
# pupil starts again), in order, and that the message is the one expected.

CLASS_GROUP, PUPIL_A, PUPIL_B, READER = 47000, 47001, 47002, 47003
PUPIL_NUMBER = {PUPIL_A: 1, PUPIL_B: 2}
RUN_BOUND = 30  # seconds: a program still running then hangs
SHARED_FILES_WAIT = 3  # seconds: how long a session waits for another's lock


class Classroom:
    def __init__(self, folder_mode=0o2775):
        self.root = tempfile.mkdtemp(prefix="faults-class-")
        os.chmod(self.root, 0o755)
        self.folder = os.path.join(self.root, "turma")
        os.mkdir(self.folder)
        os.chown(self.folder, 0, CLASS_GROUP)
        os.chmod(self.folder, folder_mode)
        for f in glob.glob(os.path.join(datadir, "*")):
            if os.path.isfile(f):
                shutil.copy(f, self.folder)
        self.scaffold = os.path.join(self.root, "scaffold")  # key scripts and events files
        os.mkdir(self.scaffold)
        os.chmod(self.scaffold, 0o777)
        for user in (PUPIL_A, PUPIL_B, READER):
            os.mkdir(self.home(user))
            os.chown(self.home(user), user, user)
            os.chmod(self.home(user), 0o700)
        self.victim = os.path.join(self.home(PUPIL_B), "private.txt")
        with open(self.victim, "w") as f:
            f.write("B's own notes\n")
        os.chown(self.victim, PUPIL_B, PUPIL_B)
        os.chmod(self.victim, 0o600)
        self.not_yet = os.path.join(self.home(PUPIL_B), ".profile")  # a file B does not have yet
        self.runs = 0
        self.before = self.outside()

    def home(self, user):
        return os.path.join(self.root, f"home-{user}")

    def waiting_folder(self, user):
        return os.path.join(self.home(user), ".local", "state", "verdanto")

    def path(self, name):
        return os.path.join(self.folder, name)

    def outside(self):
        """Every file outside the class folder, the test's scaffold and the pupils' folders
        of waiting trials, with its mode and content."""
        seen = {}
        for top, dirs, files in os.walk(self.root):
            dirs[:] = [d for d in dirs if os.path.join(top, d) not in (self.folder, self.scaffold)
                       and not os.path.join(top, d).endswith(os.path.join(".local", "state"))]
            for name in files:
                p = os.path.join(top, name)
                st = os.lstat(p)
                seen[p] = (st.st_mode, open(p, "rb").read() if stat.S_ISREG(st.st_mode) else None)
        return seen

    def plant(self, name, what):
        """Pupil A puts `what` at a name of the folder: a link ("link:TARGET") or a FIFO."""
        p = self.path(name)
        if what == "fifo":
            os.mkfifo(p, 0o666)
        else:
            os.symlink(what.split(":", 1)[1], p)
        os.lchown(p, PUPIL_A, CLASS_GROUP)

    def start(self, user, prog, script, env=None):
        self.runs += 1
        keys = os.path.join(self.scaffold, f"keys-{self.runs}.txt")
        with open(keys, "w") as f:
            f.write(script)
        os.chmod(keys, 0o644)
        full_env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        full_env.update(HOME=self.home(user), PATH="/usr/bin:/bin", LANG="C", VERDANTO_BACKEND="headless",
                        VERDANTO_KEYS=keys, VERDANTO_EVENTS=os.path.join(self.scaffold, f"events-{self.runs}.txt"),
                        **(env or {}))
        groups = [CLASS_GROUP] if user in PUPIL_NUMBER else []
        p = subprocess.Popen([program(prog)], cwd=self.folder, env=full_env, user=user, group=user,
                             extra_groups=groups, umask=0o022, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        p.what = f"{prog} of user {user}"
        return p

    def finish(self, p):
        try:
            out, err = p.communicate(timeout=RUN_BOUND)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
            check(False, f"{p.what} hangs: still running after {RUN_BOUND} s")
        return p.returncode, (out + err).decode("utf-8", "replace")

    def run(self, user, prog, script, env=None):
        return self.finish(self.start(user, prog, script, env))

    def play(self, user, edition, trials, env=None):
        """The pupil plays `trials` trials of his own (growsim1: growing plants offered to the
        score table); the status and what the program said."""
        return self.run(user, f"growsim{edition}", shared_session(edition, PUPIL_NUMBER[user], trials), env)

    def close(self, finished):
        """The end of a row: nothing outside the folder changed, and the class history holds the
        trials each pupil finished (by pupil and edition, the sessions' trial counts in the order
        they were played) once each, in order."""
        after = self.outside()
        changed = sorted(p for p in set(self.before) | set(after) if self.before.get(p) != after.get(p))
        check(not changed, f"no file outside the class folder changes: {changed}")
        check(not os.path.lexists(self.not_yet), "no file was made through a planted link")
        for edition in (1, 2):
            name = self.path(f"histori{edition}.dat")
            data = open(name, "rb").read() if os.path.isfile(name) and not os.path.islink(name) else b""
            check(len(data) % REC[edition] == 0, f"histori{edition}.dat holds whole records")
            by_pupil = {}
            for rec in records_of(data, edition):
                nro, nome, a, b, *_ = fields(rec, edition)
                by_pupil.setdefault(nome.decode("latin-1"), []).append(b)
            for user, number in PUPIL_NUMBER.items():
                wanted = [(str(50 + i) if edition == 2 else f"0.{i + 1:03d}").encode()
                          for trials in finished.get((user, edition), []) for i in range(trials)]
                got = by_pupil.pop(f"Kid{number}", [])
                check(got == wanted, f"histori{edition}.dat holds the {len(wanted)} trials of pupil {number} "
                                     f"once each, in order: {got}")
            check(not by_pupil, f"histori{edition}.dat holds no other trials: {list(by_pupil)}")
        subprocess.run(["rm", "-rf", self.root])


def refusal(name, what):
    kind = "score file" if name == "flor.pic" else "history file"
    return f"The {kind} {name} is {what}, not a regular file\n"


def class_planted(c, name, thing):
    """Pupil A plants `thing` at `name`; pupil B then starts the programs that use it."""
    c.plant(name, thing)
    what = "a FIFO" if thing == "fifo" else "a symbolic link"
    finished = {}
    for edition in (1, 2):
        if name == "flor.pic.new":
            # The name the score table was once saved through: no program uses it now.
            code, out = c.play(PUPIL_B, edition, 2)
            check(code == 0 and "could not" not in out,
                  f"growsim{edition} plays on beside {thing} at {name}: status {code}, {out[-300:]!r}")
            finished[(PUPIL_B, edition)] = [2]
            continue
        uses = name == f"histori{edition}.dat" or (name == "flor.pic" and edition == 1)
        if not uses:
            continue
        for prog in (f"growsim{edition}", f"reslist{edition}"):
            if prog.startswith("reslist") and name == "flor.pic":
                continue
            code, out = c.run(PUPIL_B, prog, shared_session(edition, 2, 1) if prog.startswith("grow") else "Space\n")
            check((code, out) == (1, refusal(name, what)),
                  f"{prog} refuses {thing} at {name} before any trial: status {code}, {out!r}")
    if name == "flor.pic.new":
        table = c.path("flor.pic")
        check(os.path.isfile(table) and os.path.getsize(table) == 250, "flor.pic is one whole table")
    return finished


def class_umask(c):
    """Both pupils with umask 022: whoever makes or replaces a file, the other may still write."""
    finished = {}
    for user, edition, trials in ((PUPIL_A, 1, 2), (PUPIL_B, 1, 2), (PUPIL_A, 1, 1),
                                  (PUPIL_A, 2, 1), (PUPIL_B, 2, 2)):
        code, out = c.play(user, edition, trials)
        check(code == 0 and "could not" not in out,
              f"growsim{edition} of pupil {PUPIL_NUMBER[user]}: status {code}, {out[-300:]!r}")
        finished.setdefault((user, edition), []).append(trials)
    for name in ("histori1.dat", "histori2.dat", "flor.pic"):
        st = os.stat(c.path(name))
        check(st.st_mode & 0o060 == 0o060 and st.st_gid == CLASS_GROUP,
              f"{name} is the class's to write: mode {oct(st.st_mode & 0o777)}, group {st.st_gid}")
    table = open(c.path("flor.pic"), "rb").read()
    check(b"Kid1" in table and b"Kid2" in table, "flor.pic holds the results of both pupils")
    return finished


def class_locked(c, holder_of):
    """The history is locked by someone else for pupil B's whole session: B's trials wait in
    his own folder, and go into the history when he starts again once the lock is let go."""
    finished = {}
    for edition in (2, 1):
        history = c.path(f"histori{edition}.dat")
        code, out = c.play(PUPIL_A, edition, 1)  # the history exists, made by a pupil
        check(code == 0, f"growsim{edition} of pupil A: status {code}, {out[-300:]!r}")
        finished[(PUPIL_A, edition)] = [1]
        holder = holder_of(history)
        t0 = time.monotonic()
        code, out = c.play(PUPIL_B, edition, 3)
        took = time.monotonic() - t0
        size = os.path.getsize(history)
        holder.kill()
        holder.wait()
        # The first trial waits the bound; the others, and the end, only try.
        check(code == 0 and took < SHARED_FILES_WAIT + 5,
              f"growsim{edition} of pupil B under the lock ends, status {code}, in {took:.1f} s")
        check(out.count(f"it waits in {c.waiting_folder(PUPIL_B)}") == 3,
              f"growsim{edition}: each trial waits in B's own folder: {out[-400:]!r}")
        check(size == REC[edition], f"growsim{edition}: nothing written under another's lock")
        code, out = c.run(PUPIL_B, f"growsim{edition}", QUIT_AT_ONCE[edition])
        check(code == 0 and f"histori{edition}.dat: 3 trials that waited went into the history" in out,
              f"growsim{edition}: B's next start puts his trials in: status {code}, {out[-300:]!r}")
        finished[(PUPIL_B, edition)] = [3]
        print(f"growsim{edition}: 3 trials under a lock held elsewhere took {took:.1f} s")
    return finished



def class_lock_held(c):
    return class_locked(c, lambda history: hold_history_lock(history, 60, user=PUPIL_A))


def class_read_lock(c):
    return class_locked(c, lambda history: hold_history_lock(history, 60, user=READER, reading=True))


def stopped(p):
    try:
        return open(f"/proc/{p.pid}/stat").read().rsplit(")", 1)[1].split()[0] == "T"
    except OSError:
        return False


def class_stopped_session(c):
    """Pupil A's session is stopped at its write, holding the lock, while pupil B plays; once A
    goes on and B starts again, every trial of both is in the history once."""
    finished = {}
    for edition in (2, 1):
        env = lock_fault_env(f"stop_at:histori{edition}.dat")
        a = c.start(PUPIL_A, f"growsim{edition}", shared_session(edition, 1, 2), env)
        give_up = time.monotonic() + RUN_BOUND
        while not stopped(a) and a.poll() is None and time.monotonic() < give_up:
            time.sleep(0.01)
        check(stopped(a), f"growsim{edition} of pupil A stopped at its write")
        code, out = c.play(PUPIL_B, edition, 3)
        check(code == 0 and out.count("it waits in") == 3,
              f"growsim{edition} of pupil B beside a stopped session: status {code}, {out[-300:]!r}")
        a.send_signal(signal.SIGCONT)
        code, out = c.finish(a)
        check(code == 0, f"growsim{edition} of pupil A goes on once let go: status {code}, {out[-300:]!r}")
        code, out = c.run(PUPIL_B, f"growsim{edition}", QUIT_AT_ONCE[edition])
        check("3 trials that waited went into the history" in out,
              f"growsim{edition}: B's next start puts his trials in: {out[-300:]!r}")
        finished[(PUPIL_A, edition)] = [2]
        finished[(PUPIL_B, edition)] = [3]
    return finished


def class_forged_table(c):
    """Pupil A forges the score table: a NaN fifth score, then a fifth score above the first;
    pupil B's result enters all the same."""
    finished = {(PUPIL_B, 1): []}
    for scores in (["9.000", "8.000", "7.000", "6.000", "nan"], ["1.010", "1.020", "1.030", "1.040", "9.900"]):
        table = bytearray(250)
        for i, score in enumerate(scores):
            table[i * 50:i * 50 + 4] = b"9  \0"
            table[i * 50 + 4:i * 50 + 9] = b"Forj\0"
            table[i * 50 + 40:i * 50 + 40 + len(score)] = score.encode()
        with open(c.path("flor.pic"), "wb") as f:
            f.write(table)
        os.chown(c.path("flor.pic"), PUPIL_A, CLASS_GROUP)
        os.chmod(c.path("flor.pic"), 0o664)
        code, out = c.play(PUPIL_B, 1, 1)
        finished[(PUPIL_B, 1)].append(1)
        saved = open(c.path("flor.pic"), "rb").read()
        places = [field(saved, i * 50 + 4, 36) for i in range(5)]
        check(code == 0 and b"Kid2" in places,
              f"a result enters the table beside the scores {scores}: status {code}, places {places}")
    return finished


def class_sticky_folder(c):
    """The folder as the README advises: set-group-id and sticky, the files made by the teacher
    beforehand, for the class to write. Nobody can rename another's files away, so the table is
    written in place; both pupils play on."""
    for name in ("histori1.dat", "histori2.dat", "flor.pic"):
        open(c.path(name), "wb").close()
        os.chown(c.path(name), 0, CLASS_GROUP)
        os.chmod(c.path(name), 0o660)
    finished = {}
    for user, edition in ((PUPIL_A, 1), (PUPIL_B, 1), (PUPIL_B, 2), (PUPIL_A, 2)):
        code, out = c.play(user, edition, 2)
        check(code == 0 and "could not" not in out,
              f"growsim{edition} of pupil {PUPIL_NUMBER[user]} in a sticky folder: {code}, {out[-300:]!r}")
        finished[(user, edition)] = [2]
    table = open(c.path("flor.pic"), "rb").read()
    check(len(table) == 250 and b"Kid1" in table and b"Kid2" in table and os.stat(c.path("flor.pic")).st_uid == 0,
          "flor.pic, still the teacher's, holds the results of both pupils")
    leftovers = [f for f in os.listdir(c.folder) if f.startswith("flor.pic") and f != "flor.pic"]
    check(not leftovers, f"no new table left behind: {leftovers}")
    return finished


REPORT_BOUND = 10  # seconds


def class_report_row(c, what, plant):
    """verdanto-report over a planted history: a clear refusal naming the file, at once, in
    bounded memory. Run under a memory limit, so that reading a link to /dev/zero whole cannot
    take the machine's memory meanwhile: the address space's, or in a sanitizer build (whose shadow memory takes terabytes of address space) the sanitizer's."""
    plant(c.path("histori1.dat"))
    if not report_program or not os.path.exists(report_program):
        return
    limit_mb = 1024
    env = dict(os.environ)
    limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (limit_mb << 20, limit_mb << 20))
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += f":hard_rss_limit_mb={limit_mb}"
        limit = None
    said = os.path.join(c.scaffold, "report.txt")
    t0 = time.monotonic()
    with open(said, "w") as out:
        p = subprocess.Popen([report_program, "-o", os.path.join(c.scaffold, "out.csv"),
                              c.path("histori1.dat")], stdout=out, stderr=out, env=env,
                             preexec_fn=limit)
    status, usage = None, None
    while status is None:
        pid, code, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            status = os.waitstatus_to_exitcode(code)
        elif time.monotonic() - t0 > REPORT_BOUND:
            os.kill(p.pid, signal.SIGKILL)  # Popen.kill would reap it, and its figures with it
        else:
            time.sleep(0.02)
    took = time.monotonic() - t0
    message = open(said, errors="replace").read()
    held = status == 1 and "histori1.dat" in message and took < REPORT_BOUND
    peak = usage.ru_maxrss / 1024
    told = (f"verdanto-report over {what}: status {status}, {took:.1f} s, peak {peak:.0f} MB, "
            f"said {message[-200:]!r}")
    check(held and peak < 64, told)


def make_sparse_history(path):
    with open(path, "wb") as f:
        f.truncate(4 << 30)


def reachable_by_others(path):
    """Whether a user with no rights of his own may reach path: every folder on the way open to
    others."""
    path = os.path.abspath(path)
    while path != "/":
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        path = os.path.dirname(path)
    return True


def case_class():
    if os.geteuid() != 0:
        skip("two pupils need two user ids: this test changes user in its children, which only root may")
    for where in (program("growsim1"), program("reslist1"), tempfile.gettempdir()):
        if not reachable_by_others(where):
            skip(f"the pupils' user ids cannot reach {where}: a folder on the way is closed to others")
    plants = [("a link to another pupil's file", lambda c: f"link:{c.victim}"),
              ("a dangling link into another pupil's folder", lambda c: f"link:{c.not_yet}"),
              ("a link to /dev/null", lambda c: "link:/dev/null"),
              ("a FIFO", lambda c: "fifo")]
    rows = [(f"{what} at {name}", (lambda name, thing: lambda c: class_planted(c, name, thing(c)))(name, thing))
            for name in ("histori1.dat", "histori2.dat", "flor.pic", "flor.pic.new")
            for what, thing in plants]
    rows += [("umask 022 for both pupils", class_umask),
             ("a lock held by another process for the whole session", class_lock_held),
             ("a read lock by a user who can only read", class_read_lock),
             ("a session stopped at its write", class_stopped_session),
             ("a forged score table", class_forged_table)]
    for title, row in rows:
        print(f"-- {title}")
        c = Classroom()
        c.close(row(c))
    print("-- a set-group-id and sticky folder")
    c = Classroom(0o3770)
    c.close(class_sticky_folder(c))
    for what, plant in (("a FIFO", lambda p: os.mkfifo(p)),
                        ("a link to /dev/zero", lambda p: os.symlink("/dev/zero", p)),
                        ("a 4 GB sparse history", make_sparse_history)):
        c = Classroom()
        class_report_row(c, what, plant)
        subprocess.run(["rm", "-rf", c.root])


{"kill": case_kill, "readonly": case_readonly, "diskfull": case_diskfull,
 "torn": case_torn, "data": case_data, "share": lambda: share(False),
 "share_kill": lambda: share(True), "lockwait": case_lockwait,
 "nolocks": case_nolocks, "class": case_class}[case]()
shutil.rmtree(STATE, ignore_errors=True)
print(f"{case}: {'FAILED' if failures else 'passed'} ({len(failures)} failures)")
sys.exit(1 if failures else 0)
