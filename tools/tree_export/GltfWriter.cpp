// glTF 2.0 through tinygltf: one buffer of geometry (and, for .glb, the PNG images),
// one node per tree (or ground) with one primitive per material; a tree in the wind is a
// skinned mesh with its joints and the "Wind" animation (WindOutput.cpp).
#include "GltfExtras.h"
#include "GltfParts.h"
#include "WindOutput.h"
#include "Writers.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace treeexport {
namespace {

// Vertex data views target ARRAY_BUFFER, index views ELEMENT_ARRAY_BUFFER.
constexpr int kArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kElementArrayBuffer = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
constexpr std::size_t kAlign = 4;

// Adds a new buffer view of `size` bytes (4-byte aligned) at the buffer's end and returns
// its index; the caller fills the bytes.
int AddViewSpace(tinygltf::Model& m, std::size_t size, int target) {
    std::vector<unsigned char>& buf = m.buffers[0].data;
    const std::size_t offset = (buf.size() + kAlign - 1) / kAlign * kAlign;
    buf.resize(offset + size, 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = size;
    view.target = target;
    m.bufferViews.push_back(view);
    return static_cast<int>(m.bufferViews.size() - 1);
}

// The pointer is valid only until the buffer next grows, so it has to be filled before any other
// view is added.
unsigned char* ViewBytes(tinygltf::Model& m, int view) {
    return m.buffers[0].data.data() + m.bufferViews[view].byteOffset;
}

// Bytes the geometry of the model takes in the buffer, alignment included.
std::size_t GeometryBytes(const ExportModel& model) {
    std::size_t n = 0;
    for (const ExportNode& node : model.Nodes)
        for (const ExportMesh& mesh : node.Meshes) {
            const auto& g = mesh.Geometry;
            constexpr std::size_t kViews = 4;
            n += (g.Positions.size() + g.Normals.size() + g.TexCoords.size() + g.Indices.size()) *
                     sizeof(float) +
                 kViews * kAlign;
        }
    return n;
}

// glTF's v runs down from the image's top row; GL's t up from its bottom row.
void WriteFlippedTexCoords(const std::vector<float>& st, unsigned char* out) {
    // Odd entries are t, stored as v = 1 - t: t 0.25 becomes v 0.75. memcpy writes each float
    // without relying on the destination's alignment.
    for (std::size_t i = 0; i < st.size(); ++i) {
        const float c = i % 2 == 1 ? 1.0f - st[i] : st[i];
        std::memcpy(out + i * sizeof c, &c, sizeof c);
    }
}

} // namespace

// A zero-size AddViewSpace pads the buffer and places the offset at its end, so the appended bytes
// land exactly at byteOffset.
int AddView(tinygltf::Model& m, const void* data, std::size_t size, int target) {
    std::vector<unsigned char>& buf = m.buffers[0].data;
    const int view = AddViewSpace(m, 0, target);
    m.bufferViews[view].byteLength = size;
    const auto* bytes = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), bytes, bytes + size); // no zero fill first
    return view;
}

int AddAccessor(tinygltf::Model& m, int view, std::size_t count, int type, int componentType) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.count = count;
    a.type = type;
    a.componentType = componentType;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Sizes times 4 are the byte sizes of the float attributes and the 32-bit indices. The index
