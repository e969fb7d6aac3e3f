// A small seeded random stream (SplitMix64) whose numbers are the same on every
// compiler and library, so seeded results are the same bytes everywhere.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

namespace vistral::treekit {

class SeededStream {
  public:
    // `stream` tells apart independent streams drawn from one seed.
    SeededStream(std::uint64_t seed, std::uint64_t stream = 0)
        : State(seed ^ (stream * kStreamSpacing + kStreamOffset)) {
        Next();
    }

    std::uint64_t Next() {
        std::uint64_t z = (State += kGolden);
        z = (z ^ (z >> 30)) * kMix1;
        z = (z ^ (z >> 27)) * kMix2;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1), 53 bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

    // Uniform in [0, n) for n > 0, without modulo bias.
    std::uint64_t Below(std::uint64_t n) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t x = Next();
        while (x >= limit)
            x = Next();
        return x % n;
    }

    // 0 .. n - 1 in a seeded order (Fisher-Yates).
    std::vector<std::size_t> Permutation(std::size_t n) {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        for (std::size_t i = n; i > 1; --i)
            std::swap(order[i - 1], order[Below(i)]);
        return order;
    }

  private:
    static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    static constexpr std::uint64_t kMix1 = 0xBF58476D1CE4E5B9ull;
    static constexpr std::uint64_t kMix2 = 0x94D049BB133111EBull;
    static constexpr std::uint64_t kStreamSpacing = 0xD1B54A32D192ED03ull;
    static constexpr std::uint64_t kStreamOffset = 0x8CB92BA72F3D8DD7ull;
    std::uint64_t State;
};

} // namespace vistral::treekit
