#!/usr/bin/env bash
# Runs one end-to-end case of kesto-dev. For a case file DIR/NAME.args:
# kesto-dev runs in DIR with the arguments in NAME.args (one per line) and
# NAME.stdin (if any) as standard input; its standard output, standard error
# and exit status must equal NAME.out, NAME.err and NAME.status (empty,
# empty and 0 when absent). For DIR/NAME.sh the script itself runs in DIR
# with KESTO_DEV set and decides.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/check_results.sh"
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
check_results "$work" "$base" $?
