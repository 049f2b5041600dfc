# Sourced by the cases that need a tool besides kesto (python3, dpkg-deb,
# man, lintian). Where the tool is missing, a developer's run leaves the check
# out with a note; a run that must be complete (KESTO_REQUIRE_ALL_TESTS=1,
# from the CMake option of that name, which CI turns on) fails instead, so
# that no check vanishes unseen.

# have TOOL WHAT: true when TOOL is there; otherwise says that WHAT is not
# checked and is false, or ends the case as failed when all must run.
have() {
  command -v "$1" > /dev/null && return 0
  if [[ ${KESTO_REQUIRE_ALL_TESTS:-0} == 1 ]]; then
    echo "no $1 here, and every check must run: $2 cannot be checked"
    exit 1
  fi
  echo "no $1 here; $2 not checked"
  return 1
}

# needs TOOL WHAT: the same for a case that is nothing without TOOL; it ends
# there (passed) when TOOL is missing and not all must run.
needs() {
  have "$1" "$2" || exit 0
}
