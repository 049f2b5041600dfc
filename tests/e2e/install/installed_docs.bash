# Shared by install_and_run.sh and debian_package.sh (a .bash file is no case
# of its own): checks on the documentation as installed. Each sets failed=1
# on a mismatch and says what is wrong.

# check_docs ROOT PREFIX: the manual page and the README installed under
# ROOT for PREFIX (the same tree when ROOT is empty; a package's contents
# unpacked in ROOT otherwise) name the documentation folder of PREFIX, and
# everything they name or link to is installed.
check_docs() {
  local root=$1 prefix=$2
  local docdir=$prefix/share/doc/kesto page=$root$prefix/share/man/man1/kesto.1.gz
  if ! gzip -t "$page" 2> /dev/null; then
    echo "the manual page is not gzipped: $page"; failed=1; return
  fi
  # gzip -n: no file name (flag byte 0) and no time stamp (four zero bytes),
  # so that the same page gives the same bytes.
  local header
  header=$(od -An -tu1 -N8 "$page" | tr -s ' ')
  [[ $header == " 31 139 8 0 0 0 0 0" ]] ||
    { echo "the manual page is compressed with a name or a time stamp:$header"; failed=1; }

  zcat "$page" > "$work/page"
  grep -q "$docdir/cookbook.md" "$work/page" ||
    { echo "the manual page does not name $docdir/cookbook.md"; failed=1; }
  check_paths "the manual page" "$root" "$docdir" "$work/page"

  local readme=$root$docdir/README.md
  check_paths "the installed README" "$root" "$docdir" "$readme"
  grep -q "$docdir/examples/hello.drk" "$readme" ||
    { echo "the installed README does not name $docdir/examples/hello.drk"; failed=1; }
  if grep -n 'build/' "$readme"; then
    echo "the installed README speaks of a build folder (above)"; failed=1
  fi
  local file
  for file in "$readme" "$root$docdir/cookbook.md" "$root$docdir/examples/README.md"; do
    check_links "$file"
  done
}

# check_paths LABEL ROOT DOCDIR FILE: every documentation path FILE names
# lies in DOCDIR and is installed.
check_paths() {
  local label=$1 root=$2 docdir=$3 path
  while read -r path; do
    [[ $path == "$docdir"/* ]] || { echo "$label names $path, outside $docdir"; failed=1; continue; }
    [[ -e $root$path ]] || { echo "$label names $path, which is not installed"; failed=1; }
  done < <(grep -o '/[^ )`]*share/doc/[^ )`]*' "$4")
}

# check_links FILE: every relative Markdown link in FILE reaches an installed
# file.
check_links() {
  local target
  while read -r target; do
    [[ $target == http://* || $target == https://* || $target == '#'* ]] && continue
    [[ -e $(dirname "$1")/${target%%#*} ]] ||
      { echo "$1 links to $target, which is not installed"; failed=1; }
  done < <(grep -o '\](\([^)]*\))' "$1" | sed 's/^](\(.*\))$/\1/')
}
