#!/usr/bin/env bash
# Builds the release preset and the benchmarks, then measures kesto against
# GMP and prints Markdown tables: the limb kernels (Google Benchmark, kesto
# and GMP on the same operands in one run) and the workloads (whole kesto
# runs on generated DROSK programs next to small GMP programs doing the same
# arithmetic). Needs python3 for the workload generator and driver; the
# missing Debian packages are installed first.
#
#   bash scripts/bench.sh              everything (half an hour or more while
#                                      the large workloads are slow)
#   bash scripts/bench.sh --quick      smaller sizes and fewer runs (a minute)
#   bash scripts/bench.sh --results    also write bench/RESULTS.md and the README's
#                                      table of costs
#   bash scripts/bench.sh --wasm       also time the kernels through Int built as
#                                      WebAssembly and run in Node (the
#                                      playground's engine) beside the native
#                                      build (installs emscripten and nodejs)
#   options: --runs N (workload runs per case, default 7; cases over 2 s run
#            3 times at most), --no-kernels, --no-workloads,
#            --only W1,W2 (only these workloads), --sizes N1,N2 (these sizes
#            for the workloads that run)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0 results=0 kernels=1 workloads=1 wasm=0 runs=7 only="" sizes=""
while (($#)); do
  case "$1" in
    --quick) quick=1 ;;
    --results) results=1 ;;
    --no-kernels) kernels=0 ;;
    --no-workloads) workloads=0 ;;
    --wasm) wasm=1 ;;
    --runs) runs="$2"; shift ;;
    --only) only="$2"; shift ;;
    --sizes) sizes="$2"; shift ;;
    *) echo "usage: bash scripts/bench.sh [--quick] [--results] [--wasm] [--runs N] [--no-kernels] [--no-workloads]" \
            "[--only W1,W2] [--sizes N1,N2]" >&2
       exit 2 ;;
  esac
  shift
done

extra_packages=(python3)
((wasm)) && extra_packages+=(emscripten nodejs)
bash scripts/install-deps.sh "${extra_packages[@]}"
jobs=${KESTO_JOBS:-$(nproc)}

echo "=== build: release preset (kesto) and bench preset (benchmarks, build/bench)" >&2
cmake --preset release >/dev/null
cmake --build --preset release --target kesto -j "$jobs" >&2
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >&2

out=build/bench
kernel_table="" single_table="" workload_table="" wasm_table=""
if ((kernels)); then
  echo "=== kernels (full Google Benchmark output in $out/kernels.log)" >&2
  kernel_args=()
  ((quick)) && kernel_args=(--benchmark_repetitions=3 --benchmark_min_time=0.01 '--benchmark_filter=-/(10000|100000|1000000)$')
  "$out/bench/kesto_kernel_bench" "${kernel_args[@]}" >"$out/kernels.log"
  kernel_table=$(sed -n '/^| kernel /,$p' "$out/kernels.log")
  printf '## Kernels\n\n%s\n\n' "$kernel_table"

  echo "=== single calls through Int in fresh processes (bench/repeat_call.cpp)" >&2
  # Each process makes the call 300 times and prints its median; kesto and
  # GMP alternate, and the table shows the median of the processes' medians.
  # The memory calls are counted for 3 and for 300 calls: once warmed up, a
  # repeated call should ask the system for nothing.
  rounds=5
  ((quick)) && rounds=1
  median_of() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  memory_calls() {
    strace -f -c -e trace=brk,mmap,munmap "$@" 2>&1 >/dev/null | awk '$NF == "total" {print $(NF - 1)}'
  }
  single_rows=""
  for what in mul sqr; do
    kesto_times=() gmp_times=()
    for ((round = 0; round < rounds; round++)); do
      kesto_times+=("$("$out/bench/repeat_call" 10000 300 "$what" | sed -n 's/.*median \([0-9.]*\) us.*/\1/p')")
      gmp_times+=("$("$out/bench/repeat_call" 10000 300 "$what" gmp | sed -n 's/.*median \([0-9.]*\) us.*/\1/p')")
    done
    kesto_us=$(printf '%s\n' "${kesto_times[@]}" | median_of)
    gmp_us=$(printf '%s\n' "${gmp_times[@]}" | median_of)
    calls="not counted (no strace)"
    if command -v strace >/dev/null; then
      calls="$(memory_calls "$out/bench/repeat_call" 10000 3 "$what") for 3 calls,"
      calls+=" $(memory_calls "$out/bench/repeat_call" 10000 300 "$what") for 300"
    fi
    single_rows+=$(awk -v w="$what" -v k="$kesto_us" -v g="$gmp_us" -v c="$calls" 'BEGIN {
      r = k / g
      printf "| %s | 10000 limbs | %.1f µs | %.1f µs | %.2f | ≤ 1.5 %s | %s |\n", w, k, g, r, r <= 1.5 ? "met" : "**missed**", c
    }')$'\n'
  done
  single_table="| call | size | kesto | GMP | kesto/GMP | target | kesto's brk, mmap and munmap |"$'\n'
  single_table+="|---|---:|---:|---:|---:|---|---|"$'\n'"$single_rows"
  single_table+=$'\n'"Median time of one call through Int (a.multiply(b), a.multiply(a)) against mpz_mul into a result"
  single_table+=$'\n'"initialised and cleared per call, in fresh processes of 300 calls each ($rounds each, alternating)."
  printf '## Single calls in a fresh process\n\n%s\n\n' "$single_table"
