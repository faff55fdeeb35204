#!/usr/bin/python3
"""The manual's table of editor controls names, for each number on the annotated picture, the
parameter that the numbered control really edits, as the module names it to hosts.
    check_editor_table.py ROOT LAYOUT.txt   (LAYOUT.txt: what grz_editor_layout prints)"""

import os
import re
import sys

root, layout_path = sys.argv[1:3]
sys.path.insert(0, os.path.join(root, "docs", "tools"))
from annotate_editor import CALLOUTS, read_layout  # noqa: E402  (the picture's own numbering)

names = {tag: name for tag, (_, name) in read_layout(layout_path).items()}

rows = {}
with open(os.path.join(root, "docs", "manual.md"), encoding="utf-8") as f:
    section = ""
    for line in f:
        if line.startswith("## "):
            section = line[3:].strip()
        m = re.match(r"^\| (\d+) \| ([^|]*) \| ([^|]*) \|", line)
        if section == "The editor" and m:
            rows[int(m.group(1))] = m.group(3).strip()

problems = []
for tag, (number, _, _) in CALLOUTS.items():
    expected = f"`{names[tag]}`" if names[tag] != "-" else "none"
    if rows.get(number) != expected:
        problems.append(f"control {number} (tag {tag}): the manual says {rows.get(number)!r}, the module {expected!r}")
if sorted(rows) != sorted(number for number, _, _ in CALLOUTS.values()):
    problems.append(f"the manual numbers {sorted(rows)}, the picture {sorted(n for n, _, _ in CALLOUTS.values())}")
for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
