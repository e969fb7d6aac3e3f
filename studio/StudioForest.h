// The studio's forest view: a hundred trees of four kinds on a larger ground, each drawn
// at the level chosen for it (from its distance to the eye, every frame, unless one level
// is asked for).
#pragma once

#include "StudioControls.h"
#include "StudioLod.h"

#include "vistral/treekit/Forest.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace studio {

constexpr int kForestKinds = 4;
constexpr std::size_t kForestTrees = 100;

// The forest of the tree built with `seed`: where its trees stand and which kind each is.
vistral::treekit::ForestRequest StudioForestRequest(std::uint32_t seed);
// The settings of the kinds: kind 0 is `shown` itself, the others the same tree with
// the forest's kind seeds.
std::array<TreeSettings, kForestKinds> ForestKindSettings(const TreeSettings& shown);

// What a forest frame drew: triangles, and trees per level.
struct ForestCounts {
    std::uint64_t Triangles = 0;
    std::uint64_t Points = 0; // the impostors'
    std::array<int, vistral::treekit::kMaxLodLevels> Trees{};
};
// "12/30/40/18": trees drawn at each level, LOD0 first.
std::string ForestLevelsText(const ForestCounts& counts);

// One forest frame: the studio's camera farther back, the larger ground, then each
// placement with its kind's levels (a kind without levels is drawn as kind 0; nothing is
// drawn while kind 0 has none), at level `choice` (kByDistance: chosen from its distance).
// With the kinds' winds (posed for this frame), the trees of a kind sway alike: each of
// its levels some tree takes is skinned once, and each impostor turned in its own place.
ForestCounts DrawForestFrame(const std::vector<vistral::treekit::ForestPlacement>& placements,
                             const std::array<const TreeLods*, kForestKinds>& kinds, int choice,
                             const std::array<LiveWind*, kForestKinds>& winds = {});

// One tree in the middle of the demo's ground, as DrawStudioFrame shows it, at level
// `choice` (kByDistance: chosen from its distance to the eye), in `wind` when given (the
// tree's, posed for this frame).
ForestCounts DrawTreeFrame(const TreeLods& lods, int choice, LiveWind* wind = nullptr);

} // namespace studio
