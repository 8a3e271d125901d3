#!/bin/sh
# check_static.sh [--fixed-addresses] PROGRAM [EMULATOR ARG...]
# Checks a static PROGRAM as it would run on another Linux with nothing
# installed. Its ELF headers: no interpreter and no library, a position-
# independent executable (or, with --fixed-addresses, where the C library
# has no static PIE, a plain one), read-only relocations, immediate binding
# and a stack that is not executable. Then its run with no environment
# (env -i) in an empty root, a chroot where this machine runs it itself
# (which needs root; else that part is skipped, status 77), or qemu-user's
# -L on an empty folder: it must give the screen and exit status it gives here.
set -u
fixed_addresses=false
if [ "$1" = --fixed-addresses ]; then
  fixed_addresses=true
  shift
fi
program=$1
shift
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $program $*"
  failed=1
}

headers=$(readelf -hldW "$program") || exit 1
if echo "$headers" | grep -Eq 'INTERP|\(NEEDED\)'; then
  fail "asks for a dynamic loader or a library"
fi
if $fixed_addresses; then
  echo "$headers" | grep -q 'Type: *EXEC' || fail "is not a plain static executable"
else
  echo "$headers" | grep -q 'Type: *DYN' && echo "$headers" | grep -q 'Flags:.* PIE' ||
    fail "is not a position-independent executable"
  echo "$headers" | grep -q '(FLAGS) *BIND_NOW' || fail "does not bind immediately"
fi
echo "$headers" | grep -q GNU_RELRO || fail "has no read-only relocations (GNU_RELRO)"
echo "$headers" | grep -Eq 'GNU_STACK( +[^ ]+){5} +RW ' || fail "has an executable stack"

answers='3\n500\n1\n'
mkdir "$work/root"
printf "$answers" | env -i "$@" "$program" > "$work/here"
here_status=$?
if [ $# -gt 0 ]; then
  # The emulator by its full path (env -i leaves no PATH), the empty folder
  # last, in place of the target's libraries.
  emulator=$(command -v "$1") || exit 1
  shift
  printf "$answers" | env -i "$emulator" "$@" -L "$work/root" "$program" > "$work/there"
  there_status=$?
  how="through qemu-user with -L on an empty folder"
elif [ "$(id -u)" = 0 ]; then
  cp "$program" "$work/root/poroneko-points" || exit 1
  printf "$answers" | env -i "$(command -v chroot)" "$work/root" /poroneko-points > "$work/there"
  there_status=$?
  how="in an empty chroot"
else
  [ $failed = 0 ] || exit 1
  echo "skipped: the run in an empty chroot needs root"
  exit 77
fi
if [ ! -s "$work/here" ] || [ "$here_status" != 0 ]; then
  fail "with no environment shows nothing or exits with status $here_status"
elif [ "$there_status" != "$here_status" ] || ! cmp -s "$work/here" "$work/there"; then
  fail "$how exits with status $there_status and shows $(wc -c < "$work/there") bytes," \
    "not $here_status and the $(wc -c < "$work/here") bytes it shows here"
fi
[ $failed = 0 ] || exit 1
echo "ok: $program is static, hardened, and $how with no environment shows its screen"
