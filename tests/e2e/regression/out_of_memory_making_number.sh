#!/usr/bin/env bash
# Memory running out while a number is being made must end the run with
# "Error: Out of memory" and status 1, not with std::terminate (status 134):
# here the number comes from Lib4, and the last allocation that fails may be
# the number object itself. A loop reads line after line ("a" without end)
# with Lib4 and keeps every number on the aux stack, under several limits so
# that the failing allocation falls in different places.
set -u
if [[ ${KESTO_SANITIZED:-0} == 1 ]]; then
  echo "the sanitizers reserve far more address space than the limits here; skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# Lib4 kept on the main stack under the loop procedure; each turn moves the
# procedure to the aux stack, invokes a copy of Lib4, and swaps the new
# number with the procedure.
program='@!<@<[>*!\*!]*!$'
for limit in 50000 80000 100000 150000; do
  (ulimit -v "$limit" &&
    yes a | { printf '%s\n' "$program"; cat; } | timeout 60 "$KESTO" > /dev/null 2> "$work/err"
    echo $? > "$work/status")
  status=$(cat "$work/status")
  if [[ $status != 1 || "$(cat "$work/err")" != "Error: Out of memory" ]]; then
    echo "limit $limit KB: exit status $status, standard error:"; head -c 300 "$work/err"; failed=1
  fi
done
exit $failed
