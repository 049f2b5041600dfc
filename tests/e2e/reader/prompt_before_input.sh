#!/usr/bin/env bash
# Output written before the program waits for an input line reaches standard
# output before that line is needed: the program prints the prompt ">", reads
# a line and echoes it. The line is sent only after the prompt has arrived.
set -u
coproc KESTO_RUN { exec "$KESTO" 2>&1; }
pid=$KESTO_RUN_PID
# Bash closes the coprocess's descriptors as soon as it has ended, which
# may be before its last output is read: keep copies of our own.
exec {to_kesto}>&"${KESTO_RUN[1]}" {from_kesto}<&"${KESTO_RUN[0]}"
fail() { echo "$*"; kill "$pid" 2> /dev/null; exit 1; }

printf '%s\n' '62!@!<@<!!10!$' >&"$to_kesto"
IFS= read -r -N 1 -t 20 prompt <&"$from_kesto" ||
  fail "no prompt on standard output while kesto waits for its input line"
[[ $prompt == ">" ]] || fail "first output character '$prompt', expected '>'"
printf 'Hi\n' >&"$to_kesto"
IFS= read -r -t 20 line <&"$from_kesto" || fail "no echo of the input line"
[[ $line == "Hi" ]] || fail "echoed '$line', expected 'Hi'"
eval "exec $to_kesto>&-"
wait "$pid"
status=$?
[[ $status == 0 ]] || fail "exit status $status, expected 0"
exit 0
