#!/usr/bin/env python3
"""The yardstick for `plakarto-cli compose FILE -o OUT`: the same sheet, byte for
byte, from a settings file, written the way a plain Python script would do it
(the file's bytes read at once, the [Vorlane] section into a dict, the sheet
built in a list and joined). Standard library only.

Usage: compose_baseline.py SETTINGS -o OUT
Exit status 1 after a missing title picture (the sheet is still written), as
the tool does.
"""

import os
import sys

SECTION = b"vorlane"
VALUE_LIMIT = 254
LINES_AT_LEAST = 501
WIDTH = 78
BODY_SPLIT = 70

LIGHT, MEDIUM, DARK, FULL = b"\xb0", b"\xb1", b"\xb2", b"\xdb"
VERTICAL = b"\xba"
SHADE_GROUP = b"\xb0\xb1\xb2\xdb\xdb\xb2\xb1\xb0"
SHADE_IN = b"\xb0\xb1\xb2\xdb"
SHADE_OUT = b" \xdb\xb2\xb1\xb0"
BLANK_LINE = b" " * WIDTH
BOX_TOP = b"\xc9" + b"\xcd" * (WIDTH - 2) + b"\xbb"
BOX_BOTTOM = b"\xc8" + b"\xcd" * (WIDTH - 2) + b"\xbc"
BOX_DIVIDER = b"\xcc" + b"\xcd" * (WIDTH - 2) + b"\xb9"
BOX_EMPTY = VERTICAL + b" " * (WIDTH - 2) + VERTICAL
MISSING_PICTURE = ("The file name isn't Exists or file name is empty.\n\r"
                   "Please go to 'Title' tab and select a file.")
CREDIT = (b" " * 7 + SHADE_IN + b' This info was created with " Vorlane Plakarto 1.0 "' + SHADE_OUT)

SCALARS = {
    "title_name": b"Title-Title", "title_fill": b"Title-Fill", "word_after": b"Title-WordAfter",
    "picture_file": b"Title-FileName", "program_name": b"Release-ProgramName", "release_fill": b"Release-Fill",
    "programmer": b"Release-Programmer", "language": b"Release-Language", "cracker": b"Release-Cracker",
    "protection": b"Release-Protection", "supplied": b"Release-Supplied", "packaged": b"Release-Pacjaged",
    "empty_field": b"Release-EmptyFiled", "version": b"Release-Version", "size": b"Release-Size",
    "url": b"Release-URL", "date": b"Release-Date", "release_type": b"Release-Type", "os": b"Release-OS",
    "by_group": b"Release-ByGroup13", "information_title": b"Information-Title",
    "install_title": b"Install-Title", "greetings_title": b"Greethings-Title",
}
TEXTS = {
    "information_text": b"Information-Text (", "install_text": b"Install-Text (",
    "greetings_text": b"Greethings-Text (", "custom_text": b"Title-CustomText (",
}


def clean(value):
    value = value.strip(b" \t")
    if len(value) >= 2 and value[:1] in (b'"', b"'") and value[:1] == value[-1:]:
        value = value[1:-1]
    return value


def read_settings(data):
    """Every key of the first [Vorlane] section (lower case, first one wins)
    and the file's line count."""
    lines = data.splitlines()  # CR LF, LF and CR, as a profile reader splits
    entries = {}
    inside = found = False
    for line in lines:
        stripped = line.strip(b" \t")
        if stripped.startswith(b"["):
            if inside:
                break
            name = stripped[1:]
            close = name.find(b"]")
            if close >= 0:
                name = name[:close]
            if name.strip(b" \t").lower() == SECTION and not found:
                inside = found = True
            continue
        if inside:
            key, equals, value = line.partition(b"=")
            if equals:
                key = key.strip(b" \t").lower()
                if key not in entries:
                    entries[key] = value
    return entries, len(lines)


def numbered_index(key, prefix):
    """The index of a numbered key (decimal, no leading zeros), or None."""
    if len(key) < len(prefix) + 2 or not key.endswith(b")") or not key.startswith(prefix):
        return None
    digits = key[len(prefix):-1]
    if not digits.isdigit() or (len(digits) > 1 and digits[:1] == b"0"):
        return None
    return int(digits)


