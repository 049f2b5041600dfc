#!/usr/bin/env bash
# A program that writes without end to a pipe whose reader has gone away
# stops, and no "Error" text appears on standard error.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# [72!*!]*! prints "H" over and over.
{ timeout 60 "$KESTO" <<< '[72!*!]*!$' 2> "$work/err"; echo $? > "$work/status"; } | true
status=$(cat "$work/status")
[[ $status != 124 ]] || { echo "kesto still ran 60 seconds after its standard output was closed"; exit 1; }
if [[ -s $work/err ]]; then
  echo "unexpected standard error (exit status $status):"; head -c 300 "$work/err"; exit 1
fi
exit 0
