#!/usr/bin/env bash
# A program text of 10 MB: on one line, on many lines, made only of skipped
# characters, and with an illegal character at its very end (reported
# before anything runs).
source "$(dirname "$0")/common.bash"
size=$(sized 10485760 1048576)
printf 'H\n' > "$work/hello"

# One line: the top of the main stack duplicated and dropped, over and over.
{ repeat '*@' $((size / 2)); printf '72!10!$'; } > "$work/in"
run
expect "one line" 0 "$work/hello" ""

# Many lines (their ends become spaces) of letters, fractions, procedures
# and prefixed literals whose letters are skipped; every line leaves the
# stacks as it found them.
line='skip These Letters 1/2@ [3 4 [@]]@ 0x1F@@ -7/14@ '
{ yes "$line" | head -n $((size / (${#line} + 1))); printf '72!10!$'; } > "$work/in"
run
expect "many lines" 0 "$work/hello" ""

# Letters and white space only: an empty program.
{ yes 'Only letters and	tabs' | head -c "$size"; printf '$'; } > "$work/in"
run
expect "nothing but skipped characters" 0 "$nothing" ""

# Nothing runs when the last character is illegal.
{ printf '72!'; repeat '*@' $((size / 2)); printf '+$'; } > "$work/in"
run
expect "illegal character at the end" 1 "$nothing" "Error: Illegal character '+'"
exit $failed
