# SIGTERM (or SIGINT) stops a run before its next step: what the program
# wrote and the traces so far are written, the place is said, and kesto-dev
# then ends by the signal. A run waiting for input stops as well.
set -u
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill -KILL "$pid" 2> /dev/null; rm -rf "$work"' EXIT
failed=0

# Waits (up to ten seconds) until the file has something in it.
await() {
  for _ in $(seq 200); do
    [[ -s $1 ]] && return 0
    sleep 0.05
  done
  echo "nothing came to $1"
  exit 1
}

# An endless loop, traced to a file: once traces come, the handler is set.
printf '72!10! [*!]*!' > "$work/loop.drk"
"$KESTO_DEV" run --trace-file "$work/trace" "$work/loop.drk" > "$work/out" 2> "$work/err" &
pid=$!
await "$work/trace"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[[ $status == 143 ]] || { echo "loop: status $status, not 143"; failed=1; }
[[ $(cat "$work/out") == H ]] || { echo "loop: output lost"; failed=1; }
grep -Eq "^kesto-dev: interrupted after [0-9]+ steps, before $work/loop.drk:1:(9: \\*|10: !)\$" "$work/err" ||
  { echo "loop: standard error:"; cat "$work/err"; failed=1; }
rm -f "$work/trace"

# Waiting for a line that does not come: the program's output before it is
# out (the reader writes it before waiting), so the handler is set.
printf '72!10! @!<@<!! 10!' > "$work/wait.drk"
mkfifo "$work/fifo"
exec 3<> "$work/fifo"
"$KESTO_DEV" run "$work/wait.drk" < "$work/fifo" > "$work/out" 2> "$work/err" &
pid=$!
await "$work/out"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
exec 3>&-
[[ $status == 143 ]] || { echo "wait: status $status, not 143"; failed=1; }
[[ $(cat "$work/out") == H ]] || { echo "wait: output lost"; failed=1; }
grep -Eq "^kesto-dev: interrupted after 10 steps, before $work/wait.drk:1:14: !\$" "$work/err" ||
  { echo "wait: standard error:"; cat "$work/err"; failed=1; }
exit $failed
