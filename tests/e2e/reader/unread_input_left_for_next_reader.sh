#!/usr/bin/env bash
# With a file as standard input, kesto leaves the file's offset just after
# the last byte the program consumed, so the next reader of the same
# descriptor gets the rest: after a normal end, an error and a signal.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../ready.bash"
failed=0

expect_rest() {  # label, bytes the next reader must get (printf format)
  if [[ $(od -c "$work/rest") != "$(printf "$2" | od -c)" ]]; then
    echo "$1: the next reader got:"; od -c "$work/rest" | head -5; failed=1
  fi
}

check() {  # label, input (printf format), bytes the next reader must get
  printf "$2" > "$work/in"
  # The timeout only guards against a run that never ends.
  { timeout -k 20 600 "$KESTO" > /dev/null 2>&1; cat > "$work/rest"; } < "$work/in"
  expect_rest "$1" "$3"
}

# @!<!   reads one character (Lib5); @!<@<! reads the rest of a line (Lib4).
check "program reads nothing" '5$abc\nmore\n' 'abc\nmore\n'
check "line end after \$ consumed" '5$\nmore\n' 'more\n'
check "one character read" '@!<!$xyz\nmore\n' 'yz\nmore\n'
check "carriage return and line feed after \$" '5$\r\nmore\n' 'more\n'
check "one line read" '@!<@<!$hello\nmore\n' 'more\n'
check "carriage return and line feed" '@!<@<!$hello\r\nmore\r\n' 'more\r\n'
check "line cut at a NUL byte" '@!<!$x\0yz\nmore\n' '\0yz\nmore\n'
check "no \$: everything consumed" '5 6\n7\n' ''
check "error end" '@@@@$abc\n' 'abc\n'

# Ended by SIGINT in a loop that prints "H" without end: once output arrives
# (its first buffer full), the run has read its program and runs the loop,
# which consumes nothing more.
printf '[72!*!]*!$abc\nmore\n' > "$work/in"
{ start_run - && wait_for_output 1; end_run INT; cat > "$work/rest"; } < "$work/in"
[[ $status == 130 ]] || { echo "ended by SIGINT in a loop: exit status $status"; failed=1; }
expect_rest "ended by SIGINT in a loop" 'abc\nmore\n'

# Past the reader's first block of input: one line read, the next is left.
{ printf '@!<@<!$'; seq 1 100000; } > "$work/in"
{ "$KESTO" > /dev/null; cat > "$work/rest"; } < "$work/in"
if [[ $(head -n 1 "$work/rest") != 2 || $(wc -l < "$work/rest") != 99999 ]]; then
  echo "long input: the next reader got $(wc -l < "$work/rest") lines starting with $(head -n 1 "$work/rest")"
  failed=1
fi
exit $failed
