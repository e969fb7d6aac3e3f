// Poses a glTF model's skins on the CPU at a moment of its animations, so the
// fixed-function drawer shows a skinned tree as a viewer would.
#pragma once

#include <tiny_gltf.h>

#include <vector>

namespace exporttest {

// Samples every animation channel at `seconds` (clamped to its keys; rotations
// spherically interpolated, translations and scales linearly), moves each skinned mesh's
// positions and normals into the pose, and makes the mesh a plain one. Meshes must be
// used by one node each, with tightly packed float positions and normals.
void PoseSkins(tinygltf::Model& model, double seconds);

// A moment of a wind file's loop: its name, when, and whether the tree must then be
// exactly the static one.
struct LoopMoment {
    const char* Name;
    double Seconds;
    bool Still;
};
// The moments a wind file is checked at: the nodes' rest pose (no animation), both ends of
// the loop (still), and its middle (swaying).
std::vector<LoopMoment> LoopMoments(const tinygltf::Model& model);
// The model posed at each moment, in order.
std::vector<tinygltf::Model> PoseAtMoments(const tinygltf::Model& model,
                                           const std::vector<LoopMoment>& moments);

} // namespace exporttest
