#!/usr/bin/env bash
# A million nested brackets: parsed, traced, invoked level by level and
# dropped without deep recursion; unbalanced, they give the bracket errors.
source "$(dirname "$0")/common.bash"
n=$(sized 1000000 100000)
head -c "$n" /dev/zero | tr '\0' '[' > "$work/open"
head -c "$n" /dev/zero | tr '\0' ']' > "$work/close"
head -c "$n" /dev/zero | tr '\0' '!' > "$work/invokes"

# Pushed and dropped with the rest of the main stack at the end.
{ cat "$work/open" "$work/close"; printf '$'; } > "$work/in"
run
expect "nested procedure" 0 "$nothing" ""

# The element trace shows the whole procedure on one line.
run -e
{ printf 'Next element to execute: '; cat "$work/open" "$work/close"; printf '\n'; } > "$work/expected"
expect "nested procedure traced" 0 "$work/expected" ""

# Each "!" invokes the top procedure, whose body pushes the next level.
{ cat "$work/open" "$work/close" "$work/invokes"; printf '111!107!10!$'; } > "$work/in"
run
printf 'ok\n' > "$work/expected"
expect "every level invoked" 0 "$work/expected" ""

{ cat "$work/open"; printf '$'; } > "$work/in"
run
expect "unclosed" 1 "$nothing" "Error: '[' without matching ']'"

{ cat "$work/close"; printf '$'; } > "$work/in"
run
expect "unopened" 1 "$nothing" "Error: ']' without matching '['"

# An illegal character is reported in preference to the missing brackets.
{ cat "$work/open"; printf '+$'; } > "$work/in"
run
expect "illegal character inside" 1 "$nothing" "Error: Illegal character '+'"
exit $failed
