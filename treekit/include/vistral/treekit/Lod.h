// Levels of detail of a captured tree, and the distances at which a viewer switches
// between them.
//
// Level 0 is the tree as captured. Each further level keeps about `ratio` of its
// triangles: the bark (open branch tubes) is reduced with meshoptimizer's simplifier
// under an error bound relative to the tree's height; the sprites (alpha-tested quads:
// leaves and flowers) are thinned by a seeded share, the survivors enlarged about
// their centres by 1 / sqrt(share) so the canopy covers about the same area; closed
// spheres (fruit, branch joints) are drawn again with fewer segments. The sprites take
// up what the bark and spheres leave of the level's budget, so the level's total stays
// close to its ratio whatever the simplifier could reach.
//
// The simplifier of the packaged meshoptimizer (0.18) moves no vertex: a collapse keeps
// one of its ends, normals and texture coordinates included, and texture seams are
// collapsed only along themselves, so the bark texture stays on the bark. It does not
// weigh texture stretching in its error (no attribute-aware simplification in 0.18).
#pragma once

#include "vistral/Capture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistral::treekit {

// The most levels a chain holds, impostor included.
constexpr int kMaxLodLevels = 4;

// The ratios the exporter uses by default for levels 0, 1 and 2.
inline const std::vector<float> kDefaultLodRatios{1.0f, 0.5f, 0.2f};

// A reason why ratios are refused; empty when they are usable. Ratios must start at
// 1, be strictly decreasing and lie in (0, 1], at most kMaxLodLevels of them.
std::string CheckLodRatios(const std::vector<float>& ratios);

// The chain: one capture-like result per ratio, level 0 a copy of `tree`. Same input
// and seed give the same bytes. Ratios must pass CheckLodRatios (else it throws
// std::invalid_argument).
std::vector<capture::CaptureResult> BuildLodChain(const capture::CaptureResult& tree,
                                                  const std::vector<float>& ratios,
                                                  std::uint64_t seed);

// The axis-aligned box of every vertex of a result; {0} when it has none.
struct LodBounds {
    float Min[3] = {0.0f, 0.0f, 0.0f};
    float Max[3] = {0.0f, 0.0f, 0.0f};
    float Height() const { return Max[1] - Min[1]; }
};
LodBounds MeasureBounds(const capture::CaptureResult& tree);

// Where a viewer switches levels. A level is chosen by the height the tree would
// cover on screen: level k is drawn while the tree is at least kLodSwitchPixels[k]
// pixels tall (level 0 whatever its size when it is the only one).
struct LodView {
    float VerticalFovDegrees = 45.0f; // the engine's perspective
    int ViewportHeight = 600;         // pixels
};
// The screen heights, in pixels, below which level 1, 2 and 3 take over.
constexpr float kLodSwitchPixels[kMaxLodLevels] = {0.0f, 200.0f, 100.0f, 60.0f};

// The camera distance at which level `level` (1 .. kMaxLodLevels - 1) takes over from
// the one before, for a tree `treeHeight` tall.
float LodSwitchDistance(int level, float treeHeight, const LodView& view = {});
// The level drawn at camera distance `distance` in a chain of `levelCount` levels.
int ChooseLodLevel(float distance, float treeHeight, int levelCount, const LodView& view = {});

} // namespace vistral::treekit
