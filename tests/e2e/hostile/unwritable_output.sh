#!/usr/bin/env bash
# Output that cannot be written. A closed pipe ends the run quietly by
# SIGPIPE, as command-line tools do; with SIGPIPE ignored, and on a full
# device or a closed standard output, the write error ends the run with one
# "Error: " line and status 1, never with status 0.
source "$(dirname "$0")/common.bash"
forever='[72!*!]*!$'  # writes H without end

# The reader of the pipe goes away after one byte. The timeout only guards
# against a run that never stops; a signal still shows in the status.
: > "$work/out"
{ timeout 60 "$KESTO" <<< "$forever" 2> "$work/err"; echo $? > "$work/status"; } | head -c 1 > /dev/null
status=$(cat "$work/status")
expect "closed pipe" 141 "$nothing" ""
(
  trap '' PIPE
  { timeout 60 "$KESTO" <<< "$forever" 2> "$work/err"; echo $? > "$work/status"; } | head -c 1 > /dev/null
)
status=$(cat "$work/status")
expect "closed pipe, SIGPIPE ignored" 1 "$nothing" "Error: Couldn't write to standard output: Broken pipe"

if [[ -w /dev/full ]]; then
  full="Error: Couldn't write to standard output: No space left on device"
  # Written when the run ends, while it runs (the output buffer fills), and
  # the usage banner.
  printf '72!$' > "$work/in"
  run_into /dev/full
  expect "full device, short output" 1 "$nothing" "$full"
  { repeat '72!' 100000; printf '$'; } > "$work/in"
  run_into /dev/full
  expect "full device, long output" 1 "$nothing" "$full"
  run_into /dev/full -x
  expect "full device, usage banner" 1 "$nothing" "$full"
  # Nothing to write, nothing to fail.
  printf '1@$' > "$work/in"
  run_into /dev/full
  expect "full device, no output" 0 "$nothing" ""
  # The program's own error is the one reported.
  printf '72!@@@@@$' > "$work/in"
  run_into /dev/full
  expect "full device, program error" 1 "$nothing" "Error: Attempting to pop an empty stack"
  # Standard error on a full device: the status still tells.
  "$KESTO" < "$work/in" > /dev/null 2> /dev/full
  status=$?
  [[ $status == 1 ]] || { echo "standard error on a full device: exit status $status, expected 1"; failed=1; }
fi

printf '72!$' > "$work/in"
: > "$work/out"
"$KESTO" < "$work/in" >&- 2> "$work/err"
status=$?
expect "standard output closed" 1 "$nothing" "Error: Couldn't write to standard output: Bad file descriptor"
printf '72!@@@@@$' > "$work/in"
"$KESTO" < "$work/in" > /dev/null 2>&-
status=$?
[[ $status == 1 ]] || { echo "standard error closed: exit status $status, expected 1"; failed=1; }
exit $failed
