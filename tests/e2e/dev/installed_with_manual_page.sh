# cmake --install puts kesto-dev beside kesto and its manual page beside
# kesto's; the page formats without warnings and has its sections.
set -u
build=$(dirname "$KESTO_DEV")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/log" 2>&1 ||
  { echo "cmake --install failed:"; cat "$work/log"; exit 1; }
failed=0
[[ -x $work/prefix/bin/kesto-dev ]] || { echo "bin/kesto-dev not installed"; failed=1; }
[[ -f $work/prefix/share/man/man1/kesto-dev.1.gz ]] || { echo "kesto-dev.1.gz not installed"; exit 1; }
grep -q "$work/prefix/share/doc/kesto" <(gzip -dc "$work/prefix/share/man/man1/kesto-dev.1.gz") ||
  { echo "the manual page does not name the installed documentation folder"; failed=1; }
printf '72!$' > "$work/p.drk"
[[ $("$work/prefix/bin/kesto-dev" run "$work/p.drk") == H ]] || { echo "installed kesto-dev does not run"; failed=1; }
if command -v man > /dev/null; then
  page=$(MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/kesto-dev.1.gz" 2> "$work/warnings")
  [[ -s $work/warnings ]] && { echo "man page warnings:"; cat "$work/warnings"; failed=1; }
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -q "^$section\$" <<< "$page" || { echo "man page has no section $section"; failed=1; }
  done
fi
exit $failed
