#!/usr/bin/env python3
"""Writes the page's shell OUTPUT from SHELL: the minified style in the file
STYLE in place of @STYLE@, the icon ICON as a data: address in place of
@FAVICON@ and TITLE in place of @TITLE@, with every HTML comment but the
licence notice left out.
  build-shell.py SHELL STYLE ICON TITLE OUTPUT"""
import re
import sys

shell_file, style_file, icon_file, title, output = sys.argv[1:]


def read(name):
    with open(name, encoding="utf-8") as f:
        return f.read()


def without_comments(text, keep=None):
    """TEXT without its HTML comments (and the line end after each), but
    those that hold KEEP."""
    return re.sub(r"<!--.*?-->\n?",
                  lambda m: m[0] if keep and keep in m[0] else "", text, flags=re.S)


svg = re.sub(r"\s+", " ", without_comments(read(icon_file))).replace("> <", "><").strip()
# In a double-quoted attribute, as an address: single quotes inside, and the
# characters an address may not hold escaped.
svg = svg.replace('"', "'")
for character, escape in (("%", "%25"), ("#", "%23"), ("<", "%3C"), (">", "%3E")):
    svg = svg.replace(character, escape)

shell = without_comments(read(shell_file), keep="MIT License")
shell = shell.replace("@STYLE@", read(style_file).strip())
shell = shell.replace("@FAVICON@", "data:image/svg+xml," + svg).replace("@TITLE@", title)
with open(output, "w", encoding="utf-8") as f:
    f.write(shell)
