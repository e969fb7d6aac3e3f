// Trees in the wind: a tree's branch skeleton, the skins that bind its meshes (or its
// levels') to it and one loop of wind, written to glTF as skinned meshes with joint
// nodes and rotation channels of the "Wind" animation.
//
// A tree in the wind is a placement node <name>_root carrying the tree's place, with the
// joints under it (the skin's common root), and skinned mesh nodes at the scene's root
// without a transform, as glTF asks: <name>, or the levels <name>_LOD0 ... all bound to
// the one skin. A forest's placements share their kind's meshes, inverse bind matrices
// and animation samplers; each has its own joints and skin.
#pragma once

#include "ExportModel.h"

#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

#include <tiny_gltf.h>

#include <memory>
#include <vector>

namespace treeexport {

// One tree's skeleton and loop, shared by every placement of it.
struct NodeWind {
    vistral::treekit::Skeleton Skeleton;
    vistral::treekit::WindAnimation Wind;
    // The joint that turns the whole tree as one piece (AddWholeTreeJoint), or -1.
    std::ptrdiff_t WholeTree = -1;
};

// The skeleton of `tree` and its wind, with the whole tree's joint when `wholeTree` (a
// level draws the tree in one piece). Throws std::invalid_argument with the reason when
// the parameters are bad (WindParameterError), the tree has no branch, or more branches
// than a skin can index.
std::shared_ptr<const NodeWind> BuildNodeWind(const vistral::capture::CaptureResult& tree,
                                              const vistral::treekit::WindParameters& parameters,
                                              bool wholeTree = false);

// Whether one of the levels `sets` draws the tree in one piece (the impostor), which then
// needs the whole tree's joint.
bool HasOnePieceLevel(const ExportModel& model, const std::vector<int>& sets);

// Binds the levels `sets` of the model's shared meshes, built from `tree` (whose frames
// their vertices keep), to its skeleton: each vertex as the tree kit binds it, which a
// vertex kept by a simpler level gets unchanged; the impostor whole to the whole tree's
// joint, so it sways in one piece with the crown's mean lean (to the trunk's, which
// stands still, when the wind has no such joint).
void BindLevels(ExportModel& model, const std::vector<int>& sets, const NodeWind& wind);

// Gives every node with meshes of its own and branches in its drawing (every tree of a
// scene or a single tree) its skeleton, skins and wind: the node keeps its meshes, now
// skinned, and a placement node <name>_root is added with its place. Nodes without bark
// (the ground) stay plain meshes. Throws std::invalid_argument as BuildNodeWind does.
void AddWind(ExportModel& model, const vistral::treekit::WindParameters& parameters);

// The JOINTS_0 and WEIGHTS_0 of a skinned mesh's primitive.
void AddSkinAttributes(tinygltf::Model& m, const ExportMesh& mesh, tinygltf::Primitive& p);

// After the model's nodes are written at their own indices: the joints under every
// placement node, a skin each, the skinned nodes bound to theirs, and one LINEAR rotation
// channel per joint in `wind`.
void AddSkins(tinygltf::Model& m, const ExportModel& model, tinygltf::Animation& wind);

} // namespace treeexport
