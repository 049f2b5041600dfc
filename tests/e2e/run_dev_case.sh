#!/usr/bin/env bash
# Runs one end-to-end case of kesto-dev. For a case file DIR/NAME.args:
# kesto-dev runs in DIR with the arguments in NAME.args (one per line) and
# NAME.stdin (if any) as standard input; its standard output, standard error
# and exit status must equal NAME.out, NAME.err and NAME.status (empty,
# empty and 0 when absent). For DIR/NAME.sh the script itself runs in DIR
# with KESTO_DEV set and decides.
set -u
kesto_dev=$1
case_file=$2
cd "$(dirname "$case_file")" || exit 1
name=$(basename "$case_file")
if [[ $name == *.sh ]]; then
  KESTO_DEV=$kesto_dev bash "$name"
  exit $?
fi
base=${name%.args}
mapfile -t args < "$name"
input=/dev/null
[[ -f $base.stdin ]] && input=$base.stdin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$kesto_dev" "${args[@]}" < "$input" > "$work/out" 2> "$work/err"
status=$?
expected_status=0
[[ -f $base.status ]] && expected_status=$(tr -d '[:space:]' < "$base.status")
failed=0
compare() {  # actual, expected file, label
  if [[ -f $2 ]]; then
    cmp -s "$1" "$2" || { echo "--- $3 differs"; diff "$2" "$1" | head -40; failed=1; }
  elif [[ -s $1 ]]; then
    echo "--- unexpected $3:"; head -40 "$1"; failed=1
  fi
}
compare "$work/out" "$base.out" "standard output"
compare "$work/err" "$base.err" "standard error"
if [[ $status != "$expected_status" ]]; then
  echo "--- exit status $status, expected $expected_status"; failed=1
fi
exit $failed
