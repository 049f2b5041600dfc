// The big-integer kernels against GMP: every case runs kesto's routine and
// GMP's on the very same operands (the same bytes, read as 32-bit limbs by
// kesto and as GMP limbs by GMP), one right after the other, and the end of
// the run prints a Markdown table of the two median CPU times and their ratio.
//
// Usual Google Benchmark flags apply (--benchmark_filter=mul/,
// --benchmark_repetitions=N, --benchmark_min_time=S); the defaults set below
// are 5 repetitions of at least 0.05 s each, reported as aggregates.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bigint/bigint_int.h"
#include "bigint/divide.h"
#include "bigint/gcd.h"
#include "bigint/lowlevel.h"
#include "bigint/multiply.h"
#include "bigint/radix.h"

namespace {

using kesto::bigint::Int;
using kesto::bigint::Limb;

static_assert(sizeof(mp_limb_t) % sizeof(Limb) == 0, "a GMP limb holds whole 32-bit limbs");
constexpr std::size_t kLimbsPerGmpLimb = sizeof(mp_limb_t) / sizeof(Limb);

// Sizes in 32-bit limbs; all even, so that they are whole GMP limbs too.
const std::vector<std::size_t> kProductSizes{4, 10, 32, 100, 1000, 10000, 100000, 1000000};
// The longer operand of the unbalanced products (1 x n, 10 x n, n/3 x n).
const std::vector<std::size_t> kUnbalancedSizes{1000, 10000, 100000, 1000000};
const std::vector<std::size_t> kDivisionSizes{4, 10, 32, 100, 1000, 10000, 100000, 1000000};
const std::vector<std::size_t> kGcdSizes{4, 10, 32, 100, 1000, 10000, 100000};
// From this size on a kernel whose call takes seconds runs one call only.
constexpr std::size_t kHugeSize = 100000;
const std::vector<std::size_t> kDigitCounts{100, 1000, 10000, 100000, 1000000};

// One number in both representations. The top 32-bit limb has its high bit
// set, so the number has exactly its nominal length in either form.
struct Operand {
    std::vector<Limb> limbs;
    std::vector<mp_limb_t> gmp;
};

Operand randomOperand(std::size_t n, std::mt19937_64& rng) {
    Operand x;
    x.limbs.resize(n);
    for (Limb& limb : x.limbs) limb = static_cast<Limb>(rng());
    x.limbs[n - 1] |= 0x80000000u;
    x.gmp.resize(n / kLimbsPerGmpLimb);
    std::memcpy(x.gmp.data(), x.limbs.data(), n * sizeof(Limb));
    return x;
}

std::string randomDigits(std::size_t count, std::mt19937_64& rng) {
    std::string digits(count, '0');
    for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
    if (digits[0] == '0') digits[0] = '7';
    return digits;
}

// A GMP integer holding the same value as a kesto limb sequence.
struct GmpInt {
    mpz_t z;
    explicit GmpInt(const std::vector<Limb>& limbs) {
        mpz_init(z);
        mpz_import(z, limbs.size(), -1, sizeof(Limb), 0, 0, limbs.data());
    }
    GmpInt() { mpz_init(z); }
    ~GmpInt() { mpz_clear(z); }
    GmpInt(const GmpInt&) = delete;
    GmpInt& operator=(const GmpInt&) = delete;
};

std::string sizeName(std::size_t n) { return std::to_string(n); }

// At huge sizes a `singleCall` case (a kernel whose call takes seconds
// there) runs one call only.
void registerPair(const std::string& kernel, std::size_t size,
                  std::function<void(benchmark::State&)> kestoCase,
                  std::function<void(benchmark::State&)> gmpCase, bool singleCall = false) {
    for (auto* bench :
         {benchmark::RegisterBenchmark((kernel + "/kesto/" + sizeName(size)).c_str(), kestoCase),
          benchmark::RegisterBenchmark((kernel + "/gmp/" + sizeName(size)).c_str(), gmpCase)}) {
        if (singleCall && size >= kHugeSize) bench->Iterations(1)->Repetitions(1);
    }
}

void registerProducts(std::mt19937_64& rng) {
    for (std::size_t n : kProductSizes) {
        auto a = std::make_shared<Operand>(randomOperand(n, rng));
        auto b = std::make_shared<Operand>(randomOperand(n, rng));
        const std::size_t g = n / kLimbsPerGmpLimb;
        registerPair(
            "mul", n,
            [a, b, n](benchmark::State& state) {
                std::vector<Limb> result(2 * n);
                for (auto _ : state) {
                    kesto::bigint::multiplyLimbs(result.data(), 2 * n, a->limbs.data(), n,
                                                 b->limbs.data(), n);
                    benchmark::DoNotOptimize(result.data());
                    benchmark::ClobberMemory();
                }
            },
            [a, b, g](benchmark::State& state) {
                std::vector<mp_limb_t> result(2 * g);
                for (auto _ : state) {
                    mpn_mul_n(result.data(), a->gmp.data(), b->gmp.data(),
                              static_cast<mp_size_t>(g));
                    benchmark::DoNotOptimize(result.data());
                    benchmark::ClobberMemory();
                }
            });
        registerPair(
            "sqr", n,
            [a, n](benchmark::State& state) {
                std::vector<Limb> result(2 * n);
                for (auto _ : state) {
                    kesto::bigint::multiplyLimbs(result.data(), 2 * n, a->limbs.data(), n,
                                                 a->limbs.data(), n);
                    benchmark::DoNotOptimize(result.data());
                    benchmark::ClobberMemory();
                }
            },
            [a, g](benchmark::State& state) {
                std::vector<mp_limb_t> result(2 * g);
                for (auto _ : state) {
                    mpn_sqr(result.data(), a->gmp.data(), static_cast<mp_size_t>(g));
                    benchmark::DoNotOptimize(result.data());
                    benchmark::ClobberMemory();
                }
            });
    }
}

// Products and squares through the public Int API, as the rational layer
// calls them (a.multiply(b), a.multiply(a)), against mpz_mul into an mpz_t
// that is initialised once: each side pays for its own operand handling, and
// kesto for building and freeing its result as every call does.
const std::vector<std::size_t> kIntProductSizes{10, 100};

void registerIntProducts(std::mt19937_64& rng) {
    for (std::size_t n : kIntProductSizes) {
        auto a = std::make_shared<Operand>(randomOperand(n, rng));
        auto b = std::make_shared<Operand>(randomOperand(n, rng));
        for (const bool square : {false, true}) {
            registerPair(
                square ? "int-sqr" : "int-mul", n,
                [a, b, square](benchmark::State& state) {
                    const Int x = Int::fromMagnitude(a->limbs.data(), a->limbs.size());
                    const Int y = square ? x : Int::fromMagnitude(b->limbs.data(), b->limbs.size());
                    for (auto _ : state) {
                        Int product = x.multiply(y);
                        benchmark::DoNotOptimize(product);
                    }
                },
                [a, b, square](benchmark::State& state) {
                    GmpInt x(a->limbs), y(b->limbs), product;
                    for (auto _ : state) {
                        mpz_mul(product.z, x.z, square ? x.z : y.z);
                        benchmark::DoNotOptimize(product.z);
                    }
                });
        }
    }
}

// m limbs times n limbs against mpn_mul, for the shapes 1 x n, 10 x n and
// n/3 x n (the size column is n).
void registerUnbalancedProducts(std::mt19937_64& rng) {
    const std::pair<const char*, std::size_t> shapes[] = {
        {"mul-1xn", 0}, {"mul-10xn", 10}, {"mul-third", 3}};
    for (std::size_t n : kUnbalancedSizes) {
        for (auto [name, parameter] : shapes) {
            // Two limbs at least, so that GMP gets a whole limb.
            const std::size_t m = parameter == 0    ? 2
                                  : parameter == 10 ? 10
                                                    : (n / 3) & ~std::size_t{1};
            auto a = std::make_shared<Operand>(randomOperand(n, rng));
            auto b = std::make_shared<Operand>(randomOperand(m, rng));
            registerPair(
                name, n,
                [a, b, n, m](benchmark::State& state) {
                    std::vector<Limb> result(n + m);
                    for (auto _ : state) {
                        kesto::bigint::multiplyLimbs(result.data(), n + m, a->limbs.data(), n,
                                                     b->limbs.data(), m);
                        benchmark::DoNotOptimize(result.data());
                        benchmark::ClobberMemory();
                    }
                },
                [a, b](benchmark::State& state) {
                    std::vector<mp_limb_t> result(a->gmp.size() + b->gmp.size());
                    for (auto _ : state) {
                        mpn_mul(result.data(), a->gmp.data(), static_cast<mp_size_t>(a->gmp.size()),
                                b->gmp.data(), static_cast<mp_size_t>(b->gmp.size()));
                        benchmark::DoNotOptimize(result.data());
                        benchmark::ClobberMemory();
                    }
                });
        }
    }
}

// 2n limbs by n limbs: a quotient of n+1 limbs and a remainder of n.
void registerDivisions(std::mt19937_64& rng) {
    for (std::size_t n : kDivisionSizes) {
        auto dividend = std::make_shared<Operand>(randomOperand(2 * n, rng));
        auto divisor = std::make_shared<Operand>(randomOperand(n, rng));
        const std::size_t g = n / kLimbsPerGmpLimb;
        registerPair(
            "div", n,
            [dividend, divisor, n](benchmark::State& state) {
                std::vector<Limb> quotient(n + 1), remainder(n);
                for (auto _ : state) {
                    kesto::bigint::divideLimbs(quotient.data(), remainder.data(),
                                               dividend->limbs.data(), 2 * n, divisor->limbs.data(),
                                               n);
                    benchmark::DoNotOptimize(quotient.data());
                    benchmark::DoNotOptimize(remainder.data());
                    benchmark::ClobberMemory();
                }
            },
            [dividend, divisor, g](benchmark::State& state) {
                std::vector<mp_limb_t> quotient(g + 1), remainder(g);
                for (auto _ : state) {
                    mpn_tdiv_qr(quotient.data(), remainder.data(), 0, dividend->gmp.data(),
                                static_cast<mp_size_t>(2 * g), divisor->gmp.data(),
                                static_cast<mp_size_t>(g));
                    benchmark::DoNotOptimize(quotient.data());
                    benchmark::DoNotOptimize(remainder.data());
                    benchmark::ClobberMemory();
                }
            },
            true);
    }
}

void registerRadix(std::mt19937_64& rng) {
    for (std::size_t count : kDigitCounts) {
        auto text = std::make_shared<std::string>(randomDigits(count, rng));
        auto limbs = std::make_shared<std::vector<Limb>>(kesto::bigint::textToLimbs(*text, 10));
        registerPair(
            "text-to-limbs", count,
            [text](benchmark::State& state) {
                for (auto _ : state) {
                    auto result = kesto::bigint::textToLimbs(*text, 10);
                    benchmark::DoNotOptimize(result.data());
                }
            },
            [text](benchmark::State& state) {
                GmpInt value;
                for (auto _ : state) {
                    mpz_set_str(value.z, text->c_str(), 10);
                    benchmark::DoNotOptimize(value.z);
                }
            });
        registerPair(
            "limbs-to-text", count,
            [limbs](benchmark::State& state) {
                for (auto _ : state) {
                    auto result = kesto::bigint::limbsToText(limbs->data(), limbs->size(), 10, 0);
                    benchmark::DoNotOptimize(result.data());
                }
            },
            [limbs](benchmark::State& state) {
                auto value = std::make_shared<GmpInt>(*limbs);
                std::vector<char> buffer(mpz_sizeinbase(value->z, 10) + 2);
                for (auto _ : state) {
                    mpz_get_str(buffer.data(), 10, value->z);
                    benchmark::DoNotOptimize(buffer.data());
                }
            });
    }
}

void registerGcds(std::mt19937_64& rng) {
    for (std::size_t n : kGcdSizes) {
        auto a = std::make_shared<Operand>(randomOperand(n, rng));
        auto b = std::make_shared<Operand>(randomOperand(n, rng));
        std::vector<Limb> small{static_cast<Limb>(rng()) | 1u};
        auto one = std::make_shared<std::vector<Limb>>(small);
        registerPair(
            "gcd", n,
            [a, b](benchmark::State& state) {
                const Int x = Int::fromMagnitude(a->limbs.data(), a->limbs.size());
                const Int y = Int::fromMagnitude(b->limbs.data(), b->limbs.size());
                for (auto _ : state) {
                    Int g = kesto::bigint::gcd(x, y);
                    benchmark::DoNotOptimize(g);
                }
            },
            [a, b](benchmark::State& state) {
                GmpInt x(a->limbs), y(b->limbs), g;
                for (auto _ : state) {
                    mpz_gcd(g.z, x.z, y.z);
                    benchmark::DoNotOptimize(g.z);
                }
            });
        registerPair(
            "gcd-1-limb", n,
            [a, one](benchmark::State& state) {
                const Int x = Int::fromMagnitude(a->limbs.data(), a->limbs.size());
                const Int y = Int::fromMagnitude(one->data(), one->size());
                for (auto _ : state) {
                    Int g = kesto::bigint::gcd(x, y);
                    benchmark::DoNotOptimize(g);
                }
            },
            [a, one](benchmark::State& state) {
                GmpInt x(a->limbs), y(*one), g;
                for (auto _ : state) {
                    mpz_gcd(g.z, x.z, y.z);
                    benchmark::DoNotOptimize(g.z);
                }
            });
    }
}

// Collects the median CPU time of every case while the console reporter
// prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            const bool isMedian =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool isSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!isMedian && !isSingle) continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            seconds_[run.run_name.function_name] = seconds;
        }
    }

    // kernel/implementation/size -> seconds
    const std::map<std::string, double>& seconds() const { return seconds_; }