def load(data):
    entries, line_count = read_settings(data)

    def read(key):
        value = entries.get(key.lower())
        return clean(value)[:VALUE_LIMIT] if value is not None else b""

    record = {field: read(key) for field, key in SCALARS.items()}
    record["add_credit"] = read(b"OA") == b"1"
    record["tools"] = read(b"Release-Tools") == b"1"
    record["text_mode"] = read(b"Title-Text") == b"1"
    if not os.path.isfile(record["picture_file"]):
        record["picture_file"] = b""
    # Lines 0 to 500 at least, further up to the highest index the file holds,
    # as long as that index is within the file's line count.
    limit = max(LINES_AT_LEAST - 1, line_count)
    # Beyond the lines every text is read to, the texts together reach no
    # further than the file has lines, in the order of the texts.
    room = line_count
    for field, prefix in TEXTS.items():
        prefix = prefix.lower()
        highest = LINES_AT_LEAST - 1
        for key in entries:
            index = numbered_index(key, prefix)
            if index is not None and highest < index <= limit:
                highest = index
        lines = [read(prefix + b"%d)" % i) for i in range(highest + 1)]
        while lines and not lines[-1]:
            lines.pop()
        beyond = max(0, len(lines) - LINES_AT_LEAST)
        if beyond > room:
            lines = lines[:LINES_AT_LEAST + room]
            while lines and not lines[-1]:
                lines.pop()
        room -= min(beyond, room)
        record[field] = lines
    if not record["title_fill"]:
        record["title_fill"] = b" "
    return record


def round_half_even(numerator, divisor):
    quotient, remainder = divmod(numerator, divisor)
    if 2 * remainder > divisor or (2 * remainder == divisor and quotient % 2):
        quotient += 1
    return quotient


def repeat(unit, count):
    return unit * count if count > 0 else b""


class Sheet:
    """The sheet as a list of pieces. Like the tool's document it may end in an
    open line (a picture or custom text without a final break)."""

    def __init__(self):
        self.parts = []
        self.open = False

    def append(self, text):
        if self.open:
            self.parts += (b"\r\n", text)
            self.open = bool(text) and not text.endswith(b"\r\n")
        else:
            self.parts += (text, b"\r\n")

    def replace_by_file_bytes(self, data):
        zero = data.find(b"\0")
        if zero >= 0:
            data = data[:zero]
        data = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").replace(b"\n", b"\r\n")
        self.parts = [data]
        self.open = bool(data) and not data.endswith(b"\r\n")

    def bytes(self):
        return b"".join(self.parts)


def framed(edge, inner):
    return edge + inner * (WIDTH - 2) + edge


def ornamented(lead, lead_byte, text, pad_byte):
    part = VERTICAL + repeat(lead_byte, lead) + SHADE_IN + b" " + text
    left_length = len(part) - 1
    return part + SHADE_OUT + repeat(pad_byte, 71 - left_length) + VERTICAL


def title(sheet, r):
    word = r["word_after"]
    if r["text_mode"]:
        name, fill = r["title_name"], r["title_fill"]
        left = round_half_even(len(name) + WIDTH, 2) - len(name)
        name_line = MEDIUM + repeat(fill, left) + name
        name_line += repeat(fill, WIDTH - 2 - (len(name_line) - 1)) + MEDIUM
        top = SHADE_GROUP * 9 + b"\xb2\xb2\xb0\xb1\xb2\xdb"
        light, medium, full = framed(LIGHT, DARK), framed(MEDIUM, DARK), framed(FULL, DARK)
        for line in (top, light, medium, full, full, framed(DARK, b" "), name_line,
                     framed(LIGHT, b" "), light, medium, full, full):
            sheet.append(line)
        room = WIDTH - len(word)
        sheet.append(repeat(SHADE_GROUP, round_half_even(room, 8))[:max(room, 0)] + word)
    else:
        path = r["picture_file"]
        if not path or not os.path.isfile(path):
            print(MISSING_PICTURE, file=sys.stderr)
            return False
        with open(path, "rb") as picture:
            sheet.replace_by_file_bytes(picture.read())
        sheet.append(b" " * max(WIDTH - len(word), 0) + word)
    sheet.append(b"".join(line + b"\r\n" for line in r["custom_text"]))
    return True


