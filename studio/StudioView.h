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

// Where a frame is seen from: the far distance of the projection, the eye's drop, the
// two zoom distances (Z held: near) and the tilt. The defaults are the demo's.
struct StudioCamera {
    double FarDistance = 100.0;
    float EyeDrop = -2.0f;
    float NearView = -15.0f;
    float FarView = -30.0f;
    float Tilt = 35.0f;
};

// Clears, sets up the projection and GL defaults from the current window size, and
// places `camera` (Z zoom, mouse steering). Draws nothing.
void BeginStudioFrame(const StudioCamera& camera);

// Clears, sets up the demo's projection and camera (Z zoom, tilt, mouse steering),
// draws the ground, then each item in its own pushed frame.
void DrawStudioFrame(const std::vector<DrawItem>& items);

} // namespace studio
