// One frame of the studio: the demo's camera and ground, then any number of uploaded
// meshes, each at its place.
#pragma once

#include "TreeMeshes.h"

#include "vistral/Types.h"

#include <vector>

namespace studio {

// Uploaded meshes and where they stand on the ground.
struct DrawItem {
    const std::vector<GpuMesh>* Meshes;
    TGLVector At;
};

// Clears, sets up the demo's projection and camera (Z zoom, tilt, mouse steering),
// draws the ground, then each item in its own pushed frame.
void DrawStudioFrame(const std::vector<DrawItem>& items);

} // namespace studio
