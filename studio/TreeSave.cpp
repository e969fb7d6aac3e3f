// The captured tree as the exporter's model, written by its glTF writer.
#include "TreeSave.h"

#include "ExportModel.h"
#include "Writers.h"

#include "Vistral.h"

#include <algorithm>
#include <map>
#include <vector>

namespace studio {
namespace {

using namespace vistral::capture;

// The demo's texture slots and the names their materials get in the file.
struct SlotLabel {
    bool Tga;
    int Slot;
    const char* Name;
};
constexpr SlotLabel kSlotLabels[] = {
    {false, 1, "bark"}, {false, 2, "fruit"}, {true, 0, "leaf"}, {true, 1, "flower"}};
constexpr const char* kPlainName = "plain";

// The file name a texture object's material gets, from the slot that holds it.
std::string LabelFor(GLuint texture) {
    for (const SlotLabel& l : kSlotLabels) {
        const GLuint name = l.Tga ? TextureTGA2[l.Slot].TexID : TextureID2[l.Slot];
        if (name != 0 && name == texture) return l.Name;
    }
    return kPlainName;
}

// The image as the file wants it: rows top first (GL's row 0 is the bottom).
treeexport::ExportImage ImageOf(const CaptureTexture& tex, const std::string& name) {
    treeexport::ExportImage img;
    img.Name = name;
    img.Width = tex.Image.Width;
    img.Height = tex.Image.Height;
    img.MinFilter = tex.MinFilter;
    img.MagFilter = tex.MagFilter;
    img.WrapS = tex.WrapS;
    img.WrapT = tex.WrapT;
    const std::size_t row = static_cast<std::size_t>(img.Width) * 4;
    img.Rgba.resize(row * img.Height);
    for (int y = 0; y < img.Height; ++y)
        std::copy_n(&tex.Image.Rgba[(img.Height - 1 - y) * row], row, &img.Rgba[y * row]);
    return img;
}

treeexport::ExportModel ModelOf(const CaptureResult& meshes) {
    treeexport::ExportModel model;
    treeexport::ExportNode node;
    node.Name = "tree";
    node.EmittedVertices = meshes.EmittedVertices;
    node.Triangles = meshes.Triangles;
    std::map<GLuint, int> images;
    std::map<std::string, int> uses; // a second material of one name gets "_2"
    for (const CaptureMesh& mesh : meshes.Meshes) {
        if (mesh.Indices.empty()) continue;
        const CaptureMaterial& m = mesh.Material;
        treeexport::ExportMaterial mat;
        mat.AlphaMask = m.AlphaTest && (m.AlphaFunc == GL_GREATER || m.AlphaFunc == GL_GEQUAL);
        if (mat.AlphaMask) mat.AlphaCutoff = m.AlphaRef;
        mat.DoubleSided = m.DoubleSided;
        mat.Color = m.Color;
        mat.Name = kPlainName;
        const CaptureTexture* tex = m.Texture ? CaptureFindTexture(m.Texture) : nullptr;
        if (tex && tex->Image.Width > 0 && tex->Image.Height > 0) {
            mat.Name = LabelFor(m.Texture);
            auto it = images.find(m.Texture);
            if (it == images.end()) {
                model.Images.push_back(ImageOf(*tex, mat.Name));
                it = images.emplace(m.Texture, static_cast<int>(model.Images.size() - 1)).first;
            }
            mat.Image = it->second;
        }
        const int n = ++uses[mat.Name];
        if (n > 1) mat.Name += "_" + std::to_string(n);
        model.Materials.push_back(mat);
        node.Meshes.push_back({static_cast<int>(model.Materials.size() - 1), mesh});
    }
    model.Nodes.push_back(std::move(node));
    return model;
}

} // namespace

std::string SaveTree(const CaptureResult& meshes, const std::filesystem::path& path) {
    if (meshes.Meshes.empty()) return "there is no tree to save yet";
    std::string error;
    if (!treeexport::WriteModel(ModelOf(meshes), path, error))
        return error.empty() ? "the writer failed" : error;
    return {};
}

} // namespace studio
