// Reading back what tree_export wrote: the file whole, its glTF model, and the data
// behind an accessor.
#pragma once

#include "GltfDraw.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

// The file's bytes.
inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file as tinygltf reads it; a file it cannot read fails the test.
inline tinygltf::Model LoadModel(const std::filesystem::path& file) {
    tinygltf::Model m;
    std::string error;
    EXPECT_TRUE(LoadGltf(file.string(), m, error)) << error;
    return m;
}

// The first element of an accessor's data (tightly packed, as the writer packs it).
template <typename T> const T* AccessorData(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    return reinterpret_cast<const T*>(m.buffers[v.buffer].data.data() + v.byteOffset +
                                      a.byteOffset);
}

// An accessor's floats, `width` per element.
inline std::vector<float> AccessorFloats(const tinygltf::Model& m, int accessor, int width) {
    const float* p = AccessorData<float>(m, accessor);
    return std::vector<float>(p, p + m.accessors[accessor].count * width);
}

} // namespace exporttest
