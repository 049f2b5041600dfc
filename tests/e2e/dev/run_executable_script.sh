# A program file with a "#!" line runs as a script, its arguments being its
# input lines.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!%s run\n@!<@<*!!10! !!10!$\n' "$KESTO_DEV" > "$work/echo2"
chmod +x "$work/echo2"
actual=$("$work/echo2" one two < /dev/null)
expected=$'one\ntwo'
[[ $actual == "$expected" ]] || { echo "got: $actual"; exit 1; }
