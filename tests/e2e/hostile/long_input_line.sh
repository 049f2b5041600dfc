#!/usr/bin/env bash
# One input line of 100 MB (ASCII and multi-byte characters). Lib5 reads
# its first characters (the whole line is read and checked first); a bad
# byte at its very end fails that first read; a program that reads nothing
# never touches it.
#
# Lib4 makes one number of the whole rest of a line, by continued-fraction
# steps whose cost grows with the square of the line's length: 100 MB would
# take days, so Lib4 reads (and writes back) a line of some thousands of
# characters instead.
source "$(dirname "$0")/common.bash"
# 'Hé😀 ' is 8 bytes, so the line holds whole characters only.
line() { yes 'Hé😀 ' | tr -d '\n' | head -c "$1"; }
bytes=$(sized 104857600 10485760)

# Lib5 twice (the second library stack duplicated each time), each
# character written as it is read.
{ printf '@*!<!!*!<!!$'; line "$bytes"; printf '\n'; } | "$KESTO" > "$work/out" 2> "$work/err"
status=$?
printf 'Hé' > "$work/expected"
expect "Lib5 on the long line" 0 "$work/expected" ""

# A lone lead byte at the end of a line (of 10 MB) is found when the line is
# read.
{ printf '@*!<!!$'; line $((bytes / 10)); printf '\303\n'; } | "$KESTO" > "$work/out" 2> "$work/err"
status=$?
if [[ $status != 1 || $(head -c 32 "$work/err") != "Error: Couldn't convert string: " ||
      $(wc -l < "$work/err") != 1 || -s $work/out ]]; then
  echo "bad byte at the end of the long line: status $status, standard error:"; head -c 300 "$work/err"
  failed=1
fi

# Lines are read on demand: this program asks for none.
{ printf '72!$\n'; line "$bytes"; printf '\n'; } | "$KESTO" > "$work/out" 2> "$work/err"
status=$?
printf 'H' > "$work/expected"
expect "long line never read" 0 "$work/expected" ""

# Lib4 on a line of some thousands of characters, then the number written
# back: the same text again.
chars=$(sized 16384 2048)
line $((chars * 2)) > "$work/expected"
{ printf '@!<@<!!$'; cat "$work/expected"; printf '\n'; } > "$work/in"
run
expect "Lib4 on $chars characters" 0 "$work/expected" ""
exit $failed
