#!/usr/bin/env python3
"""The English help shows what the program prints in English: Chinese appears
only in the result names' suffixes and where an element says it is Chinese
(lang="zh-..."): the window's Chinese captions beside the English ones, the
languages' own names, the trace log's Chinese entries and what LANG=C prints.

Usage: check_english_samples.py PAGE...
"""
import re
import sys

MARKED = re.compile(r'<(code|span)\b[^>]*\blang="zh-[A-Z]+"[^>]*>.*?</\1>', re.S)
SUFFIX = re.compile(r"_加密|_解密")
CHINESE = re.compile(r"[\u3400-\u9fff]+")


def main():
    failed = False
    for page in sys.argv[1:]:
        with open(page, encoding="utf-8") as html:
            text = SUFFIX.sub("", MARKED.sub("", html.read()))
        for line in text.split("\n"):
            for found in CHINESE.findall(line):
                print(f"{page}: unmarked Chinese {found!r} in: {line.strip()[:120]}")
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
