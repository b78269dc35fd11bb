"""The packages check refuses lists without a package that the build uses, naming it.

Usage: check_packages_test.py SOURCE_DIR BUILD_DIR
Each case drops packages from the lists of packages/; the build links SDL2 and includes the
GoogleTest headers, so the check must fail and name the dropped -dev package. The part for
building and running alone lacks the tests' packages, so this build, which has its tests, fails
against it.
"""
import os, subprocess, sys, tempfile

source, build = sys.argv[1], sys.argv[2]
check = os.path.join(source, "scripts", "check-packages")
parts = [os.path.join(source, "packages", f"{part}.txt") for part in ("build", "tests", "browser")]
listed = []
for part in parts:
    with open(part) as f:
        listed += [line.strip() for line in f if line.strip() and not line.startswith("#")]

failures = []
for dropped in (["libsdl2-dev"], ["libgtest-dev", "libgmock-dev"]):
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as short_list:
        short_list.write("\n".join(p for p in listed if p not in dropped) + "\n")
        short_list.flush()
        run = subprocess.run([sys.executable, check, "--packages", short_list.name, build],
                             capture_output=True, text=True)
    if run.returncode != 1 or dropped[0] not in run.stderr:
        failures.append(f"without {' '.join(dropped)}: status {run.returncode}\n{run.stderr}")
run = subprocess.run([sys.executable, check, "--packages", parts[0], build], capture_output=True,
                     text=True)
if run.returncode != 1 or "libgtest-dev" not in run.stderr:
    failures.append(f"against the build part alone: status {run.returncode}\n{run.stderr}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
