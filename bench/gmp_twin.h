// What the GMP twins of the workload programs share: reading standard input,
// the number literal syntax of program text, and writing a rational's
// continued fraction as characters, as invoking a number does in kesto.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace twin {

inline std::string readStandardInput() {
    std::ios::sync_with_stdio(false);
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

// The run of decimal digits that starts at pos; pos moves past it.
inline std::string takeDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return std::string(text.substr(start, pos - start));
}

[[noreturn]] inline void fail(const char* message) {
    std::fprintf(stderr, "Error: %s\n", message);
    std::exit(1);
}

// kesto's message for a term that is no character: the term in decimal.
[[noreturn]] inline void failCodepoint(const mpz_t term) {
    std::fputs("Error: Invalid Unicode codepoint ", stderr);
    mpz_out_str(stderr, 10, term);
    std::fputs("\n", stderr);
    std::exit(1);
}

// The number literal "p" or "p/q" at the start of text (unsigned, decimal), as
// it is written: not yet canonical.
inline void readLiteral(std::string_view text, mpq_t value) {
    std::size_t pos = 0;
    const std::string numerator = takeDigits(text, pos);
    if (numerator.empty()) fail("expected a number literal");
    mpz_set_str(mpq_numref(value), numerator.c_str(), 10);
    if (pos < text.size() && text[pos] == '/') {
        ++pos;
        const std::string denominator = takeDigits(text, pos);
        if (denominator.empty()) fail("expected a denominator");
        mpz_set_str(mpq_denref(value), denominator.c_str(), 10);
    } else {
        mpz_set_ui(mpq_denref(value), 1);
    }
}

// Where the program's input starts: past the "$" that ends the program text
// and the line feed after it.
inline std::size_t afterProgram(const std::string& input) {
    std::size_t pos = input.find('$');
    if (pos == std::string::npos) fail("no $");
    ++pos;
    if (pos < input.size() && input[pos] == '\n') ++pos;
    return pos;
}

// The value of the decimal digits from pos up to the line end, digit by
// digit (v = 10 v + d), as the programs read it; pos moves past the line end.
inline void readDecimalLine(const std::string& input, std::size_t& pos, mpz_t value) {
    mpz_set_ui(value, 0);
    for (; pos < input.size() && input[pos] != '\n'; ++pos) {
        mpz_mul_ui(value, value, 10);
        mpz_add_ui(value, value, static_cast<unsigned long>(input[pos] - '0'));
    }
    ++pos;
}

// Writes value (not negative) in decimal and a line feed, its digits taken
// off by repeated division by 10, as the programs print an integer. value
// ends as zero.
inline void writeDecimalByDivision(mpz_t value) {
    std::string digits;
    do {
        digits += static_cast<char>('0' + mpz_fdiv_q_ui(value, value, 10));
    } while (mpz_sgn(value) > 0);
    std::reverse(digits.begin(), digits.end());
    digits += '\n';
    std::fwrite(digits.data(), 1, digits.size(), stdout);
}

// The code points of UTF-8 text (well-formed, as the workloads make it).
inline std::vector<unsigned long> decodeUtf8(std::string_view text) {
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

// The code points of the first line of the program's input, which Lib4 reads
// as the terms of a continued fraction: none is kesto's division by zero.
inline std::vector<unsigned long> firstLineCodes(const std::string& input) {
    const std::size_t start = afterProgram(input);
    std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string::npos) end = input.size();
    std::vector<unsigned long> codes = decodeUtf8(std::string_view(input).substr(start, end - start));
    if (codes.empty()) fail("Division by zero");
    return codes;
}

// a/b = [c1; c2, ..., cn], by the convergents from the back: (a, b) becomes
// (a c + b, a) for each term c from the last. a and b are initialized here.
inline void continuedFractionValue(const std::vector<unsigned long>& codes, mpz_t a, mpz_t b) {
    mpz_t next;
    mpz_init_set_ui(a, 1);
    mpz_init_set_ui(b, 0);
    mpz_init(next);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
        mpz_mul_ui(next, a, *c);
        mpz_add(next, next, b);
        mpz_swap(b, a);
        mpz_swap(a, next);
    }
    mpz_clear(next);
}

inline void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The terms of the continued fraction of value (canonical), by Euclid's
// algorithm on numerator and denominator, written as the characters with
// those code points; the text ends at a term 0. A term that is no character
// ends the run with kesto's message, and nothing is written.
inline void writeContinuedFraction(const mpq_t value) {
    mpz_t p, q, term, rest;
    mpz_inits(p, q, term, rest, nullptr);
    mpz_set(p, mpq_numref(value));
    mpz_set(q, mpq_denref(value));
    std::string text;
    for (;;) {
        mpz_fdiv_qr(term, rest, p, q);
        if (mpz_sgn(term) < 0 || !mpz_fits_ulong_p(term)) failCodepoint(term);
        const unsigned long code = mpz_get_ui(term);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) failCodepoint(term);
        if (code == 0) break;
        appendUtf8(text, code);
        if (mpz_sgn(rest) == 0) break;
        mpz_swap(p, q);
        mpz_swap(q, rest);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    mpz_clears(p, q, term, rest, nullptr);
}

}  // namespace twin
