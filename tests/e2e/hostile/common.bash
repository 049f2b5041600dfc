# Shared by the hostile-input cases, which source it (a .bash file is no case
# of its own). Each case runs "$KESTO" several times and sets failed=1 on a
# mismatch; the sanitized build is about ten times slower, so cases scale
# their sizes with `sized`.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
status=0

# sized RELEASE SANITIZED: the size for this build.
sized() {
  if [[ ${KESTO_SANITIZED:-0} == 1 ]]; then echo "$2"; else echo "$1"; fi
}

# repeat TEXT COUNT: TEXT written COUNT times, without line ends.
repeat() {
  yes "$1" | head -n "$2" | tr -d '\n'
}

# run ARGS...: kesto with standard input from $work/in; standard output and
# error go to $work/out and $work/err, the exit status to $status.
run() {
  "$KESTO" "$@" < "$work/in" > "$work/out" 2> "$work/err"
  status=$?
}

# run_into TARGET ARGS...: the same with standard output going to TARGET,
# and $work/out left empty.
run_into() {
  local target=$1
  shift
  : > "$work/out"
  "$KESTO" "$@" < "$work/in" > "$target" 2> "$work/err"
  status=$?
}

# expect LABEL STATUS OUTPUT_FILE ERROR_LINE: checks the last run. An empty
# ERROR_LINE means nothing on standard error; otherwise the one line
# "Error: ..." is given without its line end.
expect() {
  local label=$1 expected_status=$2 expected_out=$3 expected_err=$4
  if [[ $status != "$expected_status" ]]; then
    echo "$label: exit status $status, expected $expected_status"; failed=1
  fi
  if ! cmp -s "$work/out" "$expected_out"; then
    echo "$label: standard output differs ($(wc -c < "$work/out") bytes, expected $(wc -c < "$expected_out")):"
    head -c 300 "$work/out" | od -c | head -8; failed=1
  fi
  [[ -z $expected_err ]] || expected_err+=$'\n'
  if [[ "$(cat "$work/err"; echo .)" != "$expected_err." ]]; then
    echo "$label: standard error differs, expected '${expected_err%$'\n'}':"
    head -c 300 "$work/err" | od -c | head -8; failed=1
  fi
}

nothing=$work/nothing
: > "$nothing"
