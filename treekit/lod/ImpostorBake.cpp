// The impostor bake: kImpostorViews orthographic views of the tree into one atlas, and
// the crossed quads that show them.
#include "vistral/treekit/Impostor.h"

#include "lod/OffscreenGl.h"
#include "vistral/treekit/Lod.h"
#include "vistral/treekit/LodDrawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace vistral::treekit {
namespace {

using capture::CaptureMesh;
using capture::CaptureResult;

constexpr int kImpostorRows = kImpostorViews / kImpostorColumns;
// Room around the tree inside each cell, as a share of its size.
constexpr float kCellMargin = 0.04f;
// Baked pixels are fully opaque; the quads keep texels above half coverage.
constexpr std::uint8_t kOpaque = 255;
constexpr float kQuadAlphaReference = 0.5f;
// The depth range of each view reaches this far beyond the tree's bounding sphere.
constexpr float kDepthMargin = 1.1f;

// Where the views look: the tree's vertical axis, its foot and its extent.
struct ViewFrame {
    float AxisX = 0.0f;
    float AxisZ = 0.0f;
    float Foot = 0.0f;  // lowest y
    float Size = 0.0f;  // width and height of the square each view covers
    float Reach = 0.0f; // radius of the bounding sphere about the view's centre
    float Distance = 0.0f;
};

ViewFrame MeasureViews(const CaptureResult& tree) {
    const LodBounds b = MeasureBounds(tree);
    ViewFrame f;
    f.AxisX = 0.5f * (b.Min[0] + b.Max[0]);
    f.AxisZ = 0.5f * (b.Min[2] + b.Max[2]);
    f.Foot = b.Min[1];
    float radius = 0.0f;
    for (const CaptureMesh& m : tree.Meshes)
        for (std::size_t i = 0; i + 2 < m.Positions.size(); i += 3)
            radius = std::max(radius,
                              std::hypot(m.Positions[i] - f.AxisX, m.Positions[i + 2] - f.AxisZ));
    f.Size = std::max(2.0f * radius, b.Height()) * (1.0f + 2.0f * kCellMargin);
    f.Reach = std::hypot(radius, b.Height()) * kDepthMargin;
    // Baked from where the impostor takes over, so the light (at the eye) falls the same way.
    f.Distance = std::max(LodSwitchDistance(kMaxLodLevels - 1, b.Height()), 2.0f * f.Reach);
    return f;
}

double ViewYaw(int view) {
    return 2.0 * std::numbers::pi * view / kImpostorViews;
}

// Draws view `view` into the lower-left cellSize square and reads it back, its colours
// and, in `offsets`, how far each drawn point lies in front of the plane through the axis
// facing the view (in the tree's units).
std::vector<std::uint8_t> RenderView(const LodDrawable& drawable, const ViewFrame& f, int view,
                                     int cellSize, std::vector<float>& offsets) {
    glViewport(0, 0, cellSize, cellSize);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, cellSize, cellSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double half = 0.5 * f.Size;
    glOrtho(-half, half, -half, half, f.Distance - f.Reach, f.Distance + f.Reach);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetUpDemoLighting();
    glTranslated(0.0, 0.0, -f.Distance);
    glRotated(-ViewYaw(view) * 180.0 / std::numbers::pi, 0.0, 1.0, 0.0);
    glTranslated(-f.AxisX, -(f.Foot + half), -f.AxisZ);
    DrawLodDrawable(drawable);
    glFinish();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cellSize) * cellSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cellSize, cellSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    offsets.assign(static_cast<std::size_t>(cellSize) * cellSize, 0.0f);
    glReadPixels(0, 0, cellSize, cellSize, GL_DEPTH_COMPONENT, GL_FLOAT, offsets.data());
    // The orthographic depth runs linearly from Reach in front of the axis to Reach behind.
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = pixels[i * 4 + 3] != 0 ? f.Reach * (1.0f - 2.0f * offsets[i]) : 0.0f;
    glDisable(GL_SCISSOR_TEST);
    return pixels;
}

// Every drawn texel opaque; every empty one fully transparent with the colour of the
// nearest drawn texels, grown outwards ring by ring, so that filtering and mipmaps
// (averaging colour without regard to alpha) do not darken the tree with the background.
void FinishAtlas(capture::CaptureImage& atlas) {
    const int w = atlas.Width, h = atlas.Height;
    std::vector<std::uint8_t>& px = atlas.Rgba;
    std::vector<bool> filled(static_cast<std::size_t>(w) * h);
    std::vector<std::size_t> frontier;
    const auto neighbours = [&](std::size_t i, auto visit) {
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                    visit(static_cast<std::size_t>(y + dy) * w + (x + dx));
    };
    for (std::size_t i = 0; i < filled.size(); ++i) {
        filled[i] = px[i * 4 + 3] != 0;
        px[i * 4 + 3] = filled[i] ? kOpaque : 0;
    }
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (filled[i]) continue;
        bool touches = false;
        neighbours(i, [&](std::size_t j) { touches = touches || filled[j]; });
        if (touches) frontier.push_back(i);
    }
    std::vector<bool> queued(filled.size(), false);
    for (std::size_t i : frontier)
        queued[i] = true;
    while (!frontier.empty()) {
        std::vector<std::uint8_t> colours;
        for (std::size_t i : frontier) {
            int sum[3] = {0, 0, 0}, n = 0;
            neighbours(i, [&](std::size_t j) {
                if (!filled[j]) return;
                for (int c = 0; c < 3; ++c)
                    sum[c] += px[j * 4 + c];
                ++n;
            });
            for (int c = 0; c < 3; ++c)
                colours.push_back(static_cast<std::uint8_t>(sum[c] / n));
        }
        std::vector<std::size_t> next;
        for (std::size_t k = 0; k < frontier.size(); ++k) {
            const std::size_t i = frontier[k];
            for (int c = 0; c < 3; ++c)
                px[i * 4 + c] = colours[k * 3 + c];
            filled[i] = true;
        }
        for (std::size_t i : frontier) {
            neighbours(i, [&](std::size_t j) {
                if (!filled[j] && !queued[j]) {
                    queued[j] = true;
                    next.push_back(j);
                }
            });
        }
        frontier.swap(next);
    }
}

