#!/usr/bin/env python3
"""Writes the large settings files the benchmarks read. Standard library only.

Usage:
  make_settings.py texts LINES OUT     the four texts of LINES lines each, as a
                                       save writes them (about 90 bytes a line)
  make_settings.py sections COUNT OUT  COUNT other sections before [Vorlane],
                                       whose texts hold a first line and the ten
                                       lines below index COUNT
  make_settings.py headers BYTES OUT   BYTES of "[" lines: a section each
  make_settings.py keys BYTES OUT      [Vorlane] and BYTES of distinct empty keys
  make_settings.py lonecr BYTES OUT    [Vorlane] and BYTES of lines broken by CR alone
"""

import sys

PREFIXES = (b"Information-Text (", b"Install-Text (", b"Greethings-Text (", b"Title-CustomText (")
SCALARS = (
    (b"Title-Title", b"BENCHMARK"), (b"Title-Text", b"1"), (b"Title-Fill", b"\xb1"),
    (b"Title-WordAfter", b"presents"), (b"Title-FileName", b""), (b"Release-ProgramName", b"Plakarto Bench"),
    (b"Release-Fill", b"."), (b"Release-Tools", b"1"), (b"Release-Programmer", b"R. Ostrander"),
    (b"Release-Language", b"C++20"), (b"Release-Cracker", b""), (b"Release-Protection", b""),
    (b"Release-Supplied", b""), (b"Release-Pacjaged", b""), (b"Release-EmptyFiled", b"< No Info >"),
    (b"Release-Version", b"1.0"), (b"Release-Size", b"36 MB"), (b"Release-URL", b"https://bench.vorlane.example/"),
    (b"Release-Date", b"2026-12-15"), (b"Release-Type", b"Utility"), (b"Release-OS", b"Linux"),
    (b"Release-ByGroup13", b"VORLANE"), (b"Information-Title", b"Description"),
)


def text_line(text, i):
    """A line of a text: mostly a sentence, now and then empty, long enough to
    be wrapped, or with blanks that the save puts in quotes."""
    if i % 17 == 16:
        return b""
    sentence = b"Line %d of text %d: the quick brown fox jumps over the lazy dog" % (i, text)
    if i % 10 == 9:
        return sentence + b", " + sentence + b", " + sentence
    if i % 13 == 12:
        return b'"  ' + sentence + b'  "'
    return sentence


def texts(lines, out):
    out.write(b"[Vorlane]\r\n")
    for key, value in SCALARS:
        out.write(key + b"=" + value + b"\r\n")
    for number, prefix in enumerate(PREFIXES):
        if number == 1:
            out.write(b"Install-Title=Installation Help\r\n")
        if number == 2:
            out.write(b"Greethings-Title=Greetings\r\n")
        out.write(b"".join(b"%s%d)=%s\r\n" % (prefix, i, text_line(number, i)) for i in range(lines)))
        out.write(b"%s%d)=\r\n" % (prefix, lines))
    out.write(b"OA=1\r\n")


def sections(count, out):
    out.write(b"".join(b"[Sec%d]\r\n" % i for i in range(count)))
    out.write(b"[Vorlane]\r\n")
    for key, value in SCALARS:
        out.write(key + b"=" + value + b"\r\n")
    for prefix in PREFIXES:
        out.write(prefix + b"0)=The first line\r\n")
        for i in range(count - 10, count):
            out.write(b"%s%d)=A line near the end\r\n" % (prefix, i))
    out.write(b"OA=1\r\n")


def headers(size, out):
    out.write(b"[\r\n" * (size // 3))


def keys(size, out):
    out.write(b"[Vorlane]\r\n")
    written, i, lines = 11, 0, []
    while written < size:
        lines.append(b"%x=\r\n" % i)
        written += len(lines[-1])
        i += 1
    out.write(b"".join(lines))


def lonecr(size, out):
    out.write(b"[Vorlane]\r" + b"\r" * (size - 10))


MODES = {"texts": texts, "sections": sections, "headers": headers, "keys": keys, "lonecr": lonecr}


def main(argv):
    if len(argv) != 4 or argv[1] not in MODES or not argv[2].isdigit():
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[3], "wb") as out:
        MODES[argv[1]](int(argv[2]), out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
