#include "bigint/scratch.h"

#include "base/wipe.h"

#include <algorithm>
#include <cstdlib>

namespace kesto::bigint {

// The chunks form one chain from the bottom up; the arena takes from one of
// them, and those above it are empty, kept for the next time it moves up.
// A chunk is one allocation, this header and then its bytes.
struct ScratchArena::Chunk {
    Chunk* below;
    Chunk* above;
    std::byte* used;  // where takes stopped when the arena moved up from here
    std::size_t capacity;

    std::byte* begin() noexcept { return reinterpret_cast<std::byte*>(this) + kHeaderBytes; }
    std::byte* end() noexcept { return begin() + capacity; }

    static const std::size_t kHeaderBytes;
};

const std::size_t ScratchArena::Chunk::kHeaderBytes = ScratchArena::roundUp(sizeof(Chunk));

namespace {

// The first chunk: what a product of a few hundred limbs, or a division
// of a thousand, needs; the common small operations never leave it.
constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;

}  // namespace

ScratchArena scratchArena;

ScratchArena::~ScratchArena() {
    KESTO_ASSERT(chunk_ == bottom_ && (bottom_ == nullptr || cursor_ == bottom_->begin()),
                 "scratch still taken at exit");
    if (bottom_ != nullptr) {
        freeAbove(bottom_);
        KESTO_UNPOISON_MEMORY(bottom_->begin(), bottom_->capacity);
        std::free(bottom_);
    }
    // Anything destroyed later that takes scratch starts a new arena.
    bottom_ = chunk_ = nullptr;
    cursor_ = limit_ = nullptr;
}

void* ScratchArena::takeFromNextChunk(std::size_t bytes) {
    const std::size_t rounded = roundUp(bytes);
    Chunk* next = chunk_ != nullptr ? chunk_->above : bottom_;
    if (next == nullptr || next->capacity < rounded) {
        // The chunk kept above is too small for this block: one that holds
        // it, and at least twice the current one, so that deep nesting
        // needs few chunks.
        if (next != nullptr) {
            KESTO_ASSERT(chunk_ != nullptr);
            freeAbove(chunk_);
        }
        std::size_t capacity = std::max(rounded, kFirstChunkBytes);
        if (chunk_ != nullptr) capacity = std::max(capacity, 2 * chunk_->capacity);
        if (bottom_ == nullptr && capacity > kFirstChunkBytes) {
            // The bottom chunk stays of the first size: a large first block
            // goes above it, where its release can give it back.
            takeFromNextChunk(0);
            return takeFromNextChunk(bytes);
        }
        // calloc: fresh memory is zero, as the contract wants, often
        // without a pass over it.
        void* memory = std::calloc(1, Chunk::kHeaderBytes + capacity);
        if (memory == nullptr) throw std::bad_alloc();
        next = ::new (memory) Chunk{chunk_, nullptr, nullptr, capacity};
        KESTO_POISON_MEMORY(next->begin(), capacity);
        if (chunk_ != nullptr) {
            chunk_->above = next;
        } else {
            bottom_ = next;
        }
    }
    if (chunk_ != nullptr) chunk_->used = cursor_;
    chunk_ = next;
    cursor_ = next->begin();
    limit_ = next->end();
    return take(bytes, 1);
}

void ScratchArena::releaseChunks(Mark mark) noexcept {
    // Every chunk from the current one down to the mark's is wiped where
    // it was taken; the mark's from its cursor up.
    KESTO_ASSERT(chunk_ != nullptr, "scratch released out of order");
    Chunk* chunk = chunk_;
    std::byte* used = cursor_;
    for (;;) {
        std::byte* from = chunk == mark.chunk ? mark.cursor : chunk->begin();
        KESTO_ASSERT(from <= used, "scratch released out of order");
        const auto bytes = static_cast<std::size_t>(used - from);
        KESTO_UNPOISON_MEMORY(from, bytes);
        secureWipe(from, bytes);
        KESTO_POISON_MEMORY(from, bytes);
        if (chunk == mark.chunk || (mark.chunk == nullptr && chunk == bottom_)) break;
        chunk = chunk->below;
        KESTO_ASSERT(chunk != nullptr, "scratch released out of order");
        used = chunk->used;
    }
    chunk_ = chunk;
    cursor_ = mark.chunk != nullptr ? mark.cursor : chunk->begin();
    limit_ = chunk->end();

    // Back at the bottom, the operation is over: past the bound, the chunks
    // kept above go back to the system, the largest (topmost) first. Within
    // an operation they stay, for its next part of the same size.
    if (chunk != bottom_) return;
    std::size_t held = heldBytes();
    while (held > kKeptBytes && chunk->above != nullptr) {
        Chunk* top = chunk->above;
        while (top->above != nullptr) top = top->above;
        held -= top->capacity;
        top->below->above = nullptr;
        KESTO_UNPOISON_MEMORY(top->begin(), top->capacity);
        std::free(top);
    }
}

void ScratchArena::freeAbove(Chunk* chunk) noexcept {
    Chunk* above = chunk->above;
    chunk->above = nullptr;
    while (above != nullptr) {
        Chunk* next = above->above;
        KESTO_UNPOISON_MEMORY(above->begin(), above->capacity);
        std::free(above);
        above = next;
    }
}

std::size_t ScratchArena::heldBytes() const noexcept {
    std::size_t held = 0;
    for (const Chunk* chunk = bottom_; chunk != nullptr; chunk = chunk->above) {
        held += chunk->capacity;
    }
    return held;
}

#if KESTO_CHECKS_ENABLED
void ScratchArena::checkZero(const std::byte* block, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        KESTO_ASSERT(block[i] == std::byte{0}, "scratch taken was not zero");
    }
}
#endif

}  // namespace kesto::bigint
