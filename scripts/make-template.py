#!/usr/bin/env python3
"""Writes the catalogs' template: every text the sources mark, by xgettext, each
with its English from po/en.po as a note, so that a translator who reads no
Chinese can work from it.

Usage: make-template.py SOURCE_DIR OUTPUT
"""
import os
import re
import subprocess
import sys
import tempfile

# The names that mark a text (platform/Translate.h, platform/UserMessage.h).
KEYWORDS = ["Translate", "TranslateIn:1c,2", "UserText", "UserMessage:1", "TranslateUsage", "UsageText"]
SKIPPED = ("tests/", "fuzz/", "bench/")
HEADER_PLACEHOLDER = """# SOME DESCRIPTIVE TITLE.
# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER
# This file is distributed under the same license as the quorvel package.
# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.
#"""
HEADER = """# The template of Quorvel's catalogs: its texts are Simplified Chinese, each with
# its English (po/en.po) as a note. Written by scripts/make-template.py; start a
# new language with msginit (CONTRIBUTING.md, "User texts and their catalogs").
#"""


def sources(source_dir):
    listed = subprocess.run(
        ["git", "-C", source_dir, "ls-files", "--cached", "--others", "--exclude-standard",
         "*.cpp", "*.h"], check=True, capture_output=True, text=True).stdout.split()
    return sorted(name for name in listed if not name.startswith(SKIPPED))


def po_string(lines):
    """The text of a PO string and its continuation lines."""
    text = ""
    for line in lines:
        body = line[line.index('"') + 1:line.rindex('"')]
        text += re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                       body)
    return text


def entries_of_block(block):
    """The msgctxt, msgid and msgstr lines of one entry; empty for no entry."""
    entry = {}
    field = None
    for line in block.split("\n"):
        keyword = line.split(" ", 1)[0]
        if keyword in ("msgctxt", "msgid", "msgstr"):
            field = keyword
            entry[field] = [line]
        elif line.startswith('"') and field:
            entry[field].append(line)
    return entry if "msgid" in entry else {}


def entries(path):
    """The entries of a PO file, which blank lines separate."""
    with open(path, encoding="utf-8") as catalog:
        blocks = catalog.read().split("\n\n")
    return [entry for entry in map(entries_of_block, blocks) if entry]


def english_of(en_po):
    english = {}
    for entry in entries(en_po):
        key = (po_string(entry["msgctxt"]) if "msgctxt" in entry else None,
               po_string(entry["msgid"]))
        english[key] = po_string(entry.get("msgstr", ['""']))
    return english


def with_english_notes(template, english):
    """Each entry of the template with its English as '#. English: ...' lines."""
    blocks = template.split("\n\n")
    for number, block in enumerate(blocks):
        lines = block.split("\n")
        entry = entries_of_block(block)
        if not entry or not po_string(entry["msgid"]):
            continue
        context = po_string(entry["msgctxt"]) if "msgctxt" in entry else None
        text = english.get((context, po_string(entry["msgid"])))
        if not text:
            continue
        notes = ["#. English: " + line for line in text.split("\n") if line]
        # Below the sources' own notes, above the locations, flags and texts.
        at = next(i for i, line in enumerate(lines) if not line.startswith(("# ", "#.")))
        blocks[number] = "\n".join(lines[:at] + notes + lines[at:])
    return "\n\n".join(blocks)


def main():
    source_dir, output = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        listed = os.path.join(work, "sources")
        with open(listed, "w", encoding="utf-8") as names:
            names.write("\n".join(sources(source_dir)) + "\n")
        raw = os.path.join(work, "quorvel.pot")
        made = subprocess.run(
            ["xgettext", "--from-code=UTF-8", "--language=C++", "--add-comments=TRANSLATORS:",
             "--add-location=file", "--package-name=quorvel", "--package-version=1.2.0.0",
             "--msgid-bugs-address=", "--keyword"]  # no default keywords
            + ["--keyword=" + keyword for keyword in KEYWORDS]
            + ["--directory=" + source_dir, "--files-from=" + listed, "--output=" + raw],
            check=False, capture_output=True, text=True)
        # Its warning about the missing bug address is noise; anything else is shown.
        if made.returncode != 0:
            sys.exit(made.stderr)
        with open(raw, encoding="utf-8") as template:
            text = template.read()
    text = with_english_notes(text, english_of(os.path.join(source_dir, "po", "en.po")))
    # The header's own words in place of xgettext's placeholders.
    text = text.replace(HEADER_PLACEHOLDER, HEADER, 1)
    with open(output, "w", encoding="utf-8") as result:
        result.write(text)


if __name__ == "__main__":
    main()
