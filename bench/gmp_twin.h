// What the GMP twins of the workload programs share: reading standard input,
// the number literal syntax of program text, and writing a rational's
// continued fraction as characters, as invoking a number does in kesto.
#pragma once

#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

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
