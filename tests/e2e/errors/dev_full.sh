#!/usr/bin/env bash
# Output that cannot be written (standard output on /dev/full) ends the run
# with status 1 and one "Error: " line on standard error, both for a short
# output written at the end and for a long one written while running.
set -u
[[ -w /dev/full ]] || { echo "no /dev/full here; nothing to check"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # label, program file
  "$KESTO" < "$2" > /dev/full 2> "$work/err"
  local status=$?
  [[ $status == 1 ]] || { echo "$1: exit status $status, expected 1"; failed=1; }
  if [[ $(head -c 7 "$work/err") != "Error: " || $(wc -l < "$work/err") != 1 ]]; then
    echo "$1: standard error is not one 'Error: ' line:"; head -c 300 "$work/err"; failed=1
  fi
}

printf '72!$\n' > "$work/short"
check "one character" "$work/short"
{ yes '72!' | head -n 100000 | tr -d '\n'; printf '$\n'; } > "$work/long"
check "100000 characters" "$work/long"
exit $failed
