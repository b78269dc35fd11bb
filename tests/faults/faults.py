#!/usr/bin/env python3
"""Fault tests on the built programs, run headless.

Usage: faults.py CASE SIM_DIR LISTER_DIR DATA_DIR [NO_LOCKS_LIB], CASE one of kill, readonly,
diskfull, torn, data, share, share_kill, lockwait, nolocks (which needs NO_LOCKS_LIB, the library
that makes every record lock fail as a folder that does not lock files).
Exit status 0 when the case passes, 1 when it fails, 77 when the machine cannot run it."""
from collections import Counter
import glob, os, random, shutil, signal, subprocess, sys, tempfile, time

case, bindir, lister_dir, datadir = sys.argv[1:5]
no_locks_lib = sys.argv[5] if len(sys.argv) > 5 else None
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


def hold_history_lock(path, seconds):
    """Another process holds the history file's lock for `seconds`; it has it on return."""
    holder = subprocess.Popen([sys.executable, "-c", f"""
import fcntl, sys, time
f = open({path!r}, "r+b")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep({seconds})
"""], stdout=subprocess.PIPE)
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
        shutil.rmtree(d)


def case_nolocks():
    """A folder that does not lock files: every trial is still saved, as by a session alone,
    and standard error says once that sessions side by side may overwrite each other's."""
    if not no_locks_lib or not os.path.exists(no_locks_lib):
        skip("the library that refuses locks is not built")
    # The sanitizers' run-time must come first among the libraries; here the stand-in does.
    asan = os.environ.get("ASAN_OPTIONS", "")
    env = {"LD_PRELOAD": no_locks_lib,
           "ASAN_OPTIONS": (asan + ":" if asan else "") + "verify_asan_link_order=0"}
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


{"kill": case_kill, "readonly": case_readonly, "diskfull": case_diskfull,
 "torn": case_torn, "data": case_data, "share": lambda: share(False),
 "share_kill": lambda: share(True), "lockwait": case_lockwait,
 "nolocks": case_nolocks}[case]()
shutil.rmtree(STATE, ignore_errors=True)
print(f"{case}: {'FAILED' if failures else 'passed'} ({len(failures)} failures)")
sys.exit(1 if failures else 0)
