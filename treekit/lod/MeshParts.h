// A captured mesh cut into its connected parts (a leaf, a fruit, a branch tube), with
// vertices joined by position so that texture seams do not cut a part in two.
#pragma once

#include "vistral/Capture.h"

#include <cstdint>
#include <vector>

namespace vistral::treekit {

struct MeshPart {
    std::vector<std::uint32_t> Triangles; // triangle numbers in the mesh, ascending
    std::vector<std::uint32_t> Vertices;  // vertex numbers in the mesh, ascending
    float Centre[3] = {0.0f, 0.0f, 0.0f}; // mean of its distinct positions
    float Radius = 0.0f;                  // mean distance of those positions from Centre
};

// The parts in order of their first triangle.
std::vector<MeshPart> SplitMeshParts(const capture::CaptureMesh& mesh);

// True when the part is a sphere: every position at the same distance from the centre
// and every normal pointing away from it.
bool IsSphere(const capture::CaptureMesh& mesh, const MeshPart& part);

} // namespace vistral::treekit
