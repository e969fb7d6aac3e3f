// Saving the tree on screen as a binary glTF file with the exporter's writer.
#pragma once

#include "vistral/Capture.h"

#include <filesystem>
#include <string>

namespace studio {

// Writes `meshes` (one tree at the origin) to `path` as .glb; the file appears whole or
// not at all. Returns an empty text on success, else why it could not be written.
std::string SaveTree(const vistral::capture::CaptureResult& meshes,
                     const std::filesystem::path& path);

} // namespace studio
