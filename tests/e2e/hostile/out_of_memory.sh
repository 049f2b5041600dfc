#!/usr/bin/env bash
# Memory exhaustion under an address-space limit ends the run with "Error:
# Out of memory" and status 1: a stack that grows without end, a program
# text too large to parse, and a stack trace whose lines grow without end.
# The timeout only guards against a run that never stops.
source "$(dirname "$0")/common.bash"
if [[ ${KESTO_SANITIZED:-0} == 1 ]]; then
  echo "the sanitizers reserve far more address space than the limits here; skipped"
  exit 0
fi
oom="Error: Out of memory"

# limited KBYTES ARGS...: kesto under the limit, with standard input from
# $work/in and standard output to /dev/null.
limited() {
  local limit=$1
  shift
  : > "$work/out"
  (ulimit -v "$limit" && exec timeout 60 "$KESTO" "$@" < "$work/in" > /dev/null 2> "$work/err")
  status=$?
}

# The aux stack doubles at every turn: pack it ("&"), invoke the packed
# stack twice (copying its items back twice), go round.
printf '1>[&*!!*!]*!$' > "$work/in"
limited 200000
expect "aux stack doubling" 1 "$nothing" "$oom"

# Two million lines of numbers and procedures, all parsed before anything
# runs.
yes '1 2/3 [4]' | head -n 2000000 > "$work/in"
limited 100000
expect "program text too large" 1 "$nothing" "$oom"

# Each turn packs two references to the last stack into a new one, so the
# text form of the aux stack's top, which the trace prints at every step,
# doubles at every turn.
printf '[&*>>*!]*!$' > "$work/in"
limited 40000 -s
expect "trace line doubling" 1 "$nothing" "$oom"
exit $failed
