#!/usr/bin/env bash
# A loop that nests stacks a million deep: every turn packs the aux stack
# into a new stack ("&") and moves that back onto the aux stack, then reads
# one character of input and writes it; at the end of input the loop stops,
# the nest is dropped (freed level by level, without deep recursion) and
# "ok" is written.
#
# The stack trace prints the top of each stack at every step, and here that
# is the nest itself, so a traced run grows with the square of the depth:
# the traced run checks the text of a nest a few hundred deep.
source "$(dirname "$0")/common.bash"
# Loop body: nest; fetch Lib5 from the second library stack; push the exit
# procedure []; read a character and invoke it (writing the character, or at
# the end of input invoking [] instead); drop [] and go round again.
program='@[&>>*!<<@\[]<!!@*!]*!<@<@<@111!107!10!$'

n=$(sized 1000000 100000)
{ printf '%s' "$program"; head -c "$n" /dev/zero | tr '\0' x; } > "$work/in"
run
{ head -c "$n" /dev/zero | tr '\0' x; printf '\nok\n'; } > "$work/expected"
expect "nest $n deep" 0 "$work/expected" ""

# n characters and the implied line end make n+1 turns that read, and one
# more meets the end of input: the last trace of the aux stack before the
# nest is dropped shows n+2 levels.
n=$(sized 300 100)
{ printf '%s' "$program"; head -c "$n" /dev/zero | tr '\0' x; } > "$work/in"
run -s
depth=$((n + 2))
nest="$(head -c "$depth" /dev/zero | tr '\0' '{')$(head -c "$depth" /dev/zero | tr '\0' '}')"
last=$(grep -a '^Aux stack (1) Top: {' "$work/out" | tail -n 1)
if [[ $status != 0 || $last != "Aux stack (1) Top: $nest" ]]; then
  echo "traced nest: status $status, last trace of the nest: ${last:0:200}"; failed=1
fi
if [[ -s $work/err ]]; then
  echo "traced nest: unexpected standard error:"; head -c 300 "$work/err"; failed=1
fi
exit $failed
