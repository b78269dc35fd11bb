#!/usr/bin/env python3
"""Times verdanto-report on a history file of 1,000,000 records and prints the time and the
memory each output takes.

Usage: measure.py BUILD_DIR [RUNS] [RECORDS]

In a scratch folder it writes histori1.dat of RECORDS records (default 1,000,000: pupils with
accented names, plants that grew and plants that died, chosen and random problems), then runs
the program RUNS times (default 5) for each of: the CSV with commas, the CSV with semicolons,
the workbook and the report page (each to a file beside it). Prints for each the median wall
time, the median CPU time (user and system: steadier than the wall time on a busy machine),
the largest peak resident memory of the runs, and the size of what was written. Then the
refusals: a history of 4 GiB of zeros (a sparse file) and /dev/zero through a link, each with
its peak resident memory."""
import os, statistics, sys, tempfile, time

RECORD = 77
NAMES = ["Inês Gonçalves", "José Araújo", "Luís Estêvao", "Sá, Maria \"Mimi\"", "Rui Sousa"]
RESULTS = ["7.312m", "0", "4.125m", "7.807m", "1.627m", "0", "6.167m"]


def record(n):
    def field(text, width):
        return text.encode("cp437").ljust(width, b"\0")[:width]
    prob = "%d%s" % (n % 6 + 1, "A" if n % 4 == 0 else "")
    return (field("%-3d" % (n % 40 + 1), 4) + field(NAMES[n % len(NAMES)], 36) +
            field("0", 8) + field("50", 8) + field("0.1", 8) + field(prob, 3) +
            field(RESULTS[n % len(RESULTS)], 10))


def make_file(path, count):
    block = b"".join(record(n) for n in range(1000))
    with open(path, "wb") as f:
        whole, rest = divmod(count, 1000)
        for _ in range(whole):
            f.write(block)
        f.write(block[:rest * RECORD])


def timed_run(args, status_wanted=0):
    """Wall seconds, CPU seconds (user and system) and peak resident memory in MiB of one run."""
    start = time.perf_counter()
    pid = os.spawnv(os.P_NOWAIT, args[0], args)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != status_wanted:
        sys.exit(f"{' '.join(args)} ended with status {os.waitstatus_to_exitcode(status)}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    program = os.path.join(build, "report", "verdanto-report")
    with tempfile.TemporaryDirectory(prefix="report-bench-") as folder:
        history = os.path.join(folder, "histori1.dat")
        make_file(history, count)
        print(f"{count} records, {os.path.getsize(history) / 2**20:.1f} MiB of history")
        for label, options, out in (("CSV, commas", [], "turma.csv"),
                                    ("CSV, semicolons", ["--semicolon"], "turma-pt.csv"),
                                    ("workbook", ["--xlsx"], "turma.xlsx"),
                                    ("report page", ["--html"], "turma.html")):
            target = os.path.join(folder, out)
            results = [timed_run([program, *options, "-o", target, history]) for _ in range(runs)]
            print(f"{label:16} median {statistics.median(r[0] for r in results):6.3f} s "
                  f"(CPU {statistics.median(r[1] for r in results):6.3f} s), "
                  f"peak {max(r[2] for r in results):6.1f} MiB, "
                  f"output {os.path.getsize(target) / 2**20:6.1f} MiB ({runs} runs)")
        refusals(program, folder)


def refusals(program, folder):
    sparse = os.path.join(folder, "histori2-zeros.dat")
    with open(sparse, "wb") as f:
        f.truncate(4 << 30)
    link = os.path.join(folder, "histori1-zero.dat")
    os.symlink("/dev/zero", link)
    devnull = os.open(os.devnull, os.O_WRONLY)
    saved = os.dup(2)
    os.dup2(devnull, 2)  # the refusals' messages
    try:
        figures = [(label, timed_run([program, path], status_wanted=1))
                   for label, path in (("4 GiB of zeros", sparse), ("/dev/zero via a link", link),
                                       ("/dev/zero", "/dev/zero"))]
    finally:
        os.dup2(saved, 2)
    for label, (seconds, cpu, peak) in figures:
        print(f"refused: {label:22} {seconds:6.3f} s, peak {peak:6.1f} MiB")


if __name__ == "__main__":
    main()
