#!/usr/bin/env python3
"""Workload benchmarks: whole runs of kesto on generated DROSK programs, each
paired with a GMP twin that does the same arithmetic without an interpreter.

Writes the programs to a temporary directory, checks every output (kesto's
against the expected text and against its twin's), times several runs of each
with bench_run (CPU time = user + system; peak resident memory), and prints a
Markdown table of medians, ratios and growth exponents.

    python3 bench/workloads.py --kesto build/release/kesto --bin build/bench/bench
"""

import argparse
import datetime
import json
import math
import os
import platform
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

# ---------------------------------------------------------------------------
# DROSK programs
#
# Start-up state: the main stack holds, top first, {Lib3 Lib2 Lib1 Lib0} (Lib0
# on top), {Lib5 Lib4} and {Lib7 Lib6}; the aux stack is empty. Invoking a
# stack copies its items onto the aux stack with its bottom item ending on
# top. The loops keep their constants (library procedures, literals and the
# loop procedure itself) in one stack object K that is invoked once per pass,
# and end every pass by invoking the next one as their last action, so they
# run in constant memory.

# countdown N. State between passes: main [.. K n], aux [B], where B is a
# spare item that only the last pass drops. Invoking K puts on the aux stack,
# top first: Lib3, 1, P, 0, Lib0, 1.
#   >*\<!      invoke a copy of K, which stands just below n
#   <!         Lib3: n - 1 = m
#   *\<\<      copy m and slide P and the literal 0 under the copy
#   <!         Lib0 with x = m, y = 1: m >= 1 drops the 0 (main top), so P
#              stays on top; m < 1 drops B from the aux stack instead
#   !          invoke the top: the next pass P, or the 0, which prints nothing
COUNTDOWN_PASS = ">*\\<!<!*\\<\\<<!!"


def countdown_program(n):
    # Takes Lib3 and Lib0 out of the first library stack, builds K on the
    # aux stack (bottom item first) and captures it with &.
    return ("!<<<<>@@\\1>[" + COUNTDOWN_PASS + "]>0>>1>&0>" + str(n) + " "
            + COUNTDOWN_PASS + "$\n")


# harmonic N: S = sum of 1/k, k = 1..N. The running sum S stays below
# everything else on the main stack, so that a stack trace shows it (as the
# top of the main stack) only once per pass: right after the subtraction
# that makes it. A pass starts as main [.. S L3], aux [k K] and ends as
# main [.. S L3 P J N L0], aux [k' K L3 t k'] with t = -1/k', k' = k + 1:
#   <<>>*\<\<-1>!   k' = k - (-1), with a copy of the staged Lib3
#   *>>\<*>!        keep k' and K on the aux stack, invoke K (its items, top
#                   first: P, J, N, Lib0, Lib2, Lib3)
#   \<\<\<\<        slide P, J, N, Lib0 under k'
#   *\-1>\<!>>      t = -1/k' with Lib2, then t and k' onto the aux stack
#   !!              Lib0 with x = N, y = k': N >= k' drops J and invokes P,
#                   whose body first adds the term (S - t with Lib3) and
#                   pulls the next staged Lib3; N < k' drops t and invokes
#                   J = [@@@], which exposes S for one last trace line.
HARMONIC_WORK = "<<>>*\\<\\<-1>!*>>\\<*>!\\<\\<\\<\\<*\\-1>\\<!>>"


def harmonic_program(n):
    return ("!<<<<[!<" + HARMONIC_WORK + "!!]>[@@@]>" + str(n)
            + ">>@>*>&0>>0>\\<" + HARMONIC_WORK + "!!$\n")


def continued_fraction_value(text):
    """The numerator and denominator of [c1; c2, ..., cn] for the code
    points of text, as Lib4 builds them."""
    a, b = 1, 0
    for c in reversed(text):
        a, b = a * ord(c) + b, a
    return a, b


def cfprint_program(text, show=True):
    p, q = continued_fraction_value(text)
    return f"{p}/{q}{'!' if show else '@'}$\n"


