# --help names every command and exits 0; --version gives the version.
set -u
help=$("$KESTO_DEV" --help) || exit 1
for command in run check literal shuffle repl; do
  grep -q "^  $command" <<< "$help" || { echo "--help does not name $command"; exit 1; }
done
[[ $("$KESTO_DEV" --version) =~ ^kesto-dev\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "--version"; exit 1; }
"$KESTO_DEV" > /dev/null 2>&1
[[ $? == 2 ]] || { echo "no command: status should be 2"; exit 1; }
