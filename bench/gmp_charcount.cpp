// GMP twin of the charcount workload. Reads the same standard input as kesto
// (the program up to "$", then the text), counts the characters of the first
// line, one addition per character as the DROSK program does, up to its line
// end (a line feed, a carriage return or a byte 0xFF) or the end of the input,
// and writes the count in decimal, digit by digit from repeated division by 10,
// and a line feed.
#include <gmp.h>

#include <algorithm>
#include <string>

#include "gmp_twin.h"

int main() {
    const std::string input = twin::readStandardInput();
    std::size_t pos = twin::afterProgram(input);
    mpz_t count;
    mpz_init(count);
    for (; pos < input.size(); ++pos) {
        const unsigned char byte = static_cast<unsigned char>(input[pos]);
        if (byte == '\n' || byte == '\r' || byte == 0xFF) break;
        // A character is its lead byte; the continuation bytes are not counted.
        if ((byte & 0xC0) != 0x80) mpz_add_ui(count, count, 1);
    }
    twin::writeDecimalByDivision(count);
    mpz_clear(count);
    return 0;
}
