# Every example program, run from its file with its input on standard
# input, gives kesto's output, error and status byte for byte.
set -u
examples=../../../examples
kesto=$(dirname "$KESTO_DEV")/kesto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for program in "$examples"/*.drk; do
  input=/dev/null
  [[ -f ${program%.drk}.input ]] && input=${program%.drk}.input
  cat "$program" "$input" | "$kesto" > "$work/kesto.out" 2> "$work/kesto.err"
  kesto_status=$?
  "$KESTO_DEV" run "$program" < "$input" > "$work/dev.out" 2> "$work/dev.err"
  dev_status=$?
  if ! cmp -s "$work/kesto.out" "$work/dev.out" || ! cmp -s "$work/kesto.err" "$work/dev.err" ||
     [[ $kesto_status != "$dev_status" ]]; then
    echo "$program: kesto-dev run differs from kesto"
    failed=1
  fi
done
exit $failed
