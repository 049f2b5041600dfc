#!/usr/bin/env bash
# Any argument character other than "-", "e", "s" and "v" prints the usage
# banner on standard output and ends the run with status 113 before standard
# input is read (the program given here must not run). The third banner line
# is a free notice and is not compared.
set -u
expected=(
  "kesto: Brannock"
  "DROSK 0.1 interpreter"
  "(notice, not compared)"
  "Usage: kesto [-esv]"
  "Use '\$' to end program code"
  ""
  "Debugging options:"
  "  -s  trace stack state"
  "  -e  trace next element"
  "  -v  verbose"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # the arguments to pass to kesto
  local label="kesto $*" status last i
  "$KESTO" "$@" <<< '72!$' > "$work/out" 2> "$work/err"
  status=$?
  [[ $status == 113 ]] || { echo "$label: exit status $status, expected 113"; failed=1; }
  if [[ -s $work/err ]]; then
    echo "$label: unexpected standard error:"; cat "$work/err"; failed=1
  fi
  mapfile -t lines < "$work/out"
  [[ ${#lines[@]} == 10 ]] || { echo "$label: ${#lines[@]} lines, expected 10"; failed=1; }
  last=$(tail -c 1 "$work/out" | od -An -tx1 | tr -d ' \n')
  [[ $last == 0a ]] || { echo "$label: output does not end with a line feed"; failed=1; }
  for i in 0 1 3 4 5 6 7 8 9; do
    if [[ ${lines[i]-<missing>} != "${expected[i]}" ]]; then
      echo "$label: line $((i + 1)) is '${lines[i]-<missing>}', expected '${expected[i]}'"
      failed=1
    fi
  done
}

check -h
check x
check E
check V
check -S
check --help
check -sx
check -s -q
check -e h
check -esv -v -esvx
check é
check ' '
exit $failed
