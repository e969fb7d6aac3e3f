// libFuzzer target for the tree arguments tree_export accepts: the input bytes become a
// TreeParams; whatever CheckTreeRequest lets through must build into a tree whose
// positions, normals and texture coordinates are all finite and whose vertex count stays
// within the estimate the acceptance was based on. A refusal is an answer, never a crash.
#include "SceneCapture.h"
#include "TreeRequest.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using namespace treeexport;

// The memory every input may claim, far below what tree_export allows: the estimate
// refuses larger trees, which keeps an accepted tree to about 42000 vertices, a second
// or less under the sanitizers, and the run far inside libFuzzer's RSS limit. Larger
// trees differ only in count, not in the values the generator computes; asking for them
// exercises the estimate's refusal.
constexpr double kBudgetBytes = 16.0 * 1024 * 1024;

// Room for the rounding of the estimate's sum of powers.
constexpr double kEstimateSlack = 1e-9;

// How a shape value (height factor, length, radius) is taken from the input.
enum class ShapeSource : std::uint8_t {
    InRange, // anywhere in (0, kMaxTreeShape]
    Extreme, // one of the edges of the accepted range
    RawBits, // any 32 bits: NaN, infinities, negatives, which must be refused
    Count
};

// The edges of the accepted range, in single precision.
constexpr float kExtremes[] = {
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::epsilon(),
    1.0f,
    kMaxTreeShape,
    0.0f, // rounded away by the parse of a tiny value: refused
    kMaxTreeShape*(1.0f + std::numeric_limits<float>::epsilon()), // just above: refused
};

float Shape(FuzzedDataProvider& in) {
    switch (static_cast<ShapeSource>(in.ConsumeIntegralInRange<std::uint8_t>(
        0, static_cast<std::uint8_t>(ShapeSource::Count) - 1))) {
    case ShapeSource::InRange:
        return in.ConsumeFloatingPointInRange(std::numeric_limits<float>::denorm_min(),
                                              kMaxTreeShape);
    case ShapeSource::Extreme:
        return in.PickValueInArray(kExtremes);
    default: {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

bool AllFinite(const std::vector<float>& values) {
    for (const float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    TreeParams p = PresetParams(in.ConsumeIntegralInRange(kMinTreePreset, kMaxTreePreset));
    p.Levels = in.ConsumeIntegralInRange(0, kMaxTreeLevels);
    p.Quality = in.ConsumeIntegralInRange(kMinTreeQuality, kMaxTreeQuality);
    p.HeightFactor = Shape(in);
    p.Length = Shape(in);
    p.Radius = Shape(in);
    p.BaseLeaf = in.ConsumeBool();
    p.Leaves = in.ConsumeBool();
    p.Flowers = in.ConsumeBool();
    p.Fruit = in.ConsumeBool();
    p.Seed = in.ConsumeIntegral<std::uint32_t>();

    std::string reason;
    if (CheckTreeRequest(p, kBudgetBytes, reason) != TreeVerdict::Accepted) {
        if (reason.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const double estimate = EstimateTreeVertices(p, {});
    // No images (an empty folder): the geometry is what is checked here.
    const ExportModel model = CaptureTree(p, {}, nullptr);
    if (model.Nodes.size() != 1) std::abort();
    const ExportNode& tree = model.Nodes.front();
    if (static_cast<double>(tree.EmittedVertices) > estimate * (1.0 + kEstimateSlack)) std::abort();
    for (const ExportMesh& m : tree.Meshes) {
        const vistral::capture::CaptureMesh& g = m.Geometry;
        if (!AllFinite(g.Positions) || !AllFinite(g.Normals) || !AllFinite(g.TexCoords))
            std::abort();
        if (g.Normals.size() != g.Positions.size()) std::abort();
        if (g.TexCoords.size() / 2 != g.VertexCount()) std::abort();
    }
    return 0;
}
