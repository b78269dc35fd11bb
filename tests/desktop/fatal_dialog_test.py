"""A fatal message of a program started from the menu is shown in a dialog box as well.

Usage: fatal_dialog_test.py GROWSIM2 RESLIST2 DATA_DIR

On a virtual X display of its own (Xvfb picks a free number):
  - growsim2 --from-menu with no page file anywhere: the message on its standard output, a
    dialog titled "VERDANTO growsim2", the program waiting until the dialog is closed (Return),
    then status 1;
  - reslist2 --from-menu whose class folder is missing stops before its terminal starts: the
    same, with its own message and title;
  - growsim2 started without --from-menu (as from a terminal or a script) shows no dialog and
    ends at once with the message and status 1, as it always did;
  - growsim2 --from-menu whose pupil has a trial waiting for a class history that another
    process keeps locked: a dialog of the same title says so at start, and the program goes on
    once it is closed (here to the fatal dialog of the missing page file).
"""
import fcntl, os, subprocess, sys, tempfile, time

growsim2, reslist2, data = sys.argv[1], sys.argv[2], sys.argv[3]
fatal = "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n"
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


def dialog_of(display, title, seconds=15):
    """The id of the window titled so, once it is shown; None when none comes."""
    env = {**os.environ, "DISPLAY": display}
    found = subprocess.run(["timeout", str(seconds), "xdotool", "search", "--sync", "--onlyvisible",
                            "--name", f"^{title}$"], env=env, capture_output=True, text=True)
    ids = found.stdout.split()
    return ids[0] if ids else None


class started:
    """A program running with its standard output in a file."""

    def __init__(self, program, folder, env, *args):
        self.output = os.path.join(folder, "output.txt")
        with open(self.output, "w") as out:
            self.process = subprocess.Popen([program, *args], cwd=folder, env=env, stdout=out,
                                            stderr=subprocess.DEVNULL)

    def text(self):
        with open(self.output) as f:
            return f.read()


def check_dialog(what, session, display, title, message):
    # The message is written once the program's own window is gone, just before the dialog
    # opens; so the window of that title found from then on is the dialog's.
    for _ in range(150):
        if session.text() == message or session.process.poll() is not None:
            break
        time.sleep(0.1)
    window = dialog_of(display, title)
    if window is None:
        session.process.kill()
        failures.append(f"{what}: no dialog titled {title!r} (output {session.text()!r})")
        return
    time.sleep(0.5)
    expect(f"{what}: still waiting for the dialog", session.process.poll(), None)
    # The window found can still be the program's own, of the same title, on its way out (the
    # X server ends it a moment later): then the key finds no window, and the dialog is looked
    # for again.
    for _ in range(10):
        pressed = subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"],
                                 env={**os.environ, "DISPLAY": display}, capture_output=True)
        try:
            session.process.wait(timeout=15 if pressed.returncode == 0 else 0.5)
            break
        except subprocess.TimeoutExpired:
            window = dialog_of(display, title, 2) or window
    else:
        session.process.kill()
        failures.append(f"{what}: did not end once the dialog was closed")
        return
    if session.process.poll() is None:
        session.process.kill()
        failures.append(f"{what}: did not end once the dialog was closed")
        return
    expect(f"{what}: status and message", (session.process.returncode, session.text()),
           (1, message))


def check_dialog_then_goes_on(what, session, display, title):
    """A dialog shows while the program waits, and the program goes on once it is closed: here
    to the missing page file, whose fatal message and dialog follow."""
    window = dialog_of(display, title, 30)
    if window is None:
        session.process.kill()
        failures.append(f"{what}: no dialog titled {title!r}")
        return
    time.sleep(0.5)
    expect(f"{what}: waiting for the dialog, nothing written yet", (session.process.poll(), session.text()),
           (None, ""))
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"],
                   env={**os.environ, "DISPLAY": display}, capture_output=True)
    check_dialog(f"{what}, then", session, display, title, fatal)


with tempfile.TemporaryDirectory() as scratch:
    # Xvfb picks a free display and writes its number to the file it is given.
    path = os.path.join(scratch, "display.txt")
    with open(path, "w") as number:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(number.fileno()), "-screen", "0",
                                   "800x600x24", "-nolisten", "tcp"], pass_fds=(number.fileno(),),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.getsize(path) > 0:
                break
            time.sleep(0.1)
        with open(path) as f:
            display = ":" + f.read().strip()
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        # No page file in the folder, in PATH or beside the program: the start check fails.
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "DISPLAY": display,
               "XDG_CONFIG_DIRS": os.path.join(scratch, "no-setting"),
               "SDL_AUDIODRIVER": "dummy", "ASAN_OPTIONS": "detect_leaks=0"}
        check_dialog("growsim2 from the menu", started(growsim2, scratch, env, "--from-menu"),
                     display, "VERDANTO growsim2", fatal)

        config = os.path.join(scratch, "etc-xdg")
        os.makedirs(os.path.join(config, "verdanto"))
        setting = os.path.join(config, "verdanto", "class-folder")
        missing = os.path.join(scratch, "class 7B")
        with open(setting, "w") as f:
            f.write(missing + "\n")
        check_dialog("reslist2 from the menu",
                     started(reslist2, scratch, {**env, "XDG_CONFIG_DIRS": config}, "--from-menu"),
                     display, "VERDANTO reslist2",
                     f"Cannot use the class folder {missing} (set in {setting}): "
                     "No such file or directory\n")

        # A class folder whose history another process keeps locked, and a trial of this pupil
        # that waits for it since a session beside the lock (headless, as from a terminal).
        classroom = os.path.join(scratch, "class 7C")
        os.mkdir(classroom)
        with open(setting, "w") as f:
            f.write(classroom + "\n")
        history = open(os.path.join(classroom, "histori2.dat"), "wb+")
        fcntl.lockf(history, fcntl.LOCK_EX)
        keys = os.path.join(scratch, "keys.txt")
        with open(keys, "w") as f:
            f.write('Enter Enter "1" Enter "Ana" Enter Enter Enter Enter N S S\n')
        beside = subprocess.run([growsim2], cwd=classroom, capture_output=True, timeout=60,
                                env={**env, "VERDANTO_BACKEND": "headless", "VERDANTO_KEYS": keys,
                                     "PATH": data + ":" + env["PATH"]})
        waiting = os.path.join(home, ".local", "state", "verdanto")
        expect("a trial waits", f"it waits in {waiting}" in beside.stderr.decode(), True)
        session = started(growsim2, scratch, {**env, "XDG_CONFIG_DIRS": config}, "--from-menu")
        check_dialog_then_goes_on("growsim2 with trials waiting", session, display,
                                  "VERDANTO growsim2")
        history.close()

        session = started(growsim2, scratch, env)
        try:
            session.process.wait(timeout=20)
            expect("growsim2 from a terminal", (session.process.returncode, session.text()),
                   (1, fatal))
        except subprocess.TimeoutExpired:
            session.process.kill()
            failures.append("growsim2 from a terminal did not end: a dialog waits?")
    finally:
        server.terminate()
        server.wait()

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
