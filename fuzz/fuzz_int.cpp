// Int operations checked against GMP on operands, machine integers and
// shift counts chosen by the fuzzer.
//
// Input: one byte picks the operation, then come the operands (see
// consumeInt). Every result must be in normal form and equal GMP's, and no
// operation may change its operands.
#include <cstdint>
#include <limits>
#include <string>

#include "bigint/bigint_int.h"
#include "bigint/gcd.h"
#include "bigint/thresholds.h"
#include "gmp_oracle.h"

namespace {

using namespace kesto::fuzz;
using kesto::bigint::IntException;
using kesto::bigint::Rounding;

// Shift counts beyond this would only make the case slow: a left shift
// allocates count/32 limbs.
constexpr std::int32_t kMaxShift = 4096;

// Together with fromUnsigned this gives the expected operand for the two readings of one 32-bit
// word: 0xFFFFFFFF becomes -1 here and 4294967295 there. Mixing them up would compare an overload
// with the wrong value.
Mpz fromSigned(std::int32_t k) { return Mpz(k); }
Mpz fromUnsigned(std::uint32_t k) {
    Mpz v;
    mpz_set_ui(v, k);
    return v;
}

// Runs op, which must throw IntException with exactly this message.
template <class Op>
void expectError(Op op, const std::string& message, const char* where) {
    // Only IntException is caught; an exception of another type leaves this function and is not
    // counted as the expected error.
    try {
        op();
    } catch (const IntException& e) {
        require(e.message() == message,
                std::string(where) + ": message '" + e.message() + "', expected '" + message + "'");
        // The only way to succeed. If op returns normally, control drops past the try block to the
        // fail call below.
        return;
    }
    fail(std::string(where) + ": no error, expected '" + message + "'");
}

// A machine integer that is often one of the values where carries, signs
// and the small-factor table change.
std::uint32_t consumeMachineWord(FuzzedDataProvider& in) {
    // Read as signed, the last four entries after 0x7FFFFFFF are the edge cases: 0x80000000 is the
    // smallest int32, 0xFFFFFFFF is -1 and 0xFFFFFFFE is -2. The index range below is written out
    // as 0 to 15, so it has to change with the number of entries.
    static constexpr std::uint32_t kSpecial[] = {
        0u, 1u, 2u,  3u,  4u,          5u,          6u,          7u,
        8u, 9u, 10u, 11u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
    if (in.ConsumeBool()) return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, 15)];
    return in.ConsumeIntegral<std::uint32_t>();
}

