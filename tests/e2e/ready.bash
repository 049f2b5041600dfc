# Shared by the cases that act on a run once it has got somewhere (signals,
# pipes); a case sources it after setting $work (a .bash file is no case of
# its own). They wait for a mark the run leaves, never for some time to
# pass: a slow build (the sanitized one) only makes them take longer. A mark
# that does not come within $patience seconds means a hung run, and fails.
export LC_ALL=C
patience=600

# start_run INPUT ARGS...: runs "$KESTO" ARGS in the background with standard
# input from INPUT ("-": the case's own, the same open file) and standard
# output into a pipe that wait_for_output and end_run read; $run_pid is the
# run. A job started with & ignores SIGINT,
# and kesto keeps an ignored signal ignored (as nohup wants): env gives the
# signals their default back first. Standard error goes to $work/err.
start_run() {
  local input=$1
  shift
  rm -f "$work/run.pipe"
  mkfifo "$work/run.pipe"
  # Held open read-write, the pipe lets both of the opens below go through
  # without waiting for each other; once the run has it, only the run writes.
  exec {run_hold}<>"$work/run.pipe"
  if [[ $input == - ]]; then
    # A job started with & reads /dev/null unless told otherwise.
    env --default-signal "$KESTO" "$@" <&0 > "$work/run.pipe" 2> "$work/err" &
  else
    env --default-signal "$KESTO" "$@" < "$input" > "$work/run.pipe" 2> "$work/err" &
  fi
  run_pid=$!
  exec {run_out}< "$work/run.pipe"
  exec {run_hold}>&-
  : > "$work/out"
}

# wait_for_output COUNT: until the run has written COUNT more bytes (kept in
# $work/out); false if it ends or hangs first.
wait_for_output() {
  local chunk
  IFS= read -r -N "$1" -t "$patience" -u "$run_out" chunk
  printf '%s' "$chunk" >> "$work/out"
  ((${#chunk} == $1)) || { echo "the run wrote ${#chunk} of the $1 bytes waited for"; return 1; }
}

# cpu_ticks: the processor time the run has used so far, in clock ticks.
cpu_ticks() {
  local fields
  read -r -a fields < "/proc/$run_pid/stat" || return 1
  # A run that has ended (a zombie until end_run waits for it) uses no more.
  [[ ${fields[2]} != Z ]] || return 1
  # utime and stime; the name before them, in parentheses, has no spaces.
  echo $((fields[13] + fields[14]))
}

# wait_for_cpu TICKS: until the run has used TICKS more clock ticks (a
# hundredth of a second each, commonly) of processor time: a run that has
# just been given its input and then spins in a loop is in that loop once it
# has used far more than the few steps before it take.
wait_for_cpu() {
  local start now deadline=$((SECONDS + patience))
  start=$(cpu_ticks) || { echo "the run ended early"; return 1; }
  while now=$(cpu_ticks 2> /dev/null); do
    ((now - start >= $1)) && return 0
    ((SECONDS < deadline)) || { echo "the run used no processor time for $patience s"; return 1; }
    sleep 0.01
  done
  echo "the run ended early"
  return 1
}

# end_run SIGNAL: sends SIGNAL (none if empty), reads the rest of the output
# into $work/out and leaves the run's exit status in $status.
end_run() {
  [[ -z $1 ]] || kill -s "$1" "$run_pid"
  if ! timeout "$patience" cat <&"$run_out" >> "$work/out"; then
    echo "the run did not end"
    kill -s KILL "$run_pid"
  fi
  wait "$run_pid"
  status=$?
  exec {run_out}<&-
}
