"""A program's extra messages follow the locale: Portuguese in pt_PT and pt_BR, English in
en_US and in the C locale.

Usage: language_test.py RESLIST
The message is the one of a class folder that does not exist, given to a lister started as from
the menu.
"""
import os, subprocess, sys, tempfile

from locales import locale_env

reslist = sys.argv[1]
failures = []
with tempfile.TemporaryDirectory() as scratch:
    config = os.path.join(scratch, "xdg", "verdanto")
    os.makedirs(config)
    missing = os.path.join(scratch, "turma 7B")
    with open(os.path.join(config, "class-folder"), "w") as f:
        f.write(missing + "\n")
    base = {"PATH": "/usr/bin:/bin", "HOME": scratch, "XDG_CONFIG_DIRS": os.path.dirname(config),
            "VERDANTO_BACKEND": "headless", "VERDANTO_KEYS": os.devnull}
    english = f"Cannot use the class folder {missing} (set in "
    portuguese = f"Não foi possível usar a pasta da turma {missing} (definida em "
    for name, wanted in (("pt_PT.UTF-8", portuguese), ("pt_BR.UTF-8", portuguese),
                         ("en_US.UTF-8", english), (None, english)):
        env = dict(base, **(locale_env(scratch, name) if name else {"LANG": "C"}))
        run = subprocess.run([reslist, "--from-menu"], cwd=scratch, env=env,
                             capture_output=True, timeout=30)
        said = run.stdout.decode("utf-8", "replace")
        if run.returncode != 1 or not said.startswith(wanted):
            failures.append(f"{name or 'C'}: status {run.returncode}, said {said!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
