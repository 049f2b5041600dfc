#!/usr/bin/env bash
# cpack -G DEB builds a Debian package holding the program, its manual page
# (compressed) and its documentation, with the license in Debian's copyright
# format and a changelog for its version, that lintian finds no errors in.
set -u
source "$(dirname "$0")/../needs.bash"
needs dpkg-deb "the Debian package"
source "$(dirname "$0")/installed_docs.bash"
root_dir=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(dirname "$KESTO")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/log" 2>&1) ||
  { echo "cpack failed:"; cat "$work/log"; exit 1; }
shopt -s nullglob
packages=("$work"/kesto_*.deb)
((${#packages[@]} == 1)) || { echo "expected one kesto_*.deb, found: $(ls "$work")"; exit 1; }
deb=${packages[0]}
failed=0
[[ $(dpkg-deb -f "$deb" Package) == kesto ]] || { echo "package name wrong"; failed=1; }
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/kesto ./usr/share/man/man1/kesto.1.gz ./usr/share/doc/kesto/README.md \
            ./usr/share/doc/kesto/cookbook.md ./usr/share/doc/kesto/copyright \
            ./usr/share/doc/kesto/changelog.gz ./usr/share/lintian/overrides/kesto; do
  grep -q " $file\$" <<< "$contents" || { echo "not in the package: $file"; failed=1; }
done
dpkg-deb -x "$deb" "$work/root"
check_docs "$work/root" /usr

# The copyright file is machine-readable, and its license text is LICENSE's
# word for word (from the permission on; a paragraph break is a " ." line).
copyright=$work/root/usr/share/doc/kesto/copyright
[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  { echo "copyright: not in the machine-readable format"; failed=1; }
grep -qx "Copyright: 2026 the kesto developers" "$copyright" || { echo "copyright: no copyright line"; failed=1; }
sed -n '/^Permission/,$p' "$root_dir/LICENSE" > "$work/license"
# The text is the paragraph after the last "License: Expat".
awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' "$copyright" |
  sed 's/^ \.$//; s/^ //' > "$work/copyright-license"
cmp -s "$work/license" "$work/copyright-license" ||
  { echo "copyright: the license text differs from LICENSE:"; diff "$work/license" "$work/copyright-license" | head; failed=1; }

# The changelog's latest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
latest=$(zcat "$work/root/usr/share/doc/kesto/changelog.gz" | head -n 1)
[[ $latest == "kesto ($version) "* ]] || { echo "changelog: latest entry '$latest', package version $version"; failed=1; }

if have lintian "the package's lintian errors"; then
  if ! lintian --fail-on error "$deb" > "$work/lintian" 2>&1; then
    echo "lintian:"; cat "$work/lintian"; failed=1
  fi
fi
exit $failed