// Works out both shifted values with GMP once, then holds each overload (int32, Int, uint32) to
// the same pair. The second half repeats this for counts that do not fit an int32.
void checkShifts(FuzzedDataProvider& in, const Int& x, const Mpz& vx) {
    const std::int32_t count = in.ConsumeIntegralInRange<std::int32_t>(-kMaxShift, kMaxShift);
    // Negating in unsigned arithmetic is defined for every int32: a count of -5 is 0xFFFFFFFB as
    // unsigned, and 0 minus that wraps to 5.
    const std::uint32_t magnitude =
        count < 0 ? 0u - static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(count);
    Mpz left, right;
    if (count >= 0) {
        mpz_mul_2exp(left, vx, magnitude);
        // A right shift of a negative value rounds towards minus infinity, hence the floor
        // division: -5 shifted by 1 is -3, where truncation would give -2.
        mpz_fdiv_q_2exp(right, vx, magnitude);
    } else {
        // A negative count turns the direction round, so the left shift by -3 is expected to equal
        // the right shift by 3, and the other way about.
        mpz_fdiv_q_2exp(left, vx, magnitude);
        mpz_mul_2exp(right, vx, magnitude);
    }
    expectValue(x.shiftLeft(count), left, "shiftLeft(int32)");
    expectValue(x.shiftRight(count), right, "shiftRight(int32)");
    expectValue(x.shiftLeft(Int(count)), left, "shiftLeft(Int)");
    expectValue(x.shiftRight(Int(count)), right, "shiftRight(Int)");
    // The uint32 overloads have no negative counts; magnitude stands for the same shift as count
    // only when count is not negative.
    if (count >= 0) {
        expectValue(x.shiftLeft(magnitude), left, "shiftLeft(uint32)");
        expectValue(x.shiftRight(magnitude), right, "shiftRight(uint32)");
    }
    // The unsigned shift is the arithmetic one where it is defined.
    const std::string undefined = "(x >>> y) not defined for x < 0";
    // A negative x is refused only for a positive count. With count 0 the value is returned as it
    // is, and with a negative count the operation is a left shift, which is defined for negative x
    // as well; both go to the else branch, where right already holds that result.
    if (sgn(vx) < 0 && count > 0) {
        expectError([&] { (void)x.unsignedShiftRight(count); }, undefined,
                    "unsignedShiftRight(int32)");
        expectError([&] { (void)x.unsignedShiftRight(Int(count)); }, undefined,
                    "unsignedShiftRight(Int)");
        expectError([&] { (void)x.unsignedShiftRight(magnitude); }, undefined,
                    "unsignedShiftRight(uint32)");
    } else {
        expectValue(x.unsignedShiftRight(count), right, "unsignedShiftRight(int32)");
        expectValue(x.unsignedShiftRight(Int(count)), right, "unsignedShiftRight(Int)");
        if (count >= 0)
            expectValue(x.unsignedShiftRight(magnitude), right, "unsignedShiftRight(uint32)");
    }
    // Counts of 2^31 or more: only the left shift of a non-zero value fails.
    Mpz vHuge;
    Int huge = consumeInt(in, vHuge, 4);
    // Smaller and negative values drawn here are skipped, since the rules below hold only from
    // 2^31 upwards.
    if (mpz_cmp_ui(vHuge.get(), 0x80000000u) >= 0) {
        if (sgn(vx) == 0) {
            expectValue(x.shiftLeft(huge), vx, "shiftLeft(huge)");
        } else {
            expectError([&] { (void)x.shiftLeft(huge); }, "(x << y) overflow: y too big",
                        "shiftLeft(huge)");
        }
        // The count is larger than the bit length of x, so nothing but the sign is left: -1 for a
        // negative x, 0 otherwise.
        expectValue(x.shiftRight(huge), Mpz(sgn(vx) < 0 ? -1 : 0), "shiftRight(huge)");
        if (sgn(vx) < 0) {
            expectError([&] { (void)x.unsignedShiftRight(huge); }, undefined,
                        "unsignedShiftRight(huge)");
        } else {
            expectValue(x.unsignedShiftRight(huge), Mpz(0), "unsignedShiftRight(huge)");
        }
        // A huge negative count shifts the other way. Shifting zero left by
        // exactly 2^31 through the unsigned form would build 2^26 limbs.
        Int hugeNegative = huge.negate();
        if (sgn(vx) == 0 && mpz_cmp_ui(vHuge.get(), 0x80000000u) > 0) {
            expectValue(x.shiftRight(hugeNegative), vx, "shiftRight(-huge)");
        }
        // Shifting left by -huge is shifting right by huge, so the expected value is the same as
        // for shiftRight(huge) above, and no overflow error may appear.
        expectValue(x.shiftLeft(hugeNegative), Mpz(sgn(vx) < 0 ? -1 : 0), "shiftLeft(-huge)");
    }
}

