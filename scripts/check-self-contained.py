#!/usr/bin/env python3
"""check-self-contained.py ROOT: fails when a build, test or packaging file of the
checkout at ROOT names a path that climbs out of it (a folder beside the
clone), so that a clone in a folder of its own builds and tests with nothing
beside it. Only what a file's own place or the project's root anchors is judged:
a bare relative path from the file's folder, ${CMAKE_CURRENT_SOURCE_DIR},
${CMAKE_CURRENT_LIST_DIR}, $(dirname "$0"), ${PROJECT_SOURCE_DIR},
${CMAKE_SOURCE_DIR} and the root Makefile's $(CURDIR). Files are git's tracked
ones, or every file where ROOT is no git checkout."""
import os
import re
import sys

from checkout_files import tracked_files

# Documents say where things came from; they are not read by the build.
SKIPPED = re.compile(r"(^|/)[^/]*\.md$|^help/|^po/|^LICENSE$|^packaging/changelog$|/LICENSE$")

FILE_ANCHORS = (r"\$\{CMAKE_CURRENT_SOURCE_DIR\}|\$\{CMAKE_CURRENT_LIST_DIR\}"
                r"|\$\(dirname \"?\$(?:0|\{BASH_SOURCE\[0\]\})\"?\)")
ROOT_ANCHORS = r"\$\{PROJECT_SOURCE_DIR\}|\$\{CMAKE_SOURCE_DIR\}"
# An anchor and its climbs, or climbs that start a word: after a quote, a space,
# "=", "(" or the start of a line.
ANCHORED = re.compile(rf"(?P<anchor>{FILE_ANCHORS}|{ROOT_ANCHORS}|\$\(CURDIR\))(?P<climb>(?:/\.\.)+)(?![\w.])")
BARE = re.compile(r"(?:^|(?<=[\s\"'=(:<]))(?P<climb>(?:\.\./)+|\.\.(?=[\s\"')]|$))")


def check_file(root, name):
    try:
        with open(os.path.join(root, name), "rb") as file:
            data = file.read()
    except OSError:
        return []
    if b"\0" in data:
        return []
    text = data.decode("utf-8", errors="replace")
    depth = name.count("/")
    problems = []
    for number, line in enumerate(text.splitlines(), 1):
        for match in ANCHORED.finditer(line):
            anchor = match.group("anchor")
            steps = match.group("climb").count("..")
            if re.fullmatch(ROOT_ANCHORS, anchor) or (anchor == "$(CURDIR)" and name == "Makefile"):
                outside = steps > 0
            elif anchor == "$(CURDIR)":
                continue
            else:
                outside = steps > depth
            if outside:
                problems.append(f"{name}:{number}: {match.group(0)} climbs out of the checkout")
        for match in BARE.finditer(line):
            steps = match.group("climb").count("..")
            if steps > depth:
                problems.append(f"{name}:{number}: {match.group('climb')} climbs out of the checkout")
    return problems


def main():
    root = sys.argv[1]
    problems = []
    for name in sorted(tracked_files(root)):
        if not SKIPPED.search(name):
            problems += check_file(root, name)
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        print("Nothing the build or the tests read may lie outside the checkout; "
              "copy what is needed into the project.")
        return 1
    print("every path the build and the tests name stays in the checkout")
    return 0


if __name__ == "__main__":
    sys.exit(main())
