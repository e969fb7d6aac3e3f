// The tree generator's random stream.
#include "RandomStreamState.h"
#include "Tavrel_SimplePlants_Ext1.h"

namespace {

constexpr double TWO_TO_THE_32 = 4294967296.0;

} // namespace

namespace plants {

// Seeded lazily on the first draw, as the function-local static is.
std::mt19937& RandomEngine() {
    static std::mt19937 stream(STREAM_SEED);
    return stream;
}

std::uint64_t& RandomDrawCount() {
    static std::uint64_t count = 0;
    return count;
}

} // namespace plants

// The next output of the stream divided by 2^32.
double PlantsRandom() {
    ++plants::RandomDrawCount();
    return static_cast<double>(plants::RandomEngine()()) / TWO_TO_THE_32;
}

// Draws handed out so far.
std::uint64_t PlantsRandomDraws() {
    return plants::RandomDrawCount();
}

// Restarts the stream from Seed with nothing drawn.
void PlantsRandomSeed(std::uint32_t Seed) {
    plants::RandomEngine().seed(Seed);
    plants::RandomDrawCount() = 0;
}