// In the reversed forms the argument is the value and the receiver the count, so
// receiver.shiftLeftReversed(k) is checked against k << count.
void checkReversedShifts(FuzzedDataProvider& in) {
    // k shifted by the receiver: the receiver is the (small) count.
    const std::int32_t count = in.ConsumeIntegralInRange<std::int32_t>(-kMaxShift, kMaxShift);
    const Int receiver(count);
    const std::uint32_t uk = consumeMachineWord(in);
    const std::int32_t sk = static_cast<std::int32_t>(uk);
    const std::uint32_t magnitude =
        count < 0 ? 0u - static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(count);
    // Form 0 runs the int32 overloads on sk, form 1 the uint32 overloads on uk, each against its
    // own k. For the word 0xFFFFFFFF and count 4 the right shift gives -1 in form 0 and 268435455
    // in form 1.
    for (int form = 0; form < 2; ++form) {
        Mpz k = form == 0 ? fromSigned(sk) : fromUnsigned(uk);
        Mpz left, right;
        if (count >= 0) {
            mpz_mul_2exp(left, k, magnitude);
            mpz_fdiv_q_2exp(right, k, magnitude);
        } else {
            mpz_fdiv_q_2exp(left, k, magnitude);
            mpz_mul_2exp(right, k, magnitude);
        }
        expectValue(form == 0 ? receiver.shiftLeftReversed(sk) : receiver.shiftLeftReversed(uk),
                    left, "shiftLeftReversed");
        expectValue(form == 0 ? receiver.shiftRightReversed(sk) : receiver.shiftRightReversed(uk),
                    right, "shiftRightReversed");
        // k can be negative only in form 0, which is why the failing call is made with sk alone.
        if (sgn(k) < 0 && count > 0) {
            expectError([&] { (void)receiver.unsignedShiftRightReversed(sk); },
                        "(x >>> y) not defined for x < 0", "unsignedShiftRightReversed");
        } else {
            expectValue(form == 0 ? receiver.unsignedShiftRightReversed(sk)
                                  : receiver.unsignedShiftRightReversed(uk),
                        right, "unsignedShiftRightReversed");
        }
    }
}

// Checks the three rounding modes, and that divMod, divide and remainder all agree with
// truncation. For 7 by -2 truncation gives -3 remainder 1, ceiling also -3 remainder 1, and floor
// -4 remainder -1.
void checkDivision(const Int& x, const Mpz& vx, const Int& y, const Mpz& vy) {
    if (sgn(vy) == 0) {
        for (Rounding mode : {Rounding::truncate, Rounding::ceiling, Rounding::floor}) {
            // The remainder starts out with a value, so that the hasValue check below can tell a
            // call that clears it before failing from one that leaves it alone.
            Int r = Int::one;
            expectError([&] { (void)divModRounded(x, y, r, mode); }, "Divide by zero",
                        "divModRounded by zero");
            require(!r.hasValue(), "divModRounded by zero left a remainder");
        }
        expectError([&] { (void)x.divide(y); }, "Divide by zero", "divide by zero");
        expectError([&] { (void)x.remainder(y); }, "Divide by zero", "remainder by zero");
        // GMP treats division by zero as a fatal error, so its division functions must not be
        // reached with vy zero.
        return;
    }
    Mpz q, r;
    // One remainder object serves all the calls and is overwritten by each, so it has to be
    // compared before the next division runs.
    Int ir;
    mpz_tdiv_qr(q, r, vx, vy);
    expectValue(divModRounded(x, y, ir, Rounding::truncate), q, "divModRounded truncate q");
    expectValue(ir, r, "divModRounded truncate r");
    expectValue(divMod(x, y, ir), q, "divMod q");
    expectValue(ir, r, "divMod r");
    expectValue(x.divide(y), q, "divide");
    expectValue(x.remainder(y), r, "remainder");
    // From here q and r hold the ceiling results; any further check against truncation belongs
    // above this line.
    mpz_cdiv_qr(q, r, vx, vy);
    expectValue(divModRounded(x, y, ir, Rounding::ceiling), q, "divModRounded ceiling q");
    expectValue(ir, r, "divModRounded ceiling r");
    mpz_fdiv_qr(q, r, vx, vy);
    expectValue(divModRounded(x, y, ir, Rounding::floor), q, "divModRounded floor q");
    expectValue(ir, r, "divModRounded floor r");
}

