#!/usr/bin/env python3
"""self_contained_test.py CHECK WORK: plants paths in small trees under WORK and
runs CHECK (scripts/check-self-contained.py) on each: a path that climbs out of
the tree must fail and be named, one that stays inside must pass."""
import sys

from planted_trees import fresh_tree, plant, verdict_fails

# (row, file, line, whether it climbs out). The lines spell "../" as {up}, so
# the check run over this project does not see them here.
CASES = [
    ("team folder beside the clone", "Makefile", "SCHEMAS := {up}shared/schemas", True),
    ("root anchor in CMake", "packaging/windows/CMakeLists.txt",
     "add_test(NAME t COMMAND check ${PROJECT_SOURCE_DIR}/{up}shared/schemas)", True),
    ("file anchor climbing past the root", "tests/windows/CMakeLists.txt",
     "set(schemas ${CMAKE_CURRENT_SOURCE_DIR}/{up}{up}{up}shared)", True),
    ("script's own folder past the root", "scripts/run.sh", 'source "$(dirname "$0")/{up}{up}env.sh"', True),
    ("Makefile's own folder", "Makefile", "X := $(CURDIR)/{up}shared", True),
    ("bare relative past the root", "tests/run.sh", "cp {up}{up}shared/a.json .", True),
    ("file anchor inside", "tests/windows/CMakeLists.txt", "set(s ${CMAKE_CURRENT_SOURCE_DIR}/{up}{up}packaging)", False),
    ("script's own folder inside", "scripts/run.sh", 'source "$(dirname "$0")/{up}cmake/env.sh"', False),
    ("bare relative inside", "tests/windows/run.sh", "cp {up}schemas/a.json .", False),
    ("a document may say where things came from", "README.md", "copied from {up}shared/schemas", False),
    ("the build folder is not the checkout", "tests/CMakeLists.txt", "set(x ${CMAKE_BINARY_DIR}/{up}y)", False),
]


def main():
    check, work = sys.argv[1:]
    failures = 0
    for row, name, line, outside in CASES:
        tree = fresh_tree(work)
        plant(tree, name, f"# {row}\n{line.replace('{up}', '../')}\n")
        failures += verdict_fails(check, tree, row, outside, f"{name}:2:")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
