#!/usr/bin/env bash
# Checks the packages as their users get them. Builds them twice, in two
# fresh clones of this repository's last commit (at different times, with
# different umasks, Linux before Windows in one and after it in the other),
# and requires the same bytes; then, on the packages of the first build:
# their contents, owners, modes and time stamps; lintian on the .deb;
# hardening-check on the Linux programs; the .exe's security flags; the .deb
# installed and both editions run from /usr/bin; the manual pages rendered;
# the Windows read-me's encoding and line ends, and the .exe under Wine.
#
# Needs root (dpkg -i) and the packages the README lists for the packages.
# Prints one "ok:" or "FAILED:" line per check and exits 1 if any failed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 TZ=UTC
unset SOURCE_DATE_EPOCH
failures=0

pass() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "FAILED: $*" >&2
  exit 1
}

((EUID == 0)) || die "run this as root: it installs the .deb with dpkg"
for tool in git cmake bsdtar dpkg-deb lintian hardening-check man iconv x86_64-w64-mingw32-objdump; do
  command -v "$tool" > /dev/null || die "$tool is not installed (see the README's prerequisites)"
done
if [[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]]; then
  echo "note: uncommitted changes are not checked; the clones hold the last commit" >&2
fi

# build_packages DIR UMASK WORKFLOW...: clones the repository into DIR and
# runs the package workflows there, in the order given.
build_packages() {
  local dir=$1 mask=$2 workflow
  shift 2
  git clone -q "$repo" "$dir"
  for workflow in "$@"; do
    (cd "$dir" && umask "$mask" && cmake --workflow --preset "$workflow") > "$dir.log" 2>&1 ||
      die "cmake --workflow --preset $workflow in a fresh clone: $(tail -n 20 "$dir.log")"
  done
}