// Divides x by the machine word and the machine word by x, in both readings of the word. The word
// 0xFFFFFFFE divides 10 as -2, giving -5 remainder 0, and as 4294967294, giving 0 remainder 10.
void checkMachineDivision(const Int& x, const Mpz& vx, std::uint32_t uk) {
    const std::int32_t sk = static_cast<std::int32_t>(uk);
    for (int form = 0; form < 2; ++form) {
        const Mpz k = form == 0 ? fromSigned(sk) : fromUnsigned(uk);
        // This test guards only x / k. The reversed division k / x fails on a zero x instead, so
        // it has its own test below, and both are made in each form.
        if (sgn(k) == 0) {
            expectError([&] { (void)(form == 0 ? x.divide(sk) : x.divide(uk)); }, "Divide by zero",
                        "divide(k)");
            expectError([&] { (void)(form == 0 ? x.remainder(sk) : x.remainder(uk)); },
                        "Divide by zero", "remainder(k)");
        } else {
            Mpz q, r;
            mpz_tdiv_qr(q, r, vx, k);
            expectValue(form == 0 ? x.divide(sk) : x.divide(uk), q, "divide(k)");
            expectValue(form == 0 ? x.remainder(sk) : x.remainder(uk), r, "remainder(k)");
        }
        if (sgn(vx) == 0) {
            expectError([&] { (void)(form == 0 ? x.divideReversed(sk) : x.divideReversed(uk)); },
                        "Divide by zero", "divideReversed");
            expectError(
                [&] { (void)(form == 0 ? x.remainderReversed(sk) : x.remainderReversed(uk)); },
                "Divide by zero", "remainderReversed");
        } else {
            Mpz q, r;
            // The roles are swapped here: k is the dividend and vx the divisor.
            mpz_tdiv_qr(q, r, k, vx);
            expectValue(form == 0 ? x.divideReversed(sk) : x.divideReversed(uk), q,
                        "divideReversed");
            expectValue(form == 0 ? x.remainderReversed(sk) : x.remainderReversed(uk), r,
                        "remainderReversed");
        }
    }
}

void checkGcd(const Int& a, const Mpz& va, const Int& b, const Mpz& vb) {
    // gcd, lcm and the extended algorithm take positive operands.
    const Int pa = abs(a), pb = abs(b);
    Mpz ma, mb, g, l;
    mpz_abs(ma, va);
    mpz_abs(mb, vb);
    expectValue(pa, ma, "abs");
    expectValue(pb, mb, "abs");
    // Zero operands still get the abs checks above but go no further, because the functions below
    // are checked on positive operands only.
    if (sgn(va) == 0 || sgn(vb) == 0) return;
    mpz_gcd(g, ma, mb);
    mpz_lcm(l, ma, mb);
    expectValue(kesto::bigint::gcd(pa, pb), g, "gcd");
    expectValue(kesto::bigint::lcm(pa, pb), l, "lcm");
    Int x, y;
    const Int eg = kesto::bigint::extendedGcd(pa, pb, x, y);
    expectValue(eg, g, "extendedGcd");
    // The coefficients are not unique: for 6 and 4 both (1, -1) and (-1, 2) give 2. They are
    // therefore not compared with GMP's; it is enough that a*x + b*y equals the gcd.
    Mpz vx = valueOf(x, "extendedGcd x"), vy = valueOf(y, "extendedGcd y"), sum, t;
    mpz_mul(sum, ma, vx);
    mpz_mul(t, mb, vy);
    mpz_add(sum, sum, t);
    require(mpz_cmp(sum, g) == 0, "extendedGcd: a*x + b*y is not the gcd");
}

void checkComparisons(const Int& a, const Mpz& va, const Int& b, const Mpz& vb, std::uint32_t uk) {
    const int expected = mpz_cmp(va, vb);
    // mpz_cmp promises only the sign of its result, while compare must return exactly -1, 0 or 1,
    // so the sign is reduced to that first.
    const int sign = (expected > 0) - (expected < 0);
    require(a.compare(b) == sign, "compare(Int)");
    require(b.compare(a) == -sign, "compare(Int) reversed");
    require(a.compare(a) == 0, "compare with itself");
    require(a.equals(b) == (sign == 0), "equals(Int)");
    const std::int32_t sk = static_cast<std::int32_t>(uk);
    int c = mpz_cmp_si(va.get(), sk);
    require(a.compare(sk) == (c > 0) - (c < 0), "compare(int32)");
    require(a.equals(sk) == (c == 0), "equals(int32)");
    // The same word again, now unsigned: an a of -1 equals 0xFFFFFFFF in the int32 checks above
    // but is less than it here.
    c = mpz_cmp_ui(va.get(), uk);
    require(a.compare(uk) == (c > 0) - (c < 0), "compare(uint32)");
    require(a.equals(uk) == (c == 0), "equals(uint32)");
    require(a.isZero() == (sgn(va) == 0), "isZero");
    require(a.isNegative() == (sgn(va) < 0), "isNegative");
    require(a.isPositive() == (sgn(va) > 0), "isPositive");
    // The sign limb is the one that continues the two's complement form upwards: -1 for negative
    // values, 0 for zero and positive ones.
    require(a.signLimb() == (sgn(va) < 0 ? -1 : 0), "signLimb");
}

