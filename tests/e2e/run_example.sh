#!/usr/bin/env bash
# Runs examples/NAME.drk with NAME.input (if any) after the program text and
# compares standard output with NAME.expected; the exit status must be 0.
set -u
kesto=$1
program=$2
base=${program%.drk}
input=/dev/null
[[ -f $base.input ]] && input=$base.input
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
cat "$program" "$input" | "$kesto" > "$actual"
status=$?
if ! cmp -s "$actual" "$base.expected"; then
  echo "output differs:"; diff <(od -c "$base.expected") <(od -c "$actual") | head -40
  exit 1
fi
[[ $status == 0 ]] || { echo "exit status $status"; exit 1; }
