// Forests for the exporter: kinds captured and measured, placed by treekit, and drawn
// by placement nodes or instancing cells.
#include "ForestOutput.h"

#include "WindOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace treeexport {
namespace {

using namespace vistral;

// Kinds take the presets in turn, kind k using preset k % 4 + 1, so kinds 1 and 5 share a preset
// but differ in seed.
constexpr int kPresets = 4;

// Zero-pads `value` to as many digits as `last` has, so names sort in placement order. For
// example, value 7 with last 120 gives "007", and value 12 with last 9 gives "12".
std::string Padded(std::size_t value, std::size_t last) {
    const std::size_t width = std::to_string(last).size();
    std::string s = std::to_string(value);
    return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// A turn of `yaw` radians about +y.
std::array<float, 4> YawQuaternion(float yaw) {
    // A rotation about +y needs only the half-angle's sine in y and its cosine in w. For example,
    // yaw pi gives about (0, 1, 0, 0).
    return {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
}

} // namespace

// Positions are x, y, z triples; hypot of x and z leaves out the height. The `i + 2` bound skips a
// trailing partial triple, and a capture with no vertices reaches 0.
float CrownReach(const capture::CaptureResult& tree) {
    float reach = 0.0f;
    for (const capture::CaptureMesh& mesh : tree.Meshes)
        for (std::size_t i = 0; i + 2 < mesh.Positions.size(); i += 3)
            reach = std::max(reach, std::hypot(mesh.Positions[i], mesh.Positions[i + 2]));
    return reach;
}

// As many kinds as treekit returns seeds for the request; the presets' own branch levels are
// replaced only when options.Levels is set.
std::vector<TreeParams> ForestKinds(const ForestOptions& options) {
    std::vector<TreeParams> kinds;
    const std::vector<std::uint64_t> seeds = treekit::ForestKindSeeds(options.Request);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        TreeParams p = PresetParams(static_cast<int>(k % kPresets) + 1);
        if (options.Levels) p.Levels = *options.Levels;
        // The generator takes 32 bits; 0 would be the demo's own stream.
        p.Seed = static_cast<std::uint32_t>(seeds[k] ^ (seeds[k] >> 32));
        // Folding the two halves can give 0, for example for a seed whose high and low words are
        // equal, so that case becomes 1.
        if (p.Seed == 0) p.Seed = 1;
        kinds.push_back(p);
    }
    return kinds;
}

// The sum is taken in double, so many small reaches lose no precision before the division; no
// kinds gives 0.
float ForestRadius(const std::vector<float>& reaches) {
    if (reaches.empty()) return 0.0f;
    double sum = 0.0;
    for (float r : reaches)
        sum += r;
    return static_cast<float>(sum / static_cast<double>(reaches.size()));
}

// Every kind is captured before placement because the Poisson radius comes from all kinds'
// reaches.
bool BuildForest(TreeCapture& capture, ForestOptions& options, const LodOptions& lods,
                 std::vector<treekit::ForestPlacement>& placements, bool& refused,
                 std::string& error) {
    refused = false;
    const std::vector<TreeParams> kinds = ForestKinds(options);
    std::vector<capture::CaptureResult> trees;
    std::vector<float> reaches;
    for (const TreeParams& p : kinds) {
        trees.push_back(capture.Capture(p));
        reaches.push_back(CrownReach(trees.back()));
    }
    treekit::ForestRequest& request = options.Request;
    const float spacing = ForestRadius(reaches);
    // Keeps the radius above zero when there are no kinds or every crown reaches 0.
    request.Radius = std::max(spacing, std::numeric_limits<float>::min());
    // A placement failure is a usage refusal, and the spacing is appended to treekit's reason.
    if (!treekit::PlaceForest(request, placements, error)) {
        refused = true;
        std::ostringstream why;
        why << " (the spacing is the kinds' mean crown reach from the trunk, " << spacing << ")";
        error += why.str();
        return false;
    }

    ExportModel& model = capture.Model();
    // Per kind: its level nodes, and its wind, which stays null when options.Wind is unset.
    std::vector<std::vector<int>> levels(kinds.size());
    std::vector<std::shared_ptr<const NodeWind>> winds(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // A failure here leaves `refused` false: it is a build failure, not a usage error.
        if (!AddTreeLevels(capture, trees[k], lods, "kind" + std::to_string(k + 1), kinds[k].Seed,
                           levels[k], error))
            return false;
        if (!options.Wind) continue;
        treekit::WindParameters wind = *options.Wind;
        wind.Seed = kinds[k].Seed;
        try {
            // BuildNodeWind's invalid_argument is reported as a refusal naming the kind, replacing
            // any earlier text in `error`.
            winds[k] = BuildNodeWind(trees[k], wind, HasOnePieceLevel(model, levels[k]));
        } catch (const std::invalid_argument& e) {
            refused = true;
            error = "kind " + std::to_string(k + 1) + ": " + e.what();
            return false;
        }
        // The kind's level nodes are bound once here, so every placement of the kind reuses them.
        BindLevels(model, levels[k], *winds[k]);
    }

    if (!options.Instancing) {
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const treekit::ForestPlacement& at = placements[i];
            ExportNode node;
            node.Name = "tree" + Padded(i + 1, placements.size());
            node.Translation = {at.X, 0.0f, at.Z};
            node.Rotation = YawQuaternion(at.Yaw);
            node.Scale = {at.Scale, at.Scale, at.Scale};
            // Placements of one kind share one NodeWind through the shared_ptr rather than each
            // holding a copy.
            node.Wind = winds[at.Kind];
            AddLodNode(model, std::move(node), levels[at.Kind], lods);
        }
        return true;
    }
    // Each cell gets one node per kind; instances carry the placement, so the node itself stays at
    // the origin.
    const std::vector<std::vector<std::size_t>> cells = treekit::ForestCells(placements, request);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            ExportNode node;
            node.Name = "cell" + Padded(c + 1, cells.size()) + "_kind" + std::to_string(k + 1);
            for (std::size_t i : cells[c]) {
                const treekit::ForestPlacement& at = placements[i];
                if (at.Kind != static_cast<int>(k)) continue;
                ExportInstance instance;
                instance.Translation = {at.X, 0.0f, at.Z};
                instance.Rotation = YawQuaternion(at.Yaw);
                instance.Scale = {at.Scale, at.Scale, at.Scale};
                node.Instances.push_back(instance);
            }
            // Kinds with no tree in this cell make no node.
            if (!node.Instances.empty()) AddLodNode(model, std::move(node), levels[k], lods);
        }
    }
    return true;
}

} // namespace treeexport
