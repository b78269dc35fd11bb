"""Installs the build under a temporary prefix and runs the installed programs headless.

Usage: install_test.py BUILD_DIR BUILT_GROWSIM2
  - the installed growsim2, started in an empty folder, finds the page file and pictures in the
    installed data folder and writes its history there, in the working folder, and nothing else;
  - it reads the installed copy: a damaged installed page file stops it with the fatal message;
  - the same program run from the build tree finds no page file in an empty folder;
  - started as from the menu (--from-menu), it keeps its files in the per-user folder of the
    XDG base directories, or in the class folder that a class-folder setting names, and
    reslist2 started so lists them; a class folder that is missing stops it with a message
    naming the folder and the setting;
  - the menu entries, icons and manual pages (English and Portuguese) are installed;
  - the installed program finds the installed message catalogue: in a Portuguese locale the
    missing class folder is told in Portuguese;
  - the installed programs find the window's module installed with them (with no display here,
    the window then says it has none), and a program copied away from its install has no
    window, which it says, rather than loading one from elsewhere.
"""
import os, shutil, subprocess, sys, tempfile

from locales import locale_env

build, built_growsim2 = sys.argv[1], sys.argv[2]
keys = 'Enter Enter "42" Enter "Ana" Enter Enter Enter Enter N S S\n'
fatal = "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n"
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


def run(program, folder, key_file, *args, **env):
    # PATH holds no data folder, so only the installed branch of the search can find the page
    # file.
    env = {"PATH": "/usr/bin:/bin", "VERDANTO_BACKEND": "headless", "VERDANTO_KEYS": key_file,
           **env}
    return subprocess.run([program, *args], cwd=folder, env=env, capture_output=True,
                          text=True, timeout=60)


def files_in(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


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

    share = os.path.join(prefix, "share")
    for name in ("growsim1", "growsim2", "reslist1", "reslist2"):
        for path in (f"applications/org.verdanto.{name}.desktop", f"man/man1/{name}.1.gz",
                     f"man/pt/man1/{name}.1.gz"):
            if not os.path.isfile(os.path.join(share, path)):
                failures.append(f"{path} is not installed")
    # The report program and the class server, which have no menu entry, their manual pages,
    # and the server's unit.
    for path in ("bin/verdanto-report", "share/man/man1/verdanto-report.1.gz",
                 "share/man/pt/man1/verdanto-report.1.gz", "bin/verdanto-server",
                 "share/man/man1/verdanto-server.1.gz", "share/man/pt/man1/verdanto-server.1.gz",
                 "lib/systemd/system/verdanto-server.service"):
        if not os.path.isfile(os.path.join(prefix, path)):
            failures.append(f"{path} is not installed")
    expect("icon sizes", sorted(os.listdir(os.path.join(share, "icons", "hicolor"))),
           sorted(f"{n}x{n}" for n in (16, 22, 24, 32, 48, 64, 128, 256)))

    # Started as from the menu: the per-user folder, made when missing; the current folder
    # stays empty.
    home = os.path.join(scratch, "home")
    no_setting = os.path.join(scratch, "no-setting")
    os.makedirs(home)
    os.mkdir(no_setting)
    menu_env = {"HOME": home, "XDG_CONFIG_DIRS": no_setting}
    started_in = os.path.join(scratch, "menu-start")
    os.mkdir(started_in)
    session = run(installed, started_in, key_file, "--from-menu", **menu_env)
    expect("from the menu: status", session.returncode, 0)
    expect("from the menu: per-user folder",
           files_in(os.path.join(home, ".local", "share", "verdanto")), ["histori2.dat"])
    expect("from the menu: folder it was started in", files_in(started_in), [])
    xdg_data = os.path.join(scratch, "xdg-data")
    session = run(installed, started_in, key_file, "--from-menu", XDG_DATA_HOME=xdg_data,
                  **menu_env)
    expect("from the menu with XDG_DATA_HOME", files_in(os.path.join(xdg_data, "verdanto")),
           ["histori2.dat"])

    # The class folder: one setting in the machine's config folder; the lister reads there.
    machine_config = os.path.join(scratch, "etc-xdg")
    class_folder = os.path.join(scratch, "class 7B")
    os.makedirs(os.path.join(machine_config, "verdanto"))
    os.mkdir(class_folder)
    setting = os.path.join(machine_config, "verdanto", "class-folder")
    with open(setting, "w") as f:
        f.write(class_folder + "\n")
    class_env = {"HOME": home, "XDG_CONFIG_DIRS": "/nowhere:" + machine_config}
    session = run(installed, started_in, key_file, "--from-menu", **class_env)
    expect("class folder: status", session.returncode, 0)
    expect("class folder: files", files_in(class_folder), ["histori2.dat"])
    lister_keys = os.path.join(scratch, "lister-keys.txt")
    with open(lister_keys, "w") as f:
        f.write(f"@snap {os.path.join(scratch, 'listing.txt')} Space\n")
    session = run(os.path.join(prefix, "bin", "reslist2"), started_in, lister_keys,
                  "--from-menu", **class_env)
    expect("class folder: reslist2 status", session.returncode, 0)
    with open(os.path.join(scratch, "listing.txt"), encoding="utf-8") as f:
        expect("class folder: reslist2 lists the trial", "Ana" in f.read(), True)
    shutil.rmtree(class_folder)
    session = run(installed, started_in, key_file, "--from-menu", **class_env)
    expect("missing class folder", (session.returncode, session.stdout),
           (1, f"Cannot use the class folder {class_folder} (set in {setting}): "
               "No such file or directory\n"))
    session = run(installed, started_in, key_file, "--from-menu", **class_env,
                  **locale_env(scratch, "pt_PT.UTF-8"))
    expect("missing class folder in Portuguese", session.stdout.split("(")[0],
           f"Não foi possível usar a pasta da turma {class_folder} ")

    # The window's module: installed with the programs, loaded by an installed program.
    modules = [os.path.join(folder, name) for folder, _, names in os.walk(prefix)
               for name in names if name == "window.so"]
    expect("the window's module", [os.path.relpath(m, prefix).split(os.sep)[-2:] for m in modules],
           [["verdanto", "window.so"]])
    no_display = {"VERDANTO_BACKEND": "window", "DISPLAY": "", "WAYLAND_DISPLAY": ""}
    session = run(os.path.join(prefix, "bin", "reslist2"), started_in, key_file, **no_display)
    expect("installed reslist2 in a window with no display", (session.returncode, session.stderr),
           (1, "window backend: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is "
               "set)\n"))
    elsewhere = os.path.join(scratch, "copied")
    os.mkdir(elsewhere)
    shutil.copy(os.path.join(prefix, "bin", "reslist2"), elsewhere)
    session = run(os.path.join(elsewhere, "reslist2"), started_in, key_file, **no_display)
    expect("a copied reslist2 in a window", (session.returncode, session.stderr),
           (1, "window backend: its module window.so is not installed with the program\n"))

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
