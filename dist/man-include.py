#!/usr/bin/env python3
"""Writes the help2man include file of the manual page: the README's "Messages and what they mean"
(each table row an entry: the message, its cause, what to do) and "The report file", as roff.

    python3 dist/man-include.py README.md OUT.h2m

help2man puts the [MESSAGES] section and the others after the sections it makes from --help.
"""
import re
import sys


def roff(text):
    """Markdown inline text as roff: `code` in bold, escapes for backslashes and leading dots."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"`([^`]*)`", lambda m: "\\fB" + m.group(1) + "\\fR", text)
    text = text.replace("**", "")
    # A line that begins with a dot or an apostrophe would be read as a request.
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split(" | ")]


def section(lines, heading):
    """The lines under a "## heading" up to the next heading of that level or above."""
    start = lines.index(heading) + 1
    end = next((i for i in range(start, len(lines)) if re.match(r"#{1,2} ", lines[i])), len(lines))
    return lines[start:end]


def body(lines):
    out, paragraph = [], []

    def flush():
        if paragraph:
            out.append(".PP")
            out.append(roff(" ".join(paragraph)))
            paragraph.clear()

    header = None
    for line in lines:
        if line.startswith("|"):
            flush()
            row = cells(line)
            if header is None:
                header = row
            elif not re.fullmatch(r"\|[-:| ]+\|", line.strip()):
                out.append(".TP")
                out.append(roff(row[0]))
                if len(row) == 2:
                    out.append(roff(row[1]))
                else:
                    # Each cell after the first under its column's name: "Cause: ...", "What to do: ...".
                    out.append("\n.br\n".join(roff(f"{name.capitalize()}: {cell}") for name, cell in zip(header[1:], row[1:])))
            continue
        header = None
        if line.startswith("### "):
            flush()
            out.append(".SS " + roff(line[4:]))
        elif line.startswith("    "):
            flush()
            out.append(".PP\n.nf\n" + roff(line[4:]) + "\n.fi")
        elif line.strip():
            paragraph.append(line.strip())
        else:
            flush()
    flush()
    return "\n".join(out) + "\n"


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    report = section(lines, "### The report file")
    messages = section(lines, "## Messages and what they mean")
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("[REPORT FILE]\n" + body(report))
        out.write("[MESSAGES]\n" + body(messages))
        out.write("[SEE ALSO]\nThe README of the release, which also tells of the Windows program and the page in the browser.\n")


main()