// The narrowing conversions saturate: a value outside the target range becomes the nearest limit,
// so toInt of 2^31 is 2^31 - 1. The range tests are done in GMP first, and the expected results
// are then picked from them.
void checkConversions(const Int& a, const Mpz& va) {
    const bool fitsInt = mpz_cmp_si(va.get(), std::numeric_limits<std::int32_t>::min()) >= 0 &&
                         mpz_cmp_si(va.get(), std::numeric_limits<std::int32_t>::max()) <= 0;
    const bool fitsUint = sgn(va) >= 0 && mpz_cmp_ui(va.get(), 0xFFFFFFFFu) <= 0;
    Mpz low, high;
    setSigned(low, std::numeric_limits<std::int64_t>::min());
    setSigned(high, std::numeric_limits<std::int64_t>::max());
    const bool fitsLong = mpz_cmp(va, low) >= 0 && mpz_cmp(va, high) <= 0;
    // high is reused for the unsigned limit, so fitsLong has to be settled before this line.
    setUnsigned(high, std::numeric_limits<std::uint64_t>::max());
    const bool fitsUlong = sgn(va) >= 0 && mpz_cmp(va, high) <= 0;
    require(a.fitsInt() == fitsInt, "fitsInt");
    require(a.fitsUint() == fitsUint, "fitsUint");
    require(a.fitsLong() == fitsLong, "fitsLong");
    require(a.fitsUlong() == fitsUlong, "fitsUlong");
    const bool negative = sgn(va) < 0;
    // The low 64 bits of the two's complement form.
    Mpz bits;
    // The floor remainder is never negative: -1 becomes 2^64 - 1. This matters because mpz_export
    // ignores the sign and would write the magnitude 1 for -1.
    mpz_fdiv_r_2exp(bits, va, 64);
    // For a zero value mpz_export writes no words at all, so the variable has to start at 0.
    std::uint64_t low64 = 0;
    // Least significant word first, in native byte order and with no spare bits. After the
    // reduction to 64 bits the value fills at most this one word.
    mpz_export(&low64, nullptr, -1, sizeof low64, 0, 0, bits);
    require(a.toInt() == (fitsInt    ? static_cast<std::int32_t>(low64)
                          : negative ? std::numeric_limits<std::int32_t>::min()
                                     : std::numeric_limits<std::int32_t>::max()),
            "toInt");
    // Negative values also end at 0xFFFFFFFF, not at 0: every value that does not fit gives the
    // largest one. toUlong below follows the same rule.
    require(a.toUint() == (fitsUint ? static_cast<std::uint32_t>(low64) : 0xFFFFFFFFu), "toUint");
    require(a.toLong() == (fitsLong   ? static_cast<std::int64_t>(low64)
                           : negative ? std::numeric_limits<std::int64_t>::min()
                                      : std::numeric_limits<std::int64_t>::max()),
            "toLong");
    require(a.toUlong() == (fitsUlong ? low64 : ~std::uint64_t{0}), "toUlong");
    // Below 2^64 in magnitude the extended-precision sum is exact, so the
    // double is the value rounded once.
    if (fitsLong) {
        const long double exact = static_cast<long double>(static_cast<std::int64_t>(low64));
        require(a.toReal() == exact, "toReal");
        require(a.toDouble() == static_cast<double>(exact), "toDouble");
        // Rounded from the exact value and not from the double, since rounding to double first and
        // then to float can give a different result.
        require(a.toFloat() == static_cast<float>(exact), "toFloat");
    }
}

