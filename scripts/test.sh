#!/usr/bin/env bash
# Builds both presets and runs the whole test suite in each: release
# (optimized, checks off) and checked (assertions, consistency checks,
# AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${KESTO_JOBS:-$(nproc)}
for preset in ${KESTO_PRESETS:-release checked}; do
  echo "=== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
