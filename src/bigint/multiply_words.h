// Products on 64-bit words: the engine behind multiplyInto and squareInto.
// The limbs stay 32-bit everywhere else; a product copies its operands into
// whole little-endian 64-bit words (an odd limb count gets a zero half on
// top), works there, and copies the product back. A row-by-row product of
// even limb counts needs no copies: its rows read the limbs in pairs where
// they are. The rows are the word family's loops (word.h).
#pragma once

#include "bigint/lowlevel.h"
#include "bigint/word.h"

#include <cstddef>
#include <cstdint>

namespace kesto::bigint {

// result[0..la+lb) = a*b; needs la >= lb >= 1 (significant lengths do not
// matter: zero limbs on top only cost time).
void multiplyByWords(Limb* result, const Limb* a, std::size_t la, const Limb* b, std::size_t lb);
// result[0..2n) = a*a; needs n >= 1.
void squareByWords(Limb* result, const Limb* a, std::size_t n);

namespace words {

// The word layer (word.h) is the kesto::bigint one; the name stays here for
// the products' users.
using bigint::Word;

// r[0..na+nb) = a*b for na >= nb >= 1, by the size-chosen method. r does not
// overlap a or b. `scratch` holds productItch(na, nb) words.
void multiplyWords(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb,
                   Word* scratch);
// r[0..2n) = a*a; `scratch` holds squareItch(n) words.
void squareWords(Word* r, const Word* a, std::size_t n, Word* scratch);
// Words of scratch that multiplyWords and squareWords use, for the method
// that their sizes choose (thresholds.h).
std::size_t productItch(std::size_t na, std::size_t nb);
std::size_t squareItch(std::size_t n);

// The row-by-row methods, used below the split thresholds: on arrays of
// words, or on limbs read in pairs (na, nb and n count words there too).
void basecaseMultiply(Word* r, const Word* a, std::size_t na, const Word* b, std::size_t nb);
void basecaseSquare(Word* r, const Word* a, std::size_t n);
void basecaseMultiply(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);
void basecaseSquare(Limb* r, const Limb* a, std::size_t n);

}  // namespace words
}  // namespace kesto::bigint
