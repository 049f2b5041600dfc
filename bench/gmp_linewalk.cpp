// GMP twin of the linewalk workload. Reads the same standard input as kesto
// (the program up to "$", then the line), builds the number whose continued
// fraction is the line's characters, as Lib4 does, and takes its terms off one
// at a time with the program's arithmetic: the integer part by floor division
// (Lib1 by 1), the rest by subtraction, and the next number as the inverse of
// the rest (Lib2, 1 by the rest). Writes each term as a character, then a line
// feed.
#include <gmp.h>

#include <vector>

#include "gmp_twin.h"

namespace {

// The code points of UTF-8 text (well-formed, as the workload makes it).
std::vector<unsigned long> decodeUtf8(std::string_view text) {
    std::vector<unsigned long> codes;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        unsigned long code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codes.push_back(code);
        i += extra + 1;
    }
    return codes;
}

}  // namespace

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t start = input.find('$');
    if (start == std::string::npos) twin::fail("no $");
    ++start;
    if (start < input.size() && input[start] == '\n') ++start;
    std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string::npos) end = input.size();
    const std::vector<unsigned long> codes =
        decodeUtf8(std::string_view(input).substr(start, end - start));
    if (codes.empty()) twin::fail("Division by zero");

    // The convergents from the back, as gmp_lineecho does; two consecutive
    // ones are coprime, so a/b is canonical as it stands.
    mpz_t a, b, next;
    mpz_init_set_ui(a, 1);
    mpz_init_set_ui(b, 0);
    mpz_init(next);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
        mpz_mul_ui(next, a, *c);
        mpz_add(next, next, b);
        mpz_swap(b, a);
        mpz_swap(a, next);
    }
    mpq_t value, whole, rest;
    mpq_inits(value, whole, rest, nullptr);
    mpq_set_num(value, a);
    mpq_set_den(value, b);
    mpz_clears(a, b, next, nullptr);

    std::string text;
    for (;;) {
        mpz_fdiv_q(mpq_numref(whole), mpq_numref(value), mpq_denref(value));
        mpq_sub(rest, value, whole);
        const unsigned long code = mpz_get_ui(mpq_numref(whole));
        twin::appendUtf8(text, code);
        if (mpq_sgn(rest) == 0) break;
        mpq_inv(value, rest);
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    mpq_clears(value, whole, rest, nullptr);
    return 0;
}
