#!/bin/sh
# Writes OUTPUT, a copy of the UTF-8 source INPUT with every non-ASCII
# character in ENCODING and spelled as octal escapes, so that every compiler
# takes the bytes as they stand. A CP932 lead byte takes the next byte with
# it, which may look like ASCII (a "\" among them), so that byte goes as an
# escape too. Every non-ASCII character of INPUT must stand in a literal.
#   encode-texts.sh ENCODING INPUT OUTPUT
set -eu
iconv -f UTF-8 -t "$1" "$2" > "$3.bytes"
perl -pe 's/([\x81-\x9f\xe0-\xfc][\x40-\xfc]|[\x80-\xff])/
  join "", map { sprintf "\\%03o", ord } split \/\/, $1/ge' "$3.bytes" > "$3"
rm "$3.bytes"
