// Text to limbs and back in every radix, checked against GMP.
//
// Input: one byte selects the direction and the radix, the rest is either
// the text to read (raw, or mapped onto the digit alphabet so that most
// bytes make digits) or the limbs to write, with the group size and the
// options of Int::format.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/radix.h"
#include "bigint/thresholds.h"
#include "gmp_oracle.h"

namespace {

using namespace kesto::fuzz;
using kesto::bigint::IntException;
using kesto::bigint::SignStyle;

constexpr const char* kLeadingZero = "Leading zero not permitted if radix unspecified";
constexpr const char* kInvalidDigit = "Invalid digit encountered during radix conversion";

int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int prefixRadix(std::string_view text) {
    if (text.size() < 2 || text[0] != '0') return 0;
    switch (text[1]) {
        case 'B':
        case 'b': return 2;
        case 'O':
        case 'o': return 8;
        case 'D':
        case 'd': return 10;
        case 'X':
        case 'x': return 16;
        default: return 0;
    }
}

// What reading text in radix (-1: the text selects it) must give: the value,
// or the message of the error.
struct Reading {
    Mpz value;
    std::string error;
};

Reading expectedReading(std::string_view text, int radix) {
    Reading reading;
    if (radix == -1) {
        if (text.size() <= 2) {
            radix = 10;
        } else if (int selected = prefixRadix(text)) {
            radix = selected;
            text.remove_prefix(2);
        } else if (text[0] == '0') {
            reading.error = kLeadingZero;
            return reading;
        } else {
            radix = 10;
        }
    }
    std::string digits;
    for (std::size_t i = text.size(); i-- > 0;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '_') continue;
        const int value = digitValue(c);
        if (value < 0 || value >= radix) {
            reading.error = kInvalidDigit;
            return reading;
        }
        digits.insert(digits.begin(), static_cast<char>(c));
    }
    if (!digits.empty()) mpz_set_str(reading.value, digits.c_str(), radix);
    return reading;
}

std::string describe(std::string_view text, int radix) {
    std::string out =
        "radix " + std::to_string(radix) + ", text of " + std::to_string(text.size()) + " bytes:";
    for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(text[i]));
        out += hex;
    }
    return out;
}

void checkTextToLimbs(std::string_view text, int radix) {
    const Reading expected = expectedReading(text, radix);
    std::vector<Limb> limbs;
    std::string error;
    try {
        limbs = kesto::bigint::textToLimbs(text, radix);
    } catch (const IntException& e) {
        error = e.message();
    }
    require(error == expected.error, "textToLimbs error '" + error + "', expected '" +
                                         expected.error + "'; " + describe(text, radix));
    if (!error.empty()) return;
    // Zero is the single limb 0; otherwise no zero limb on top.
    require(!limbs.empty() && (limbs.size() == 1 || limbs.back() != 0),
            "textToLimbs result not trimmed; " + describe(text, radix));
    Mpz value;
    fromLimbs(value, limbs.data(), limbs.size());
    require(mpz_cmp(value, expected.value) == 0, "textToLimbs gave " + value.text() +
                                                     ", expected " + expected.value.text() + "; " +
                                                     describe(text, radix));
}

// The text constructor: one leading sign is stripped from a text of two
// characters or more, the rest is read as above.
void checkIntFromText(std::string_view text, int radix) {
    std::string_view digits = text;
    bool negative = false;
    if (text.size() >= 2 && text[0] == '+') {
        digits.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '-') {
        digits.remove_prefix(1);
        negative = true;
    }
    Reading expected = expectedReading(digits, radix);
    if (negative) mpz_neg(expected.value, expected.value);
    std::string error;
    Int x;
    try {
        x = radix == -1 && (text.size() & 1) ? Int::create(text) : Int(text, radix);
    } catch (const IntException& e) {
        error = e.message();
    }
    require(error == expected.error, "Int(text) error '" + error + "', expected '" +
                                         expected.error + "'; " + describe(text, radix));
    if (error.empty()) expectValue(x, expected.value, "Int(text)");
}

