// Trees drawn by the generator into the capture (CaptureMode::Record: no GL is reached),
// grouped by material, ready to be uploaded or saved.
#pragma once

#include "StudioControls.h"

#include "vistral/Capture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace studio {

// One tree at the origin, built from `settings` (the stream restarted from its seed).
// The textures the bark and the models bind must already be loaded, so the meshes name
// the real texture objects.
vistral::capture::CaptureResult CaptureTreeMeshes(const TreeSettings& settings);

// The demo's four trees as the demo builds them (one stream from its start), each
// placed where the demo places it, in one capture: one mesh per material over all four.
vistral::capture::CaptureResult CaptureDemoTrees();

// The meshes and the branch frames as bytes and back (texture images stay with the
// capture), for a build that ran in another process. Decode returns false on a short or malformed
// buffer.
std::vector<std::uint8_t> EncodeMeshes(const vistral::capture::CaptureResult& result);
bool DecodeMeshes(const std::vector<std::uint8_t>& bytes, vistral::capture::CaptureResult& result);

} // namespace studio
