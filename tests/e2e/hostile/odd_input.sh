#!/usr/bin/env bash
# Standard input that is closed, empty, unreadable or opened for writing
# only; program text with carriage returns alone, mixed line ends, a byte
# 0xFF and a NUL byte.
source "$(dirname "$0")/common.bash"

# A closed standard input, or one that cannot be read from, is its end: an
# empty program.
"$KESTO" <&- > "$work/out" 2> "$work/err"
status=$?
expect "standard input closed" 0 "$nothing" ""
"$KESTO" < /dev/null > "$work/out" 2> "$work/err"
status=$?
expect "standard input /dev/null" 0 "$nothing" ""
"$KESTO" 0> "$work/write-only" > "$work/out" 2> "$work/err"
status=$?
expect "standard input open for writing only" 0 "$nothing" ""
"$KESTO" < / > "$work/out" 2> "$work/err"
status=$?
expect "standard input a directory" 1 "$nothing" "Error: Couldn't read standard input: Is a directory"

printf 'Hi\n' > "$work/expected"
# Lines "72", "!105", "!", "10", "" and "!$": the program 72 !105 ! 10  !.
printf '72\r!105\r\n!\n10\r\r!$' > "$work/in"
run
expect "carriage returns and mixed line ends" 0 "$work/expected" ""
# 0xFF ends a line; a NUL byte cuts its line, and what follows it on that
# line (here a byte that is no UTF-8) is dropped unread.
printf '72!\377105!\000junk \376 [\n10!$' > "$work/in"
run
expect "0xFF and NUL in the program text" 0 "$work/expected" ""
# A byte that is no UTF-8 in the program text ends the run when its line is
# read, before anything runs.
printf '72!\n\376\n10!$' > "$work/in"
run
if [[ $status != 1 || $(head -c 32 "$work/err") != "Error: Couldn't convert string: " || -s $work/out ]]; then
  echo "invalid UTF-8 in the program text: status $status, standard error:"; head -c 300 "$work/err"; failed=1
fi
exit $failed
