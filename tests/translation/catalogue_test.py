"""The Portuguese catalogue holds exactly the messages that the code marks for translation.

Usage: catalogue_test.py SOURCE_DIR
The marked messages are extracted from the sources as a translator's template would be; each
must have a Portuguese form that is not marked fuzzy, and the catalogue may keep no message the
code no longer has.
"""
import glob, os, subprocess, sys, tempfile

source = sys.argv[1]
files = sorted(p for folder in ("sim", "toolkit", "lister", "platform", "report", "server")
               for ext in ("cpp", "h")
               for p in glob.glob(os.path.join(source, folder, "**", f"*.{ext}"), recursive=True))
catalogue = os.path.join(source, "po", "pt.po")
failures = []

with tempfile.TemporaryDirectory() as scratch:
    template = os.path.join(scratch, "verdanto.pot")
    subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword=translated",
                    "--keyword=translated_plural:1,2", "--omit-header", "-o", template, *files],
                   check=True)
    if not os.path.exists(template):  # nothing is marked
        open(template, "w").close()
    merged = os.path.join(scratch, "merged.po")
    subprocess.run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", merged, catalogue,
                    template], check=True)
    for attribute, what in (("--untranslated", "has no Portuguese form"),
                            ("--only-fuzzy", "is marked fuzzy"),
                            ("--only-obsolete", "is no longer in the code")):
        listed = subprocess.run(["msgattrib", attribute, "--no-wrap", merged],
                                capture_output=True, text=True, check=True).stdout
        for line in listed.splitlines():
            if line.startswith(("msgid ", "#~ msgid ")) and line not in ('msgid ""', '#~ msgid ""'):
                failures.append(f"{line.split(' ', 1 + line.startswith('#~'))[-1]} {what}")
    checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, catalogue],
                             capture_output=True, text=True)
    if checked.returncode != 0:
        failures.append(checked.stderr.strip())

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