void checkLimbAccess(FuzzedDataProvider& in, const Int& a, const Mpz& va) {
    // length counts the sign limb on top of the limbs that limbCount reports.
    require(a.limbCount() == a.length() - 1, "limbCount");
    // Both ends may lie up to three limbs past the length, which covers reads beyond the stored
    // limbs, and from may exceed to, which must give an empty range.
    const std::uint32_t from = in.ConsumeIntegralInRange<std::uint32_t>(0, a.length() + 3);
    const std::uint32_t to = in.ConsumeIntegralInRange<std::uint32_t>(0, a.length() + 3);
    std::vector<Limb> range = a.limbRange(from, to);
    require(range.size() == (from < to ? to - from : 0), "limbRange size");
    for (std::uint32_t i = from; i < to; ++i) {
        Mpz limb;
        // The floor shift and floor remainder cut limb i out of the endless two's complement form,
        // so limbs past the end are expected to repeat the sign: 0xFFFFFFFF for negative values, 0
        // otherwise.
        mpz_fdiv_q_2exp(limb, va, 32 * static_cast<mp_bitcnt_t>(i));
        mpz_fdiv_r_2exp(limb, limb, 32);
        require(mpz_cmp_ui(limb.get(), range[i - from]) == 0, "limbRange limb");
        require(a.limbAt(i) == range[i - from], "limbAt");
    }
    Mpz inverted, power;
    // Sets power to the weight of the sign limb, 2^(32 * (length - 1)). Turning a sign limb from 0
    // to -1 subtracts this weight, and turning it from -1 to 0 adds it. With one limb below the
    // sign limb, 5 becomes 5 - 2^32 and -5 becomes 2^32 - 5.
    mpz_setbit(power, 32 * static_cast<mp_bitcnt_t>(a.length() - 1));
    if (sgn(va) < 0) {
        mpz_add(inverted, va, power);
    } else {
        mpz_sub(inverted, va, power);
    }
    expectValue(a.withSignLimbInverted(), inverted, "withSignLimbInverted");
    if (sgn(va) == 0) {
        expectError([&] { (void)ge2(a); }, "ge2(x) not defined for x == 0", "ge2(0)");
    } else {
        // ge2 is the index of the lowest set bit, that is, how often 2 divides the value: 2 for 12
        // and for -12. Zero has no such bit, hence the error above.
        require(ge2(a) == mpz_scan1(va, 0), "ge2");
    }
}

}  // namespace

