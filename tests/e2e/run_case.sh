#!/usr/bin/env bash
# Runs one end-to-end case. For a case file DIR/NAME.in: kesto gets the
# arguments in NAME.args (one per line; none if absent) and NAME.in as
# standard input; its standard output, standard error and exit status must
# equal NAME.out, NAME.err and NAME.status (empty, empty and 0 when absent).
# For DIR/NAME.sh the script itself runs with KESTO set and decides.
set -u
kesto=$1
case_file=$2
if [[ $case_file == *.sh ]]; then
  KESTO=$kesto bash "$case_file"
  exit $?
fi
base=${case_file%.in}
args=()
if [[ -f $base.args ]]; then
  mapfile -t args < "$base.args"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$kesto" "${args[@]}" < "$case_file" > "$work/out" 2> "$work/err"
status=$?
expected_status=0
[[ -f $base.status ]] && expected_status=$(tr -d '[:space:]' < "$base.status")
failed=0
compare() {  # actual, expected file, label
  local expected=$2
  if [[ -f $expected ]]; then
    cmp -s "$1" "$expected" || { echo "--- $3 differs"; echo "expected:"; od -c "$expected" | head -40; echo "actual:"; od -c "$1" | head -40; failed=1; }
  elif [[ -s $1 ]]; then
    echo "--- unexpected $3:"; od -c "$1" | head -40; failed=1
  fi
}
compare "$work/out" "$base.out" "standard output"
compare "$work/err" "$base.err" "standard error"
if [[ $status != "$expected_status" ]]; then
  echo "--- exit status $status, expected $expected_status"; failed=1
fi
exit $failed