def release(sheet, r):
    text = r["program_name"] + b" " + r["version"]
    lead = round_half_even(len(text) + WIDTH, 2) - len(text) - 4
    for line in (BOX_TOP, BOX_EMPTY, ornamented(lead, b" ", text, b" "), BOX_EMPTY, BOX_BOTTOM):
        sheet.append(line)


def datas(sheet, r):
    leader = r["release_fill"] or b" "

    def shown(value):
        return value or r["empty_field"]

    def row(left_label, left_width, left, right_label, right_width, right):
        left, right = shown(left), shown(right)
        sheet.append(VERTICAL + b"   " + left_label + repeat(leader, left_width - len(left)) + left + b" " +
                     VERTICAL + b" " + right_label + repeat(leader, right_width - len(right)) + right + b"   " +
                     VERTICAL)

    sheet.append(BLANK_LINE)
    sheet.append(b"\xc9" + b"\xcd" * 38 + b"\xcb" + b"\xcd" * 37 + b"\xbb")
    if r["tools"]:
        row(b"Programmer :", 22, r["programmer"], b"Language :", 23, r["language"])
    else:
        row(b"Cracker :", 25, r["cracker"], b"Supplied :", 23, r["supplied"])
        row(b"Packaged :", 24, r["packaged"], b"Protection :", 21, r["protection"])
    row(b"Version :", 25, r["version"], b"Size :", 27, r["size"])
    row(b"Date :", 28, r["date"], b"Type :", 27, r["release_type"])
    row(b"Group :", 27, r["by_group"], b"OS :", 29, r["os"])
    sheet.append(b"\xcc" + b"\xcd" * 38 + b"\xca" + b"\xcd" * 37 + b"\xb9")
    url = shown(r["url"])
    line = VERTICAL + repeat(b" ", round_half_even(len(url) + WIDTH, 2) - len(url)) + url
    sheet.append(line + repeat(b" ", 76 - (len(line) - 1)) + VERTICAL)
    sheet.append(BOX_BOTTOM)


def section(sheet, r, heading, body):
    shown = heading or r["empty_field"]
    lead = round_half_even(len(shown) + WIDTH, 5) - len(shown) - 4
    for line in (BLANK_LINE, BOX_TOP, ornamented(lead, LIGHT, shown, LIGHT), BOX_DIVIDER, BOX_EMPTY):
        sheet.append(line)

    def body_row(indent, text, width):
        sheet.append(VERTICAL + b" " * indent + text + repeat(b" ", width - len(text)) + VERTICAL)

    for line in body + [b""]:
        if len(line) < BODY_SPLIT:
            body_row(4, line, 72)
            continue
        body_row(3, line[:BODY_SPLIT], 73)
        rest = line[BODY_SPLIT:]
        if len(rest) < BODY_SPLIT:
            body_row(3, rest, 73)
        else:
            body_row(3, rest[:BODY_SPLIT], 73)
            body_row(3, rest[BODY_SPLIT:], 73)
    sheet.append(BOX_EMPTY)
    sheet.append(BOX_BOTTOM)


def compose(r):
    sheet = Sheet()
    warned = not title(sheet, r)
    release(sheet, r)
    datas(sheet, r)
    section(sheet, r, r["information_title"], r["information_text"])
    section(sheet, r, r["install_title"], r["install_text"])
    section(sheet, r, r["greetings_title"], r["greetings_text"])
    if r["add_credit"]:
        sheet.append(BLANK_LINE)
        sheet.append(CREDIT)
    return sheet.bytes(), warned


def write_atomically(path, data):
    """As the tool writes: a file beside the target, flushed to disk, renamed over it."""
    temporary = "%s.tmp-%d" % (path, os.getpid())
    with open(temporary, "wb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 4 or argv[2] != "-o":
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], "rb") as settings:
        record = load(settings.read())
    sheet, warned = compose(record)
    write_atomically(argv[3], sheet)
    return 1 if warned else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
