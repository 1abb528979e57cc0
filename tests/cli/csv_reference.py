#!/usr/bin/env python3
"""What `lexiweave-cli column --csv` should give, as Python's csv module reads
the CSV (its default dialect, lenient on what strays from RFC 4180).

    csv_reference.py random SEED COUNT FOLDER   writes COUNT random cases
    csv_reference.py case FOLDER NAME           writes the case NAME.csv
                                                with NAME.args beside it

A case is NAME.csv (the text), NAME.args (the delimiter and the column, one
a line) and, written by both commands, NAME.out, the expected standard
output, and NAME.err, the expected standard error ("" when the run
succeeds). Every value is written as the one field of a record: in quotes,
its own doubled, when it is empty or holds the delimiter, a quote or a line
break. A record without the column ends the run: the values before it are
written, and the message names the line it begins on.
"""

import csv
import io
import os
import random
import sys


def field(value, delimiter):
    if value == "" or any(c in value for c in (delimiter, '"', "\r", "\n")):
        return '"' + value.replace('"', '""') + '"'
    return value


def expected(text, delimiter, column):
    # The command line takes a final line break as the end of the last line.
    breaks = "\r\n" if "\r\n" in text else "\n"
    if text.endswith(breaks):
        text = text[: -len(breaks)]
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=delimiter)
    out, err = [], ""
    while True:
        first_line = reader.line_num + 1
        try:
            record = next(reader)
        except StopIteration:
            break
        if column >= len(record):
            err = "lexiweave-cli: column: line %d has no column %d (columns count from 0)\n" % (first_line, column)
            break
        out.append(field(record[column], delimiter))
    result = breaks.join(out) + (breaks if out else "")
    return result, err


def write_expected(folder, name, text, delimiter, column):
    out, err = expected(text, delimiter, column)
    with open(os.path.join(folder, name + ".out"), "w", encoding="utf-8", newline="") as f:
        f.write(out)
    with open(os.path.join(folder, name + ".err"), "w", encoding="utf-8", newline="") as f:
        f.write(err)


def random_value(rng, delimiter, breaks):
    pieces = ["a", "b", "xyz", " ", "é", "東京", delimiter, '"', '""', breaks, "1.5", ""]
    return "".join(rng.choice(pieces) for _ in range(rng.randrange(0, 5)))


def random_case(rng):
    delimiter = rng.choice([",", ";", "\t", "|"])
    breaks = rng.choice(["\n", "\r\n"])
    fields = rng.randrange(1, 6)
    rows = []
    for _ in range(rng.randrange(1, 25)):
        # Now and then a row with fewer fields: a record without the column.
        count = fields if rng.random() < 0.93 else rng.randrange(1, fields + 1)
        rows.append([random_value(rng, delimiter, breaks) for _ in range(count)])
    buffer = io.StringIO(newline="")
    quoting = rng.choice([csv.QUOTE_MINIMAL, csv.QUOTE_MINIMAL, csv.QUOTE_ALL])
    csv.writer(buffer, delimiter=delimiter, lineterminator=breaks, quoting=quoting).writerows(rows)
    text = buffer.getvalue()
    if rng.random() < 0.3:
        text = text[: -len(breaks)]
    return text, delimiter, rng.randrange(0, fields)


def main(arguments):
    if arguments[0] == "random":
        seed, count, folder = int(arguments[1]), int(arguments[2]), arguments[3]
        rng = random.Random(seed)
        for number in range(count):
            text, delimiter, column = random_case(rng)
            name = "random-%d" % number
            with open(os.path.join(folder, name + ".csv"), "w", encoding="utf-8", newline="") as f:
                f.write(text)
            with open(os.path.join(folder, name + ".args"), "w", encoding="utf-8", newline="") as f:
                f.write("%s\n%d\n" % (delimiter, column))
            write_expected(folder, name, text, delimiter, column)
    elif arguments[0] == "case":
        folder, name = arguments[1], arguments[2]
        with open(os.path.join(folder, name + ".csv"), encoding="utf-8", newline="") as f:
            text = f.read()
        with open(os.path.join(folder, name + ".args"), encoding="utf-8", newline="") as f:
            delimiter, column = f.read().split("\n")[:2]
        write_expected(folder, name, text, delimiter, int(column))
    else:
        sys.exit("usage: csv_reference.py random SEED COUNT FOLDER | case FOLDER NAME")


if __name__ == "__main__":
    main(sys.argv[1:])
