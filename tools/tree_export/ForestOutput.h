// A forest in the exported model: a few kinds of trees (the demo's presets with seeds
// drawn from the forest's seed), each placed many times by Poisson-disk sampling. Every
// placement is a node drawing its kind's shared meshes, or, with instancing, each ground
// cell holds one node per kind with EXT_mesh_gpu_instancing. In the wind each placement
// carries its own joints, skinning its kind's meshes.
#pragma once

#include "LodOutput.h"
#include "SceneCapture.h"

#include "vistral/treekit/Forest.h"
#include "vistral/treekit/Wind.h"

#include <optional>
#include <string>
#include <vector>

namespace treeexport {

struct ForestOptions {
    vistral::treekit::ForestRequest Request; // its Radius is set from the kinds' crowns
    bool Instancing = false;
    std::optional<int> Levels; // branch levels of every kind (default: each preset's)
    // Set: every tree sways; each kind's wind is seeded with the kind's seed.
    std::optional<vistral::treekit::WindParameters> Wind;
};

// The generator's arguments of each kind: preset 1, 2, 3, 4, 1, ... with the kind's seed.
std::vector<TreeParams> ForestKinds(const ForestOptions& options);

// How far a tree's crown reaches from its trunk (the vertical axis): the largest
// horizontal distance of any of its vertices from it.
float CrownReach(const vistral::capture::CaptureResult& tree);

// The Poisson radius, no two trunks closer than this, for kinds whose crowns reach
// `reaches` from their trunks: their mean. A trunk then stands at most at the edge of an
// average neighbour's crown, and the crowns interlock as in a wood, a wide one reaching
// over a neighbour's trunk; the widest crown at the largest scale would leave clearings
// between the narrow kinds and fit far fewer trees.
float ForestRadius(const std::vector<float>& reaches);

// The kinds' trees as captured, their placements (options.Request.Radius is set) and
// the model. False with the reason in `error`; `refused` tells a forest that does not
// fit its area or a kind that cannot take the wind (usage errors) from a failure while
// building it.
bool BuildForest(TreeCapture& capture, ForestOptions& options, const LodOptions& lods,
                 std::vector<vistral::treekit::ForestPlacement>& placements, bool& refused,
                 std::string& error);

} // namespace treeexport
