"""A fatal message of a program started from the menu is shown in a dialog box as well, in the
user's language.

Usage: fatal_dialog_test.py GROWSIM2 RESLIST2 DRAWN_TEXT_SHIM DATA_DIR

On a virtual X display of its own:
  - growsim2 --from-menu with no page file anywhere: the message on its standard output, a
    dialog titled "VERDANTO growsim2", the program waiting until the dialog is closed (Return),
    then status 1;
  - reslist2 --from-menu whose class folder is missing stops before it starts its screen: the
    same, with its own message and title, in English and, under pt_PT.UTF-8, in Portuguese:
    the message on its standard output and the dialog's words (the message and its button),
    which the shim preloaded into the program reads as the dialog draws them;
  - a SIGTERM while the dialog waits (the session logs out) ends the program at once, and the
    dialog with it;
  - growsim2 started without --from-menu (as from a terminal or a script) shows no dialog and
    ends at once with the message and status 1, as it always did;
  - growsim2 --from-menu whose pupil has a trial waiting for a class history that another
    process keeps locked: a dialog of the same title says so at start, and the program goes on
    once it is closed (here to the fatal dialog of the missing page file).
"""
import fcntl, os, signal, subprocess, sys, tempfile, time

from locales import locale_env
from x_display import eventually, virtual_display

growsim2, reslist2, shim, data = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
fatal = "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n"
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