// Runs one fuzz case. The order of the Consume calls is the input format, so moving one changes
// what saved inputs mean. Input of any length works, because a provider that has run out returns
// the lower end of the requested range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The low four bits choose the operation and the top bit the thresholds; the three bits
    // between have no effect. So 0x8C is the gcd check at the lowest thresholds, with operands of
    // at most 16 limbs.
    const std::uint8_t op = in.ConsumeIntegral<std::uint8_t>();
    // With the top bit of the operation byte set, every crossover is at its
    // lowest, so that these small operands reach every product, division and
    // gcd algorithm; without it, the settings kesto runs with.
    const kesto::bigint::ScopedThresholds setting(
        (op & 0x80) != 0 ? kesto::bigint::lowestThresholds() : kesto::bigint::Thresholds{});
    // Binary gcd works bit by bit, and the checked build verifies it with
    // the extended algorithm: smaller operands keep the case fast.
    const std::size_t maxLimbs = op % 16 == 12 ? 16 : kMaxOperandLimbs;
    // Both operands and the machine word are drawn for every operation, even one that ignores
    // them. Draws made inside the check functions come after these.
    Mpz va, vb;
    const Int a = consumeInt(in, va, maxLimbs);
    const Int b = consumeInt(in, vb, maxLimbs);
    const std::uint32_t uk = consumeMachineWord(in);
    const std::int32_t sk = static_cast<std::int32_t>(uk);
    const Mpz ku = fromUnsigned(uk), ks = fromSigned(sk);
    Mpz expected;

    switch (op % 16) {
        case 0:
            mpz_add(expected, va, vb);
            expectValue(a.add(b), expected, "add(Int)");
            mpz_sub(expected, va, vb);
            expectValue(a.subtract(b), expected, "subtract(Int)");
            break;
        case 1:
            mpz_add(expected, va, ks);
            expectValue(a.add(sk), expected, "add(int32)");
            mpz_add(expected, va, ku);
            expectValue(a.add(uk), expected, "add(uint32)");
            mpz_sub(expected, va, ks);
            expectValue(a.subtract(sk), expected, "subtract(int32)");
            mpz_sub(expected, va, ku);
            expectValue(a.subtract(uk), expected, "subtract(uint32)");
            // The reversed subtraction is k - a, with the machine word on the left.
            mpz_sub(expected, ks, va);
            expectValue(a.subtractReversed(sk), expected, "subtractReversed(int32)");
            mpz_sub(expected, ku, va);
            expectValue(a.subtractReversed(uk), expected, "subtractReversed(uint32)");
            mpz_neg(expected, va);
            expectValue(a.negate(), expected, "negate");
            break;
        case 2:
        // Codes 2 and 3 both lead here, as 5 and 6 do to division, so a random byte picks these
        // operations twice as often as the others.
        case 3:
            mpz_mul(expected, va, vb);
            expectValue(a.multiply(b), expected, "multiply(Int)");
            mpz_mul(expected, va, va);
            // Passing the same object twice makes this a square, which has crossovers of its own
            // in Thresholds, separate from those of products.
            expectValue(a.multiply(a), expected, "multiply(Int) square");
            break;
        case 4:
            mpz_mul(expected, va, ks);
            expectValue(a.multiply(sk), expected, "multiply(int32)");
            mpz_mul(expected, va, ku);
            expectValue(a.multiply(uk), expected, "multiply(uint32)");
            break;
        case 5:
        case 6: checkDivision(a, va, b, vb); break;
        case 7: checkMachineDivision(a, va, uk); break;
        case 8:
            // GMP's bit functions treat negative numbers as endless two's complement, which is the
            // meaning the Int operations are held to.
            mpz_and(expected, va, vb);
            expectValue(a.bitAnd(b), expected, "bitAnd(Int)");
            mpz_ior(expected, va, vb);
            expectValue(a.bitOr(b), expected, "bitOr(Int)");
            mpz_xor(expected, va, vb);
            expectValue(a.bitXor(b), expected, "bitXor(Int)");
            mpz_com(expected, va);
            expectValue(a.complement(), expected, "complement");
            break;
        case 9: {
            // The signed word acts with its sign extended, the unsigned one with zeros above bit
            // 31. For the word 0x80000000 and a = 2^40, the and with ks keeps 2^40 while the and
            // with ku gives 0.
            mpz_and(expected, va, ks);
            expectValue(a.bitAnd(sk), expected, "bitAnd(int32)");
            mpz_and(expected, va, ku);
            // An and with an unsigned word cannot exceed 32 bits, so this overload is compared as
            // a machine word rather than through expectValue.
            require(mpz_cmp_ui(expected.get(), a.bitAnd(uk)) == 0, "bitAnd(uint32)");
            mpz_ior(expected, va, ks);
            expectValue(a.bitOr(sk), expected, "bitOr(int32)");
            mpz_ior(expected, va, ku);
            expectValue(a.bitOr(uk), expected, "bitOr(uint32)");
            mpz_xor(expected, va, ks);
            expectValue(a.bitXor(sk), expected, "bitXor(int32)");
            mpz_xor(expected, va, ku);
            expectValue(a.bitXor(uk), expected, "bitXor(uint32)");
            break;
        }
        case 10: checkShifts(in, a, va); break;
        case 11: checkReversedShifts(in); break;
        case 12: checkGcd(a, va, b, vb); break;
        case 13: checkComparisons(a, va, b, vb, uk); break;
        case 14: checkConversions(a, va); break;
        // op % 16 is at most 15 and the codes 0 to 14 are listed above, so this is the case for
        // 15.
        default: checkLimbAccess(in, a, va); break;
    }
    // Values are immutable: no operation may have changed its operands.
    expectValue(a, va, "operand a afterwards");
    expectValue(b, vb, "operand b afterwards");
    return 0;
}