def lineecho_input(text):
    # Drop the first library stack; take Lib4 out of the second; read the
    # line with it and print the number back.
    return "@!<@<!!$\n" + text + "\n"


def bigliteral_program(digits):
    # With -s the trace before "@" shows the literal's value on top.
    return digits + "@$\n"


def random_text(length, seed):
    rng = random.Random(seed)
    return "".join(chr(rng.randrange(32, 127)) for _ in range(length))


def random_digits(count, seed):
    rng = random.Random(seed)
    return str(rng.randrange(1, 10)) + "".join(str(rng.randrange(10)) for _ in range(count - 1))


# ---------------------------------------------------------------------------
# Running and checking

class Failure(Exception):
    pass


class Runner:
    def __init__(self, bench_run, workdir, cpu_limit):
        self.bench_run = bench_run
        self.workdir = workdir
        self.cpu_limit = cpu_limit
        self.counter = 0

    def write(self, name, text):
        path = os.path.join(self.workdir, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path

    def run(self, command, input_path):
        """Runs command once; returns the measurement and the output text."""
        self.counter += 1
        output = os.path.join(self.workdir, "out")
        line = subprocess.run(
            [self.bench_run, "--cpu-limit", str(self.cpu_limit), input_path, output] + command,
            check=True, capture_output=True, text=True).stdout.split()
        wall, user, system, rss, status = float(line[0]), float(line[1]), float(line[2]), int(line[3]), int(line[4])
        with open(output, encoding="utf-8", errors="replace", newline="") as f:
            out = f.read()
        with open(output + ".err", encoding="utf-8", errors="replace") as f:
            err = f.read()
        if status != 0:
            raise Failure(f"{' '.join(command)} < {input_path}: status {status}: {err.strip()[:300]}")
        return {"wall": wall, "cpu": user + system, "rss_kib": rss}, out


def last_trace_top(trace):
    """The top of the main stack in the last "Main stack" line of an -s trace."""
    lines = [line for line in trace.split("\n") if line.startswith("Main stack (")]
    if not lines:
        raise Failure("no stack trace in the output")
    match = re.match(r"Main stack \(\d+\) Top: (.*)$", lines[-1])
    if not match:
        raise Failure("unexpected trace line: " + lines[-1][:100])
    return match.group(1)


def expect(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------------------
# Workloads: each case names the kesto run, its twin and the output checks.

class Case:
    def __init__(self, workload, size, kesto_args, kesto_input, twin, twin_input, check):
        self.workload = workload
        self.size = size
        self.kesto_args = kesto_args
        self.kesto_input = kesto_input
        self.twin = twin          # command list
        self.twin_input = twin_input
        self.check = check        # (kesto output, twin output) -> None, raises Failure


def build_cases(runner, binaries, sizes):
    cases = []

    def twin(name, *args):
        return [os.path.join(binaries, "gmp_" + name)] + list(args)

    def no_output(out, twin_out):
        expect(out == "", "countdown printed something")

    for n in sizes["countdown"]:
        path = runner.write(f"countdown-{n}.drk", countdown_program(n))
        cases.append(Case("countdown", n, [], path, twin("countdown", str(n)), os.devnull, no_output))

    def same_final_sum(out, twin_out):
        expect(last_trace_top(out) == twin_out.rstrip("\n"), "harmonic: the traced sum differs from GMP's")

    def same_sum_untraced(out, twin_out):
        expect(out == "", "harmonic without trace printed something")

    for n in sizes["harmonic"]:
        path = runner.write(f"harmonic-{n}.drk", harmonic_program(n))
        cases.append(Case("harmonic", n, ["-s"], path, twin("harmonic", str(n)), os.devnull, same_final_sum))
    for n in sizes["harmonic"]:
        path = runner.write(f"harmonic-{n}.drk", harmonic_program(n))
        cases.append(Case("harmonic, no trace", n, [], path, twin("harmonic", str(n)), os.devnull,
                          same_sum_untraced))

    for k in sizes["cfprint"]:
        text = random_text(k, 1000 + k)

        def same_text(out, twin_out, text=text):
            expect(out == text, "cfprint: kesto printed another text")
            expect(twin_out == text, "cfprint: the GMP twin printed another text")

        def nothing(out, twin_out):
            expect(out == "" and twin_out == "", "cfprint without ! printed something")

        full = runner.write(f"cfprint-{k}.drk", cfprint_program(text))
        parse = runner.write(f"cfprint-{k}-noprint.drk", cfprint_program(text, show=False))
        cases.append(Case("cfprint", k, [], full, twin("cfprint", "full"), full, same_text))
        cases.append(Case("cfprint, literal only", k, [], parse, twin("cfprint", "parse"), full, nothing))

    for k in sizes["lineecho"]:
        text = random_text(k, 2000 + k)

        def echoed(out, twin_out, text=text):
            expect(out == text, "lineecho: kesto printed another text")
            expect(twin_out == text, "lineecho: the GMP twin printed another text")

        path = runner.write(f"lineecho-{k}.drk", lineecho_input(text))
        cases.append(Case("lineecho", k, [], path, twin("lineecho"), path, echoed))

    for d in sizes["bigliteral"]:
        digits = random_digits(d, 3000 + d)

        def traced(out, twin_out, digits=digits):
            expect(last_trace_top(out) == f" {digits}/1", "bigliteral: the traced value differs")
            expect(twin_out == f" {digits}/1\n", "bigliteral: the GMP twin wrote another value")

        path = runner.write(f"bigliteral-{d}.drk", bigliteral_program(digits))
        cases.append(Case("bigliteral", d, ["-s"], path, twin("bigliteral"), path, traced))
    return cases


def check_small_programs(runner, kesto):
    """The loops on tiny sizes, checked step by step through traces."""
    def lib3_lines(n):
        path = runner.write("countdown-small.drk", countdown_program(n))
        _, out = runner.run([kesto, "-s"], path)
        return len(re.findall(r"^Main stack \(\d+\) Top: Lib3$", out, re.M))

    base = lib3_lines(1)
    for n in (2, 7):
        expect(lib3_lines(n) - base == n - 1, f"countdown {n} did not subtract {n} times")
    for n, total in ((1, " 1/1"), (3, " 11/6"), (10, " 7381/2520")):
        path = runner.write("harmonic-small.drk", harmonic_program(n))
        _, out = runner.run([kesto, "-s"], path)
        expect(last_trace_top(out) == total, f"harmonic {n} gave {last_trace_top(out)}")


def measure_floors(runner, kesto, binaries, runs):
    """The CPU time of a process that does next to nothing: kesto on an empty
    program, and a GMP twin that subtracts once. Process creation alone costs
    several milliseconds on some machines."""
    kesto_times, twin_times = [], []
    for _ in range(runs):
        kesto_times.append(runner.run([kesto], os.devnull)[0]["cpu"])
        twin_times.append(runner.run([os.path.join(binaries, "gmp_countdown"), "1"], os.devnull)[0]["cpu"])
    return {"kesto": statistics.median(kesto_times), "gmp": statistics.median(twin_times)}


def python_conversion_seconds(runner, digits_path, runs):
    code = ("import sys,time\n"
            "hasattr(sys,'set_int_max_str_digits') and sys.set_int_max_str_digits(0)\n"
            "t=open(sys.argv[1]).read().split('@')[0]\n"
            "s=time.process_time(); n=int(t); u=str(n); e=time.process_time()\n"
            "assert u==t\n"
            "print(e-s)\n")
    times = []
    for _ in range(runs):
        out = subprocess.run([sys.executable, "-c", code, digits_path], check=True,
                             capture_output=True, text=True).stdout
        times.append(float(out))
    return statistics.median(times)


# ---------------------------------------------------------------------------
# Report

def format_seconds(s):
    if s is None:
        return "–"
    if s < 1e-3:
        return f"{s * 1e6:.0f} µs"
    if s < 1:
        return f"{s * 1e3:.1f} ms"
    return f"{s:.2f} s"


def format_size(workload, size):
    unit = {"countdown": "", "harmonic": "", "cfprint": " chars", "lineecho": " chars", "bigliteral": " digits"}
    base = workload.split(",")[0].split(":")[0]
    if size >= 10 ** 5 and str(size).strip("0") == "1":
        text = f"10^{len(str(size)) - 1}"
    else:
        text = f"{size:,}"
    return text + unit.get(base, "")


def growth(t_small, t_big, s_small, s_big):
    if not t_small or not t_big or t_small <= 0 or t_big <= 0:
        return None
    return math.log(t_big / t_small) / math.log(s_big / s_small)


TARGETS = {
    ("countdown", 10 ** 6): 3, ("countdown", 10 ** 7): 3,
    ("harmonic", 10000): 3,
    ("lineecho", 10000): 3,
    ("cfprint: printing", 10000): 3,
    ("bigliteral", 100000): 20,
}
GROWTH_TARGETS = {"cfprint": 2.2, "lineecho": 2.2, "cfprint: printing": 2.2}


# Ratios of times shorter than these are noise on a shared machine and are
# not shown: whole-run and derived times, and times less the start-up floor.
MIN_TIME = 0.5e-3
MIN_NET = 2e-3


def make_rows(results, floors):
    """Rows of the table, in case order, with the derived printing rows."""
    rows = []
    by_key = {(r["workload"], r["size"]): r for r in results}
    for r in results:
        row = dict(r)
        row["kesto_net"] = max(r["kesto"] - floors["kesto"], 0.0)
        row["gmp_net"] = max(r["gmp"] - floors["gmp"], 0.0)
        rows.append(row)
        if r["workload"] == "cfprint, literal only":
            full = by_key[("cfprint", r["size"])]
            k = max(full["kesto"] - r["kesto"], 0.0)
            g = max(full["gmp"] - r["gmp"], 0.0)
            rows.append({"workload": "cfprint: printing", "size": r["size"], "kesto": k, "gmp": g,
                         "kesto_net": k, "gmp_net": g, "rss_kib": None, "derived": True})
    workloads = []
    for row in rows:
        if row["workload"] not in workloads:
            workloads.append(row["workload"])
    for w in workloads:
        mine = sorted((row for row in rows if row["workload"] == w), key=lambda row: row["size"])
        if len(mine) >= 2:
            a, b = mine[-2], mine[-1]
            if a["kesto_net"] >= MIN_TIME and b["kesto_net"] >= MIN_TIME:
                b["growth"] = growth(a["kesto_net"], b["kesto_net"], a["size"], b["size"])
    for row in rows:
        row["ratio"] = None
        row["net_ratio"] = None
        if row["gmp"] < MIN_TIME:
            continue
        if "pairs" in row:
            row["ratio"] = row["pair_ratio"]
            if min(row["kesto_net"], row["gmp_net"]) >= MIN_NET:
                row["net_ratio"] = statistics.median(
                    max(k - floors["kesto"], 0.0) / max(g - floors["gmp"], 1e-6) for k, g in row["pairs"])
        else:
            # A difference of two cases has no pairs: the ratio of the medians.
            row["ratio"] = row["kesto"] / row["gmp"]
            if min(row["kesto_net"], row["gmp_net"]) >= MIN_NET:
                row["net_ratio"] = row["ratio"]
    return rows


def verdict(row):
    notes = []
    limit = TARGETS.get((row["workload"], row["size"]))
    if limit is not None and row["ratio"] is not None:
        notes.append(f"≤ {limit}: " + ("met" if row["ratio"] <= limit else "**missed**"))
    g_limit = GROWTH_TARGETS.get(row["workload"])
    if g_limit is not None and row.get("growth") is not None:
        notes.append(f"growth ≤ {g_limit}: " + ("met" if row["growth"] <= g_limit else "**missed**"))
    return "; ".join(notes)


def markdown_table(rows):
    lines = ["| workload | size | kesto | GMP | kesto/GMP | net of start-up | kesto peak memory "
             "| growth exponent | target |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---|"]
    for row in rows:
        rss = f"{row['rss_kib'] / 1024:.1f} MiB" if row.get("rss_kib") else "–"
        g = f"{row['growth']:.2f}" if row.get("growth") is not None else ""
        ratio = f"{row['ratio']:.2f}" if row["ratio"] is not None else "–"
        net = f"{row['net_ratio']:.2f}" if row["net_ratio"] is not None else "–"
        lines.append(f"| {row['workload']} | {format_size(row['workload'], row['size'])} | "
                     f"{format_seconds(row['kesto'])} | {format_seconds(row['gmp'])} | {ratio} | {net} | {rss} | "
                     f"{g} | {verdict(row)} |")
    return "\n".join(lines)


def machine_description():
    cores = os.cpu_count()
    memory = ""
    try:
        with open("/proc/meminfo") as f:
            kib = int(re.search(r"MemTotal:\s+(\d+)", f.read()).group(1))
            memory = f"{kib / 1024 / 1024:.1f} GiB memory"
    except (OSError, AttributeError):
        pass
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            found = re.search(r"model name\s*:\s*(.*)", f.read())
            model = found.group(1).strip() if found else ""
    except OSError:
        pass
    parts = [f"{cores} cores", memory, model, f"{platform.system()} {platform.release()}"]
    return ", ".join(p for p in parts if p)


# ---------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kesto", required=True, help="the kesto binary (release build)")
    parser.add_argument("--bin", required=True, help="directory of bench_run and the gmp_* twins")
    parser.add_argument("--runs", type=int, default=7, help="runs of each case; the median is reported")
    parser.add_argument("--cpu-limit", type=int, default=600, help="CPU seconds allowed for one run")
    parser.add_argument("--quick", action="store_true", help="only the smaller sizes, 3 runs")
    parser.add_argument("--json", help="also write the measurements to this file")
    parser.add_argument("--keep", action="store_true", help="keep the generated programs")
    args = parser.parse_args()

    sizes = {
        "countdown": [10 ** 5, 10 ** 6, 10 ** 7],
        "harmonic": [1000, 10000],
        "cfprint": [1000, 10000],
        "lineecho": [1000, 10000],
        "bigliteral": [10000, 100000],
    }
    runs = args.runs
    if args.quick:
        sizes = {"countdown": [10 ** 5, 10 ** 6], "harmonic": [100, 1000], "cfprint": [100, 1000],
                 "lineecho": [100, 1000], "bigliteral": [1000, 10000]}
        runs = min(runs, 3)

    kesto = os.path.abspath(args.kesto)
    binaries = os.path.abspath(args.bin)
    workdir = tempfile.mkdtemp(prefix="kesto-bench-")
    runner = Runner(os.path.join(binaries, "bench_run"), workdir, args.cpu_limit)
    try:
        check_small_programs(runner, kesto)
        cases = build_cases(runner, binaries, sizes)
        floors = measure_floors(runner, kesto, binaries, max(3 * runs, 9))
        results = []
        for case in cases:
            kesto_runs, twin_runs = [], []
            wanted = runs
            i = 0
            while i < wanted:
                k, out = runner.run([kesto] + case.kesto_args, case.kesto_input)
                g, twin_out = runner.run(case.twin, case.twin_input)
                if i == 0:
                    case.check(out, twin_out)
                    # Short cases are cheap and noisy: give them more runs.
                    if k["cpu"] < 0.1:
                        wanted = runs if args.quick else 3 * runs
                kesto_runs.append(k)
                twin_runs.append(g)
                i += 1
            result = {
                "workload": case.workload, "size": case.size,
                "kesto": statistics.median(r["cpu"] for r in kesto_runs),
                "gmp": statistics.median(r["cpu"] for r in twin_runs),
                "kesto_wall": statistics.median(r["wall"] for r in kesto_runs),
                "gmp_wall": statistics.median(r["wall"] for r in twin_runs),
                # Each kesto run is paired with the twin run right after it,
                # so that a pair shares the machine's load of the moment.
                "pair_ratio": statistics.median(k["cpu"] / max(g["cpu"], 1e-6)
                                                for k, g in zip(kesto_runs, twin_runs)),
                "pairs": [[k["cpu"], g["cpu"]] for k, g in zip(kesto_runs, twin_runs)],
                "rss_kib": max(r["rss_kib"] for r in kesto_runs),
                "gmp_rss_kib": max(r["rss_kib"] for r in twin_runs),
                "runs": len(kesto_runs),
            }
            results.append(result)
            print(f"  {case.workload} {case.size}: kesto {format_seconds(result['kesto'])}, "
                  f"GMP {format_seconds(result['gmp'])} ({len(kesto_runs)} runs)", file=sys.stderr, flush=True)

        python_rows = []
        for d in sizes["bigliteral"]:
            path = os.path.join(workdir, f"bigliteral-{d}.drk")
            py = python_conversion_seconds(runner, path, runs)
            mine = next(r for r in results if r["workload"] == "bigliteral" and r["size"] == d)
            python_rows.append({"size": d, "kesto": mine["kesto"], "python": py})
    except Failure as failure:
        print(f"workload check failed: {failure}\n(programs kept in {workdir})", file=sys.stderr)
        return 1

    rows = make_rows(results, floors)
    print(f"Workloads, {datetime.date.today().isoformat()}, {machine_description()}; "
          f"CPU time (user + system), medians of at least {runs} runs per case; each kesto run is "
          f"followed by its twin's, and kesto/GMP is the median of the ratios of these pairs.\n")
    print(markdown_table(rows))
    print(f"\nProcess start-up floor (median CPU time): kesto on an empty program "
          f"{format_seconds(floors['kesto'])}, a GMP twin doing one subtraction {format_seconds(floors['gmp'])}. "
          f"'net of start-up' divides the times less these floors; the growth exponents use kesto's time "
          f"less its floor. Ratios of times under {MIN_TIME * 1e3:.1f} ms ({MIN_NET * 1e3:.0f} ms once the "
          f"floor is taken off) are not shown.")
    countdown = [r for r in results if r["workload"] == "countdown"]
    if len(countdown) >= 2:
        a, b = countdown[-2], countdown[-1]
        same = abs(a["rss_kib"] - b["rss_kib"]) <= max(256, 0.05 * a["rss_kib"])
        print(f"\ncountdown peak memory: {a['rss_kib']} KiB at {format_size('countdown', a['size'])}, "
              f"{b['rss_kib']} KiB at {format_size('countdown', b['size'])}: "
              + ("the same (target met)" if same else "**grows** (target missed)"))
    print("\n| bigliteral | kesto (whole run) | kesto less start-up | Python int(text) + str(n) "
          "| kesto/Python | less start-up |")
    print("|---:|---:|---:|---:|---:|---:|")
    for p in python_rows:
        net = max(p["kesto"] - floors["kesto"], 0.0)
        print(f"| {format_size('bigliteral', p['size'])} | {format_seconds(p['kesto'])} | {format_seconds(net)} | "
              f"{format_seconds(p['python'])} | {p['kesto'] / p['python']:.2f} | {net / p['python']:.2f} |")
    print("\nharmonic runs with -s as asked (the trace shows the running sum once per pass); "
          "'harmonic, no trace' is the same program without -s. "
          "'cfprint: printing' is cfprint less 'cfprint, literal only' (the literal dropped instead of printed), "
          "for kesto and GMP alike.")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"date": datetime.date.today().isoformat(), "machine": machine_description(),
                       "runs": runs, "floors": floors, "results": results,
                       "python": python_rows}, f, indent=1)
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    else:
        print(f"\n(programs kept in {workdir})", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
