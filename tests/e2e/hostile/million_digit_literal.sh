#!/usr/bin/env bash
# A literal of a million digits: 10^999999 less the literal of 999999 nines
# is 1, which writes the character U+0001. With a leading zero the literal is
# rejected before any conversion.
source "$(dirname "$0")/common.bash"
n=$(sized 1000000 50000)
zeros=$(head -c $((n - 1)) /dev/zero | tr '\0' 0)
nines=$(head -c $((n - 1)) /dev/zero | tr '\0' 9)

# Lib3 from the first library stack; x = 10^(n-1) on the main stack under
# it, y = the nines on the aux stack.
printf '!1%s<%s>!!$' "$zeros" "$nines" > "$work/in"
run
printf '\001' > "$work/expected"
expect "difference of two literals" 0 "$work/expected" ""

printf '0%s$' "$nines" > "$work/in"
run
expect "leading zero" 1 "$nothing" "Error: Leading zero not permitted if radix unspecified"
exit $failed