first=$work/first
second=$work/a-second-build-elsewhere
build_packages "$first" 022 package-linux package-windows
sleep 2  # so that a time stamp taken from the clock would differ
build_packages "$second" 077 package-windows package-linux
packages=$first/build/packages
version=$(sed -n 's/^project(poroneko-points VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
deb=$packages/poroneko-points_${version}_amd64.deb
tarball=$packages/poroneko-points-$version-linux-x86_64.tar.gz
zip=$packages/poroneko-points-$version-windows-x86_64.zip

# Reproducibility: the same files with the same bytes.
names_first=$(cd "$packages" && ls)
names_second=$(cd "$second/build/packages" && ls)
if [[ $names_first == "$names_second" ]]; then
  pass "both builds wrote the same files: $(echo $names_first)"
else
  fail "the two builds wrote different files: [$names_first] and [$names_second]"
fi
for name in $names_first; do
  if cmp -s "$packages/$name" "$second/build/packages/$name"; then
    pass "$name is byte for byte the same in both builds"
  else
    fail "$name differs between two builds of the same commit"
  fi
done
if (cd "$packages" && sha256sum --quiet --strict -c SHA256SUMS) &&
  [[ $(cut -d' ' -f3 "$packages/SHA256SUMS" | sort) == $(cd "$packages" && ls | grep -vx SHA256SUMS) ]]; then
  pass "SHA256SUMS covers every package, with the right sums"
else
  fail "SHA256SUMS does not hold the right sums of every package"
fi

# Contents: "mode owner/group time name", sorted as stored.
stamp=$(date -u -d "@$(git -C "$first" log -1 --format=%ct)" '+%F %T')
listing() {  # tar listing on standard input
  tar --numeric-owner --full-time -tvf - | awk '{ $3 = ""; print }' | sed 's/  */ /g'
}
check_listing() {  # NAME ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then
    pass "$1 holds the expected files, owned by 0/0, modes 0755/0644, time $stamp"
  else
    fail "$1 holds other files, owners, modes or times:$(diff <(echo "$3") <(echo "$2") | sed 's/^/\n  /')"
  fi
}
expect() {  # lines "mode name" on standard input, names under the folder $1
  while read -r mode name; do
    echo "$mode 0/0 $stamp $1$name"
  done
}

top=poroneko-points-$version-linux-x86_64
check_listing "$(basename "$tarball")" "$(gzip -dc "$tarball" | listing)" "$(expect "$top/" <<END
drwxr-xr-x
drwxr-xr-x bin/
-rwxr-xr-x bin/poroneko-points
-rwxr-xr-x bin/poroneko-points-utf8
drwxr-xr-x share/
drwxr-xr-x share/doc/
drwxr-xr-x share/doc/poroneko-points/
-rw-r--r-- share/doc/poroneko-points/LICENSE
-rw-r--r-- share/doc/poroneko-points/README.md
drwxr-xr-x share/man/
drwxr-xr-x share/man/ja/
drwxr-xr-x share/man/ja/man1/
lrwxrwxrwx share/man/ja/man1/poroneko-points-utf8.1 -> poroneko-points.1
-rw-r--r-- share/man/ja/man1/poroneko-points.1
drwxr-xr-x share/man/man1/
lrwxrwxrwx share/man/man1/poroneko-points-utf8.1 -> poroneko-points.1
-rw-r--r-- share/man/man1/poroneko-points.1
END
)"
# dpkg-deb stores the symbolic links last.
check_listing "$(basename "$deb")" "$(dpkg-deb --fsys-tarfile "$deb" | listing)" "$(expect ./ <<END
drwxr-xr-x
drwxr-xr-x usr/
drwxr-xr-x usr/bin/
-rwxr-xr-x usr/bin/poroneko-points
-rwxr-xr-x usr/bin/poroneko-points-utf8
drwxr-xr-x usr/share/
drwxr-xr-x usr/share/doc/
drwxr-xr-x usr/share/doc/poroneko-points/
-rw-r--r-- usr/share/doc/poroneko-points/README.md
-rw-r--r-- usr/share/doc/poroneko-points/changelog.gz
-rw-r--r-- usr/share/doc/poroneko-points/copyright
drwxr-xr-x usr/share/man/
drwxr-xr-x usr/share/man/ja/
drwxr-xr-x usr/share/man/ja/man1/
-rw-r--r-- usr/share/man/ja/man1/poroneko-points.1.gz
drwxr-xr-x usr/share/man/man1/
-rw-r--r-- usr/share/man/man1/poroneko-points.1.gz
lrwxrwxrwx usr/share/man/ja/man1/poroneko-points-utf8.1.gz -> poroneko-points.1.gz
lrwxrwxrwx usr/share/man/man1/poroneko-points-utf8.1.gz -> poroneko-points.1.gz
END
)"
top=poroneko-points-$version-windows-x86_64
check_listing "$(basename "$zip")" "$(bsdtar -cf - --format ustar "@$zip" | listing)" "$(expect "$top/" <<END
drwxr-xr-x
-rw-r--r-- LICENSE.txt
-rw-r--r-- README.md
-rwxr-xr-x poroneko-points.exe
-rw-r--r-- はじめにお読みください.txt
END
)"

# Files compressed without a name or time stamp (gzip -n).
unpacked=$work/deb
dpkg-deb -x "$deb" "$unpacked"
for compressed in "$tarball" "$unpacked"/usr/share/doc/poroneko-points/changelog.gz \
  "$unpacked"/usr/share/man/man1/poroneko-points.1.gz \
  "$unpacked"/usr/share/man/ja/man1/poroneko-points.1.gz; do
  # Bytes 4 to 8: flags (FNAME is 0x08) and the time stamp.
  if [[ $(od -An -tx1 -j3 -N5 "$compressed" | tr -d ' ') == 0000000000 ]]; then
    pass "$(basename "$compressed") records no name and no time"
  else
    fail "$(basename "$compressed") records a file name or a time stamp"
  fi
done

# lintian: no error and no warning.
lintian_report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
if grep -q '^[EW]:' <<< "$lintian_report"; then
  fail "lintian finds errors or warnings in the .deb:"$'\n'"$lintian_report"
else
  pass "lintian finds no error and no warning in the .deb"
fi

