"""Installs the build under a temporary prefix and runs the installed programs headless.

Usage: install_test.py BUILD_DIR BUILT_GROWSIM2
  - the installed growsim2, started in an empty folder, finds the page file and pictures in the
    installed data folder and writes its history there, in the working folder, and nothing else;
  - it reads the installed copy: a damaged installed page file stops it with the fatal message;
  - the same program run from the build tree finds no page file in an empty folder.
"""
import os, shutil, subprocess, sys, tempfile

build, built_growsim2 = sys.argv[1], sys.argv[2]
keys = 'Enter Enter "42" Enter "Ana" Enter Enter Enter Enter N S S\n'
fatal = "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n"
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


def run(program, folder, key_file):
    # PATH holds no data folder, so only the installed branch of the search can find the page
    # file.
    env = {"PATH": "/usr/bin:/bin", "VERDANTO_BACKEND": "headless", "VERDANTO_KEYS": key_file}
    return subprocess.run([program], cwd=folder, env=env, capture_output=True, text=True,
                          timeout=60)


with tempfile.TemporaryDirectory() as scratch:
    prefix = os.path.join(scratch, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    key_file = os.path.join(scratch, "keys.txt")
    with open(key_file, "w") as f:
        f.write(keys)
    installed = os.path.join(prefix, "bin", "growsim2")
    data = os.path.join(prefix, "share", "verdanto")
    for name in ("growsim1", "growsim2", "reslist1", "reslist2"):
        if not os.access(os.path.join(prefix, "bin", name), os.X_OK):
            failures.append(f"{name} is not installed")
    expect("installed data", sorted(os.listdir(data)), ["FLOR.IMG", "PLANTA.IMG", "VERDANTO.CRD"])

    folder = os.path.join(scratch, "pupil")
    os.mkdir(folder)
    session = run(installed, folder, key_file)
    expect("installed growsim2 status", session.returncode, 0)
    expect("files in the working folder", sorted(os.listdir(folder)), ["histori2.dat"])
    expect("history size", os.path.getsize(os.path.join(folder, "histori2.dat")), 76)

    built = os.path.join(scratch, "built")
    os.mkdir(built)
    session = run(built_growsim2, built, key_file)
    expect("growsim2 of the build tree in an empty folder", (session.returncode, session.stdout),
           (1, fatal))

    page_file = os.path.join(data, "VERDANTO.CRD")
    with open(page_file, "r+b") as f:
        first = f.read(1)
        f.seek(0)
        f.write(bytes([first[0] ^ 1]))
    damaged = os.path.join(scratch, "damaged")
    os.mkdir(damaged)
    session = run(installed, damaged, key_file)
    expect("installed growsim2 with a damaged installed page file",
           (session.returncode, session.stdout), (1, fatal))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