class started:
    """A program running with its standard output in a file, the texts it draws in another."""

    def __init__(self, program, folder, env, *args):
        self.output = os.path.join(folder, "output.txt")
        self.drawn = os.path.join(folder, "drawn.txt")
        for stale in (self.output, self.drawn):
            if os.path.exists(stale):
                os.remove(stale)
        env = {**env, "LD_PRELOAD": shim, "VERDANTO_DRAWN_TEXT": self.drawn}
        with open(self.output, "w") as out:
            self.process = subprocess.Popen([program, *args], cwd=folder, env=env, stdout=out,
                                            stderr=subprocess.DEVNULL)

    def text(self):
        with open(self.output, encoding="utf-8") as f:
            return f.read()

    def drawn_lines(self):
        """The lines of text drawn, in order. The X library draws a UTF-8 text again through the
        same calls, whole or a piece at a time; those are left out."""
        try:
            with open(self.drawn, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except FileNotFoundError:
            return []
        drawn = []
        for line in lines:
            if len(line) > 1 and (not drawn or drawn[-1] != line):
                drawn.append(line)
        return drawn


def check_dialog(what, session, x, title, message=None, button=None):
    """The dialog of that title shows while the program waits for it; closed, the program ends
    with status 1 and the message (or one that the message check accepts). Its words are the
    message's and the button's, when a button is named."""
    # The message is written once the program's own window is gone, just before the dialog
    # opens; so the window of that title found from then on is the dialog's.
    for _ in range(150):
        if session.text() == message or session.process.poll() is not None:
            break
        time.sleep(0.1)
    found = x.window(title)
    if found is None:
        session.process.kill()
        failures.append(f"{what}: no dialog titled {title!r} (output {session.text()!r})")
        return None
    window = found[0]
    time.sleep(0.5)
    expect(f"{what}: still waiting for the dialog", session.process.poll(), None)
    if button is not None:
        # The message, broken into lines that fit the dialog, then the button.
        said = session.text().strip("\n")
        drawn = session.drawn_lines()
        if said not in " ".join(drawn) or button not in drawn:
            failures.append(f"{what}: the dialog shows {drawn!r}, not {said!r} and {button!r}")
        elif any(len(line) > 64 and " " in line for line in drawn):
            # Only a word longer than a line (a long folder's path) has a line to itself.
            failures.append(f"{what}: a line of the dialog runs past its width: {drawn!r}")
    # The window found can still be the program's own, of the same title, on its way out (the
    # X server ends it a moment later): then the key finds no window, and the dialog is looked
    # for again.
    for _ in range(10):
        pressed = x.key(window, "Return")
        try:
            session.process.wait(timeout=15 if pressed else 0.5)
            break
        except subprocess.TimeoutExpired:
            again = x.window(title, 2)
            window = again[0] if again else window
    else:
        session.process.kill()
        failures.append(f"{what}: did not end once the dialog was closed")
        return None
    expect(f"{what}: status", session.process.returncode, 1)
    if message is not None:
        expect(f"{what}: message", session.text(), message)
    return session.text()


def check_dialog_then_goes_on(what, session, x, title):
    """A dialog shows while the program waits, and the program goes on once it is closed: here
    to the missing page file, whose fatal message and dialog follow."""
    found = x.window(title, 30)
    if found is None:
        session.process.kill()
        failures.append(f"{what}: no dialog titled {title!r}")
        return
    time.sleep(0.5)
    expect(f"{what}: waiting for the dialog, nothing written yet", (session.process.poll(), session.text()),
           (None, ""))
    x.key(found[0], "Return")
    check_dialog(f"{what}, then", session, x, title, fatal)


with tempfile.TemporaryDirectory() as scratch, virtual_display("800x600") as x:
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    # No page file in the folder, in PATH or beside the program: the start check fails.
    env = {"PATH": "/usr/bin:/bin", "HOME": home, **x.env(),
           "XDG_CONFIG_DIRS": os.path.join(scratch, "no-setting"), "SDL_AUDIODRIVER": "dummy",
           "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0"}
    check_dialog("growsim2 from the menu", started(growsim2, scratch, env, "--from-menu"), x,
                 "VERDANTO growsim2", fatal)

    config = os.path.join(scratch, "etc-xdg")
    os.makedirs(os.path.join(config, "verdanto"))
    setting = os.path.join(config, "verdanto", "class-folder")
    missing = os.path.join(scratch, "class 7B")
    with open(setting, "w") as f:
        f.write(missing + "\n")
    class_env = {**env, "XDG_CONFIG_DIRS": config}
    english = (f"Cannot use the class folder {missing} (set in {setting}): "
               "No such file or directory\n")
    check_dialog("reslist2 from the menu", started(reslist2, scratch, class_env, "--from-menu"),
                 x, "VERDANTO reslist2", english, "Close")
    check_dialog("reslist2 from the menu in en_US",
                 started(reslist2, scratch, {**class_env, **locale_env(scratch, "en_US.UTF-8")},
                         "--from-menu"), x, "VERDANTO reslist2", english, "Close")
    said = check_dialog("reslist2 from the menu in pt_PT",
                        started(reslist2, scratch,
                                {**class_env, **locale_env(scratch, "pt_PT.UTF-8")},
                                "--from-menu"), x, "VERDANTO reslist2", None, "Fechar")
    portuguese = f"Não foi possível usar a pasta da turma {missing} (definida em {setting}): "
    if said is not None and not said.startswith(portuguese):
        failures.append(f"reslist2 from the menu in pt_PT said {said!r}")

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
    session = started(growsim2, scratch, class_env, "--from-menu")
    check_dialog_then_goes_on("growsim2 with trials waiting", session, x, "VERDANTO growsim2")
    history.close()

    session = started(growsim2, scratch, env, "--from-menu")
    if x.window("VERDANTO growsim2") is None:
        failures.append("growsim2 from the menu, then SIGTERM: no dialog")
    session.process.send_signal(signal.SIGTERM)
    try:
        session.process.wait(timeout=3)
        expect("SIGTERM while the dialog waits", session.process.returncode, 128 + signal.SIGTERM)
        if not eventually(lambda: x.window("VERDANTO growsim2", 0.1) is None, 3):
            failures.append("SIGTERM while the dialog waits left the dialog on the screen")
    except subprocess.TimeoutExpired:
        session.process.kill()
        failures.append("SIGTERM while the dialog waits did not end the program")

    session = started(growsim2, scratch, env)
    try:
        session.process.wait(timeout=20)
        expect("growsim2 from a terminal", (session.process.returncode, session.text()),
               (1, fatal))
    except subprocess.TimeoutExpired:
        session.process.kill()
        failures.append("growsim2 from a terminal did not end: a dialog waits?")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
