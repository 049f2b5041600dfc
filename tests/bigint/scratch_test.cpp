// The scratch arena's contract: blocks are zero when taken and zero again
// after a taker has written and released them, a release gives back only
// what was taken since its mark, and the memory is kept up to the bound.
#include "bigint/scratch.h"

#include "base/checks.h"
#include "base/poison.h"
#include "bigint/lowlevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace kesto::bigint {
namespace {

constexpr std::size_t kKeptLimbs = ScratchArena::kKeptBytes / sizeof(Limb);

TEST(ScratchArena, BlocksAreZeroWhenTakenAgainAfterUse) {
    // Within the first chunk, past it, and past the memory kept.
    for (std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{1000},
                              std::size_t{100000}, kKeptLimbs / 2, kKeptLimbs + 1}) {
        Limb* first;
        {
            ScratchMark scratch;
            first = scratch.take<Limb>(count);
            ASSERT_TRUE(allZero(first, count)) << count;
            std::fill(first, first + count, kAllOnes);
        }
        ScratchMark scratch;
        Limb* again = scratch.take<Limb>(count);
        EXPECT_TRUE(allZero(again, count)) << count;
        // Memory kept is taken again from where it was.
        if (count <= kKeptLimbs / 2) {
            EXPECT_EQ(again, first) << count;
        }
    }
}

TEST(ScratchArena, ReleaseKeepsWhatWasTakenBeforeTheMark) {
    ScratchMark outer;
    Limb* kept = outer.take<Limb>(10);
    for (Limb i = 0; i < 10; ++i) kept[i] = i + 1;
    for (std::size_t inner : {std::size_t{5}, std::size_t{200000}}) {
        ScratchMark scratch;
        Limb* block = scratch.take<Limb>(inner);
        Limb* second = scratch.take<Limb>(inner);
        EXPECT_TRUE(second >= block + inner || second + inner <= block) << inner;
        std::fill(block, block + inner, kAllOnes);
        std::fill(second, second + inner, kAllOnes);
    }
    for (Limb i = 0; i < 10; ++i) EXPECT_EQ(kept[i], i + 1);
    Limb* next = outer.take<Limb>(3);
    EXPECT_TRUE(allZero(next, 3));
}

TEST(ScratchArena, KeepsMemoryUpToItsBound) {
    { ScratchMark scratch; scratch.take<Limb>(kKeptLimbs / 2); }
    const std::size_t held = scratchArena.heldBytes();
    EXPECT_LE(held, ScratchArena::kKeptBytes);
    { ScratchMark scratch; scratch.take<Limb>(kKeptLimbs / 2); }
    EXPECT_EQ(scratchArena.heldBytes(), held);
    { ScratchMark scratch; scratch.take<Limb>(2 * kKeptLimbs); }
    EXPECT_LE(scratchArena.heldBytes(), ScratchArena::kKeptBytes);
}

#if KESTO_CHECKS_ENABLED
TEST(ScratchArenaDeathTest, ReleaseOutOfOrderFails) {
    EXPECT_DEATH(
        {
            const ScratchArena::Mark outer = scratchArena.mark();
            scratchArena.take(4, sizeof(Limb));
            const ScratchArena::Mark inner = scratchArena.mark();
            scratchArena.take(4, sizeof(Limb));
            scratchArena.release(outer);
            scratchArena.release(inner);
        },
        "out of order");
}
#endif

#if defined(KESTO_ASAN)
TEST(ScratchArenaDeathTest, AddressSanitizerSeesOverrunsAndUseAfterRelease) {
    EXPECT_DEATH(
        {
            ScratchMark scratch;
            volatile Limb* block = scratch.take<Limb>(3);
            block[3] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            volatile Limb* block;
            {
                ScratchMark scratch;
                block = scratch.take<Limb>(4);
            }
            block[0] = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace kesto::bigint
