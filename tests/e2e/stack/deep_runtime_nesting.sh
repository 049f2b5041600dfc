#!/usr/bin/env bash
# A loop wraps the aux stack into a new stack a million times ("&>" once per
# round), so that a stack nested a million levels deep exists at run time;
# the run then drops it, or leaves it on the aux stack at the end, without
# exhausting the machine stack.
set -u
failed=0
# Setup: the tool stack {Lib0 Lib3}; aux holds the nest, the counter and the
# tools. Each round wraps the nest, subtracts 1 from the counter and goes on
# while the counter is above 0.
setup='!<<@<@>&&>1000000>>'
round_start='<<&>1>>*!<@<\<!*>0>>0>*!<\@<>'
round_end='<\<!!'
continue_branch='[@>*!]'

for stop_branch in '[<@<@<@]' '[<@<@]'; do
  label="stop branch $stop_branch"
  program="$setup[$round_start$stop_branch$continue_branch$round_end]*!\$"
  out=$("$KESTO" <<< "$program" 2>&1)
  status=$?
  [[ $status == 0 ]] || { echo "$label: exit status $status, expected 0"; failed=1; }
  [[ -z $out ]] || { echo "$label: unexpected output: ${out:0:300}"; failed=1; }
done
exit $failed
