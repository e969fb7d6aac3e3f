// A tree's levels of detail in the exported model: the chain of simplified levels and,
// as the fourth, the impostor on crossed quads, drawn by sibling nodes <name>_LOD0 ...
// under the tree's node (the naming engines' importers group by), with MSFT_lod on
// request.
#pragma once

#include "SceneCapture.h"

#include "vistral/treekit/Lod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace treeexport {

struct LodOptions {
    int Levels = 1; // 1 .. vistral::treekit::kMaxLodLevels; the fourth is the impostor
    std::vector<float> Ratios = vistral::treekit::kDefaultLodRatios; // of the mesh levels
    bool Extension = false;                                          // MSFT_lod on the level 0 node
};

// Why the options are refused; empty when usable.
std::string CheckLodOptions(const LodOptions& options);

// Adds the levels of `tree` to the model's shared meshes, named <name>_LOD<k> (or
// <name> with one level); `sets` gets their indices. False with the reason in `error`
// when the impostor cannot be baked.
bool AddTreeLevels(TreeCapture& capture, const vistral::capture::CaptureResult& tree,
                   const LodOptions& options, const std::string& name, std::uint64_t seed,
                   std::vector<int>& sets, std::string& error);

// Adds node `node` (its name, transform and instances set) drawing the levels `sets`:
// itself with one level, else through children <name>_LOD<k> that carry its instances.
// In the wind (node.Wind set) it becomes the placement <name>_root, and the levels
// (<name> alone with one level) are skinned to it instead of being its children.
// Returns the node's index.
int AddLodNode(ExportModel& model, ExportNode node, const std::vector<int>& sets,
               const LodOptions& options);

} // namespace treeexport
