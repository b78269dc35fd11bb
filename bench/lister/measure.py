#!/usr/bin/env python3
"""Times reslist1 on a history file of 1,000,000 records against one of 20 records, and
measures its memory on histories far larger than any class writes.

Usage: measure.py BUILD_DIR [RUNS]

The lister runs headless (its keys from a script, no terminal), in a scratch folder:
  first page   the whole run with keys "Esc Space": start, first page shown, Escape at the
               page break, final key;
  one step     the extra time of a run that pages on: ("Space" * n, "Esc Space") minus the
               first-page run, divided by n.
Prints the median of RUNS runs (default 15) of each, in milliseconds. Then the peak resident
memory (maximum RSS) of one run, paging on n times, over a 20-record history, a sparse history
of 4 GB and a history that is a link to /dev/zero (refused at once), with the exit status."""
import os, statistics, subprocess, sys, tempfile, time

RECORD = 77

def record(n):
    def field(text, width):
        return text.encode("ascii").ljust(width, b"\0")[:width]
    return (field("%-3d" % (n % 1000), 4) + field("Aluno %d" % n, 36) + field("0", 8) +
            field("50", 8) + field("0.1", 8) + field("1", 3) + field("7.312m", 10))

def make_file(folder, count):
    block = b"".join(record(n) for n in range(1, 1001))
    with open(os.path.join(folder, "histori1.dat"), "wb") as f:
        whole, rest = divmod(count, 1000)
        for _ in range(whole):
            f.write(block)
        f.write(block[:rest * RECORD])

def timed_run(program, folder, keys):
    with open(os.path.join(folder, "keys.txt"), "w") as f:
        f.write(keys + "\n")
    env = dict(os.environ, VERDANTO_BACKEND="headless", VERDANTO_KEYS="keys.txt")
    env.pop("VERDANTO_EVENTS", None)
    start = time.perf_counter()
    r = subprocess.run([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if r.returncode != 0:
        sys.exit(f"{program} ended with status {r.returncode} for keys {keys!r}")
    return elapsed * 1000

def median_run(program, folder, keys, runs):
    return statistics.median(timed_run(program, folder, keys) for _ in range(runs))

def peak_run(program, folder, keys):
    """The exit status and the peak resident memory in MB of one run."""
    with open(os.path.join(folder, "keys.txt"), "w") as f:
        f.write(keys + "\n")
    env = dict(os.environ, VERDANTO_BACKEND="headless", VERDANTO_KEYS="keys.txt")
    p = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024

def memory_figures(program):
    kinds = (("20 records", lambda path: make_file(os.path.dirname(path), 20)),
             ("4 GB sparse", lambda path: open(path, "wb").truncate(4 << 30)),
             ("link to /dev/zero", lambda path: os.symlink("/dev/zero", path)))
    print(f"{'history':>18} {'status':>7} {'peak MB':>8}")
    for name, make in kinds:
        with tempfile.TemporaryDirectory(prefix="lister-bench-") as folder:
            make(os.path.join(folder, "histori1.dat"))
            status, peak = peak_run(program, folder, "Space " * 200 + "Esc Space")
            print(f"{name:>18} {status:>7} {peak:>8.1f}")

def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(os.path.join(sys.argv[1], "lister", "reslist1"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    steps = 50
    print(f"{'records':>10} {'first page ms':>14} {'one step ms':>12}")
    for count in (20, 1_000_000):
        with tempfile.TemporaryDirectory(prefix="lister-bench-") as folder:
            make_file(folder, count)
            first = median_run(program, folder, "Esc Space", runs)
            # A file of 20 records has one page: stepping shows the empty continuation page.
            n = 1 if count <= 20 else steps
            paged = median_run(program, folder, "Space " * n + "Esc Space", runs)
            print(f"{count:>10} {first:>14.2f} {(paged - first) / n:>12.3f}")
    memory_figures(program)

if __name__ == "__main__":
    main()
