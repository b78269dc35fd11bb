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


def messages_of(po_text):
    """The English messages of a catalogue's entries, each joined from all its lines (a long
    message is written as msgid "" followed by its parts), the header's empty one left out."""
    messages, current = [], None
    for line in po_text.splitlines():
        line = line.removeprefix("#~ ")
        if line.startswith("msgid "):
            current = [line[len("msgid "):]]
            messages.append(current)
        elif line.startswith('"') and current is not None:
            current.append(line)
        else:
            current = None
    joined = ("".join(part[1:-1] for part in parts) for parts in messages)
    return [m for m in joined if m]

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
        for message in messages_of(listed):
            failures.append(f"{message!r} {what}")
    checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, catalogue],
                             capture_output=True, text=True)
    if checked.returncode != 0:
        failures.append(checked.stderr.strip())

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
