// Hierarchy, levels of detail, instancing and unlit materials for the glTF writer.
#include "GltfExtras.h"

#include <algorithm>

namespace treeexport {
namespace {

// Each view starts at a multiple of 4 bytes so its float accessors are aligned.
constexpr std::size_t kAlign = 4;
constexpr const char* kLodExtension = "MSFT_lod";
constexpr const char* kScreenCoverage = "MSFT_screencoverage";
constexpr const char* kInstancingExtension = "EXT_mesh_gpu_instancing";
constexpr const char* kUnlitExtension = "KHR_materials_unlit";

// Lists an extension once, however many nodes or materials use it.
void Use(tinygltf::Model& m, const char* extension) {
    if (std::find(m.extensionsUsed.begin(), m.extensionsUsed.end(), extension) ==
        m.extensionsUsed.end())
        m.extensionsUsed.push_back(extension);
}

// Floats as a new buffer view without target (instance data is no vertex attribute),
// read through a float accessor of `type`; returns the accessor.
int AddFloats(tinygltf::Model& m, const std::vector<float>& values, std::size_t count, int type) {
    // The buffer is zero-padded to the alignment before the view starts. `count` is in elements,
    // not floats: three instances' translations are 9 floats with count 3 as VEC3.
    std::vector<unsigned char>& buf = m.buffers[0].data;
    buf.resize((buf.size() + kAlign - 1) / kAlign * kAlign, 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buf.size();
    view.byteLength = values.size() * sizeof(float);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    buf.insert(buf.end(), bytes, bytes + view.byteLength);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
    a.count = count;
    a.type = type;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Converts node indices to the JSON array form the extension objects hold.
tinygltf::Value IntArray(const std::vector<int>& values) {
    tinygltf::Value::Array a;
    for (int v : values)
        a.emplace_back(v);
    return tinygltf::Value(std::move(a));
}

} // namespace

// Every listed child is marked, then each unmarked index, taken in ascending order, is a root.
// Child indices must lie inside Nodes.
std::vector<int> RootNodes(const ExportModel& model) {
    std::vector<bool> child(model.Nodes.size(), false);
    for (const ExportNode& n : model.Nodes)
        for (int c : n.Children)
            child[c] = true;
    std::vector<int> roots;
    for (std::size_t i = 0; i < model.Nodes.size(); ++i)
        if (!child[i]) roots.push_back(static_cast<int>(i));
    return roots;
}

void MarkUnlit(tinygltf::Model& m, tinygltf::Material& material) {
    // KHR_materials_unlit carries no properties, so an empty object is enough to switch it on.
    material.extensions[kUnlitExtension] = tinygltf::Value(tinygltf::Value::Object());
    Use(m, kUnlitExtension);
}

// Identity rotation and scale are omitted because glTF defaults to them; translation is set by the
// writer.
void AddNodeExtras(tinygltf::Model& m, const ExportNode& node, tinygltf::Node& out) {
    if (node.Rotation != std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f})
        out.rotation.assign(node.Rotation.begin(), node.Rotation.end());
    if (node.Scale != std::array<float, 3>{1.0f, 1.0f, 1.0f})
        out.scale.assign(node.Scale.begin(), node.Scale.end());
    out.children = node.Children;
    // MSFT_lod lists the lower levels' node ids. Their screen coverage goes in the node's extras
    // under MSFT_screencoverage and replaces any extras already there.
    if (!node.LowerLods.empty()) {
        tinygltf::Value::Object lod;
        lod["ids"] = IntArray(node.LowerLods);
        out.extensions[kLodExtension] = tinygltf::Value(std::move(lod));
        Use(m, kLodExtension);
        // Coverage is written only for a node that has lower levels.
        if (!node.ScreenCoverage.empty()) {
            tinygltf::Value::Array coverage;
            for (float c : node.ScreenCoverage)
                coverage.emplace_back(static_cast<double>(c));
            tinygltf::Value::Object extras;
            extras[kScreenCoverage] = tinygltf::Value(std::move(coverage));
            out.extras = tinygltf::Value(std::move(extras));
        }
    }
    // Instance data is stored as three parallel accessors of n elements each. Element i of
    // TRANSLATION, ROTATION and SCALE all describe instance i.
    if (!node.Instances.empty()) {
        const std::size_t n = node.Instances.size();
        std::vector<float> t, r, s;
        for (const ExportInstance& i : node.Instances) {
            t.insert(t.end(), i.Translation.begin(), i.Translation.end());
            r.insert(r.end(), i.Rotation.begin(), i.Rotation.end());
            s.insert(s.end(), i.Scale.begin(), i.Scale.end());
        }
        tinygltf::Value::Object attributes;
        attributes["TRANSLATION"] = tinygltf::Value(AddFloats(m, t, n, TINYGLTF_TYPE_VEC3));
        attributes["ROTATION"] = tinygltf::Value(AddFloats(m, r, n, TINYGLTF_TYPE_VEC4));
        attributes["SCALE"] = tinygltf::Value(AddFloats(m, s, n, TINYGLTF_TYPE_VEC3));
        tinygltf::Value::Object instancing;
        instancing["attributes"] = tinygltf::Value(std::move(attributes));
        out.extensions[kInstancingExtension] = tinygltf::Value(std::move(instancing));
        Use(m, kInstancingExtension);
    }
}

} // namespace treeexport