private:
    std::map<std::string, double> seconds_;
};

std::string formatSeconds(double s) {
    char text[32];
    if (s < 1e-6)
        std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
    else if (s < 1e-3)
        std::snprintf(text, sizeof text, "%.2f µs", s * 1e6);
    else if (s < 1.0)
        std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

// The targets, as the largest ratio kesto/GMP (0: none): products and squares
// within 2.5 times GMP's time up to 100 limbs and 3 times above, unbalanced
// products within 3; products and squares through Int within 2 at 10 limbs
// and 1.3 at 100; divisions within 2.5 up to 100 limbs and 4 above;
// decimal conversions from 1,000 digits on within 3; gcd within 3 up to
// 1,000 limbs and 4 above.
double targetFor(const std::string& kernel, std::size_t size) {
    if (kernel == "mul" || kernel == "sqr") return size <= 100 ? 2.5 : 3.0;
    if (kernel == "int-mul" || kernel == "int-sqr") return size <= 10 ? 2.0 : 1.3;
    if (kernel.rfind("mul-", 0) == 0) return 3.0;
    if (kernel == "div") return size <= 100 ? 2.5 : 4.0;
    if (kernel == "text-to-limbs" || kernel == "limbs-to-text") return size >= 1000 ? 3.0 : 0.0;
    if (kernel == "gcd" && size >= 10) return size <= 1000 ? 3.0 : 4.0;
    return 0.0;
}

void printRatioTable(const std::map<std::string, double>& seconds) {
    struct Row {
        std::string kernel;
        std::size_t size;
        double kesto;
        double gmp;
    };
    const std::vector<std::string> order{
        "mul",       "sqr", "int-mul",       "int-sqr",       "mul-1xn", "mul-10xn",
        "mul-third", "div", "text-to-limbs", "limbs-to-text", "gcd",     "gcd-1-limb"};
    std::vector<Row> rows;
    for (const auto& [name, kestoSeconds] : seconds) {
        const auto first = name.find('/');
        const auto second = name.find('/', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        if (name.compare(first + 1, second - first - 1, "kesto") != 0) continue;
        const std::string kernel = name.substr(0, first);
        const std::string size = name.substr(second + 1);
        const auto twin = seconds.find(kernel + "/gmp/" + size);
        if (twin == seconds.end()) continue;
        rows.push_back({kernel, std::stoul(size), kestoSeconds, twin->second});
    }
    auto rank = [&](const std::string& kernel) {
        return std::find(order.begin(), order.end(), kernel) - order.begin();
    };
    std::sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
        return std::make_pair(rank(x.kernel), x.size) < std::make_pair(rank(y.kernel), y.size);
    });
    std::printf("\n| kernel | size | kesto | GMP | kesto/GMP | target |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    for (const Row& row : rows) {
        const bool digits = row.kernel.find("text") != std::string::npos;
        const double target = targetFor(row.kernel, row.size);
        const double ratio = row.kesto / row.gmp;
        std::string verdict;
        if (target > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "≤ %g", target);
            verdict = std::string(text) + (ratio <= target ? " met" : " **missed**");
        }
        std::printf("| %s | %zu %s | %s | %s | %.2f | %s |\n", row.kernel.c_str(), row.size,
                    digits ? "digits" : "limbs", formatSeconds(row.kesto).c_str(),
                    formatSeconds(row.gmp).c_str(), ratio, verdict.c_str());
    }
    std::printf(
        "\nTimes are median CPU times per call; sizes in 32-bit limbs (GMP gets the same bytes as "
        "its own limbs).\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults first, so that flags given on the command line override them.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string minTime = "--benchmark_min_time=0.05";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    args.push_back(repetitions.data());
    args.push_back(minTime.data());
    args.push_back(aggregatesOnly.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    std::mt19937_64 rng(20240611);
    registerProducts(rng);
    registerIntProducts(rng);
    registerUnbalancedProducts(rng);
    registerDivisions(rng);
    registerRadix(rng);
    registerGcds(rng);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!reporter.seconds().empty()) printRatioTable(reporter.seconds());
    benchmark::Shutdown();
    return 0;
}
