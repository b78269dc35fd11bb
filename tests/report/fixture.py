"""The history files of a small class, one of each edition, as the simulations write them.

Names are stored in code page 437 (the simulation keeps the bare vowel for a tilde one); the
first edition's file ends in a torn record, and one name field holds the remains of a longer
earlier name behind its NUL. Every result is the one the growth model gives for its problem and
quantities."""
import os

# (edition, number, name, A, B, C, problem, result)
TRIALS = [
    (1, "7  ", "Inês Gonçalves", "0", "50", "0.1", "1", "7.312m"),
    (1, "7  ", "Inês Gonçalves", "70", "0.2", "0", "3A", "7.807m"),
    (1, "12 ", "José Araújo", "0.002", "0", "0", "1", "0"),
    (1, "12 ", "José Araújo", "64", "0", "0.16", "4", "7.749m"),
    (1, "3  ", 'Sá, Maria "Mimi"', "0", "0", "0", "2A", "1.627m"),
    (2, "21 ", "Luís Estêvao", "0", "0.1", "100", "2", "6.167m"),
    (2, "21 ", "Luís Estêvao", "0.5", "100", "0", "6", "0"),
    (2, "7  ", "Inês Gonçalves", "0.15", "0", "85", "5", "7.877m"),
    # The two trials at the marks' edges: 3.999507 m is stored as "4.000m" but is drawn without
    # a flower; 7.760018 m is stored as "7.760m" but beat the world record on the screen.
    (2, "21 ", "Luís Estêvao", "0", "1", "0.17343", "1", "4.000m"),
    (2, "7  ", "Inês Gonçalves", "0", "48", "0.17312", "1", "7.760m"),
]
PROB_WIDTH = {1: 3, 2: 2}
FILE_NAME = {1: "histori1.dat", 2: "histori2.dat"}
TORN_TAIL = b"9  \0Rui"  # a record cut short by a crash, behind the first edition's records
LEFTOVER = "Maria Leonor Sá".encode("cp437")  # an earlier, longer name behind one NUL


def field(text, width, leftover=b""):
    data = text.encode("cp437") + b"\0"
    data += leftover[len(data):]
    assert len(data) <= width, text
    return data.ljust(width, b"\0")


def record(edition, nro, name, a, b, c, prob, result):
    leftover = LEFTOVER if name.startswith("Sá") else b""
    return (field(nro, 4) + field(name, 36, leftover) + field(a, 8) + field(b, 8) +
            field(c, 8) + field(prob, PROB_WIDTH[edition]) + field(result, 10))


def write(folder):
    """Writes histori1.dat and histori2.dat into folder; returns their paths."""
    paths = []
    for edition in (1, 2):
        data = b"".join(record(*t) for t in TRIALS if t[0] == edition)
        if edition == 1:
            data += TORN_TAIL
        path = os.path.join(folder, FILE_NAME[edition])
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def heights_by_pupil():
    """The stored heights of each pupil in report order (by number), None for a plant that
    died."""
    pupils = {}
    for t in TRIALS:
        pupils.setdefault((int(t[1]), t[2]), []).append(
            None if t[7] == "0" else float(t[7][:-1]))
    return [pupils[k] for k in sorted(pupils)]
