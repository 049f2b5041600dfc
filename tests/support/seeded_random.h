// The one source of randomness for tests. Each random test names a fixed
// seed so that a run repeats; KESTO_TEST_SEED, when set, replaces every such
// seed to explore other cases. A test that fails names the seeds it used:
//   seed N: rerun with KESTO_TEST_SEED=N --gtest_filter=Suite.Test
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kesto::test_support {

// The seeds drawn by the running test, printed when it fails.
class SeedReporter final : public ::testing::EmptyTestEventListener {
public:
    static void record(std::uint64_t seed) {
        // Installed on first use: a header cannot rely on any one test
        // file's static initialization running.
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new SeedReporter);
            return true;
        }();
        (void)installed;
        State& state = current();
        const std::string test = runningTestName();
        if (state.test != test) {
            state.test = test;
            state.seeds.clear();
        }
        if (std::find(state.seeds.begin(), state.seeds.end(), seed) == state.seeds.end()) {
            state.seeds.push_back(seed);
        }
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        State& state = current();
        const std::string test = std::string(info.test_suite_name()) + "." + info.name();
        if (info.result()->Failed() && state.test == test) {
            for (std::uint64_t seed : state.seeds) {
                std::printf("seed %llu: rerun with KESTO_TEST_SEED=%llu --gtest_filter=%s\n",
                            static_cast<unsigned long long>(seed),
                            static_cast<unsigned long long>(seed), test.c_str());
            }
            std::fflush(stdout);
        }
        state.test.clear();
        state.seeds.clear();
    }

private:
    struct State {
        std::string test;
        std::vector<std::uint64_t> seeds;
    };
    static State& current() {
        static State state;
        return state;
    }
    static std::string runningTestName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
    }
};

// KESTO_TEST_SEED (decimal, or hexadecimal after 0x) when set, else fixedSeed.
inline std::uint64_t chooseSeed(std::uint64_t fixedSeed) {
    const char* text = std::getenv("KESTO_TEST_SEED");
    if (text == nullptr || *text == '\0') return fixedSeed;
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text, &end, 0);
    if (*end != '\0') {
        ADD_FAILURE() << "KESTO_TEST_SEED='" << text << "' is not a number";
        return fixedSeed;
    }
    return seed;
}

// A standard engine seeded by chooseSeed, which records its seed for the
// report of a failure. It is the engine itself, so helpers taking the
// engine by reference take it unchanged.
template <class Engine>
class SeededEngine : public Engine {
public:
    explicit SeededEngine(std::uint64_t fixedSeed)
        : SeededEngine(fixedSeed, chooseSeed(fixedSeed)) {}
    std::uint64_t chosenSeed() const noexcept { return seed_; }

private:
    SeededEngine(std::uint64_t, std::uint64_t seed)
        : Engine(static_cast<typename Engine::result_type>(seed)), seed_(seed) {
        SeedReporter::record(seed);
    }
    std::uint64_t seed_;
};

using SeededRandom = SeededEngine<std::mt19937_64>;

}  // namespace kesto::test_support