# hardening-check, with fortify's "only unprotected functions found" and
# stack clash "unknown" accepted; the control-flow marking is not asked for.
check_hardening() {  # PROGRAM
  local report
  report=$(hardening-check "$1" || true)
  local wanted=(
    'Position Independent Executable: yes'
    'Stack protected: yes'
    'Fortify Source functions: (yes|no, only unprotected functions found)'
    'Read-only relocations: yes'
    'Immediate binding: yes'
    'Stack clash protection: (yes|unknown)')
  local line missing=()
  for line in "${wanted[@]}"; do
    grep -Eq "^ $line" <<< "$report" || missing+=("${line%%:*}")
  done
  if ((${#missing[@]})); then
    fail "hardening-check $1 lacks: $(IFS=,; echo "${missing[*]}")"$'\n'"$report"
  else
    pass "hardening-check $1"
  fi
}
for program in "$first"/build/release/poroneko-points{,-utf8} \
  "$unpacked"/usr/bin/poroneko-points{,-utf8}; do
  check_hardening "$program"
done

# The .exe: address space layout randomisation and no executable data.
unzipped=$work/zip
mkdir "$unzipped"
bsdtar -xf "$zip" -C "$unzipped"
windows=$unzipped/$top
flags=$(x86_64-w64-mingw32-objdump -p "$windows/poroneko-points.exe")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  if grep -qw "$flag" <<< "$flags"; then
    pass "poroneko-points.exe is marked $flag"
  else
    fail "poroneko-points.exe is not marked $flag (objdump -p)"
  fi
done

# Both editions installed from the .deb, on one transcript each.
transcript=$repo/tests/transcripts/one_cycle.txt
website=$(sed -n 's/^PORONEKO_WEBSITE_URL:STRING=//p' "$first/build/release/CMakeCache.txt")
answers=$(sed -n 's/^input: //p' "$transcript" | head -n 1)
screen=$(sed '1,/^output:$/d' "$transcript")
screen=${screen//"{website}"/"$website"}
printf '%s' "$screen" > "$work/screen.utf8"
iconv -f UTF-8 -t CP932 "$work/screen.utf8" > "$work/screen.cp932"
check_screen() {  # WHAT SCREEN-FILE EXPECTED-FILE
  if cmp -s "$2" "$3"; then
    pass "$1 shows the screen of $(basename "$transcript")"
  else
    fail "$1 shows another screen than $(basename "$transcript"):"$'\n'"$(diff <(iconv -f "${4:-UTF-8}" -t UTF-8 "$3") <(iconv -f "${4:-UTF-8}" -t UTF-8 "$2" 2>&1) || true)"
  fi
}
dpkg -i "$deb" > /dev/null
trap 'status=$?; rm -rf "$work"
  dpkg --purge poroneko-points > /dev/null ||
    { echo "FAILED: could not remove the package poroneko-points again" >&2; status=1; }
  exit $status' EXIT
printf '%b' "$answers" | /usr/bin/poroneko-points > "$work/cp932" || fail "/usr/bin/poroneko-points exits with status $?"
check_screen "/usr/bin/poroneko-points (CP932)" "$work/cp932" "$work/screen.cp932" CP932
printf '%b' "$answers" | /usr/bin/poroneko-points-utf8 > "$work/utf8" || fail "/usr/bin/poroneko-points-utf8 exits with status $?"
check_screen "/usr/bin/poroneko-points-utf8 (UTF-8)" "$work/utf8" "$work/screen.utf8"

# The manual pages: found by name, clean, with the web address as it is.
for page in poroneko-points poroneko-points-utf8; do
  if [[ $(man -w "$page") == /usr/share/man/man1/* ]]; then
    pass "man finds $page(1)"
  else
    fail "man does not find $page(1) in /usr/share/man/man1"
  fi
done
render() { MANWIDTH=80 man -l "$1" 2> /dev/null; }
english=/usr/share/man/man1/poroneko-points.1.gz
warnings=$(man --warnings -l "$english" 2>&1 > /dev/null)
if [[ -z $warnings ]]; then
  pass "man --warnings is clean on $english"
else
  fail "man --warnings finds faults in $english:"$'\n'"$warnings"
fi
for page in "$english" /usr/share/man/ja/man1/poroneko-points.1.gz \
  /usr/share/man/man1/poroneko-points-utf8.1.gz /usr/share/man/ja/man1/poroneko-points-utf8.1.gz; do
  text=$(render "$page")
  if grep -qF -- "$website" <<< "$text" && grep -qF poroneko-points-utf8 <<< "$text"; then
    pass "$page renders, with the web address exactly"
  else
    fail "$page does not render, or lacks the web address $website"
  fi
done

# cmake --install gives the same tree as the .tar.gz, manual pages included.
prefix=$work/prefix
cmake --install "$first/build/release" --prefix "$prefix" > /dev/null
if [[ -f $prefix/share/man/man1/poroneko-points.1 && -L $prefix/share/man/man1/poroneko-points-utf8.1 &&
  -f $prefix/share/man/ja/man1/poroneko-points.1 && -x $prefix/bin/poroneko-points-utf8 ]]; then
  pass "cmake --install installs both programs and the manual pages"
else
  fail "cmake --install leaves out programs or manual pages: $(cd "$prefix" && find . | sort)"
fi

# The Windows texts: LICENSE.txt and the read-me with CR LF line ends, the
# read-me in CP932 with its sections and the web address.
only_crlf() {  # FILE: every line ends in CR LF, the last one too
  local lines crs crlfs
  lines=$(tr -cd '\n' < "$1" | wc -c)
  crs=$(tr -cd '\r' < "$1" | wc -c)
  crlfs=$(grep -c $'\r$' "$1" || true)
  ((lines > 0 && lines == crs && crs == crlfs)) &&
    [[ $(tail -c 2 "$1" | od -An -tx1 | tr -d ' ') == 0d0a ]]
}
readme=$windows/はじめにお読みください.txt
for text in "$windows/LICENSE.txt" "$readme"; do
  if only_crlf "$text"; then
    pass "$(basename "$text") ends every line with CR LF"
  else
    fail "$(basename "$text") has a line end other than CR LF"
  fi
done
if decoded=$(iconv -f CP932 -t UTF-8 "$readme"); then
  missing=()
  for heading in 概要 動作環境 使い方 終了のしかた アンインストール ライセンス "$website"; do
    grep -qF -- "$heading" <<< "$decoded" || missing+=("$heading")
  done
  if ((${#missing[@]})); then
    fail "$(basename "$readme") lacks: ${missing[*]}"
  else
    pass "$(basename "$readme") is CP932 with every section and the web address"
  fi
else
  fail "$(basename "$readme") is not valid CP932"
fi

# The .exe from the .zip under Wine: the CP932 screen with CR LF line ends
# (the last line, the quit prompt, has none).
if command -v wine > /dev/null; then
  export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEPREFIX=$work/wineprefix
  wine wineboot --init 2> /dev/null
  printf '%b' "$answers" | wine "$windows/poroneko-points.exe" > "$work/windows" 2> /dev/null
  sed -e 's/$/\r/' -e '$s/\r$//' "$work/screen.cp932" > "$work/screen.windows"
  check_screen "poroneko-points.exe from the .zip under Wine" "$work/windows" "$work/screen.windows" CP932
else
  echo "skipped: the .exe under Wine (wine is not installed)"
fi

# Where the time stamps come from: SOURCE_DATE_EPOCH where it is set, the
# version's date in a tree without Git. (Both runs overwrite the first
# build's packages, so they come last.)
check_stamp() {  # WHAT EXPECTED-TIME
  local times
  times=$(gzip -dc "$tarball" | tar --full-time -tvf - | awk '{ print $4, $5 }' | sort -u)
  if [[ $times == "$2" ]]; then
    pass "the packages' time stamps come from $1"
  else
    fail "the packages' time stamps are [$times], not $2 from $1"
  fi
}
(cd "$first" && SOURCE_DATE_EPOCH=1234567890 cpack --preset linux > /dev/null)
check_stamp SOURCE_DATE_EPOCH "2009-02-13 23:31:30"
mv "$first/.git" "$first/.git-away"
(cd "$first" && cpack --preset linux > /dev/null)
mv "$first/.git-away" "$first/.git"
check_stamp "the version without Git" "2007-12-21 00:00:00"

if ((failures)); then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "all package checks passed"
