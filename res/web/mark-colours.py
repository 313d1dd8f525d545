#!/usr/bin/env python3
"""Writes the compare marks' row colours, read from the table the desktop's tree paints with
(ui/core/mark_colours.h), as CSS custom properties: --mark-differs, --mark-only-here, ...

Usage: mark-colours.py mark_colours.h OUTPUT.css"""

import re
import sys

ROW = re.compile(r"\{\s*\.mark\s*=\s*Mark::(\w+)\s*,\s*\.red\s*=\s*(\d+)\s*,\s*\.green\s*=\s*(\d+)"
                 r"\s*,\s*\.blue\s*=\s*(\d+)\s*\}")


def main():
    header, output = sys.argv[1], sys.argv[2]
    rows = ROW.findall(open(header, encoding="utf-8").read())
    if not rows:
        sys.exit(f"{header}: no mark colours found")
    lines = ["/* Written at build time from ui/core/mark_colours.h; change the colours there. */",
             ":root {"]
    for mark, red, green, blue in rows:
        # onlyHere is the mark the page names "only here": --mark-only-here.
        name = re.sub(r"[A-Z]", lambda m: "-" + m.group().lower(), mark)
        lines.append(f"  --mark-{name}: rgb({red}, {green}, {blue});")
    lines.append("}")
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
