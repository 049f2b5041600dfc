# --trace-file sends the traces to the file and nothing else to standard
# error; the program's output stays on standard output.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '72!\n  10!$' > "$work/p.drk"
"$KESTO_DEV" run --trace-file "$work/trace" "$work/p.drk" > "$work/out" 2> "$work/err" || exit 1
[[ ! -s $work/err ]] || { echo "standard error:"; cat "$work/err"; exit 1; }
[[ $(cat "$work/out") == H ]] || { echo "output:"; cat "$work/out"; exit 1; }
expected="step 1 at 1:1: 72
step 2 at 1:3: !
step 3 at 2:3: 10
step 4 at 2:5: !"
[[ $(cat "$work/trace") == "$expected" ]] || { echo "trace:"; cat "$work/trace"; exit 1; }
