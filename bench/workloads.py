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
import decimal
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
from fractions import Fraction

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


# Exact decimal arithmetic: this Python's int-to-text conversion is quadratic
# and would take longer than the runs on the largest literals.
EXACT = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)


def continued_fraction_value(text):
    """The numerator and denominator, in decimal, of [c1; c2, ..., cn] for the
    code points of text, as Lib4 builds them: the product of the matrices
    [[c, 1], [1, 0]], taken pairwise so that the big products are few."""
    mul, add = EXACT.multiply, EXACT.add

    def product(lo, hi):
        if hi - lo == 1:
            c = decimal.Decimal(ord(text[lo]))
            return c, decimal.Decimal(1), decimal.Decimal(1), decimal.Decimal(0)
        mid = (lo + hi) // 2
        a, b, c, d = product(lo, mid)
        e, f, g, h = product(mid, hi)
        return (add(mul(a, e), mul(b, g)), add(mul(a, f), mul(b, h)),
                add(mul(c, e), mul(d, g)), add(mul(c, f), mul(d, h)))

    p, _, q, _ = product(0, len(text))
    return str(p), str(q)


def cfprint_program(text, show=True):
    p, q = continued_fraction_value(text)
    return f"{p}/{q}{'!' if show else '@'}$\n"


def lineecho_input(text):
    # Drop the first library stack; take Lib4 out of the second; read the
    # line with it and print the number back.
    return "@!<@<!!$\n" + text + "\n"


def bigliteral_program(digits):
    # Invoking the number fails: its only continued-fraction term is no
    # character, and the error message holds the number in decimal.
    return digits + "!$\n"


def bigfraction_program(numerator, denominator):
    # The literal is made canonical as it is read; "@" drops it.
    return f"{numerator}/{denominator}@$\n"


