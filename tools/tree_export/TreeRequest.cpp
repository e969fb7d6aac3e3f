// The acceptance of a tree request: ranges first, then the size estimate.
#include "TreeRequest.h"

#include <cmath>
#include <sstream>

namespace treeexport {
namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

std::string GiB(double bytes) {
    std::ostringstream s;
    s.precision(3);
    s << bytes / kGiB << " GiB";
    return s.str();
}

// A shape value is usable when positive, not rounded to zero and at most kMaxTreeShape
// (NaN fails both comparisons).
bool ShapeInRange(float value) {
    return value > 0.0f && value <= kMaxTreeShape;
}

} // namespace

TreeVerdict CheckTreeRequest(const TreeParams& p, double availableBytes, std::string& reason) {
    std::ostringstream why;
    // The checks form one else-if chain, so only the first out-of-range option is reported, even
    // when several are wrong.
    if (p.Preset < kMinTreePreset || p.Preset > kMaxTreePreset)
        why << "--preset must be " << kMinTreePreset << " to " << kMaxTreePreset;
    else if (p.Levels < 0 || p.Levels > kMaxTreeLevels)
        why << "--levels must be 0 to " << kMaxTreeLevels;
    else if (p.Quality < kMinTreeQuality || p.Quality > kMaxTreeQuality)
        why << "--quality must be " << kMinTreeQuality << " to " << kMaxTreeQuality;
    else if (!ShapeInRange(p.HeightFactor))
        why << "--height-factor must be above 0 and at most " << kMaxTreeShape;
    else if (!ShapeInRange(p.Length))
        why << "--length must be above 0 and at most " << kMaxTreeShape;
    else if (!ShapeInRange(p.Radius))
        why << "--radius must be above 0 and at most " << kMaxTreeShape;
    // The stream holds text only if a range check failed, so an empty stream means every argument
    // passed.
    if (!why.str().empty()) {
        reason = why.str();
        return TreeVerdict::BadValue;
    }

    const double vertices = EstimateTreeVertices(p, {});
    const double need = vertices * kBytesPerTreeVertex;
    // A non-finite estimate is refused even when availableBytes is 0, while a value of 0 or below
    // skips the comparison. For example, 1e7 vertices at 400 bytes each need 4e9 bytes, about 3.73
    // GiB, which is refused against 2 GiB available.
    if (!std::isfinite(need) || (availableBytes > 0 && need > availableBytes)) {
        // The stream is still empty here, so the reason holds only the size message.
        why << "the tree is too large: about " << vertices << " vertices, " << GiB(need)
            << " of memory estimated, " << GiB(availableBytes) << " available";
        reason = why.str();
        return TreeVerdict::TooLarge;
    }
    return TreeVerdict::Accepted;
}

} // namespace treeexport
