// Draws a glTF model read with tinygltf through the fixed-function pipeline, in the
// state the engine gives each material: textures with mip-maps, the alpha test for
// masked materials, no culling and two-sided lighting for double-sided ones.
#pragma once

#include <tiny_gltf.h>

#include <string>

namespace exporttest {

// Reads a .glb or .gltf; false with the loader's message in `error`.
bool LoadGltf(const std::string& file, tinygltf::Model& model, std::string& error);
// Uploads the model's textures, draws every node of its default scene (children under
// their parents' translation, rotation and scale) under the current modelview and deletes the
// textures again; the switches it touches are left as the engine leaves them after a sprite
// (culling on, alpha test and two-sided lighting off).
void DrawGltf(const tinygltf::Model& model);

} // namespace exporttest
