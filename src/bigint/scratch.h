// Scratch memory for the big-integer algorithms: one stack-ordered arena for
// the whole process (kesto is single-threaded). An operation marks the
// arena, takes the blocks it needs and, when it is done, releases at once
// everything taken since its mark; ScratchMark does both. Blocks are thus
// given back in the reverse order of their taking. Each algorithm that needs
// scratch says how much in an ...Itch function beside it; its caller takes
// that much once and passes it down.
//
// The contract, which every taker may rely on:
//   - a block is zero when taken;
//   - it is wiped (zeroed) when released, so the intermediate values of a
//     computation do not outlive it, and the next taker finds it zero again.
//
// The arena keeps its memory for the next operation, up to kKeptBytes, so an
// operation repeated makes no system call once its first run has sized the
// arena; chunks beyond that bound go back to the system when released.
// Under AddressSanitizer all that is not taken is poisoned, and a block is
// unpoisoned to its exact size, so an overrun of scratch is still caught.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "base/checks.h"
#include "base/poison.h"

namespace kesto::bigint {

class ScratchArena {
    struct Chunk;

public:
    // Where the arena stood: releasing it gives back all taken since.
    struct Mark {
        Chunk* chunk;
        std::byte* cursor;
    };

    // Memory kept for the next operation once everything is released: a
    // few MiB, enough for the scratch of a product of two 80,000-limb
    // operands.
    static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
    // Every block starts at a multiple of this, enough for any word type.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);

    constexpr ScratchArena() noexcept = default;
    ~ScratchArena();
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    Mark mark() const noexcept { return {chunk_, cursor_}; }

    // A zero block of count objects of the given size. Throws std::bad_alloc
    // when the system has no memory for it.
    void* take(std::size_t count, std::size_t size) {
        if (count > kMostBytes / size) throw std::bad_alloc();
        const std::size_t bytes = count * size;
        const std::size_t rounded = roundUp(bytes);
        if (rounded > static_cast<std::size_t>(limit_ - cursor_)) return takeFromNextChunk(bytes);
        std::byte* block = cursor_;
        cursor_ += rounded;
        KESTO_UNPOISON_MEMORY(block, bytes);
#if KESTO_CHECKS_ENABLED
        checkZero(block, bytes);
#endif
        return block;
    }

    // Gives back every block taken since mark was made, wiped.
    void release(Mark mark) noexcept {
        if (mark.chunk != chunk_) {
            releaseChunks(mark);
            return;
        }
        KESTO_ASSERT(mark.cursor <= cursor_, "scratch released out of order");
        if (mark.cursor == cursor_) return;
        const auto bytes = static_cast<std::size_t>(cursor_ - mark.cursor);
        // The memory stays the arena's, so these stores are never dead.
        KESTO_UNPOISON_MEMORY(mark.cursor, bytes);
        std::memset(mark.cursor, 0, bytes);
        KESTO_POISON_MEMORY(mark.cursor, bytes);
        cursor_ = mark.cursor;
    }

    // Bytes of memory the arena holds, taken or not.
    std::size_t heldBytes() const noexcept;

private:
    // Larger requests are refused before their size could overflow.
    static constexpr std::size_t kMostBytes = ~std::size_t{0} / 4;

    static constexpr std::size_t roundUp(std::size_t bytes) noexcept {
        return (bytes + kAlignment - 1) & ~(kAlignment - 1);
    }

    void* takeFromNextChunk(std::size_t bytes);
    void releaseChunks(Mark mark) noexcept;
    void freeAbove(Chunk* chunk) noexcept;
#if KESTO_CHECKS_ENABLED
    static void checkZero(const std::byte* block, std::size_t bytes);
#endif

    Chunk* bottom_ = nullptr;  // the first chunk, null until the first take
    Chunk* chunk_ = nullptr;   // the chunk that takes come from
    std::byte* cursor_ = nullptr;
    std::byte* limit_ = nullptr;
};

// The arena of the process.
extern ScratchArena scratchArena;

// Marks the arena where it stands and releases, at the end of its scope,
// every block taken since: through it or by anything it calls.
class ScratchMark {
public:
    ScratchMark() noexcept : mark_(scratchArena.mark()) {}
    ~ScratchMark() { scratchArena.release(mark_); }
    ScratchMark(const ScratchMark&) = delete;
    ScratchMark& operator=(const ScratchMark&) = delete;

    // count zero objects of type T (a plain word or limb type).
    template <class T>
    T* take(std::size_t count) {
        return static_cast<T*>(scratchArena.take(count, sizeof(T)));
    }

private:
    ScratchArena::Mark mark_;
};

}  // namespace kesto::bigint