fi
if ((wasm)); then
  echo "=== the kernels through Int, native and as WebAssembly in Node (build/wasm)" >&2
  # Debian's emscripten finds its JavaScript optimizer's parser (acorn) there.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTO_BUILD_TESTS=OFF >/dev/null
  cmake --build build/wasm --target kesto_kernel_table -j "$jobs" >&2
  table_args=()
  ((quick)) && table_args=(quick)
  "$out/bench/kesto_kernel_table" "${table_args[@]}" >"$out/kernel-table-native.tsv"
  node build/wasm/bench/kesto_kernel_table.js "${table_args[@]}" >"$out/kernel-table-wasm.tsv"
  wasm_table=$(awk -F'\t' '
    function show(s) {
      if (s >= 1) return sprintf("%.3f s", s)
      if (s >= 1e-3) return sprintf("%.2f ms", s * 1e3)
      if (s >= 1e-6) return sprintf("%.2f µs", s * 1e6)
      return sprintf("%.1f ns", s * 1e9)
    }
    NR == FNR { native[$1 "/" $2] = $3; next }
    FNR == 1 {
      print "| kernel | size | native | WebAssembly (Node) | WebAssembly/native |"
      print "|---|---:|---:|---:|---:|"
    }
    {
      unit = $1 ~ /text/ ? " digits" : " limbs"
      n = native[$1 "/" $2]
      printf "| %s | %s%s | %s | %s | %.1f |\n", $1, $2, unit, show(n), show($3), $3 / n
    }' "$out/kernel-table-native.tsv" "$out/kernel-table-wasm.tsv")
  printf "## The playground's engine\n\n%s\n\n" "$wasm_table"
fi
if ((workloads)); then
  echo "=== workloads" >&2
  workload_args=(--runs "$runs" --json "$out/workloads.json")
  ((quick)) && workload_args+=(--quick)
  [[ -n $only ]] && workload_args+=(--only "$only")
  [[ -n $sizes ]] && workload_args+=(--sizes "$sizes")
  ((results)) && workload_args+=(--readme README.md)
  python3 bench/workloads.py --kesto build/release/kesto --bin "$out/bench" "${workload_args[@]}" \
    >"$out/workloads.md"
  workload_table=$(cat "$out/workloads.md")
  printf '## Workloads\n\n%s\n' "$workload_table"
fi

if ((results)); then
  # What follows the notes marker is written by hand (what the figures mean,
  # the targets missed and why): it is carried over to the new file.
  notes_marker='<!-- notes: kept by scripts/bench.sh -->'
  notes=""
  [[ -f bench/RESULTS.md ]] && notes=$(sed -n "\\|^${notes_marker}\$|,\$p" bench/RESULTS.md)
  [[ -n $notes ]] || notes=$notes_marker
  previous_run="" previous_workloads=""
  if [[ -f bench/RESULTS.md ]]; then
    previous_run=$(grep -m1 '^Run of ' bench/RESULTS.md || true)
    # The previous section whole, up to the next heading.
    previous_workloads=$(awk '/^## / {inside = ($0 == "## Workloads"); next} inside' bench/RESULTS.md)
  fi
  memory=$(free -h | awk '/^Mem:/ {print $2}')
  model=$(sed -n 's/^model name\s*:\s*//p' /proc/cpuinfo | head -1)
  {
    echo "# Benchmark results"
    echo
    commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
    git diff --quiet HEAD -- src 2>/dev/null || commit+=" with uncommitted changes in src/"
    echo "Run of \`bash scripts/bench.sh --results\` on $(date '+%Y-%m-%d %H:%M %Z'), commit $commit."
    echo "Machine: $(nproc) cores ($model), $memory memory, $(uname -sr)."
    echo "The machine is shared and noisy: compare ratios, not absolute times."
    echo
    [[ -n $kernel_table ]] && printf '## Kernels\n\n%s\n\n' "$kernel_table"
    [[ -n $single_table ]] && printf '## Single calls in a fresh process\n\n%s\n\n' "$single_table"
    if [[ -n $workload_table ]]; then
      printf '## Workloads\n\n%s\n' "$workload_table"
    elif [[ $previous_workloads == $'\n'"Not run this time"* ]]; then
      # Carried over before: it already names the run it comes from.
      printf '## Workloads\n%s\n' "$previous_workloads"
    elif [[ -n $previous_workloads ]]; then
      # Not measured this time: the last run's section stays, with its date.
      printf '## Workloads\n\nNot run this time (--no-workloads): the section from the run of %s\n%s\n' \
        "${previous_run#Run of }" "$previous_workloads"
    fi
    if [[ -n $wasm_table ]]; then
      printf "\n## The playground's engine\n\n%s\n\n" "$wasm_table"
      echo "The same operations through Int, built natively and as WebAssembly (emscripten, run in Node):"
      echo "processor time per call, the median of five samples of at least 50 ms (bench/kernel_table.cpp)."
      echo "No GMP here; the native column is comparable with the kernel table above only roughly,"
      echo "as it goes through Int (allocation included) where that table calls the limb routines."
    fi
    printf '\n%s\n' "$notes"
  } >bench/RESULTS.md.new
  mv bench/RESULTS.md.new bench/RESULTS.md
  echo "=== wrote bench/RESULTS.md" >&2
fi
