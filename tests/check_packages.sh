#!/usr/bin/env bash
# Installs and runs the packages in build/packages: the .deb with dpkg (needs
# root), the .tar.gz unpacked, and the Windows .zip unpacked and run under
# Wine. Each must hold the README and a program that shows the same screen
# as the one built in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=build/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '3 500 1\n' > "$work/answers"
build/release/poroneko-points < "$work/answers" > "$work/expected"

check_screen() {  # NAME SCREEN-FILE EXPECTED-FILE
  if cmp -s "$2" "$3"; then echo "ok: $1"; else echo "FAILED: $1 shows another screen" >&2; exit 1; fi
}

deb=$(ls "$packages"/poroneko-points_*_amd64.deb)
dpkg -i "$deb" > /dev/null
/usr/bin/poroneko-points < "$work/answers" > "$work/deb_screen"
test -f /usr/share/doc/poroneko-points/README.md
dpkg -r poroneko-points > /dev/null
check_screen "$deb installed with dpkg" "$work/deb_screen" "$work/expected"

tarball=$(ls "$packages"/poroneko-points-*-Linux.tar.gz)
(cd "$work" && cmake -E tar xf "$OLDPWD/$tarball")
root="$work/$(basename "$tarball" .tar.gz)"
test -f "$root/share/doc/poroneko-points/README.md"
"$root/bin/poroneko-points" < "$work/answers" > "$work/tgz_screen"
check_screen "$tarball" "$work/tgz_screen" "$work/expected"

zip=$(ls "$packages"/poroneko-points-*-windows-x86_64.zip)
(cd "$work" && cmake -E tar xf "$OLDPWD/$zip")
root="$work/$(basename "$zip" .zip)"
test -f "$root/share/doc/poroneko-points/README.md"
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEPREFIX="$work/wineprefix"
wine wineboot --init 2> /dev/null
wine "$root/bin/poroneko-points.exe" < "$work/answers" > "$work/zip_screen"
# The same screen with CR LF line ends; its last line, the quit prompt, has none.
sed -e 's/$/\r/' -e '$s/\r$//' "$work/expected" > "$work/expected_crlf"
check_screen "$zip run under Wine" "$work/zip_screen" "$work/expected_crlf"
