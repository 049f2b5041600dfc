#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, kesto's own checks) into build/fuzz and runs
# each for a bounded time, one after the other.
#
#   bash scripts/fuzz.sh [seconds-per-target] [target...]
#
# Seconds default to 60; targets to all three (fuzz_interpreter, fuzz_radix,
# fuzz_int). The corpus of each target grows in build/fuzz/corpus/<target>
# from run to run; seeds are made afresh from fuzz/seeds, examples/ and the
# end-to-end cases. A crash, leak or timeout leaves its input in
# build/fuzz/artifacts/<target>/ and makes the script fail.
# KESTO_FUZZ_FLAGS adds libFuzzer options (for example -jobs=2 -workers=2);
# KESTO_FUZZ_CHECKS=OFF builds without kesto's checks, so that the code paths
# of the release build (which the checks replace in places) are fuzzed too.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_interpreter fuzz_radix fuzz_int)

# The toolchain: clang with the libFuzzer and sanitizer runtimes, GMP as the
# reference of the big-integer targets.
packages=(clang-14 libclang-rt-14-dev libgmp-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

echo "=== fuzz: build"
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKESTO_FUZZ_CHECKS="${KESTO_FUZZ_CHECKS:-ON}" >/dev/null
cmake --build build/fuzz -j "${KESTO_JOBS:-2}"

# Seeds. The interpreter's input starts with two bytes: the option letters
# (bit 0 e, bit 1 s, bit 2 v) and how standard input is delivered (0: in
# large pieces).
seeds=build/fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/fuzz_interpreter "$seeds"/fuzz_radix "$seeds"/fuzz_int
cp fuzz/seeds/interpreter/* "$seeds"/fuzz_interpreter/
shopt -s nullglob globstar
for program in examples/*.drk; do
  name=$(basename "$program" .drk)
  input=${program%.drk}.input
  { printf '\0\0'; cat "$program"; [[ -f $input ]] && cat "$input"; } > "$seeds/fuzz_interpreter/example_$name"
done
for case_file in tests/e2e/**/*.in; do
  args=${case_file%.in}.args
  letters=0
  if [[ -f $args ]]; then
    # Cases with letters that are no options only show the banner.
    grep -q '[^-esv[:space:]]' "$args" && continue
    grep -q e "$args" && letters=$((letters | 1))
    grep -q s "$args" && letters=$((letters | 2))
    grep -q v "$args" && letters=$((letters | 4))
  fi
  # Huge cases would only slow the fuzzer down.
  (($(stat -c %s "$case_file") <= 65536)) || continue
  name=$(echo "${case_file#tests/e2e/}" | tr / _)
  # shellcheck disable=SC2059  # the format is the octal escape of the first byte
  { printf "\\$(printf %03o "$letters")\\0"; cat "$case_file"; } > "$seeds/fuzz_interpreter/e2e_$name"
done
# The number literals of the same texts, for the text-to-limbs target (first
# byte 0: radix unspecified, raw text).
for text in "$seeds"/fuzz_interpreter/*; do
  { tail -c +3 "$text" | grep -aoE -- '-?[0-9][0-9/]*' || true; } | head -n 20 | while read -r literal; do
    printf '\0%s' "$literal" > "$seeds/fuzz_radix/$(printf %s "$literal" | cksum | cut -d' ' -f1)"
  done
done

# The corpora kept from long campaigns (fuzz/corpus/<target>), replayed
# first so that every run starts from what those campaigns reached.
for target in fuzz_interpreter fuzz_radix fuzz_int; do
  for kept in fuzz/corpus/"$target"/*; do
    cp "$kept" "$seeds/$target/"
  done
done

failed=()
mkdir -p build/fuzz/logs
for target in "${targets[@]}"; do
  echo "=== fuzz: $target for ${seconds}s"
  corpus=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  log=build/fuzz/logs/$target.log
  mkdir -p "$corpus" "$artifacts"
  status=0
  # shellcheck disable=SC2086
  build/fuzz/"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" ${KESTO_FUZZ_FLAGS:-} "$corpus" "$seeds/$target" > "$log" 2>&1 || status=$?
  runs=$(grep -a 'stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
  rate=$(grep -a 'stat::average_exec_per_sec' "$log" | awk '{s += $2} END {print s + 0}')
  echo "$target: $runs executions ($rate per second), corpus $(find "$corpus" -type f | wc -l) inputs, status $status"
  if ((status != 0)); then
    failed+=("$target")
    echo "--- $target failed; the end of $log:"
    tail -n 60 "$log"
    echo "--- inputs kept in $artifacts:"
    ls -l "$artifacts"
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a failure"
