#!/usr/bin/env bash
# cpack -G DEB builds a Debian package holding the program and its manual
# page (only where dpkg-deb is there to build and inspect it).
set -u
command -v dpkg-deb > /dev/null || { echo "no dpkg-deb here; nothing to check"; exit 0; }
build=$(dirname "$KESTO")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/log" 2>&1) ||
  { echo "cpack failed:"; cat "$work/log"; exit 1; }
shopt -s nullglob
packages=("$work"/kesto_*.deb)
((${#packages[@]} == 1)) || { echo "expected one kesto_*.deb, found: $(ls "$work")"; exit 1; }
failed=0
[[ $(dpkg-deb -f "${packages[0]}" Package) == kesto ]] || { echo "package name wrong"; failed=1; }
contents=$(dpkg-deb -c "${packages[0]}")
for file in ./usr/bin/kesto ./usr/share/man/man1/kesto.1 ./usr/share/doc/kesto/cookbook.md; do
  grep -q " $file\$" <<< "$contents" || { echo "not in the package: $file"; failed=1; }
done
exit $failed
