#!/usr/bin/python3
"""Checks the links of a Markdown or HTML file: every relative link and picture names a file
that exists (relative to the file), every in-page anchor names one of its headings (Markdown)
or elements (HTML).
    manual_links.py MANUAL.md|MANUAL.html            report broken links; exit 1 if there are any
    manual_links.py --images MANUAL.md|MANUAL.html   print the pictures it shows, one path a line
Links to web addresses are not followed."""

import html.parser
import os
import re
import sys

LINK = re.compile(r"(!?)\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*$")
FENCE = re.compile(r"^\s*```")


def prose_lines(text):
    """The lines outside fenced code blocks."""
    inside = False
    for line in text.splitlines():
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield line


def anchor(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens."""
    kept = "".join(ch for ch in heading.lower() if ch.isalnum() or ch in " -_")
    return kept.replace(" ", "-")


def links(text):
    """(is_picture, target) for every link, in order."""
    for line in prose_lines(text):
        for bang, target in LINK.findall(line):
            yield bang == "!", target


class HtmlLinks(html.parser.HTMLParser):
    """The links, pictures and element ids of an HTML page."""

    def __init__(self, text):
        super().__init__()
        self.found, self.ids = [], set()
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and a.get("href"):
            self.found.append((False, a["href"]))
        if tag == "img" and a.get("src"):
            self.found.append((True, a["src"]))


def read(path):
    """(links as (is_picture, target), anchors) of a Markdown or HTML file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".html"):
        page = HtmlLinks(text)
        return page.found, page.ids
    return list(links(text)), {anchor(m.group(1)) for m in map(HEADING.match, prose_lines(text)) if m}


def broken(path):
    base = os.path.dirname(os.path.abspath(path))
    found, anchors = read(path)
    problems = []
    for _, target in found:
        if re.match(r"^[a-z][a-z0-9+.-]*:", target):
            continue  # a web address or mail link
        file_part, _, fragment = target.partition("#")
        if file_part:
            if not os.path.exists(os.path.join(base, file_part)):
                problems.append(f"{target}: no such file")
        elif fragment not in anchors:
            problems.append(f"{target}: no such heading")
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "--images":
        for picture, target in read(argv[2])[0]:
            if picture:
                print(target)
        return 0
    if len(argv) != 2:
        sys.exit(__doc__)
    problems = broken(argv[1])
    for problem in problems:
        print(f"{argv[1]}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
