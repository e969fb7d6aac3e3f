// Levels of detail for the exporter: treekit's chain and impostor turned into shared
// meshes of the model, and the nodes that draw them.
#include "LodOutput.h"

#include "vistral/treekit/Impostor.h"

#include <algorithm>

namespace treeexport {
namespace {

using namespace vistral;

// The mesh levels a chain of `levels` has: all of them but the impostor.
int MeshLevels(int levels) {
    return std::min(levels, treekit::kMaxLodLevels - 1);
}

std::string LevelName(const std::string& name, int level) {
    return name + "_LOD" + std::to_string(level);
}

// The impostor's atlas and quads as a shared set with an unlit, alpha-masked material.
int AddImpostor(ExportModel& model, const treekit::Impostor& impostor, const std::string& name) {
    ExportImage img;
    img.Name = name + "_impostor";
    img.Width = impostor.Atlas.Width;
    img.Height = impostor.Atlas.Height;
    img.MinFilter = GL_LINEAR;
    img.MagFilter = GL_LINEAR;
    img.WrapS = GL_CLAMP_TO_EDGE;
    img.WrapT = GL_CLAMP_TO_EDGE;
    // The atlas's row 0 is its bottom: flip to PNG's top-first order.
    const std::size_t row = static_cast<std::size_t>(img.Width) * 4;
    img.Rgba.resize(row * img.Height);
    for (int y = 0; y < img.Height; ++y)
        std::copy_n(&impostor.Atlas.Rgba[(img.Height - 1 - y) * row], row, &img.Rgba[y * row]);
    model.Images.push_back(std::move(img));

    ExportMeshSet set;
    set.Name = LevelName(name, treekit::kMaxLodLevels - 1);
    set.Triangles = impostor.Quads.Triangles;
    set.Impostor = true;
    for (const capture::CaptureMesh& mesh : impostor.Quads.Meshes) {
        if (mesh.Indices.empty()) continue;
        ExportMaterial mat;
        mat.Name = name + "_impostor";
        mat.Image = static_cast<int>(model.Images.size() - 1);
        mat.AlphaMask = true;
        if (mesh.Material.AlphaTest) mat.AlphaCutoff = mesh.Material.AlphaRef;
        mat.DoubleSided = mesh.Material.DoubleSided;
        mat.Unlit = true;
        model.Materials.push_back(mat);
        set.Meshes.push_back(ExportMesh{static_cast<int>(model.Materials.size() - 1), mesh});
    }
    model.Shared.push_back(std::move(set));
    return static_cast<int>(model.Shared.size() - 1);
}

} // namespace

std::string CheckLodOptions(const LodOptions& options) {
    if (options.Levels < 1 || options.Levels > treekit::kMaxLodLevels)
        return "--lods must be from 1 to " + std::to_string(treekit::kMaxLodLevels);
    std::string reason = treekit::CheckLodRatios(options.Ratios);
    if (!reason.empty()) return "--lod-ratios: " + reason;
    if (static_cast<int>(options.Ratios.size()) < MeshLevels(options.Levels))
        return "--lod-ratios gives " + std::to_string(options.Ratios.size()) + " ratios, --lods " +
               std::to_string(options.Levels) + " needs " +
               std::to_string(MeshLevels(options.Levels));
    return {};
}

bool AddTreeLevels(TreeCapture& capture, const capture::CaptureResult& tree,
                   const LodOptions& options, const std::string& name, std::uint64_t seed,
                   std::vector<int>& sets, std::string& error) {
    const int meshLevels = MeshLevels(options.Levels);
    const std::vector<float> ratios(options.Ratios.begin(), options.Ratios.begin() + meshLevels);
    std::vector<capture::CaptureResult> chain = treekit::BuildLodChain(tree, ratios, seed);
    sets.clear();
    for (int k = 0; k < meshLevels; ++k) {
        ExportMeshSet set;
        set.Name = options.Levels == 1 ? name : LevelName(name, k);
        set.Triangles = chain[k].Triangles;
        set.Meshes = capture.Meshes(std::move(chain[k]));
        capture.Model().Shared.push_back(std::move(set));
        sets.push_back(static_cast<int>(capture.Model().Shared.size() - 1));
    }
    if (options.Levels > meshLevels) {
        treekit::Impostor impostor;
        if (!treekit::BakeImpostor(tree, {}, impostor, error)) {
            error = "cannot bake the impostor of " + name + ": " + error;
            return false;
        }
        sets.push_back(AddImpostor(capture.Model(), impostor, name));
    }
    return true;
}

int AddLodNode(ExportModel& model, ExportNode node, const std::vector<int>& sets,
               const LodOptions& options) {
    const auto index = [&model] { return static_cast<int>(model.Nodes.size()); };
    // In the wind the node is the placement that carries the joints; the skinned levels
    // stand at the scene's root beside it (a skinned mesh ignores its parents).
    const bool wind = node.Wind != nullptr;
    if (sets.size() == 1 && !wind) {
        node.Shared = sets[0];
        node.Triangles = model.Shared[sets[0]].Triangles;
        model.Nodes.push_back(std::move(node));
        return index() - 1;
    }
    const int parent = index();
    const std::string name = node.Name;
    std::vector<ExportInstance> instances = std::move(node.Instances);
    node.Instances.clear();
    if (wind) node.Name = name + "_root";
    model.Nodes.push_back(std::move(node));
    const treekit::LodView view;
    std::vector<int> levels;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        ExportNode level;
        level.Name = sets.size() == 1 ? name : LevelName(name, static_cast<int>(k));
        level.Shared = sets[k];
        level.Lod = static_cast<int>(k);
        level.Instances = instances;
        level.Triangles = model.Shared[sets[k]].Triangles;
        levels.push_back(index());
        if (wind)
            level.Skin = parent;
        else
            model.Nodes[parent].Children.push_back(index());
        model.Nodes.push_back(std::move(level));
    }
    if (options.Extension && sets.size() > 1) {
        ExportNode& top = model.Nodes[levels[0]];
        for (std::size_t k = 1; k < sets.size(); ++k)
            top.LowerLods.push_back(levels[k]);
        // Each level is shown while the tree covers at least this share of the screen's
        // height (the last one down to nothing).
        for (std::size_t k = 0; k < sets.size(); ++k)
            top.ScreenCoverage.push_back(k + 1 < sets.size() ? treekit::kLodSwitchPixels[k + 1] /
                                                                   view.ViewportHeight
                                                             : 0.0f);
    }
    return parent;
}

} // namespace treeexport
