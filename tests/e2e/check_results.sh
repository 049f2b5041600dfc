# Sourced by the case runners: check_results WORK BASE STATUS compares a
# run's WORK/out, WORK/err and exit STATUS with BASE.out, BASE.err and
# BASE.status (empty, empty and 0 when absent), prints what differs, byte by
# byte, and returns 1 if anything does.
compare_output() {  # actual, expected file, label
  if [[ -f $2 ]]; then
    cmp -s "$1" "$2" && return 0
    echo "--- $3 differs (< expected, > actual):"
    diff <(od -c "$2") <(od -c "$1") | head -40
    return 1
  elif [[ -s $1 ]]; then
    echo "--- unexpected $3:"
    od -c "$1" | head -40
    return 1
  fi
}

check_results() {
  local work=$1 base=$2 status=$3 expected_status=0 failed=0
  [[ -f $base.status ]] && expected_status=$(tr -d '[:space:]' < "$base.status")
  compare_output "$work/out" "$base.out" "standard output" || failed=1
  compare_output "$work/err" "$base.err" "standard error" || failed=1
  if [[ $status != "$expected_status" ]]; then
    echo "--- exit status $status, expected $expected_status"
    failed=1
  fi
  return $failed
}
