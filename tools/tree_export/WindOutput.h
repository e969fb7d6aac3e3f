// Trees in the wind: each tree node of a model gets the branch skeleton of its drawing,
// the skin that binds its meshes to it and one loop of wind, and is written to glTF as
// a skinned mesh with joint nodes and rotation channels of the "Wind" animation.
#pragma once

#include "ExportModel.h"

#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

#include <tiny_gltf.h>

#include <vector>

namespace treeexport {

struct NodeWind {
    vistral::treekit::Skeleton Skeleton;
    std::vector<vistral::treekit::SkinWeights> Skins; // one per ExportNode::Meshes entry
    vistral::treekit::WindAnimation Wind;
};

// Gives every node whose drawing has branches (every tree, of a scene, a forest or the
// levels of a tree alike) its skeleton, skins and wind; nodes without bark (the ground)
// stay plain meshes. Throws std::invalid_argument with the reason when the parameters
// are bad (WindParameterError) or a tree has more branches than a skin can index.
void AddWind(ExportModel& model, const vistral::treekit::WindParameters& parameters);

// A node with wind is written as two: a node named <name>_root carrying its placement,
// with the joints under it (the skin's common root), and the skinned mesh, named after
// it, at the scene's root without a transform, as glTF asks.
tinygltf::Node PlacementNode(const ExportNode& node);
// Adds the joints under the placement node `root`, the skin, the skinned mesh (appended
// to `sceneNodes`) and one LINEAR rotation channel per joint to `wind`.
void AddSkinnedNode(tinygltf::Model& m, const ExportNode& node, int root,
                    std::vector<int>& sceneNodes, tinygltf::Animation& wind);

} // namespace treeexport
