// The pieces of the glTF writer that the wind's skinned trees reuse: the one buffer's
// views and accessors, and a mesh's primitive.
#pragma once

#include "ExportModel.h"

#include <tiny_gltf.h>

#include <cstddef>

namespace treeexport {

// Appends bytes as a new buffer view (4-byte aligned) of buffer 0 and returns its index.
int AddView(tinygltf::Model& m, const void* data, std::size_t size, int target);
int AddAccessor(tinygltf::Model& m, int view, std::size_t count, int type, int componentType);
// The mesh's positions (with their bounds), normals, texture coordinates and indices, and
// its joints and weights when it is skinned.
tinygltf::Primitive AddPrimitive(tinygltf::Model& m, const ExportMesh& mesh);

} // namespace treeexport
