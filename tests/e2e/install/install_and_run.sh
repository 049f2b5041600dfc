#!/usr/bin/env bash
# cmake --install puts the program, its manual page and the documentation
# where they belong under the prefix; the installed program runs, the manual
# page formats without warnings, and the page and the README name the
# documentation folder under this prefix.
set -u
build=$(dirname "$KESTO")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../needs.bash"
source "$(dirname "$0")/installed_docs.bash"
failed=0
cmake --install "$build" --prefix "$work/prefix" > "$work/log" 2>&1 ||
  { echo "cmake --install failed:"; cat "$work/log"; exit 1; }
for file in bin/kesto share/man/man1/kesto.1.gz share/doc/kesto/README.md share/doc/kesto/cookbook.md \
            share/doc/kesto/copyright share/doc/kesto/changelog.gz \
            share/doc/kesto/examples/README.md share/doc/kesto/examples/hello.drk; do
  [[ -f $work/prefix/$file ]] || { echo "not installed: $file"; failed=1; }
done
[[ -e $work/prefix/share/man/man1/kesto.1 ]] && { echo "the manual page is installed uncompressed too"; failed=1; }
[[ -x $work/prefix/bin/kesto ]] || { echo "bin/kesto is not executable"; exit 1; }
output=$("$work/prefix/bin/kesto" < "$work/prefix/share/doc/kesto/examples/hello.drk")
[[ $output == "Hello, world!" ]] || { echo "installed kesto printed: $output"; failed=1; }
check_docs "" "$work/prefix"

if have man "the formatted manual page"; then
  page=$(MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/kesto.1.gz" 2> "$work/warnings")
  [[ -s $work/warnings ]] && { echo "man page warnings:"; cat "$work/warnings"; failed=1; }
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE LANGUAGE IN BRIEF" "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<< "$page" || { echo "man page has no section $section"; failed=1; }
  done
fi
exit $failed