std::string expectedFormat(const Mpz& value, int radix, std::uint32_t width, std::uint32_t group,
                           bool zeroFill, int signStyle) {
    const int s = sgn(value);
    const std::string digits = groupedDigits(value, radix, group);
    const std::size_t d = digits.size();
    const std::size_t length = std::max<std::size_t>(d + 1, width);
    std::string text(length - d, zeroFill ? '0' : ' ');
    text += digits;
    const std::size_t signAt = zeroFill ? 0 : length - d - 1;
    if (s < 0) {
        text[signAt] = '-';
    } else if (signStyle == 0) {
        text.erase(0, length - std::max<std::size_t>(d, width));
    } else {
        text[signAt] = (s == 0 || signStyle == 1) ? ' ' : '+';
    }
    return text;
}

void checkLimbsToText(FuzzedDataProvider& in, int radix) {
    const std::uint32_t group = in.ConsumeIntegralInRange<std::uint32_t>(0, 12);
    const std::uint32_t width = in.ConsumeIntegralInRange<std::uint32_t>(0, 80);
    const bool zeroFill = in.ConsumeBool();
    const int signStyle = in.ConsumeIntegralInRange<int>(0, 3);
    // The conversions take quadratic time; a few limbs show every path.
    Mpz value;
    const Int x = consumeInt(in, value, 24);
    Mpz magnitude;
    mpz_abs(magnitude, value);

    // The kernel on the magnitude's limbs, with zero limbs on top as format
    // passes them.
    std::vector<Limb> limbs(mpz_size(magnitude.get()) * (sizeof(mp_limb_t) / sizeof(Limb)) + 2, 0);
    std::size_t count = 0;
    mpz_export(limbs.data(), &count, -1, sizeof(Limb), 0, 0, magnitude);
    const std::size_t extra = in.ConsumeIntegralInRange<std::size_t>(0, 2);
    const std::string text = kesto::bigint::limbsToText(limbs.data(), count + extra,
                                                        static_cast<std::uint32_t>(radix), group);
    const std::string digits = groupedDigits(value, radix, group);
    require(text == digits, "limbsToText gave " + text + ", expected " + digits);

    // And back, in the same radix.
    std::vector<Limb> back = kesto::bigint::textToLimbs(text, radix);
    Mpz reread;
    fromLimbs(reread, back.data(), back.size());
    require(mpz_cmp(reread, magnitude) == 0, "limbsToText did not read back: " + text);

    const std::string formatted =
        x.format(radix, width, group, zeroFill, static_cast<SignStyle>(signStyle));
    const std::string expected = expectedFormat(value, radix, width, group, zeroFill, signStyle);
    require(formatted == expected, "format gave '" + formatted + "', expected '" + expected + "'");

    const std::string decimal = x.toString();
    require(decimal == value.text(10), "toString gave " + decimal + ", expected " + value.text(10));
    expectValue(Int(decimal), value, "Int(toString())");
    const std::string hex = x.toHexString();
    const std::string expectedHex = (sgn(value) < 0 ? "-" : "") + groupedDigits(value, 16, 8);
    require(hex == expectedHex, "toHexString gave " + hex + ", expected " + expectedHex);
    expectValue(Int(hex, 16), value, "Int(toHexString(), 16)");
}

// Most bytes become digits, separators, signs or prefix letters.
std::string mappedText(const std::string& raw) {
    static constexpr char kChars[] = "0123456789ABCDEF_0123456789_-+xXbBoOdDaf 0";
    std::string text;
    text.reserve(raw.size());
    for (const char byte : raw) {
        const auto c = static_cast<unsigned char>(byte);
        text += c < 250 ? kChars[c % (sizeof kChars - 1)] : byte;
    }
    return text;
}

}  // namespace

// Every crossover at its lowest: texts of a few hundred digits then take
// the divide-and-conquer conversions down to their smallest pieces.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kesto::bigint::thresholds = kesto::bigint::lowestThresholds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint8_t selector = in.ConsumeIntegral<std::uint8_t>();
    const int radixChoice = selector % 16;
    const int radix = radixChoice == 0 ? -1 : radixChoice + 1;
    switch ((selector >> 4) % 3) {
        case 0:
        case 1: {
            std::string text = in.ConsumeRemainingBytesAsString();
            if ((selector >> 4) % 3 == 1) text = mappedText(text);
            checkTextToLimbs(text, radix);
            checkIntFromText(text, radix);
            break;
        }
        default: checkLimbsToText(in, radix == -1 ? 10 : radix); break;
    }
    return 0;
}
