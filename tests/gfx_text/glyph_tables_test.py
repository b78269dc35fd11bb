"""The committed glyph tables are what the generator makes of Debian's font data today.

Usage: glyph_tables_test.py SOURCE_DIR

Runs tools/fontgen/fontgen.py on the installed font data into a scratch folder and compares
both generated files, byte for byte, with platform/graphics/font_bitmap_faces.cpp and
font_stroked_face.cpp: a table edited by hand, or a generator changed without the tables
being made again, fails here, naming the first glyph that differs. Without the font data
(the packages hershey-fonts-data and console-setup-linux, which packages/tests.txt lists) there is
nothing to compare with: the test says so and is reported as skipped.
"""
import difflib, os, subprocess, sys, tempfile

source = sys.argv[1]
hershey, consolefonts = "/usr/share/hershey-fonts", "/usr/share/consolefonts"
needed = [os.path.join(hershey, "rowmans.jhf"), os.path.join(hershey, "greeks.jhf")] + [
    os.path.join(consolefonts, f"Uni2-VGA{h}.psf.gz") for h in (8, 14, 16)]
missing = [path for path in needed if not os.path.exists(path)]
if missing:
    print("skipped: no font data to compare the tables with (missing " + ", ".join(missing) +
          "); install hershey-fonts-data and console-setup-linux")
    sys.exit(77)

failures = []
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(source, "tools", "fontgen", "fontgen.py"),
                    "--hershey", hershey, "--consolefonts", consolefonts, "--out", out], check=True)
    for name in ("font_bitmap_faces.cpp", "font_stroked_face.cpp"):
        committed = open(os.path.join(source, "platform", "graphics", name)).read().splitlines()
        generated = open(os.path.join(out, name)).read().splitlines()
        if committed != generated:
            diff = list(difflib.unified_diff(committed, generated, "committed", "generated", n=0,
                                             lineterm=""))
            failures.append(f"{name} differs from the font data:\n" + "\n".join(diff[:12]))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
