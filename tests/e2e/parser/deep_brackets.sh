#!/usr/bin/env bash
# A procedure nested a million levels deep is parsed, invoked, dropped or left
# on the stack at the end of the run without exhausting the machine stack.
set -u
depth=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
head -c "$depth" /dev/zero | tr '\0' '[' > "$work/open"
head -c "$depth" /dev/zero | tr '\0' ']' > "$work/close"

for after in '!' '@' '!!' ''; do
  label="nested brackets followed by '$after'"
  cat "$work/open" "$work/close" > "$work/program"
  printf '%s$\n' "$after" >> "$work/program"
  "$KESTO" < "$work/program" > "$work/out" 2> "$work/err"
  status=$?
  [[ $status == 0 ]] || { echo "$label: exit status $status, expected 0"; failed=1; }
  if [[ -s $work/out || -s $work/err ]]; then
    echo "$label: unexpected output:"; head -c 300 "$work/out" "$work/err"; echo; failed=1
  fi
done
exit $failed
