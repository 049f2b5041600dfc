#!/usr/bin/env bash
# The element trace writes the text of a procedure nested a million levels
# deep in full.
set -u
depth=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c "$depth" /dev/zero | tr '\0' '[' > "$work/open"
head -c "$depth" /dev/zero | tr '\0' ']' > "$work/close"
{ cat "$work/open" "$work/close"; printf '@$\n'; } > "$work/program"
{
  printf 'Next element to execute: '
  cat "$work/open" "$work/close"
  printf '\nNext element to execute: @\n'
} > "$work/expected"
"$KESTO" -e < "$work/program" > "$work/out" 2> "$work/err"
status=$?
[[ $status == 0 ]] || { echo "exit status $status, expected 0"; head -c 300 "$work/err"; exit 1; }
[[ -s $work/err ]] && { echo "unexpected standard error:"; head -c 300 "$work/err"; exit 1; }
cmp "$work/out" "$work/expected" || { echo "element trace differs"; exit 1; }
exit 0
