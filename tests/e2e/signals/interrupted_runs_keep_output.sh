#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end a run at once with the signal's usual status
# (128 + its number), and what the program wrote before reaches standard
# output: both for an endless loop whose output is still buffered and for a
# run blocked waiting for an input line.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../ready.bash"
failed=0

expect() {  # label, expected status, expected output
  [[ $status == "$2" ]] || { echo "$1: exit status $status, expected $2"; failed=1; }
  [[ $(od -c "$work/out") == "$(printf '%s' "$3" | od -c)" ]] ||
    { echo "$1: standard output differs:"; od -c "$work/out" | head -5; failed=1; }
}

# The input comes through a pipe whose writer stays open (the test holds the
# fifo itself), so that the program waits for it.
mkfifo "$work/fifo"
exec {hold}<>"$work/fifo"

# The loop: the program prints "H" and a line end, reads a character, prints
# "i" and runs without end. Waiting for its input line, it shows the "H" and
# the line end (kesto writes its output before it waits for input): that is
# the mark that it runs. Given the line, it prints "i", which stays buffered,
# and is in its loop once it has used some processor time.
for signal in INT TERM HUP; do
  printf '72!10!@!<!@105![*!]*!$\n' >&"$hold"
  start_run "$work/fifo"
  if wait_for_output 2; then
    printf 'x\n' >&"$hold"
    wait_for_cpu 5
  fi
  end_run "$signal"
  expect "loop, SIG$signal" $((128 + $(kill -l "$signal"))) $'H\ni'
done

# Blocked on input: the program prints "H", then waits for a line; the "H"
# arrives when it starts waiting.
for signal in INT TERM HUP; do
  printf '72!@!<@<!!$\n' >&"$hold"
  start_run "$work/fifo"
  wait_for_output 1
  end_run "$signal"
  expect "waiting for input, SIG$signal" $((128 + $(kill -l "$signal"))) H
done
exec {hold}>&-
exit $failed