def bigfraction_parts(digits, seed):
    """Two random numbers of about digits digits with a common factor of
    digits / 100 digits, in decimal."""
    factor = random_digits(max(digits // 100, 2), seed)
    size = digits - len(factor)
    a = EXACT.multiply(decimal.Decimal(factor), decimal.Decimal(random_digits(size, seed + 1)))
    b = EXACT.multiply(decimal.Decimal(factor), decimal.Decimal(random_digits(size, seed + 2)))
    return str(a), str(b)


# The decimal programs below (useradd and the user patterns numberecho,
# usermul, charcount and fracdigits) are written the way a newcomer to the
# language writes them, digit by digit with the library alone. The procedures
# they need are kept in one tool stack T = {Lib0 Lib1 Lib2 Lib3 Lib5}, made
# from the first two library stacks by TOOLS; invoking a copy of T puts them
# on the aux stack with Lib0 on top, then Lib1, Lib2, Lib3, Lib5.
TOOLS = "!!<<@>&"

# A call of a binary procedure takes main [.. T x], aux [.. y] and leaves
# main [.. T r]: x moves to the aux stack, T is unpacked, the unwanted tools
# are dropped ("<@" above the wanted one, "\@<" below it), and x is swapped
# back under the procedure.
TOOLS_LIB1 = ">*!<@<\\@<\\@<\\@<\\<!"
TOOLS_LIB2 = ">*!<@<@<\\@<\\@<\\<!"
TOOLS_LIB3 = ">*!<@<@<@<\\@<\\<!"
# Lib5 takes nothing: main [.. T] becomes [.. T c].
TOOLS_LIB5 = "*!<@<@<@<@<!"


def tools_choose(at_least, below):
    """Lib0 as a branch: with main [.. T x] and aux [.. D y] (D a dummy), runs
    the procedure at_least (x >= y) with main [.. T] and aux [.. D], or below
    (x < y) with main [.. T [at_least]] and aux [..]."""
    return ">*!<\\@<\\@<\\@<\\@<>[" + at_least + "][" + below + "]<\\<!!"


# Read loop R: between passes main [.. R], aux [.. v T], v the value so far.
#   <<>              main [.. R T], aux [.. v]
#   Lib5             main [.. R T c]
#   *>0>48>          aux [.. v c 0 48]: compare c with the code of "0"
#   a digit:         <@<\ gives main [.. R T v], aux [.. c]; 1/10> Lib2 makes
#                    10v; \48> Lib3 makes d = c - 48, aux [.. 10v]; >0 Lib3
#                    makes 0 - d; \ Lib3 makes 10v - (0 - d) = v'; >> leaves
#                    aux [.. v' T] and *! runs the next pass
#   the line end:    @ drops the other branch, <@ drops c, < brings v, and
#                    >>@<< drops R from under T and v: main [.. T v]
READ_DECIMAL = ("[<<>" + TOOLS_LIB5 + "*>0>48>"
                + tools_choose("<@<\\1/10>" + TOOLS_LIB2 + "\\48>" + TOOLS_LIB3 + ">0" + TOOLS_LIB3
                               + "\\" + TOOLS_LIB3 + ">>*!",
                               "@<@<>>@<<")
                + "]*!")
# Division loop D: between passes main [.. D], aux [-1 r.. q T], the digits r
# found so far above a -1 that marks their end. <<10> Lib1 divides q by 10:
# the quotient q' on main, its remainder r on the aux stack. A copy of q' is
# put on the aux stack and q' compared with 1: at least 1 goes on with aux
# [.. r q' T]; 0 drops the copy and D and leaves aux [-1 r.. T], the leading
# digit on top.
DIVIDE_BY_TEN = ("[<<10>" + TOOLS_LIB1 + "*>0>1>" + tools_choose("<@>*!", "@<@>@") + "]*!")


def print_digits(finish):
    """Print loop P: between passes main [.. P], aux [-1 r.. T]. <<*> takes the
    top digit and puts a copy on the aux stack, and the digit is compared with
    0: a digit is printed as the character r - (-48); the -1 ends the loop,
    which drops the copy and runs finish with main [.. P T]."""
    return "[<<*>0>0>" + tools_choose("<@<-48>" + TOOLS_LIB3 + "!>*!", "@<@" + finish) + "]*!"


# After the number, drop T and P and print a line feed.
PRINT_DIGITS = print_digits("@@10!")
# From main [.. T q], aux [..]: -1 and q under T on the aux stack, as the
# division loop wants them; then the digits of q and a line feed.
PRINT_DECIMAL = ">-1\\>>" + DIVIDE_BY_TEN + PRINT_DIGITS


# useradd: reads two decimal numbers, one per line, and prints their sum in
# decimal and a line feed.
def useradd_program():
    return (TOOLS                                  # T from the first two library stacks
            + "0>>" + READ_DECIMAL                 # main [.. T a]
            + ">\\<0>>" + READ_DECIMAL             # main [.. a T b]
            + ">0" + TOOLS_LIB3                    # main [.. a T -b]
            + ">>\\<" + TOOLS_LIB3                 # main [.. T a+b]
            + PRINT_DECIMAL + "$\n")


# ---------------------------------------------------------------------------
# User patterns: idioms of docs/cookbook.md, each as a whole program.

# linewalk: reads a line with Lib4 and prints it back character by character,
# taking the continued-fraction terms off the number one at a time, as the
# cookbook's read_integer does: Lib1 by 1 gives the integer part c (the
# character) and the rest, and 1 over the rest is the number for the next
# character; a rest of 0 ends the line. It uses the cookbook's toolbox T, the
# first library stack itself (invoked, it puts Lib3 on top of the aux stack,
# then Lib2, Lib1, Lib0), and the cookbook's calls.
COOK_LIB1 = ">*!<@<@<\\@<\\<!"
COOK_LIB2 = ">*!<@<\\@<\\@<\\<!"
# The cookbook's conditional: main [.. T x], aux [.. D y]; runs A (x < y) with
# main [.. T [B]], aux [..], else B with main [.. T], aux [.. D].
COOK_COMPARE = ">*!<@<@<@"
#
# >!<@<!\<   main [.. T N]: Lib4 read the line (the cookbook's "getting Lib4
#            while keeping T")
# The loop P: a pass starts with main [.. T N P], aux [..].
#   >                  main [.. T N], aux [.. P]
#   1> Lib1            main [.. T c], aux [.. P rest]
#   !                  print c: main [.. T]
#   <*>0>>0            main [.. T 0], aux [.. P rest 0 rest]: is 0 < rest?
#   yes, A:            @ drops [B]; 1 Lib2 makes 1/rest = N', aux [.. P];
#                      <*! brings P: main [.. T N' P], the next pass
#   no, B = <@<@<@:    drops the dummy, the rest and P: main [.. T]
# 10! ends the line.
def linewalk_program():
    return (">!<@<!\\<"
            + "[>1>" + COOK_LIB1 + "!<*>0>>0" + COOK_COMPARE
            + "[<@<@<@][@1" + COOK_LIB2 + "<*!]<\\<!!]*!"
            + "10!$\n")


# numberecho: reads a decimal number from a line with Lib5, digit by digit
# (v = 10v + d), and prints it back in decimal by repeated Lib1 division by
# 10, which is also how an integer is printed in decimal.
def numberecho_program():
    return TOOLS + "0>>" + READ_DECIMAL + PRINT_DECIMAL + "$\n"


# usermul: reads two decimal numbers as useradd does and prints their product
# in decimal. The product is the cookbook's x / (1/y), which fails on y = 0,
# so y is tested first, as the cookbook says: 0 makes the product 0.
#   main [.. a T b] after the reads
#   >>\<\*>0>1>        main [.. T b], aux [.. a b 0 1]: is b at least 1?
#   yes:               <@ drops the dummy; <\ gives main [.. T a], aux
#                      [.. b]; \>1 Lib2 makes 1/b, \ Lib2 makes a / (1/b)
#   no:                @ drops the other branch, <@<@ drop b and a, 0 is
#                      the product: main [.. T 0]
def usermul_program():
    return (TOOLS + "0>>" + READ_DECIMAL           # main [.. T a]
            + ">\\<0>>" + READ_DECIMAL             # main [.. a T b]
            + ">>\\<\\*>0>1>"
            + tools_choose("<@<\\\\>1" + TOOLS_LIB2 + "\\" + TOOLS_LIB2, "@<@<@0")
            + PRINT_DECIMAL + "$\n")


# charcount: counts the characters of a line with Lib5 up to its line end or
# the end of the input, and prints the count n in decimal. As in the
# cookbook's input-driven loop, a 0 is pushed before each read: at the end of
# the input Lib5 pushes nothing and the 0 is on top, and ½ < c tells a
# character c from it.
# The loop C: a pass starts with main [.. T n C], aux [..].
#   >>0>               main [.. T], aux [.. C n D], D a dummy for Lib0
#   *!<<@<@<@\>        T unpacked, Lib1 Lib2 Lib3 dropped, Lib0 left on
#                      the aux stack and Lib5 on it: aux [.. C n D Lib0 Lib5]
#   0<!                main [.. T 0 c] (at the end of the input [.. T 0])
#   *\>                a copy of c under Lib0: aux [.. C n D c Lib0]
#   [B][A]1/2<!!       Lib0 with x = 1/2, y = c:
#   end of input, B:   @ drops the 0, <@ the dummy, <<@ brings n and drops
#                      C: main [.. T n], the loop ends
#   a character, A:    @ drops [B], >@< the 0: main [.. T c]; *>0>>10 gives
#                      main [.. T 10], aux [.. C n c 0 c]: is 10 < c?
#     yes:             @<@ drops the branch and c; < brings n, -1> Lib3
#                      makes n + 1, <*! brings C: the next pass
#     no:              <@< gives main [.. T c], aux [.. C n]; 0>10> and:
#                      is c < 10? yes (a tab, say): counted as above;
#                      no, c is the line end: <@<<@ leaves main [.. T n]
CHARCOUNT_NEXT = "<-1>" + TOOLS_LIB3 + "<*!"
CHARCOUNT_LOOP = ("[>>0>*!<<@<@<@\\>0<!*\\>"
                  + "[@<@<<@]"
                  + "[@>@<*>0>>10"
                  + tools_choose("<@<0>10>" + tools_choose("<@<<@", "@" + CHARCOUNT_NEXT),
                                 "@<@" + CHARCOUNT_NEXT)
                  + "]1/2<!!]*!")


def charcount_program():
    return TOOLS + "0" + CHARCOUNT_LOOP + PRINT_DECIMAL + "$\n"


# fracdigits: prints the fraction x = p/q in decimal to k places, as one
# writes 355/113 = 3.14159...: Lib1 by 1 splits x into its integer part and
# the fraction f, the integer part is printed in decimal and a point after
# it, and each place multiplies f by 10 (Lib2 by 1/10), takes the digit as
# the integer part (Lib1 by 1) and prints digit + 48.
#   x 1> Lib1          main [.. T i], aux [f]
#   the integer part:  the division and print loops, the print loop ending
#                      with >@< (P dropped, T kept) and 46! (the point)
#   k\>                main [.. T], aux [k f]
# The loop F: a pass starts with main [.. T F], aux [.. k f], k >= 1.
#   \                  main [.. T f], aux [.. k F]
#   1/10> Lib2         main [.. T 10f]
#   1> Lib1            main [.. T d], aux [.. k F f']
#   -48> Lib3 !        prints d + 48: main [.. T]
#   <\<\>\             main [.. T k], aux [.. f' F]
#   1> Lib3            main [.. T k-1]
#   *>0>1>             aux [.. f' F k-1 0 1]: is k-1 at least 1?
#   yes:               <@ drops the dummy, <\<\> gives main [.. T F], aux
#                      [.. k-1 f'], and *! runs the next pass
#   no:                @<@<@<@ drops the branch, k-1, F and f': main [.. T]
# 10! ends the line.
FRACDIGITS_LOOP = ("[\\1/10>" + TOOLS_LIB2 + "1>" + TOOLS_LIB1 + "-48>" + TOOLS_LIB3 + "!"
                   + "<\\<\\>\\1>" + TOOLS_LIB3 + "*>0>1>"
                   + tools_choose("<@<\\<\\>*!", "@<@<@<@") + "]*!")


# The fraction the benchmark prints: close to pi, as one writes it.
FRACDIGITS_LITERAL = "355/113"


def fracdigits_program(literal, places):
    return (TOOLS + literal + " 1>" + TOOLS_LIB1
            + ">-1\\>>" + DIVIDE_BY_TEN + print_digits(">@<46!")
            + str(places) + "\\>" + FRACDIGITS_LOOP + "10!$\n")


def random_text(length, seed):
    rng = random.Random(seed)
    return "".join(chr(rng.randrange(32, 127)) for _ in range(length))


def random_digits(count, seed):
    rng = random.Random(seed)
    return str(rng.randrange(1, 10)) + "".join(rng.choices("0123456789", k=count - 1))


# What the user patterns print, computed here without them.
def decimal_product(a, b):
    # decimal, not int: int-to-text is quadratic in this Python.
    return str(EXACT.multiply(decimal.Decimal(a), decimal.Decimal(b)))


def first_line(text):
    return re.split("[\r\n]", text, maxsplit=1)[0]


def fraction_in_decimal(literal, places):
    value = Fraction(literal)
    whole, rest = divmod(value.numerator, value.denominator)
    digits = []
    for _ in range(places):
        digit, rest = divmod(10 * rest, value.denominator)
        digits.append(chr(48 + digit))
    return f"{whole}.{''.join(digits)}\n"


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

    def run(self, command, input_path, status=0, tail=None):
        """Runs command once; returns the measurement, the output text and the
        error text. A status other than the expected one is a failure. With
        tail, only the last tail bytes of the output are read (traces of the
        larger runs fill hundreds of megabytes)."""
        self.counter += 1
        output = os.path.join(self.workdir, "out")
        line = subprocess.run(
            [self.bench_run, "--cpu-limit", str(self.cpu_limit), input_path, output] + command,
            check=True, capture_output=True, text=True).stdout.split()
        wall, user, system, rss, code = float(line[0]), float(line[1]), float(line[2]), int(line[3]), int(line[4])
        with open(output, "rb") as f:
            if tail is not None and os.path.getsize(output) > tail:
                f.seek(-tail, os.SEEK_END)
            out = f.read().decode("utf-8", errors="replace")
        with open(output + ".err", encoding="utf-8", errors="replace") as f:
            err = f.read()
        if code != status:
            raise Failure(f"{' '.join(command)} < {input_path}: status {code}: {err.strip()[:300]}")
        return {"wall": wall, "cpu": user + system, "rss_kib": rss}, out, err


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
    """One row: the kesto run, its twin and the output check. When the runs
    are expected to end with an error (status 1), the check gets the error
    texts, and the outputs must be empty."""

    def __init__(self, workload, size, kesto_args, kesto_input, twin, twin_input, check,
                 status=0, tail=None):
        self.workload = workload
        self.size = size
        self.kesto_args = kesto_args
        self.kesto_input = kesto_input
        self.twin = twin          # command list
        self.twin_input = twin_input
        self.check = check        # (kesto output, twin output) -> None, raises Failure
        self.status = status
        self.tail = tail

    def run_kesto(self, runner, kesto):
        return self.shown(runner.run([kesto] + self.kesto_args, self.kesto_input, self.status, self.tail))

    def run_twin(self, runner):
        return self.shown(runner.run(self.twin, self.twin_input, self.status, self.tail))

    def shown(self, result):
        measure, out, err = result
        if self.status == 0:
            return measure, out
        expect(out == "", f"{self.workload}: output before the error")
        return measure, err


def twin_command(binaries, name, *args):
    return [os.path.join(binaries, "gmp_" + name)] + list(args)


def build_cases(runner, binaries, sizes):
    cases = []

    def twin(name, *args):
        return twin_command(binaries, name, *args)

    def no_output(out, twin_out):
        expect(out == "", "countdown printed something")

    for n in sizes["countdown"]:
        path = runner.write(f"countdown-{n}.drk", countdown_program(n))
        cases.append(Case("countdown", n, [], path, twin("countdown", str(n)), os.devnull, no_output))

    def same_final_sum(out, twin_out):
        expect(last_trace_top(out) == twin_out.rstrip("\n").rsplit("\n", 1)[-1],
               "harmonic: the traced sum differs from GMP's")

    def same_sum_untraced(out, twin_out):
        expect(out == "", "harmonic without trace printed something")

    # The traces of the larger sizes are long (the sum once per pass): only
    # their end is read.
    for n in sizes["harmonic"]:
        path = runner.write(f"harmonic-{n}.drk", harmonic_program(n))
        cases.append(Case("harmonic", n, ["-s"], path, twin("harmonic", str(n), "trace"), os.devnull,
                          same_final_sum, tail=1 << 20))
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

        def in_message(out, twin_out, digits=digits):
            message = f"Error: Invalid Unicode codepoint {digits}\n"
            expect(out == message, "bigliteral: kesto's message shows another number")
            expect(twin_out == message, "bigliteral: the GMP twin's message shows another number")

        path = runner.write(f"bigliteral-{d}.drk", bigliteral_program(digits))
        cases.append(Case("bigliteral", d, [], path, twin("bigliteral"), path, in_message, status=1))

    # The reduced fraction is not printed here (that would be a conversion
    # as large as the reduction): check_small_programs compares it on a
    # small size.
    def silent(out, twin_out):
        expect(out == "" and twin_out == "", "bigfraction printed something")

    for d in sizes["bigfraction"]:
        path = runner.write(f"bigfraction-{d}.drk", bigfraction_program(*bigfraction_parts(d, 4000 + d)))
        cases.append(Case("bigfraction", d, [], path, twin("bigfraction"), path, silent))

    for d in sizes["useradd"]:
        a, b = random_digits(d, 5000 + d), random_digits(d, 6000 + d)
        total = str(int(a) + int(b)) + "\n"

        def summed(out, twin_out, total=total):
            expect(out == total, "useradd: kesto printed another sum")
            expect(twin_out == total, "useradd: the GMP twin printed another sum")

        path = runner.write(f"useradd-{d}.drk", useradd_program() + a + "\n" + b + "\n")
        cases.append(Case("useradd", d, [], path, twin("useradd"), path, summed))

    def printed(workload, expected):
        def check(out, twin_out):
            expect(out == expected, f"{workload}: kesto printed another text")
            expect(twin_out == expected, f"{workload}: the GMP twin printed another text")
        return check

    for k in sizes["linewalk"]:
        text = random_text(k, 7000 + k)
        path = runner.write(f"linewalk-{k}.drk", linewalk_program() + text + "\n")
        cases.append(Case("linewalk", k, [], path, twin("linewalk"), path, printed("linewalk", text + "\n")))

    for d in sizes["numberecho"]:
        digits = random_digits(d, 8000 + d)
        path = runner.write(f"numberecho-{d}.drk", numberecho_program() + digits + "\n")
        cases.append(Case("numberecho", d, [], path, twin("numberecho"), path,
                          printed("numberecho", digits + "\n")))

    for d in sizes["usermul"]:
        a, b = random_digits(d, 9000 + d), random_digits(d, 9500 + d)
        path = runner.write(f"usermul-{d}.drk", usermul_program() + a + "\n" + b + "\n")
        cases.append(Case("usermul", d, [], path, twin("usermul"), path,
                          printed("usermul", decimal_product(a, b) + "\n")))

    for k in sizes["charcount"]:
        path = runner.write(f"charcount-{k}.drk", charcount_program() + random_text(k, 10000 + k) + "\n")
        cases.append(Case("charcount", k, [], path, twin("charcount"), path, printed("charcount", f"{k}\n")))

    for k in sizes["fracdigits"]:
        path = runner.write(f"fracdigits-{k}.drk", fracdigits_program(FRACDIGITS_LITERAL, k))
        cases.append(Case("fracdigits", k, [], path, twin("fracdigits", FRACDIGITS_LITERAL, str(k)), os.devnull,
                          printed("fracdigits", fraction_in_decimal(FRACDIGITS_LITERAL, k))))
    return cases


def check_small_programs(runner, kesto, binaries):
    """The loops and the checks that the large sizes skip, on tiny sizes,
    step by step through traces where the output alone would not show it."""
    def lib3_lines(n):
        path = runner.write("countdown-small.drk", countdown_program(n))
        _, out, _ = runner.run([kesto, "-s"], path)
        return len(re.findall(r"^Main stack \(\d+\) Top: Lib3$", out, re.M))

    base = lib3_lines(1)
    for n in (2, 7):
        expect(lib3_lines(n) - base == n - 1, f"countdown {n} did not subtract {n} times")
    for n, total in ((1, " 1/1"), (3, " 11/6"), (10, " 7381/2520")):
        path = runner.write("harmonic-small.drk", harmonic_program(n))
        _, out, _ = runner.run([kesto, "-s"], path)
        expect(last_trace_top(out) == total, f"harmonic {n} gave {last_trace_top(out)}")
        # The sum S is the only item of the main stack above the library
        # stacks when it is on top; the twin's "trace" writes the same sums.
        shown = [m for m in re.findall(r"^Main stack \(3\) Top: ( -?\d+/\d+)$", out, re.M) if m != " 0/1"]
        _, twin_out, _ = runner.run(twin_command(binaries, "harmonic", str(n), "trace"), os.devnull)
        expect(shown == twin_out.rstrip("\n").split("\n"),
               f"harmonic {n}: the trace shows the sum {len(shown)} times, the twin writes it otherwise")

    for digits in (40, 300):
        a, b = bigfraction_parts(digits, digits)
        expected = Fraction(int(a), int(b))
        path = runner.write("bigfraction-small.drk", bigfraction_program(a, b))
        _, out, _ = runner.run([kesto, "-s"], path)
        _, twin_out, _ = runner.run(twin_command(binaries, "bigfraction", "print"), path)
        text = f" {expected.numerator}/{expected.denominator}"
        expect(last_trace_top(out) == text, f"bigfraction {digits}: kesto made another fraction")
        expect(twin_out == text + "\n", f"bigfraction {digits}: the GMP twin made another fraction")

    rng = random.Random(7)
    pairs = [("0", "0"), ("0", "7"), ("9", "1"), ("999", "1"), ("1", "99999999999"), ("10", "90")]
    pairs += [(random_digits(rng.randrange(1, 60), i), random_digits(rng.randrange(1, 60), 100 + i)) for i in range(6)]
    for a, b in pairs:
        path = runner.write("useradd-small.drk", useradd_program() + a + "\n" + b + "\n")
        _, out, _ = runner.run([kesto], path)
        expect(out == f"{int(a) + int(b)}\n", f"useradd {a} + {b} printed {out!r}")

    check_small_patterns(runner, kesto, binaries)


def check_small_patterns(runner, kesto, binaries):
    """The user patterns on tables of small inputs, each output against the
    text computed here and against the twin's."""
    def agree(name, program, text, expected, twin_args=(), twin_reads_program=True, label=None):
        path = runner.write(f"{name}-small.drk", program + text)
        case = f"{name} on {label or repr(text)}"
        _, out, _ = runner.run([kesto], path)
        expect(out == expected, f"{case}: kesto printed {out!r}, not {expected!r}")
        twin_input = path if twin_reads_program else os.devnull
        _, twin_out, _ = runner.run(twin_command(binaries, name, *twin_args), twin_input)
        expect(twin_out == expected, f"{case}: the GMP twin printed {twin_out!r}, not {expected!r}")

    # One character (no second pass), characters beyond ASCII and beyond the
    # first plane, spaces in a row, digits.
    lines = ["x", "Hi", "Hello, world", "a  b   c", "h€llo 𝄞 ∑", "0123456789", random_text(60, 1)]
    for line in lines:
        agree("linewalk", linewalk_program(), line + "\n", line + "\n")

    # Zero, leading zeros, a power of ten, nines.
    for digits in ["0", "7", "10", "0042", "1" + "0" * 30, "9" * 25, random_digits(70, 2)]:
        agree("numberecho", numberecho_program(), digits + "\n", str(int(digits)) + "\n")

    # Either factor 0 (the test before the product), 1, carries, leading
    # zeros, unequal lengths.
    rng = random.Random(3)
    pairs = [("0", "0"), ("0", "7"), ("7", "0"), ("1", "1"), ("9", "9"), ("12", "100"), ("99999", "99999"),
             ("007", "3"), ("1", "123456789012345678901234567890")]
    pairs += [(random_digits(rng.randrange(1, 50), 10 + i), random_digits(rng.randrange(1, 50), 20 + i))
              for i in range(4)]
    for a, b in pairs:
        agree("usermul", usermul_program(), a + "\n" + b + "\n", f"{int(a) * int(b)}\n")

    # The count stops at the first line end, a carriage return included, or
    # at the end of the input; a tab (below the code of the line feed) is
    # counted; characters beyond ASCII count once.
    texts = ["", "\n", "a", "abc\n", "a\tb\n", "\t\t\n", "h€llo 𝄞\nmore\n", "ab\rcd\n",
             "x" * 123 + "\n" + "y" * 5 + "\n"]
    for text in texts:
        agree("charcount", charcount_program(), text, f"{len(first_line(text))}\n")

    # An integer part of 0, of one digit and of many; a fraction that ends
    # (zeros follow); one in lowest terms only after reduction; one place.
    for literal, places in [("355/113", 1), ("355/113", 40), ("1/7", 14), ("22/7", 6), ("100/3", 4),
                            ("1/8", 5), ("0", 2), ("6/8", 3), ("12345678901234567890/7", 10)]:
        agree("fracdigits", fracdigits_program(literal, places), "", fraction_in_decimal(literal, places),
              (literal, str(places)), twin_reads_program=False, label=f"{literal} to {places} places")


def measure_floors(runner, kesto, binaries, runs, patterns=False):
    """The CPU time of a process that does next to nothing: kesto on an empty
    program, and a GMP twin that subtracts once. Process creation alone costs
    several milliseconds on some machines.

    With patterns, also gmp_pattern: a twin of the user patterns on the least
    work it takes (one place of 0). Those twins load the C++ library, which
    gmp_countdown does not, and that costs some milliseconds more; taken off
    with the rest, it would pass for work that does not grow."""
    kesto_times, twin_times, pattern_times = [], [], []
    for _ in range(runs):
        kesto_times.append(runner.run([kesto], os.devnull)[0]["cpu"])
        twin_times.append(runner.run([os.path.join(binaries, "gmp_countdown"), "1"], os.devnull)[0]["cpu"])
        if patterns:
            pattern_times.append(
                runner.run([os.path.join(binaries, "gmp_fracdigits"), "0", "1"], os.devnull)[0]["cpu"])
    floors = {"kesto": statistics.median(kesto_times), "gmp": statistics.median(twin_times)}
    # Start-up as a user meets it: kesto printing one character, next to an
    # empty statically linked program.
    hello = os.path.join(runner.workdir, "start-up.drk")
    with open(hello, "w") as f:
        f.write("72!$\n")
    hello_times, empty_times = [], []
    for _ in range(runs):
        hello_times.append(runner.run([kesto], hello)[0]["cpu"])
        empty_times.append(runner.run([os.path.join(binaries, "empty_static")], os.devnull)[0]["cpu"])
    floors["kesto_hello"] = statistics.median(hello_times)
    floors["empty_static"] = statistics.median(empty_times)
    if patterns:
        floors["gmp_pattern"] = statistics.median(pattern_times)
    return floors


def twin_floor(floors, workload):
    return floors["gmp_pattern"] if workload in PATTERNS else floors["gmp"]


def python_conversion_seconds(runner, digits_path, runs):
    code = ("import sys,time\n"
            "hasattr(sys,'set_int_max_str_digits') and sys.set_int_max_str_digits(0)\n"
            "t=open(sys.argv[1]).read().split('!')[0]\n"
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
    unit = {"countdown": " rounds", "harmonic": "", "cfprint": " chars", "lineecho": " chars", "bigliteral": " digits",
            "bigfraction": " digits", "useradd": " digits", "linewalk": " chars", "numberecho": " digits",
            "usermul": " digits", "charcount": " chars", "fracdigits": " places"}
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


# The goals of the performance issue, per row: ("ratio", k) is kesto/GMP at
# most k, ("faster", None) below 1, ("time", s) kesto's median at most s
# seconds whatever GMP takes.
TARGETS = {
    ("countdown", 10 ** 6): [("ratio", 3)], ("countdown", 10 ** 7): [("ratio", 1.0)],
    ("harmonic", 10000): [("ratio", 1.5)], ("harmonic", 30000): [("ratio", 6)],
    ("harmonic, no trace", 10000): [("ratio", 1.5)], ("harmonic, no trace", 30000): [("ratio", 3)],
    ("cfprint", 50000): [("faster", None)],
    ("lineecho", 100000): [("faster", None)],
    ("bigliteral", 10 ** 6): [("ratio", 3)],
    ("bigfraction", 300000): [("time", 1.0)],
    ("useradd", 3000): [("time", 0.5)],
}
# Growth exponents between two given sizes, shown on the row of the larger;
# the other workloads show theirs between their two largest sizes.
GROWTH_TARGETS = {"cfprint": (10000, 100000, 1.3), "lineecho": (10000, 100000, 1.3),
                  "useradd": (1000, 3000, 2.2)}

# The user patterns have a table of their own, with the growth exponents of
# kesto and of the twin. Their goals: kesto/GMP at most the given ratio at
# PATTERN_SIZE (walking a line must keep up with GMP doing the same steps),
# and kesto's growth exponent at most the twin's + PATTERN_GROWTH_SLACK, so
# that the ratio does not get worse with the size.
PATTERNS = ("linewalk", "numberecho", "usermul", "charcount", "fracdigits")
PATTERN_RATIO = {"linewalk": 1.0, "numberecho": 2.0, "usermul": 2.0, "charcount": 2.0, "fracdigits": 2.0}
PATTERN_SIZE = 30000
PATTERN_GROWTH_SLACK = 0.1
# Start-up: kesto running 72!$ at most this many times an empty static program.
START_UP_RATIO = 1.5


# Ratios of times shorter than these are noise on a shared machine and are
# not shown: whole-run and derived times, and times less the start-up floor.
MIN_TIME = 0.5e-3
MIN_NET = 2e-3
# A case whose first kesto run takes longer than this runs 3 times at most.
SLOW_RUN = 2.0
# This Python converts between int and text in quadratic time: larger
# literals are not compared with it.
PYTHON_MAX_DIGITS = 10 ** 5


def make_rows(results, floors):
    """Rows of the table, in case order, with the derived printing rows."""
    rows = []
    by_key = {(r["workload"], r["size"]): r for r in results}
    for r in results:
        row = dict(r)
        row["kesto_net"] = max(r["kesto"] - floors["kesto"], 0.0)
        row["gmp_net"] = max(r["gmp"] - twin_floor(floors, r["workload"]), 0.0)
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
        by_size = {row["size"]: row for row in mine}
        pair = GROWTH_TARGETS.get(w)
        if pair and pair[0] in by_size and pair[1] in by_size:
            a, b = by_size[pair[0]], by_size[pair[1]]
        elif len(mine) >= 2:
            a, b = mine[-2], mine[-1]
        else:
            continue
        # The user patterns compare kesto's growth with the twin's: both need
        # times well clear of the noise of the floors.
        least = MIN_NET if w in PATTERNS else MIN_TIME
        if a["kesto_net"] >= least and b["kesto_net"] >= least:
            b["growth"] = growth(a["kesto_net"], b["kesto_net"], a["size"], b["size"])
            b["growth_from"] = a["size"]
        if w in PATTERNS and a["gmp_net"] >= least and b["gmp_net"] >= least:
            b["gmp_growth"] = growth(a["gmp_net"], b["gmp_net"], a["size"], b["size"])
    for row in rows:
        row["ratio"] = None
        row["net_ratio"] = None
        if row["gmp"] < MIN_TIME:
            continue
        if "pairs" in row:
            row["ratio"] = row["pair_ratio"]
            if min(row["kesto_net"], row["gmp_net"]) >= MIN_NET:
                row["net_ratio"] = statistics.median(
                    max(k - floors["kesto"], 0.0) / max(g - twin_floor(floors, row["workload"]), 1e-6)
                    for k, g in row["pairs"])
        else:
            # A difference of two cases has no pairs: the ratio of the medians.
            row["ratio"] = row["kesto"] / row["gmp"]
            if min(row["kesto_net"], row["gmp_net"]) >= MIN_NET:
                row["net_ratio"] = row["ratio"]
    return rows


def verdict(row):
    notes = []
    for kind, limit in TARGETS.get((row["workload"], row["size"]), []):
        if kind == "time":
            notes.append(f"≤ {limit:g} s: " + ("met" if row["kesto"] <= limit else "**missed**"))
        elif row["ratio"] is None:
            continue
        elif kind == "faster":
            notes.append("faster than GMP: " + ("met" if row["ratio"] < 1 else "**missed**"))
        else:
            notes.append(f"≤ {limit}: " + ("met" if row["ratio"] <= limit else "**missed**"))
    target = GROWTH_TARGETS.get(row["workload"])
    if target is not None and row.get("growth") is not None and row.get("growth_from") == target[0] \
            and row["size"] == target[1]:
        notes.append(f"growth ≤ {target[2]}: " + ("met" if row["growth"] <= target[2] else "**missed**"))
    return "; ".join(notes)


def pattern_verdict(row, growth_row):
    notes = []
    limit = PATTERN_RATIO[row["workload"]]
    if row["size"] == PATTERN_SIZE and row["ratio"] is not None:
        notes.append(f"≤ {limit:g}: " + ("met" if row["ratio"] <= limit else "**missed**"))
    if growth_row:
        if row.get("growth") is None or row.get("gmp_growth") is None:
            notes.append("growth: too short to tell")
        else:
            bound = row["gmp_growth"] + PATTERN_GROWTH_SLACK
            notes.append(f"growth ≤ {bound:.2f}: " + ("met" if row["growth"] <= bound else "**missed**"))
    return "; ".join(notes)


def pattern_table(rows):
    """The user patterns, with both growth exponents between the two largest
    sizes run, on the row of the larger. Where a time less its floor is too
    short to measure at either size, the exponent shows as "–"."""
    lines = ["| pattern | size | kesto | GMP | kesto/GMP | net of start-up | kesto peak memory "
             "| kesto growth | GMP growth | target |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for row in rows:
        sizes = [r["size"] for r in rows if r["workload"] == row["workload"]]
        growth_row = len(sizes) >= 2 and row["size"] == max(sizes)
        rss = f"{row['rss_kib'] / 1024:.1f} MiB" if row.get("rss_kib") else "–"
        ratio = f"{row['ratio']:.2f}" if row["ratio"] is not None else "–"
        net = f"{row['net_ratio']:.2f}" if row["net_ratio"] is not None else "–"
        shown = [f"{row[key]:.2f}" if row.get(key) is not None else ("–" if growth_row else "")
                 for key in ("growth", "gmp_growth")]
        lines.append(f"| {row['workload']} | {format_size(row['workload'], row['size'])} | "
                     f"{format_seconds(row['kesto'])} | {format_seconds(row['gmp'])} | {ratio} | {net} | {rss} | "
                     f"{shown[0]} | {shown[1]} | {pattern_verdict(row, growth_row)} |")
    return "\n".join(lines)


def markdown_table(rows):
    lines = ["| workload | size | kesto | GMP | kesto/GMP | net of start-up | kesto peak memory "
             "| growth exponent | target |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---|"]
    for row in rows:
        rss = f"{row['rss_kib'] / 1024:.1f} MiB" if row.get("rss_kib") else "–"
        g = ""
        if row.get("growth") is not None:
            g = f"{row['growth']:.2f}"
            if row["growth_from"] != max(r["size"] for r in rows if r["workload"] == row["workload"]
                                         and r["size"] < row["size"]):
                g += f" (from {format_size(row['workload'], row['growth_from'])})"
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

def start_up_verdict(floors):
    ratio = floors["kesto_hello"] / max(floors["empty_static"], 1e-6)
    met = "met" if ratio <= START_UP_RATIO else "**missed**"
    return f"{ratio:.2f} times (target ≤ {START_UP_RATIO:g}: {met})."


# The README's table of what a program pays, one row per idiom, from the
# largest size each was run at. Its statements are measurements, not typed.
README_BEGIN = "<!-- costs: begin (written by bash scripts/bench.sh --results) -->"
README_END = "<!-- costs: end -->"
COST_ROWS = [
    ("countdown", "a loop round: a subtraction, a comparison, some fifteen stack steps"),
    ("charcount", "counting a line's characters with Lib5"),
    ("fracdigits", "printing a fraction in decimal, a place at a time"),
    ("linewalk", "walking a line's characters (Lib4, then Lib1 by 1 and a reciprocal each)"),
    ("lineecho", "reading a line with Lib4 and printing it back with one `!`"),
    ("numberecho", "reading a decimal number digit by digit and printing it back by division by 10"),
    ("usermul", "reading two decimal numbers and printing their product in decimal"),
    ("bigliteral", "a huge literal, printed in decimal by the error message"),
]


def growth_words(exponent):
    if exponent is None:
        return "–"
    if exponent < 1.25:
        return f"n^{exponent:.1f}: linear, cheap"
    if exponent < 1.6:
        return f"n^{exponent:.1f}: a little worse than linear"
    return f"n^{exponent:.1f}: quadratic, expensive when long"


def write_readme_costs(path, rows):
    lines = ["| what the program does | size | time | grows like |", "|---|---:|---:|---|"]
    for workload, what in COST_ROWS:
        mine = [r for r in rows if r["workload"] == workload and "pairs" in r]
        if not mine:
            continue
        big = max(mine, key=lambda r: r["size"])
        lines.append(f"| {what} | {format_size(workload, big['size'])} | {format_seconds(big['kesto'])} | "
                     f"{growth_words(big.get('growth'))} |")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find(README_BEGIN)
    end = text.find(README_END)
    if start < 0 or end < start:
        raise SystemExit(f"{path} has no block between '{README_BEGIN}' and '{README_END}'")
    table = "\n".join(lines)
    text = (text[:start + len(README_BEGIN)] + f"\n{table}\n\nMeasured on {datetime.date.today().isoformat()}, "
            f"{machine_description()}, CPU time of whole runs of the release build.\n" + text[end:])
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kesto", required=True, help="the kesto binary (release build)")
    parser.add_argument("--bin", required=True, help="directory of bench_run and the gmp_* twins")
    parser.add_argument("--runs", type=int, default=7, help="runs of each case; the median is reported")
    parser.add_argument("--cpu-limit", type=int, default=600, help="CPU seconds allowed for one run")
    parser.add_argument("--quick", action="store_true", help="only the smaller sizes, 3 runs")
    parser.add_argument("--json", help="also write the measurements to this file")
    parser.add_argument("--keep", action="store_true", help="keep the generated programs")
    parser.add_argument("--only", help="only these workloads (comma-separated, e.g. useradd,bigliteral)")
    parser.add_argument("--sizes", help="these sizes instead (comma-separated), for every workload run")
    parser.add_argument("--readme", help="rewrite the table of costs in this README from the measurements")
    args = parser.parse_args()

    sizes = {
        "countdown": [10 ** 5, 10 ** 6, 10 ** 7],
        "harmonic": [1000, 10000, 30000],
        "cfprint": [1000, 10000, 50000, 100000],
        "lineecho": [1000, 10000, 100000],
        "bigliteral": [10000, 100000, 10 ** 6],
        "bigfraction": [30000, 300000],
        "useradd": [1000, 3000],
        # The user patterns; the ones whose arithmetic grows with the input
        # stop at 30,000 (--sizes goes further).
        "linewalk": [1000, 3000, 10000, 30000],
        "numberecho": [1000, 3000, 10000, 30000],
        "usermul": [1000, 3000, 10000, 30000],
        "charcount": [1000, 3000, 10000, 30000, 100000],
        "fracdigits": [1000, 3000, 10000, 30000, 100000],
    }
    runs = args.runs
    if args.quick:
        sizes = {"countdown": [10 ** 5, 10 ** 6], "harmonic": [100, 1000], "cfprint": [100, 1000],
                 "lineecho": [100, 1000], "bigliteral": [1000, 10000], "bigfraction": [3000, 30000],
                 "useradd": [1000, 3000]}
        sizes.update({w: [1000, 3000] for w in PATTERNS})
        runs = min(runs, 3)
    if args.only:
        wanted = args.only.split(",")
        unknown = [w for w in wanted if w not in sizes]
        if unknown:
            parser.error(f"unknown workload {', '.join(unknown)}; known: {', '.join(sizes)}")
        sizes = {w: (sizes[w] if w in wanted else []) for w in sizes}
    if args.sizes:
        sizes = {w: ([int(n) for n in args.sizes.split(",")] if sizes[w] else []) for w in sizes}

    kesto = os.path.abspath(args.kesto)
    binaries = os.path.abspath(args.bin)
    workdir = tempfile.mkdtemp(prefix="kesto-bench-")
    runner = Runner(os.path.join(binaries, "bench_run"), workdir, args.cpu_limit)
    try:
        check_small_programs(runner, kesto, binaries)
        cases = build_cases(runner, binaries, sizes)
        floors = measure_floors(runner, kesto, binaries, max(3 * runs, 9),
                                patterns=any(sizes[w] for w in PATTERNS))
        results = []
        for case in cases:
            kesto_runs, twin_runs = [], []
            wanted = runs
            i = 0
            while i < wanted:
                k, out = case.run_kesto(runner, kesto)
                g, twin_out = case.run_twin(runner)
                if i == 0:
                    case.check(out, twin_out)
                    # Short cases are cheap and noisy: give them more runs;
                    # long ones are steady enough with few.
                    if k["cpu"] < 0.1:
                        wanted = runs if args.quick else 3 * runs
                    elif k["cpu"] > SLOW_RUN:
                        wanted = min(runs, 3)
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
        for d in (d for d in sizes["bigliteral"] if d <= PYTHON_MAX_DIGITS):
            path = os.path.join(workdir, f"bigliteral-{d}.drk")
            py = python_conversion_seconds(runner, path, runs)
            mine = next(r for r in results if r["workload"] == "bigliteral" and r["size"] == d)
            python_rows.append({"size": d, "kesto": mine["kesto"], "python": py})
    except Failure as failure:
        print(f"workload check failed: {failure}\n(programs kept in {workdir})", file=sys.stderr)
        return 1

    rows = make_rows(results, floors)
    print(f"Workloads, {datetime.date.today().isoformat()}, {machine_description()}; "
          f"CPU time (user + system), medians of {runs} runs per case (more for cases under "
          f"0.1 s, at most 3 for cases over {SLOW_RUN:.0f} s); each kesto run is "
          f"followed by its twin's, and kesto/GMP is the median of the ratios of these pairs.\n")
    main_rows = [row for row in rows if row["workload"] not in PATTERNS]
    pattern_rows = [row for row in rows if row["workload"] in PATTERNS]
    if main_rows:
        print(markdown_table(main_rows))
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
        if python_rows:
            print("\n| bigliteral | kesto (whole run) | kesto less start-up | Python int(text) + str(n) "
                  "| kesto/Python | less start-up |")
            print("|---:|---:|---:|---:|---:|---:|")
            for p in python_rows:
                net = max(p["kesto"] - floors["kesto"], 0.0)
                print(f"| {format_size('bigliteral', p['size'])} | {format_seconds(p['kesto'])} | "
                      f"{format_seconds(net)} | {format_seconds(p['python'])} | {p['kesto'] / p['python']:.2f} | "
                      f"{net / p['python']:.2f} |")
        print("\nharmonic runs with -s (the trace shows the running sum once per pass, and its twin writes the "
              "sum as often); 'harmonic, no trace' is the same program without -s, and its twin writes the sum once. "
              "'cfprint: printing' is cfprint less 'cfprint, literal only' (the literal dropped instead of printed), "
              "for kesto and GMP alike. bigliteral invokes the number, whose one term is no character: the error "
              "message holds it in decimal. bigfraction is a literal a/b whose parts share a factor of a hundredth "
              "of their digits, made canonical and dropped. useradd reads two numbers digit by digit (Lib5, Lib2 by "
              "1/10, Lib3) and prints their sum by repeated Lib1 division by 10; its twin does the same with mpz.")
    if pattern_rows:
        if main_rows:
            print()
        print(f"User patterns: idioms of the cookbook written as a user writes them, each next to a GMP twin "
              f"doing the same arithmetic step for step. The growth exponents are kesto's and GMP's, between "
              f"the two largest sizes run, each with its start-up floor taken off (kesto on an empty program "
              f"{format_seconds(floors['kesto'])}; for GMP a pattern twin on one place of 0, "
              f"{format_seconds(floors['gmp_pattern'])}, as these twins load the C++ library); '–' where a time "
              f"less its floor is under {MIN_NET * 1e3:.0f} ms. Targets: kesto/GMP at {PATTERN_SIZE:,} at most "
              f"{PATTERN_RATIO['linewalk']:g} for linewalk and {PATTERN_RATIO['usermul']:g} for the others, and "
              f"kesto's growth at most GMP's + {PATTERN_GROWTH_SLACK:g}.\n")
        print(pattern_table(pattern_rows))
        print("\nlinewalk reads a line with Lib4 and prints it back character by character, the terms taken off "
              "with Lib1 by 1 and Lib2 (1 by the rest). numberecho reads a number digit by digit (Lib5, Lib2 by "
              "1/10, Lib3) and prints it back by repeated Lib1 division by 10; usermul reads two numbers the same way and "
              "prints their product x / (1/y). charcount counts a line's characters with Lib5 and prints the "
              f"count. fracdigits prints {FRACDIGITS_LITERAL} to N places, a digit per Lib2 by 1/10 and Lib1 by 1.")
    print(f"\nStart-up: kesto running 72!$ {format_seconds(floors['kesto_hello'])} of CPU time, an empty "
          f"statically linked program {format_seconds(floors['empty_static'])}: "
          + start_up_verdict(floors))
    if args.readme:
        write_readme_costs(args.readme, rows)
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
