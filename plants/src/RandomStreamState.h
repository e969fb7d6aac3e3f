// The state of the generator's random stream, shared with the plants testing library.
#pragma once

#include <cstdint>
#include <random>

namespace plants {

constexpr std::uint32_t STREAM_SEED = 0;

// The stream, seeded lazily on the first draw.
std::mt19937& RandomEngine();
// Draws handed out since the start (or the last reset).
std::uint64_t& RandomDrawCount();

} // namespace plants
