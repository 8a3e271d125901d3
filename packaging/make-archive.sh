#!/bin/sh
# Writes the package of the build BUILD-DIR into OUTPUT-DIR: what the build
# installs, in one folder named by the build's package-name file, as a
# .tar.gz (Linux) or a .zip (Windows). The archive is reproducible: entries
# sorted by name, owned by 0/0, modes 0755 (folders and programs) or 0644,
# every time stamp SOURCE_DATE_EPOCH, or else the date of the changelog's
# latest entry, and the gzip stream without a name or time.
#   packaging/make-archive.sh BUILD-DIR OUTPUT-DIR
set -eu
build=$1 output=$2
source=$(dirname "$0")/..
name=$(cat "$build/package-name")
changelog_date=$(sed -n '/^ -- /{s/.*>  //p;q}' "$source/debian/changelog")
epoch=${SOURCE_DATE_EPOCH:-$(date -d "$changelog_date" +%s)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $name in
*-windows-*) strip= ;;  # the linker strips the .exe without a time stamp
*) strip=--strip ;;
esac
cmake --install "$build" --prefix "$work/$name" $strip > /dev/null
tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  --mode=u=rwX,go=rX -C "$work" -cf "$work/$name.tar" "$name"
mkdir -p "$output"
case $name in
*-windows-*)
  # Zip entries carry local time; the read-me's name is UTF-8.
  TZ=UTC0 LC_ALL=C.UTF-8 bsdtar -cf "$output/$name.zip" --format zip \
    --options zip:hdrcharset=UTF-8 "@$work/$name.tar"
  ;;
*) gzip -9n < "$work/$name.tar" > "$output/$name.tar.gz" ;;
esac
