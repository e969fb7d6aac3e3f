// Poses a glTF model's skins on the CPU at a moment of its animations, so the
// fixed-function drawer shows a skinned tree as a viewer would.
#pragma once

#include <tiny_gltf.h>

namespace exporttest {

// Samples every animation channel at `seconds` (clamped to its keys; rotations
// spherically interpolated, translations and scales linearly), moves each skinned mesh's
// positions and normals into the pose, and makes the mesh a plain one. Meshes must be
// used by one node each, with tightly packed float positions and normals.
void PoseSkins(tinygltf::Model& model, double seconds);

} // namespace exporttest
