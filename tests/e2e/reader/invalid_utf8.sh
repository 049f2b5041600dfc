#!/usr/bin/env bash
# A line that is not valid UTF-8 ends the run when it is read: status 1, one
# line "Error: Couldn't convert string: " plus a description on standard
# error, and whatever the program wrote before stays on standard output.
# Lines that the program never asks for are never converted.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
prefix="Error: Couldn't convert string: "
# Copies its input to its output, character by character, until end of input.
cat_program='>!<<@<!<@<@<@\>&>[<0>*!0<!*\>[][@!@>*!]1/2<!!]*!$'

check() {  # label, expected output (printf format), program text, input after it (printf format)
  local label=$1 status err
  { printf '%s' "$3"; printf "$4"; } | "$KESTO" > "$work/out" 2> "$work/err"
  status=$?
  [[ $status == 1 ]] || { echo "$label: exit status $status, expected 1"; failed=1; }
  printf "$2" > "$work/expected"
  cmp -s "$work/out" "$work/expected" || {
    echo "$label: standard output differs:"; od -c "$work/out" | head -5; failed=1; }
  err=$(cat "$work/err")
  if [[ $err != "$prefix"?* || $(wc -l < "$work/err") != 1 ]]; then
    echo "$label: standard error is not one line starting with '$prefix' and a description:"
    od -c "$work/err" | head -5; failed=1
  fi
}

check "program line, bad byte before the dollar" '' '72!' '\303(\n$\n'
check "bad byte after the dollar on its line" '' '72!$' '\200\n'
check "lone continuation byte in input" 'ok\n' "$cat_program" '\nok\n\200\n'
check "truncated sequence at the end of an input line" 'ok\n' "$cat_program" '\nok\n\342\202\n'
check "truncated sequence at the end of the input" 'ok\n' "$cat_program" '\nok\n\342\202'
check "overlong encoding of a slash" 'ok\n' "$cat_program" '\nok\n\300\257\n'
check "encoded surrogate" 'ok\n' "$cat_program" '\nok\n\355\240\200\n'
check "code point above U+10FFFF" 'ok\n' "$cat_program" '\nok\n\364\220\200\200\n'
check "output before the bad line is kept" 'H' '72!@!<@<!!$' '\n\303\n'
exit $failed
