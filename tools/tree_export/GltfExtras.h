// What the glTF writer adds beyond plain nodes of meshes: node hierarchies with rotation
// and scale, levels of detail (MSFT_lod), GPU instancing (EXT_mesh_gpu_instancing) and
// unlit materials (KHR_materials_unlit). Each extension is listed in extensionsUsed only,
// so a viewer without it still shows the file.
#pragma once

#include "ExportModel.h"

#include <tiny_gltf.h>

#include <vector>

namespace treeexport {

// The nodes no other node lists as a child, in order.
std::vector<int> RootNodes(const ExportModel& model);

void MarkUnlit(tinygltf::Model& m, tinygltf::Material& material);

// Rotation, scale, children, lower levels and instances of `node` on `out`; instance
// data goes into m's first buffer.
void AddNodeExtras(tinygltf::Model& m, const ExportNode& node, tinygltf::Node& out);

} // namespace treeexport
