#!/usr/bin/env bash
# Runs one end-to-end case. For a case file DIR/NAME.in: kesto gets the
# arguments in NAME.args (one per line; none if absent) and NAME.in as
# standard input; its standard output, standard error and exit status must
# equal NAME.out, NAME.err and NAME.status (empty, empty and 0 when absent).
# For DIR/NAME.sh the script itself runs with KESTO set and decides.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/check_results.sh"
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
check_results "$work" "$base" $?
