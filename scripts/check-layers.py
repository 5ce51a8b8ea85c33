#!/usr/bin/env python3
"""check-layers.py ROOT: fails when a project #include of the checkout at ROOT
runs against the layer table of ROOT/CODING_GUIDELINES.md. The linker guards the
layers only for compiled calls; enums, constants and resource ids cross in
headers unseen, so every include is held against the table, headers included.

The table's rows are read as: the libraries a row defines (backquoted in the
first column), its folder (the first backquoted name ending in "/" in the
second) with the files it claims there (backquoted names in the second column,
where several rows share a folder: a file goes to the row that names it, else to
the folder's first row), the libraries it links (backquoted in the third) and
whether it may use Qt (the fourth starts with "yes"). A row may include its own
files and those of every row it links, directly or through others. Code in a
folder no row holds fails too, except where the layers' users live."""
import os
import re
import sys

from checkout_files import tracked_files

CODE = re.compile(r"\.(c|cc|cpp|h|hpp|rc)(\.in)?$")
# What stands on top of every layer and may include any of them.
ABOVE_THE_LAYERS = ("tests/", "bench/", "fuzz/", "tools/", "packaging/")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"(?P<project>[^"]+)"|<(?P<system>[^>]+)>)')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")
BACKQUOTED = re.compile(r"`([^`]+)`")


class Row:
    def __init__(self, cells):
        self.libraries = BACKQUOTED.findall(cells[0])
        names = BACKQUOTED.findall(cells[1])
        folders = [name for name in names if name.endswith("/")]
        self.folder = folders[0] if folders else None
        self.claims = {name for name in names if not name.endswith("/")}
        self.links = BACKQUOTED.findall(cells[2])
        self.qt = cells[3].strip().startswith("yes")

    def __str__(self):
        return ", ".join(self.libraries)


def read_table(root):
    """The rows of the table under the guidelines' "## Layers" heading."""
    with open(os.path.join(root, "CODING_GUIDELINES.md"), encoding="utf-8") as file:
        text = file.read()
    section = re.search(r"^## Layers\n(.*?)(?=^## )", text, re.S | re.M)
    if section is None:
        sys.exit("CODING_GUIDELINES.md has no \"## Layers\" section")
    rows = []
    for line in section.group(1).splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) != 4 or set(cells[0]) <= set("-: "):
            continue
        if BACKQUOTED.search(cells[0]):
            rows.append(Row(cells))
    return rows


def reachable(rows):
    """For each row, the rows it may include: itself and all it links, through others too."""
    by_library = {library: row for row in rows for library in row.libraries}
    problems = [f"CODING_GUIDELINES.md: {row} links {name}, which no row of the layer table defines"
                for row in rows for name in row.links if name not in by_library]
    allowed = {}
    for row in rows:
        seen, waiting = {row}, [row]
        while waiting:
            for name in waiting.pop().links:
                below = by_library.get(name)
                if below is not None and below not in seen:
                    seen.add(below)
                    waiting.append(below)
        allowed[row] = seen
    return allowed, problems


def row_of(rows, name):
    """The row holding the file NAME: the longest folder that holds it, then the row claiming it."""
    holding = [row for row in rows if row.folder and name.startswith(row.folder)]
    if not holding:
        return None
    longest = max(len(row.folder) for row in holding)
    holding = [row for row in holding if len(row.folder) == longest]
    stem = os.path.basename(name).split(".")[0]
    return next((row for row in holding if stem in row.claims), holding[0])


def included_file(root, name, written):
    """The checkout's file an include names: from the root, as the build's include path has
    it, or beside the including file; None for a file the checkout does not hold."""
    for candidate in (written, os.path.join(os.path.dirname(name), written)):
        path = os.path.normpath(candidate)
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path
    return None


def check_file(root, rows, allowed, name):
    row = row_of(rows, name)
    if row is None:
        if name.startswith(ABOVE_THE_LAYERS) or "/" not in name:
            return []
        return [f"{name}: code in a folder that no row of the layer table holds"]
    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as file:
        lines = file.read().splitlines()
    problems = []
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match is None:
            continue
        if match.group("system") is not None:
            if not row.qt and QT_HEADER.match(match.group("system")):
                problems.append(f"{name}:{number}: {row} includes the Qt header <{match.group('system')}>")
            continue
        target = included_file(root, name, match.group("project"))
        if target is None:
            continue
        below = row_of(rows, target)
        if below is None:
            problems.append(f"{name}:{number}: {row} includes {target}, which no layer holds")
        elif below not in allowed[row]:
            problems.append(f"{name}:{number}: {row} includes {target} of {below}, which it does not link")
    return problems


def main():
    root = sys.argv[1]
    rows = read_table(root)
    allowed, problems = reachable(rows)
    for name in sorted(tracked_files(root)):
        if CODE.search(name):
            problems += check_file(root, rows, allowed, name)
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        print("A layer includes only its own headers and those of the layers it links "
              "(CODING_GUIDELINES.md, \"Layers\"): move the name down to where both sides see it.")
        return 1
    print(f"every project include keeps to the layer table ({len(rows)} rows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