// accessor counts indices, while the attribute accessors count vertices.
tinygltf::Primitive AddPrimitive(tinygltf::Model& m, const ExportMesh& mesh) {
    const auto& g = mesh.Geometry;
    const std::size_t n = g.VertexCount();
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = mesh.Material;

    const int pos =
        AddAccessor(m, AddView(m, g.Positions.data(), g.Positions.size() * 4, kArrayBuffer), n,
                    TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
    // glTF requires min and max on POSITION accessors, so the bounds are computed per component.
    std::array<double, 3> lo{}, hi{};
    lo.fill(std::numeric_limits<double>::max());
    hi.fill(std::numeric_limits<double>::lowest());
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min<double>(lo[k], g.Positions[i * 3 + k]);
            hi[k] = std::max<double>(hi[k], g.Positions[i * 3 + k]);
        }
    m.accessors[pos].minValues.assign(lo.begin(), lo.end());
    m.accessors[pos].maxValues.assign(hi.begin(), hi.end());
    p.attributes["POSITION"] = pos;
    p.attributes["NORMAL"] =
        AddAccessor(m, AddView(m, g.Normals.data(), g.Normals.size() * 4, kArrayBuffer), n,
                    TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
    // Texture coordinates go through AddViewSpace so they can be flipped in place rather than
    // copied unchanged.
    const int uv = AddViewSpace(m, g.TexCoords.size() * 4, kArrayBuffer);
    WriteFlippedTexCoords(g.TexCoords, ViewBytes(m, uv));
    p.attributes["TEXCOORD_0"] =
        AddAccessor(m, uv, n, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT);
    p.indices =
        AddAccessor(m, AddView(m, g.Indices.data(), g.Indices.size() * 4, kElementArrayBuffer),
                    g.Indices.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    if (mesh.SkinJoints > 0) AddSkinAttributes(m, mesh, p);
    return p;
}

namespace {

// glTF allows only these filter values; anything else is left to the viewer.
int SamplerFilter(GLint f) {
    switch (f) {
    case GL_NEAREST:
    case GL_LINEAR:
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
    case GL_LINEAR_MIPMAP_LINEAR:
        return f;
    default:
        return -1;
    }
}

// Only clamp and mirrored repeat are kept; every other GL wrap mode, GL_REPEAT included, becomes
// repeat.
int SamplerWrap(GLint w) {
    switch (w) {
    case GL_CLAMP_TO_EDGE:
    case GL_MIRRORED_REPEAT:
        return w;
    default:
        return TINYGLTF_TEXTURE_WRAP_REPEAT;
    }
}

// The PNG files of a .gltf are written beside it by the caller; tinygltf keeps the uri.
bool KeepUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*,
             void*) {
    return false;
}

} // namespace

// Returns the files written, the given file first and then any PNGs and the .bin, or an empty list
// with `error` set.
std::vector<std::string> WriteGltf(const ExportModel& model, const StagedOutput& out,
                                   const std::string& fileName, bool binary, std::string& error) {
    const std::string stem = std::filesystem::path(fileName).stem().string();
    std::vector<std::string> files{fileName};
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "tree_export";
    m.buffers.emplace_back();

    // One image, one sampler and one texture are added per image, in the same order. Texture i is
    // therefore image i, which lets a material's Image index serve directly as its texture index.
    for (const ExportImage& img : model.Images) {
        const std::vector<std::uint8_t> png = EncodePng(img);
        if (png.empty()) {
            error = "cannot encode the " + img.Name + " image as PNG";
            return {};
        }
        tinygltf::Image gi;
        gi.name = img.Name;
        if (binary) {
            // In .glb the PNG is its own view in the buffer, with no vertex or index target.
            gi.bufferView = AddView(m, png.data(), png.size(), 0);
            m.bufferViews.back().target = 0;
            gi.mimeType = "image/png";
        } else {
            const std::string name = stem + "_" + img.Name + ".png";
            gi.uri = name;
            FILE* f = std::fopen(out.Stage(name).c_str(), "wb");
            const bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
            // A failed close counts as a failed write, as does a failed open or short write.
            if (f && std::fclose(f) != 0) error = "cannot write " + name;
            if (!ok || !error.empty()) {
                error = "cannot write " + name;
                return {};
            }
            files.push_back(name);
        }
        m.images.push_back(gi);
        tinygltf::Sampler s;
        s.minFilter = SamplerFilter(img.MinFilter);
        // glTF's mag filter takes only NEAREST or LINEAR, so any other GL value falls back to
        // LINEAR.
        s.magFilter = img.MagFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR;
        s.wrapS = SamplerWrap(img.WrapS);
        s.wrapT = SamplerWrap(img.WrapT);
        m.samplers.push_back(s);
        tinygltf::Texture t;
        t.source = static_cast<int>(m.images.size() - 1);
        t.sampler = static_cast<int>(m.samplers.size() - 1);
        m.textures.push_back(t);
    }

    for (const ExportMaterial& mat : model.Materials) {
        tinygltf::Material gm;
        gm.name = mat.Name;
        // Metallic 0 and roughness 1 give a matte, non-metal surface, so the base colour shows
        // largely as captured.
        gm.pbrMetallicRoughness.baseColorFactor.assign(mat.Color.begin(), mat.Color.end());
        gm.pbrMetallicRoughness.metallicFactor = 0.0;
        gm.pbrMetallicRoughness.roughnessFactor = 1.0;
        if (mat.Image >= 0) gm.pbrMetallicRoughness.baseColorTexture.index = mat.Image;
        if (mat.AlphaMask) {
            gm.alphaMode = "MASK";
            gm.alphaCutoff = mat.AlphaCutoff;
        }
        gm.doubleSided = mat.DoubleSided;
        if (mat.Unlit) MarkUnlit(m, gm);
        m.materials.push_back(gm);
    }

    // One allocation for the geometry instead of the buffer's doublings.
    m.buffers[0].data.reserve(m.buffers[0].data.size() + GeometryBytes(model));
    tinygltf::Scene scene;
    scene.name = "scene";
    std::vector<int> sharedMeshes;
    // Shared sets become meshes first, so sharedMeshes maps a set index to its mesh index.
    for (const ExportMeshSet& set : model.Shared) {
        tinygltf::Mesh gm;
        gm.name = set.Name;
        for (const ExportMesh& mesh : set.Meshes)
            gm.primitives.push_back(AddPrimitive(m, mesh));
        m.meshes.push_back(gm);
        sharedMeshes.push_back(static_cast<int>(m.meshes.size() - 1));
    }
    tinygltf::Animation wind;
    // Nodes are appended in model order, so a glTF node index equals the model's node index. This
    // lets Children, LowerLods and RootNodes pass through unchanged.
    for (const ExportNode& node : model.Nodes) {
        tinygltf::Node gn;
        gn.name = node.Name;
        if (node.Translation != std::array<float, 3>{0.0f, 0.0f, 0.0f})
            gn.translation.assign(node.Translation.begin(), node.Translation.end());
        if (!node.Meshes.empty()) {
            tinygltf::Mesh gm;
            gm.name = node.Name;
            for (const ExportMesh& mesh : node.Meshes)
                gm.primitives.push_back(AddPrimitive(m, mesh));
            m.meshes.push_back(gm);
            gn.mesh = static_cast<int>(m.meshes.size() - 1);
        }
        // A node drawing a shared set takes that mesh, overriding one built from its own Meshes.
        if (node.Shared >= 0) gn.mesh = sharedMeshes[node.Shared];
        AddNodeExtras(m, node, gn);
        m.nodes.push_back(gn);
    }
    for (int root : RootNodes(model))
        scene.nodes.push_back(root);
    // The trees in the wind: their joints, skins and channels after the model's nodes,
    // so that those keep their indices.
    AddSkins(m, model, wind);
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    // The animation is added only when some tree has wind channels.
    if (!wind.channels.empty()) m.animations.push_back(std::move(wind));

    std::vector<unsigned char>& buf = m.buffers[0].data;
    // Pads the buffer's end to the same 4-byte alignment as its views.
    buf.resize((buf.size() + kAlign - 1) / kAlign * kAlign, 0);
    if (!binary) {
        m.buffers[0].uri = stem + ".bin";
        files.push_back(m.buffers[0].uri);
    }
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(KeepUri, nullptr);
    // Images and buffers are not embedded. JSON is pretty-printed only for .gltf, and binary
    // output is chosen for .glb.
    if (!writer.WriteGltfSceneToFile(&m, out.Stage(fileName).string(), false, false, !binary,
                                     binary)) {
        error = "cannot write " + fileName;
        return {};
    }
    return files;
}

} // namespace treeexport
