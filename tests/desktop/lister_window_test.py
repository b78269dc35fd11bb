"""A lister started from the desktop's menu lists in a window of its own.

Usage: lister_window_test.py RESLIST2 DESKTOP_FOLDER

On a virtual X display with no terminal emulator to start, reslist2 is started as its menu
entry starts it (--from-menu, no terminal on its standard input and output) over a history of
25 trials in the per-user folder:
  - its window shows the first page as the text screen in the adapter's 8 x 16 face, pixel for
    pixel as the same listing run headless shows it (whose text is what a terminal shows);
  - a key shows the second page; the key at the last page ends it, with status 0 and nothing
    written to its standard output or error;
  - the menu entries start the listers so, with no terminal, and pass the desktop file
    validator.
"""
import os, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from png_files import read_png  # noqa: E402
from x_display import eventually, virtual_display  # noqa: E402

reslist2, desktop = sys.argv[1], sys.argv[2]
failures = []
PAGES, RECORDS = 2, 25


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


def record(n):
    """The n-th trial as edition 2 stores it (76 bytes)."""
    def field(text, width):
        return text.encode("ascii").ljust(width, b"\0")[:width]
    return (field("%-3d" % n, 4) + field(f"Aluno {n}", 36) + field("0", 8) + field("50", 8) +
            field("0.1", 8) + field("1", 2) + field("7.312m", 10))


def ink(rgb):
    return sum(rgb) > 3 * 0x55


def pixels_not_shown(expected, window):
    """The pixels of the expected text screen (640 x 400) whose ink the window does not show
    where its 4:3 picture, as large as the window allows and centred, puts their middles."""
    width, height, rows = expected
    shown_height, shown_width = len(window), len(window[0])
    picture_width = min(shown_width, shown_height * 4 // 3)
    picture_height = picture_width * 3 // 4
    left, top = (shown_width - picture_width) // 2, (shown_height - picture_height) // 2
    missing = 0
    for y in range(height):
        wy = top + int((y + 0.5) * picture_height / height)
        for x in range(width):
            wx = left + int((x + 0.5) * picture_width / width)
            wanted = ink(rows[y][3 * x:3 * x + 3])
            if ink(window[wy][wx]) != wanted:
                missing += 1
    return missing


def events(path):
    try:
        with open(path) as f:
            return [line.split() for line in f]
    except FileNotFoundError:
        return []


with tempfile.TemporaryDirectory() as scratch:
    home = os.path.join(scratch, "home")
    folder = os.path.join(home, ".local", "share", "verdanto")
    os.makedirs(folder)
    with open(os.path.join(folder, "histori2.dat"), "wb") as f:
        f.write(b"".join(record(n) for n in range(1, RECORDS + 1)))
    base = {"PATH": "/usr/bin:/bin", "HOME": home,
            "XDG_CONFIG_DIRS": os.path.join(scratch, "no-setting"),
            "ASAN_OPTIONS": "detect_leaks=0"}

    # The same listing headless: each page as the text a terminal shows and as its picture.
    keys = os.path.join(scratch, "keys.txt")
    with open(keys, "w") as f:
        for page in range(1, PAGES + 1):
            f.write(f"@snap {scratch}/page{page}.png @snap {scratch}/page{page}.txt Space\n")
    headless = subprocess.run([reslist2, "--from-menu"], env={**base, "VERDANTO_BACKEND": "headless",
                                                             "VERDANTO_KEYS": keys},
                              capture_output=True, timeout=60)
    expect("headless status", headless.returncode, 0)
    for page, first, last in ((1, 1, 20), (2, 21, 25)):
        with open(os.path.join(scratch, f"page{page}.txt"), encoding="utf-8") as f:
            text = f.read()
        for n in range(first, last + 1):
            if f"Aluno {n}" not in text:
                failures.append(f"page {page} of the terminal's text lacks Aluno {n}")

    with virtual_display("1400x1100") as x:
        events_file = os.path.join(scratch, "events.txt")
        with open(os.path.join(scratch, "out.txt"), "w") as out, \
                open(os.path.join(scratch, "err.txt"), "w") as err:
            lister = subprocess.Popen([reslist2, "--from-menu"], stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, cwd=scratch,
                                      env={**base, **x.env(), "VERDANTO_EVENTS": events_file})
        try:
            found = x.window("VERDANTO reslist2")
            if found is None:
                failures.append("no window titled 'VERDANTO reslist2'")
            else:
                window, (left, top, width, height) = found
                for page in range(1, PAGES + 1):
                    waits = eventually(lambda: sum(1 for e in events(events_file)
                                                   if e[1:2] == ["wait"]) >= page)
                    if not waits:
                        failures.append(f"page {page}: the lister did not wait for a key")
                        break
                    time.sleep(0.3)
                    missing = pixels_not_shown(read_png(os.path.join(scratch, f"page{page}.png")),
                                               x.shown(left, top, width, height))
                    expect(f"page {page}: pixels of the text screen not shown", missing, 0)
                    x.key(window, "space")
            lister.wait(timeout=15)
            expect("status after the last page", lister.returncode, 0)
        except subprocess.TimeoutExpired:
            failures.append("the lister did not end after the key at its last page")
        finally:
            if lister.poll() is None:
                lister.kill()
        for stream in ("out.txt", "err.txt"):
            with open(os.path.join(scratch, stream)) as f:
                expect(f"the lister's {stream}", f.read(), "")

for edition in (1, 2):
    entry = os.path.join(desktop, f"org.verdanto.reslist{edition}.desktop")
    with open(entry, encoding="utf-8") as f:
        lines = f.read().splitlines()
    expect(f"reslist{edition}'s menu entry", [l for l in lines if l.startswith(("Exec=", "Terminal="))],
           [f"Exec=reslist{edition} --from-menu", "Terminal=false"])
validated = subprocess.run(["desktop-file-validate"] +
                           sorted(os.path.join(desktop, n) for n in os.listdir(desktop)
                                  if n.endswith(".desktop")), capture_output=True, text=True)
expect("desktop-file-validate", (validated.returncode, validated.stdout + validated.stderr), (0, ""))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
