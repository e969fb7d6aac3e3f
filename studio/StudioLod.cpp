// Building, uploading and drawing a tree's levels in the studio.
#include "StudioLod.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <array>

namespace studio {
namespace {

using namespace vistral;

// Indexed by level choice, so its order must follow the level numbers and end with the kByDistance
// entry.
constexpr std::array<const char*, kLevelChoices> kChoiceNames = {"LOD0", "LOD1", "LOD2", "impostor",
                                                                 "by distance"};

// The chain's levels, in the same ratios the exporter writes.
const std::vector<float>& ChainRatios() {
    return treekit::kDefaultLodRatios;
}

// The images of the textures the meshes name; a build from another process brings names
// only, and the capture of this process has the images.
capture::CaptureResult WithTextureImages(const capture::CaptureResult& tree) {
    // Works on a copy, leaving the caller's capture as it was. Textures that already carry pixels
    // are kept; missing or empty ones are filled from this process's capture when it knows the
    // name.
    capture::CaptureResult full = tree;
    for (const capture::CaptureMesh& mesh : tree.Meshes) {
        const GLuint name = mesh.Material.Texture;
        // Texture name 0 means the mesh has no texture.
        if (name == 0) continue;
        const auto known = full.Textures.find(name);
        if (known != full.Textures.end() && !known->second.Image.Rgba.empty()) continue;
        if (const capture::CaptureTexture* texture = capture::CaptureFindTexture(name))
            full.Textures[name] = *texture;
    }
    return full;
}

} // namespace

std::string LevelChoiceText(int choice) {
    // Out-of-range choices are clamped: -1 shows LOD0, and anything past kByDistance shows "by
    // distance".
    return kChoiceNames[static_cast<std::size_t>(std::clamp(choice, 0, kByDistance))];
}

int NextLevelChoice(int choice) {
    // The modulo is what wraps kByDistance back to 0.
    return (choice + 1) % kLevelChoices;
}

std::string BuildTreeLods(const capture::CaptureResult& tree, std::uint64_t seed, TreeLods& out) {
    // Releases any earlier upload first, so rebuilding into the same TreeLods frees its old
    // buffers.
    ReleaseTreeLods(out);
    const capture::CaptureResult full = WithTextureImages(tree);
    // Meshes, Triangles and Chain grow together, one entry per chain level, so a mesh level has
    // the same index in all three.
    out.Chain = treekit::BuildLodChain(full, ChainRatios(), seed);
    for (const capture::CaptureResult& level : out.Chain) {
        out.Meshes.push_back(UploadMeshes(level));
        out.Triangles.push_back(level.Triangles);
    }
    out.Height = treekit::MeasureBounds(full).Height();
    treekit::Impostor impostor;
    treekit::ImpostorOptions options;
    options.UseCurrentContext = true; // the window's context stays current
    std::string error;
    // On a failed bake the mesh levels stay uploaded but Triangles gets no impostor entry.
    // LevelCount then leaves the impostor out, and PickLevel never returns it.
    if (!treekit::BakeImpostor(full, options, impostor, error)) return "no impostor: " + error;
    out.Impostor = treekit::UploadImpostorDrawable(impostor);
    // This zero entry makes the impostor the last level. DrawTreeLevel sends any level past the
    // mesh levels to the impostor.
    out.Triangles.push_back(0);
    return {};
}

// The capture is moved into Chain after uploading, so the single level can still be swayed and
// saved.
void UploadLevelZero(capture::CaptureResult tree, TreeLods& out) {
    ReleaseTreeLods(out);
    out.Meshes.push_back(UploadMeshes(tree));
    out.Triangles.push_back(tree.Triangles);
    out.Height = treekit::MeasureBounds(tree).Height();
    out.Chain.push_back(std::move(tree));
}

void ReleaseTreeLods(TreeLods& lods) {
    for (std::vector<GpuMesh>& meshes : lods.Meshes)
        ReleaseMeshes(meshes);
    treekit::ReleaseImpostorDrawable(lods.Impostor);
    // Resetting to defaults empties Triangles, so the tree reads as Empty afterwards.
    lods = {};
}

int PickLevel(const TreeLods& lods, int choice, float distance, float scale,
              const treekit::LodView& view) {
    const int count = lods.LevelCount();
    if (count == 0) return 0;
    // A fixed choice above what the tree has falls back to its last level; asking for the impostor
    // on a tree whose bake failed shows its last mesh level.
    if (choice != kByDistance) return std::min(choice, count - 1);
    return treekit::ChooseLodLevel(distance, lods.Height * scale, count, view);
}

LevelDrawn DrawTreeLevel(const TreeLods& lods, int level, LiveWind* wind) {
    LevelDrawn drawn;
    // Negative or absent levels draw nothing and report zero counts.
    if (level < 0 || level >= lods.LevelCount()) return drawn;
    const auto at = static_cast<std::size_t>(level);
    if (at < lods.Meshes.size()) {
        // The wind skins only a mesh level whose source capture is in Chain.
        if (wind && at < lods.Chain.size()) SwayLevel(*wind, at, lods.Chain[at], lods.Meshes[at]);
        DrawMeshes(lods.Meshes[at]);
    } else {
        std::array<float, 16> turn;
        const bool turned = wind && WholeTreeTurn(*wind, turn);
        // The views are those of the tree standing: the lean only moves their points.
        GLfloat standing[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, standing);
        // Push and pop happen only when a turn was obtained, so the caller's modelview is
        // unchanged afterwards either way.
        if (turned) {
            glPushMatrix();
            glMultMatrixf(turn.data());
        }
        drawn.Points = treekit::DrawImpostorDrawable(lods.Impostor, standing);
        if (turned) glPopMatrix();
    }
    // For the impostor this reads the zero pushed in BuildTreeLods.
    drawn.Triangles = lods.Triangles[at];
    return drawn;
}

} // namespace studio
