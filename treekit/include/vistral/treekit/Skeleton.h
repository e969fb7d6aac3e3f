// The branch skeleton of a captured tree and the skin that binds its meshes to it.
//
// A branch is found where its bark is drawn: a frame whose own vertices include a tube
// around the frame's +Y axis that starts at the frame's origin (the tapered cylinder; the
// joint sphere at its tip rides along). Each such frame becomes one joint, at the
// branch's base and oriented along it, in push order, so a parent always comes before
// its children. Every other frame (leaves, flowers, fruit, the pushes that place the
// children) belongs to the latest branch drawn in its own scope or an enclosing one,
// which is how the generator nests its recursion: a branch's bark is popped before its
// leaves and children are pushed, but they all stay inside the scope the branch was
// called in. A branch's parent joint is the branch its scope belongs to; a trunk has none.
//
// Frames are expected to be rigid or uniformly scaled, as the generator's are.
#pragma once

#include "vistral/Capture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistral::treekit {

// One branch's joint.
struct Joint {
    std::int32_t Parent = -1;      // joint of the enclosing branch; -1 for a trunk
    std::uint32_t Frame = 0;       // the capture frame the branch's bark was drawn in
    std::uint32_t Depth = 0;       // branches between this one and its trunk
    float Radius = 0.0f;           // bark radius at the base
    float Length = 0.0f;           // base to tip along the branch
    std::array<float, 16> World{}; // rest pose, column-major, rigid: origin at the base, +Y
                                   // along the branch, in the capture's root frame
};

// The joints of every tree in a capture.
struct Skeleton {
    std::vector<Joint> Joints;            // parents before children
    std::vector<std::int32_t> FrameJoint; // per capture frame: the joint it belongs to, or -1
};

// The rest transform of a joint relative to its parent joint (to the root frame for a
// trunk), as a glTF node's translation and rotation (x, y, z, w).
struct RestTransform {
    std::array<float, 3> Translation{};
    std::array<float, 4> Rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// How many joints a vertex may be bound to (glTF's JOINTS_0 / WEIGHTS_0).
constexpr std::size_t SKIN_INFLUENCES = 4;
// The most joints a skin can index with 16-bit joint numbers.
constexpr std::size_t MAX_SKIN_JOINTS = 65536;

// A mesh's binding to the skeleton, in glTF's JOINTS_0 / WEIGHTS_0 layout: four joints and
// four weights per vertex, the weights summing to one, the largest first, unused slots
// joint 0 with weight 0.
struct SkinWeights {
    std::vector<std::uint16_t> Joints;
    std::vector<float> Weights;
    // Vertices outside every branch (a scene's ground, say): bound to the first trunk,
    // which the wind never turns, so they stay where they are.
    std::size_t Unbound = 0;

    std::size_t VertexCount() const { return Weights.size() / SKIN_INFLUENCES; }
};

// The skeleton of everything the capture drew. Empty when no bark was drawn.
Skeleton BuildSkeleton(const capture::CaptureResult& capture);

// Binds one mesh of the capture the skeleton was built from. Each vertex follows the
// joint of its frame; bark near a branch's base blends into the parent's joint, fully
// the parent's at the base, so a bend does not tear the bark from the parent's.
// Throws std::invalid_argument when the skeleton is empty and the mesh is not, or has
// more joints than MAX_SKIN_JOINTS.
SkinWeights BindMesh(const Skeleton& skeleton, const capture::CaptureMesh& mesh);

// The joint's rest transform relative to its parent, for a glTF node.
RestTransform JointRestTransform(const Skeleton& skeleton, std::size_t joint);
// The inverse bind matrices, 16 floats per joint, column-major (glTF's skin accessor).
std::vector<float> InverseBindMatrices(const Skeleton& skeleton);

} // namespace vistral::treekit
