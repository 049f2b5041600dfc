#!/usr/bin/env bash
# Builds both presets and runs the whole test suite in each: release
# (optimized, checks off) and checked (assertions, consistency checks,
# AddressSanitizer and UndefinedBehaviorSanitizer).
#
# Prints progress, every failure in full, one line per preset and, last, the
# overall "N passed, N failed" on a line of its own; the complete output of
# the installer, the builds and the tests goes to build/test.log. Exits
# non-zero when anything failed. KESTO_PRESETS picks presets, KESTO_JOBS the
# parallelism. In CI (CI=true, or KESTO_WERROR=ON) warnings are errors; a
# developer's run keeps them as warnings, and says so to the cache, so that a
# build folder left by a CI run does not stay strict. Likewise in CI (CI=true,
# or KESTO_REQUIRE_ALL_TESTS=ON) a test that needs a missing tool fails
# instead of leaving its checks out.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
mkdir -p build
log=build/test.log
: > "$log"
jobs=${KESTO_JOBS:-$(nproc)}
werror=OFF
[[ ${CI:-} == true || ${KESTO_WERROR:-OFF} == ON ]] && werror=ON
require_all=OFF
[[ ${CI:-} == true || ${KESTO_REQUIRE_ALL_TESTS:-OFF} == ON ]] && require_all=ON

echo "Installing what is missing (full output in $log)"
if ! bash scripts/install-deps.sh >> "$log" 2>&1; then
  echo "Installing the dependencies failed:"
  tail -n 30 "$log"
  echo "0 passed, 1 failed"
  exit 1
fi

# Shows the result lines of failed tests with the output that ctest prints
# after them, and a progress line every 50 tests.
report_ctest() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ {
      showing = 0
      split($1, count, "/")
      if ($0 ~ /Skipped +[0-9.]+ sec$/) { print "  SKIPPED " $0; next }
      if ($0 !~ / Passed +[0-9.]+ sec$/) { print "  FAILED " $0; showing = 1; next }
      if (count[1] % 50 == 0) print "  " count[1] " of " count[2] " tests run"
      next
    }
    /^ *Start +[0-9]+:/ { showing = 0; next }
    showing { print "    " $0 }
  '
}

total_passed=0
total_failed=0
for preset in ${KESTO_PRESETS:-release checked}; do
  started=$SECONDS
  echo "=== $preset: building"
  build_output=$(mktemp)
  if ! { cmake --preset "$preset" -DKESTO_WERROR="$werror" -DKESTO_REQUIRE_ALL_TESTS="$require_all" && cmake --build --preset "$preset" -j "$jobs"; } > "$build_output" 2>&1; then
    cat "$build_output" >> "$log"
    echo "$preset: the build failed:"
    # From the first failed step on; the whole build is in the log.
    sed -n '/FAILED\|CMake Error\|error:/,$p' "$build_output" | head -n 200
    rm -f "$build_output"
    echo "$preset: build failed"
    total_failed=$((total_failed + 1))
    continue
  fi
  cat "$build_output" >> "$log"
  rm -f "$build_output"

  echo "=== $preset: testing"
  test_output=$(mktemp)
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$test_output" | report_ctest
  cat "$test_output" >> "$log"
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$test_output" | tail -n 1)
  rm -f "$test_output"
  if [[ -z $summary ]]; then
    echo "$preset: ctest gave no summary (see $log)"
    total_failed=$((total_failed + 1))
    continue
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$summary")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<< "$summary")
  passed=$((total - failed))
  echo "$preset: $passed passed, $failed failed ($((SECONDS - started)) s)"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
done

echo "$total_passed passed, $total_failed failed"
((total_failed == 0))
