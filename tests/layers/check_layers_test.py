"""The layers check finds each kind of breach in a small tree, and passes the tree without it.

Usage: check_layers_test.py SOURCE_DIR
"""
import os, subprocess, sys, tempfile

check = os.path.join(sys.argv[1], "scripts", "check-layers")

# A tree in the shape of the platform: the run-time, two backends and what they share, the
# program, and the report program with the code page table.
sound = {
    "platform/dos/backend.h": '#include "platform/dos/dos.h"\n',
    "platform/dos/keyboard.cpp": '#include "platform/dos/internal.h"\n#include "platform/dos/codepage.h"\n',
    "platform/backends/window/window.cpp": '#include "platform/dos/backend.h"\n'
                                            '#include "platform/dos/display.h"\n'
                                            '#include "platform/backends/desktop/desktop_dialog.h"\n'
                                            '#include "platform/backends/window/window_audio.h"\n',
    "platform/backends/terminal/terminal.cpp": '#include "platform/dos/backend.h"\n'
                                                '// no code page here: unicode_from_cp437 is the run-time\'s\n',
    "sim/main.cpp": '#include "platform/dos/dos.h"\n#include "platform/graphics/graphics.h"\n',
    "report/history_reading.cpp": '#include "platform/dos/codepage.h"\n',
    "tests/dos/key_script_test.cpp": '#include "platform/backends/headless/key_script.h"\n'
                                     '#include "platform/dos/internal.h"\n',
}

# Each breach: the file it plants (added to, or replacing, the sound tree's) and what the
# check must say.
breaches = [
    ("platform/dos/keyboard.cpp", '#include "platform/backends/window/window_picture.h"\n',
     "the run-time includes platform/backends/window/window_picture.h"),
    ("platform/backends/terminal/terminal.cpp", '#include "platform/backends/window/window_audio.h"\n',
     "the terminal backend includes platform/backends/window/window_audio.h, of the window backend"),
    ("platform/backends/web/web.cpp", '#include "platform/dos/internal.h"\n',
     "the web backend includes platform/dos/internal.h"),
    ("platform/backends/terminal/terminal.cpp", 'char32_t c = dos::internal::unicode_from_cp437(b);\n',
     "the code page table is used outside the run-time (unicode_from_cp437)"),
    ("lister/lister.cpp", '#include "platform/dos/codepage.h"\n',
     "the code page table is used outside the run-time (platform/dos/codepage.h)"),
    ("sim/trial_screen.cpp", '#include "platform/dos/display.h"\n',
     "the program includes platform/dos/display.h"),
    ("platform/backends/stray.cpp", '#include "platform/dos/backend.h"\n',
     "a backend's file outside a folder of its own"),
]


def check_tree(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, check, root], capture_output=True, text=True)


failures = []
run = check_tree(sound)
if run.returncode != 0:
    failures.append(f"the sound tree: status {run.returncode}\n{run.stderr}")
for name, text, said in breaches:
    run = check_tree({**sound, name: text})
    if run.returncode != 1 or f"{name}:" not in run.stderr or said not in run.stderr:
        failures.append(f"{name} planted with {text!r}: status {run.returncode}\n{run.stderr}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
