#!/usr/bin/env bash
# examples/read_signed_integer.drk on more lines than its one input: both
# branches of the sign test, zero either way, leading zeros and a number past
# any machine word; the line comes back in decimal, normalized.
set -u
program=$(dirname "$0")/../../../examples/read_signed_integer.drk
failed=0
while read -r line expected; do
  actual=$({ cat "$program"; printf '%s\n' "$line"; } | "$KESTO" 2>&1)
  [[ $actual == "$expected" ]] || { echo "line '$line': printed '$actual', expected '$expected'"; failed=1; }
done <<'TABLE'
-12 -12
12 12
7 7
-7 -7
0 0
-0 0
007 7
-0070 -70
123456789012345678901234567890 123456789012345678901234567890
-98765432109876543210987654321 -98765432109876543210987654321
TABLE
# Without digits there is nothing to read.
for line in - ''; do
  actual=$({ cat "$program"; printf '%s\n' "$line"; } | "$KESTO" 2>&1)
  [[ $actual == "Error: Division by zero" ]] || { echo "line '$line': printed '$actual'"; failed=1; }
done
exit $failed
