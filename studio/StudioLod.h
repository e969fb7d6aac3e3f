// A tree's levels of detail as the studio draws them: levels 0 to 2 in vertex buffers,
// the impostor as its baked points, and which of them a tree gets.
#pragma once

#include "StudioWind.h"
#include "TreeMeshes.h"

#include "vistral/Capture.h"
#include "vistral/treekit/Impostor.h"
#include "vistral/treekit/Lod.h"
#include "vistral/treekit/LodDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace studio {

// The level choices the level key cycles through: the chain's levels, the impostor
// (the last one), then the level chosen from each tree's distance.
constexpr int kImpostorLevel = vistral::treekit::kMaxLodLevels - 1;
constexpr int kByDistance = vistral::treekit::kMaxLodLevels;
constexpr int kLevelChoices = kByDistance + 1;

// "LOD0", "LOD1", "LOD2", "impostor" or "by distance".
std::string LevelChoiceText(int choice);
// The choice after `choice`, round to LOD0 after "by distance".
int NextLevelChoice(int choice);

// One tree's levels, uploaded in the current context.
struct TreeLods {
    std::vector<std::vector<GpuMesh>> Meshes; // levels 0 .. kImpostorLevel - 1
    // The captures the levels were uploaded from, level 0 first: what the wind skins, and
    // (level 0) what a save writes and the other levels are built from.
    std::vector<vistral::capture::CaptureResult> Chain;
    vistral::treekit::ImpostorDrawable Impostor; // empty when the bake failed
    // Per level, the impostor's last when baked: its triangles (none for the impostor,
    // which draws points).
    std::vector<std::uint64_t> Triangles;
    float Height = 0.0f; // of level 0

    int LevelCount() const { return static_cast<int>(Triangles.size()); }
    bool Empty() const { return Triangles.empty(); }
};

// Builds the chain of `tree` (the exporter's ratios, seeded) and bakes its impostor in
// the current context, then uploads them. The textures the meshes name are taken from
// the capture where the tree lacks their images (a build from another process). A failed
// bake leaves the chain without its impostor and says why in the result.
std::string BuildTreeLods(const vistral::capture::CaptureResult& tree, std::uint64_t seed,
                          TreeLods& out);
void ReleaseTreeLods(TreeLods& lods);
// Level 0 alone (uploaded as it is, and kept): what a rebuilt tree shows until other
// levels are wanted.
void UploadLevelZero(vistral::capture::CaptureResult tree, TreeLods& out);

// The level a tree gets: `choice` when it is a level the tree has (the last it has when
// not), else the level for its on-screen height at `distance`.
int PickLevel(const TreeLods& lods, int choice, float distance, float scale,
              const vistral::treekit::LodView& view);
// What one tree's level drew.
struct LevelDrawn {
    std::uint64_t Triangles = 0;
    std::uint64_t Points = 0; // the impostor's
};
// Draws level `level` at the current modelview, in the wind when `wind` (the tree's, posed
// for this frame) is given: a mesh level skinned first (once per pose), the impostor
// turned in one piece about the tree's foot.
LevelDrawn DrawTreeLevel(const TreeLods& lods, int level, LiveWind* wind = nullptr);

} // namespace studio
