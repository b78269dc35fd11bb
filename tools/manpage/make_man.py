#!/usr/bin/env python3
"""Writes a manual page in roff from a source that holds it in both languages.

Usage: make_man.py SOURCE LANGUAGE EDITION VERSION PAGE

SOURCE is a text of these lines (blank lines end a paragraph; "#" starts a comment line):
  @name TEXT               the program's name; {n} stands for the edition
  @title EN | PT           the page's header line, in each language
  @set KEY EDITION TEXT    {KEY} reads TEXT in that edition's page ("*" for both)
  = EN | PT                a section heading
  - TERM                   an item (a file, a variable, an option): its text follows
  en: TEXT / pt: TEXT      a paragraph's text in one language; more lines of the same
                           language continue it. "en1:", "pt2:"... only in that edition.
LANGUAGE is en or pt, EDITION the number that {n} reads (0 for a program of no edition).
Text is plain: roff's special characters are escaped here, and *word* is set in bold.
"""
import re
import sys

SECTION = 1


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = re.sub(r"\*([^*]+)\*", r"\\fB\1\\fR", text)
    return text


def line_start(text):
    # A line that starts with a dot or an apostrophe would be a request.
    return "\\&" + text if text[:1] in ".'" else text


class SourceError(Exception):
    pass


def render(source_lines, language, edition, version):
    values = {"n": str(edition)}
    name = title = None
    out = []
    paragraph = []
    item = None

    def substitute(text, number):
        def value(match):
            if match.group(1) not in values:
                raise SourceError(f"line {number}: no value for {{{match.group(1)}}}")
            return values[match.group(1)]
        return re.sub(r"\{(\w+)\}", value, text)

    def flush():
        nonlocal item
        if item is not None:
            out.append(".TP")
            out.append(line_start(roff(item)))
            item = None
        elif paragraph:
            out.append(".PP")
        if paragraph:
            out.append(line_start(roff(" ".join(paragraph))))
            paragraph.clear()

    for number, raw in enumerate(source_lines, 1):
        text = raw.rstrip("\n")
        if text.startswith("#"):
            continue
        if not text.strip():
            flush()
            continue
        if text.startswith("@set "):
            parts = text.split(None, 3)
            if len(parts) < 3:
                raise SourceError(f"line {number}: @set KEY EDITION TEXT")
            if parts[2] in ("*", str(edition)):
                values[parts[1]] = parts[3] if len(parts) > 3 else ""
        elif text.startswith("@name "):
            name = substitute(text[6:].strip(), number)
        elif text.startswith("@title "):
            title = choose(text[7:], language, number)
        elif text.startswith("= "):
            flush()
            out.append(".SH " + roff(choose(text[2:], language, number).upper()))
        elif text.startswith("- "):
            flush()
            item = substitute(text[2:].strip(), number)
        else:
            match = re.match(r"(en|pt)(\d?):\s?(.*)$", text)
            if not match:
                raise SourceError(f"line {number}: not a line of a page source: {text!r}")
            if match.group(1) == language and match.group(2) in ("", str(edition)):
                paragraph.append(substitute(match.group(3).strip(), number))
    flush()
    if not name or not title:
        raise SourceError("the source names no @name or no @title")
    header = f'.TH {roff(name).upper()} {SECTION} "" "verdanto {version}" "{roff(title)}"'
    return "\n".join([header] + out) + "\n"


def choose(both, language, number):
    parts = [p.strip() for p in both.split("|")]
    if len(parts) != 2:
        raise SourceError(f"line {number}: EN | PT")
    return parts[0] if language == "en" else parts[1]


def main(argv):
    if len(argv) != 6 or argv[2] not in ("en", "pt") or not argv[3].isdigit():
        print("usage: make_man.py SOURCE en|pt EDITION VERSION PAGE", file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            page = render(f.readlines(), argv[2], int(argv[3]), argv[4])
        with open(argv[5], "w", encoding="utf-8") as f:
            f.write(page)
    except (OSError, SourceError, UnicodeDecodeError) as e:
        print(f"make_man: {argv[1]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
