#!/usr/bin/env bash
# The short stack trace of a run that nests the aux stack a thousand levels
# deep by a loop: two lines per executed element, and the nested stack's text
# in full just before it is dropped.
set -u
# The same loop as stack/deep_runtime_nesting.sh with 1000 rounds: 16 elements
# of setup, 36 per round, 4 to go on after each but the last, 6 to stop.
program='!<<@<@>&&>1000>>[<<&>1>>*!<@<\<!*>0>>0>*!<\@<>[<@<@<@][@>*!]<\<!!]*!$'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$KESTO" -s <<< "$program" > "$work/out" 2> "$work/err"
status=$?
[[ $status == 0 ]] || { echo "exit status $status, expected 0"; head -c 300 "$work/err"; exit 1; }
[[ -s $work/err ]] && { echo "unexpected standard error:"; head -c 300 "$work/err"; exit 1; }
lines=$(wc -l < "$work/out")
expected_lines=$(( 2 * (16 + 1000 * 36 + 999 * 4 + 6) ))
[[ $lines == "$expected_lines" ]] || { echo "$lines trace lines, expected $expected_lines"; exit 1; }
nest=$(head -c 1001 /dev/zero | tr '\0' '{')$(head -c 1001 /dev/zero | tr '\0' '}')
[[ $(tail -n 2 "$work/out" | head -n 1) == "Main stack (5) Top: $nest" ]] ||
  { echo "the line before the last does not show the nested stack"; exit 1; }
[[ $(tail -n 1 "$work/out") == "Aux stack (0)" ]] || { echo "last line is not 'Aux stack (0)'"; exit 1; }
exit 0
