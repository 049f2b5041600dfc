#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end a run at once with the signal's usual status
# (128 + its number), and what the program wrote before reaches standard
# output: both for an endless loop whose output is still buffered and for a
# run blocked waiting for an input line.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect() {  # label, expected status, expected output, actual status
  [[ $4 == "$2" ]] || { echo "$1: exit status $4, expected $2"; failed=1; }
  [[ $(od -c "$work/out") == "$(printf '%s' "$3" | od -c)" ]] ||
    { echo "$1: standard output differs:"; od -c "$work/out" | head -5; failed=1; }
}

# The loop prints "H" and a line end once, then runs without end. timeout
# sends the signal; -k kills a run that did not end on it (status 137).
printf '72!10![*!]*!$' > "$work/loop"
for signal in INT TERM HUP; do
  timeout --preserve-status -k 20 -s "$signal" 1 "$KESTO" < "$work/loop" > "$work/out"
  status=$?
  expect "loop, SIG$signal" $((128 + $(kill -l "$signal"))) $'H\n' "$status"
done

# Blocked on input: the program prints "H", then waits for a line from a
# pipe whose writer stays open (the test keeps the fifo open itself).
mkfifo "$work/fifo"
exec {hold}<>"$work/fifo"
for signal in INT TERM; do
  printf '72!@!<@<!!$\n' >&"$hold"
  timeout --preserve-status -k 20 -s "$signal" 1 "$KESTO" < "$work/fifo" > "$work/out"
  status=$?
  expect "waiting for input, SIG$signal" $((128 + $(kill -l "$signal"))) H "$status"
done
exec {hold}>&-
exit $failed
