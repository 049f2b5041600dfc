/*
 * Checks that literalFor turns UTF-8 text into the decimal integer or fraction worked out by hand,
 * and throws Exception for texts that have no such number.
 */
#include "dev/literal.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"

namespace kesto::dev {
namespace {

struct LiteralCase {
    std::string text;
    const char* literal;
};

TEST(DevLiteral, IsTheContinuedFractionOfTheCodePoints) {
    const LiteralCase cases[] = {
        {"H", "72"},
        {"Hi", "7561/105"},  // 72 + 1/105
        {"Hi there", "3397559448039539/47182086506875"},
        {"\x01", "1"},
        {"\x01x", "121/120"},     // 1 + 1/120
        {"a\x01" "b", "9701/99"},  // a term 1 inside is fine: 97 + 1/(1 + 1/98)
        {"\xE2\x82\xAC", "8364"},
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(literalFor(c.text), c.literal);
    }
}

TEST(DevLiteral, RefusesTextsNoLiteralWrites) {
    // The explicit lengths keep the NUL bytes, at which a plain C string would end. A final U+0001
    // would be ambiguous: 97 + 1/1 is 98, which is already the number of "b".
    const std::string refused[] = {
        "",
        std::string("a\0b", 3),
        std::string("\0", 1),
        "a\x01",
        "\xC3(",       // no UTF-8
        "\xED\xA0\x80",  // a surrogate
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(literalFor(text), Exception);
    }
}

}  // namespace
}  // namespace kesto::dev