// Quad v faces view v: in the plane through the axis, the view's cell on its front.
void AppendQuad(const ViewFrame& f, int view, CaptureMesh& mesh) {
    const double yaw = ViewYaw(view);
    const float facing[3] = {static_cast<float>(std::sin(yaw)), 0.0f,
                             static_cast<float>(std::cos(yaw))};
    const float right[3] = {static_cast<float>(std::cos(yaw)), 0.0f,
                            static_cast<float>(-std::sin(yaw))};
    const float half = 0.5f * f.Size;
    const float column = static_cast<float>(view % kImpostorColumns);
    const float row = static_cast<float>(view / kImpostorColumns);
    const float s0 = column / kImpostorColumns, s1 = (column + 1.0f) / kImpostorColumns;
    const float t0 = row / kImpostorRows, t1 = (row + 1.0f) / kImpostorRows;
    // Bottom left, bottom right, top right, top left: counter-clockwise from the front.
    const float across[4] = {-half, half, half, -half};
    const float up[4] = {0.0f, 0.0f, f.Size, f.Size};
    const float s[4] = {s0, s1, s1, s0};
    const float t[4] = {t0, t0, t1, t1};
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.VertexCount());
    for (int c = 0; c < 4; ++c) {
        mesh.Positions.insert(mesh.Positions.end(), {f.AxisX + right[0] * across[c], f.Foot + up[c],
                                                     f.AxisZ + right[2] * across[c]});
        mesh.Normals.insert(mesh.Normals.end(), facing, facing + 3);
        mesh.TexCoords.insert(mesh.TexCoords.end(), {s[c], t[c]});
        mesh.Frames.push_back(0);
    }
    mesh.Indices.insert(mesh.Indices.end(),
                        {first, first + 1, first + 2, first, first + 2, first + 3});
}

} // namespace

bool BakeImpostor(const CaptureResult& tree, const ImpostorOptions& options, Impostor& out,
                  std::string& error) {
    const int cell = options.CellSize;
    if (cell <= 0) {
        error = "impostor cell size must be positive";
        return false;
    }
    std::optional<OffscreenGl> own;
    if (!options.UseCurrentContext) {
        own.emplace();
        if (!own->Create(cell, cell, error)) return false;
    } else {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    const ViewFrame f = MeasureViews(tree);
    LodDrawable drawable = UploadLodDrawable(tree);
    out = {};
    out.Size = f.Size;
    out.AxisX = f.AxisX;
    out.AxisZ = f.AxisZ;
    out.Foot = f.Foot;
    out.Atlas.Width = cell * kImpostorColumns;
    out.Atlas.Height = cell * kImpostorRows;
    out.Atlas.Rgba.assign(static_cast<std::size_t>(out.Atlas.Width) * out.Atlas.Height * 4, 0);
    out.Offsets.assign(static_cast<std::size_t>(out.Atlas.Width) * out.Atlas.Height, 0.0f);
    for (int view = 0; view < kImpostorViews; ++view) {
        std::vector<float> offsets;
        const std::vector<std::uint8_t> pixels = RenderView(drawable, f, view, cell, offsets);
        const int x0 = (view % kImpostorColumns) * cell;
        const int y0 = (view / kImpostorColumns) * cell;
        for (int y = 0; y < cell; ++y)
            std::memcpy(
                &out.Atlas.Rgba[(static_cast<std::size_t>(y0 + y) * out.Atlas.Width + x0) * 4],
                &pixels[static_cast<std::size_t>(y) * cell * 4],
                static_cast<std::size_t>(cell) * 4);
        for (int y = 0; y < cell; ++y)
            std::copy_n(&offsets[static_cast<std::size_t>(y) * cell], cell,
                        &out.Offsets[static_cast<std::size_t>(y0 + y) * out.Atlas.Width + x0]);
    }
    ReleaseLodDrawable(drawable);
    if (options.UseCurrentContext) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    FinishAtlas(out.Atlas);

    CaptureMesh quads;
    quads.Material.Texture = kImpostorTexture;
    quads.Material.AlphaTest = true;
    quads.Material.AlphaFunc = GL_GREATER;
    quads.Material.AlphaRef = kQuadAlphaReference;
    for (int view = 0; view < kImpostorViews; ++view)
        AppendQuad(f, view, quads);
    quads.EmittedVertices = quads.VertexCount();
    capture::CaptureTexture texture;
    texture.Image = out.Atlas;
    texture.Mipmapped = true;
    texture.MinFilter = GL_LINEAR_MIPMAP_LINEAR;
    texture.MagFilter = GL_LINEAR;
    texture.WrapS = GL_CLAMP_TO_EDGE;
    texture.WrapT = GL_CLAMP_TO_EDGE;
    out.Quads.Frames.push_back({0, 0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    out.Quads.Textures[kImpostorTexture] = std::move(texture);
    out.Quads.EmittedVertices = quads.EmittedVertices;
    out.Quads.Triangles = quads.TriangleCount();
    out.Quads.Meshes.push_back(std::move(quads));
    return true;
}

} // namespace vistral::treekit
