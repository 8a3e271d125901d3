#!/usr/bin/env python3
"""Minifies the inline script of the linked page PAGE in place with the
command given after it (terser): Emscripten's glue, the loader and the
page's own script lose their comments, white space and long local names.
  minify-script.py PAGE TERSER-COMMAND..."""
import subprocess
import sys

page_file, terser = sys.argv[1], sys.argv[2:]
with open(page_file, encoding="utf-8") as f:
    page = f.read()
start = page.index("<script>") + len("<script>")
end = page.rindex("</script>")
script = subprocess.run(terser + ["--compress", "--mangle", "--comments", "false"],
                        input=page[start:end], capture_output=True, text=True,
                        check=True).stdout.strip()
with open(page_file, "w", encoding="utf-8") as f:
    f.write(page[:start] + script + page[end:])
