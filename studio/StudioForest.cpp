// The forest view's placements, kinds and frame.
#include "StudioForest.h"

#include "StudioView.h"

#include "Scene.h"
#include "SceneTable.h"
#include "Vistral.h"

#include <GL/gl.h>

#include <cmath>

namespace studio {
namespace {

using namespace vistral;

// The forest's square and the spacing of its trees.
constexpr float kForestSize = 180.0f;
constexpr float kForestRadius = 7.0f;
// The camera: far back and steeper than the demo's, over the whole forest (its near edge
// about 130 away, its far edge 280), seeing beyond the far edge.
constexpr StudioCamera kForestCamera{450.0, -8.0f, -120.0f, -200.0f, 30.0f};
// The ground: the forest's square and a margin, its image repeated as often per unit
// as on the demo's 20 by 20 ground.
constexpr int kGroundSlot = 0;
constexpr float kGroundHalf = kForestSize / 2.0f + 10.0f;
constexpr float kGroundRepeatsPerUnit = 4.0f / 20.0f;
constexpr float kOpaque = 1.0f;
// The engine's vertical field of view.
constexpr float kFieldOfView = 45.0f;
constexpr float kDegreesPerRadian = 57.29578f;

void DrawForestGround() {
    const float repeats = 2.0f * kGroundHalf * kGroundRepeatsPerUnit;
    TextureSelectID(kGroundSlot);
    Quad(-kGroundHalf, 0.0f, -kGroundHalf, kGroundHalf, 0.0f, -kGroundHalf, -kGroundHalf, 0.0f,
         kGroundHalf, kGroundHalf, 0.0f, kGroundHalf, repeats, repeats, kOpaque);
}

// The distance from the eye to a point given in the frame's world (column-major modelview).
float EyeDistance(const GLfloat* m, float x, float y, float z) {
    const float ex = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float ey = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float ez = m[2] * x + m[6] * y + m[10] * z + m[14];
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

} // namespace

treekit::ForestRequest StudioForestRequest(std::uint32_t seed) {
    treekit::ForestRequest request;
    request.Count = kForestTrees;
    request.Kinds = kForestKinds;
    request.Width = kForestSize;
    request.Depth = kForestSize;
    request.Radius = kForestRadius;
    request.Seed = seed;
    return request;
}

std::array<TreeSettings, kForestKinds> ForestKindSettings(const TreeSettings& shown) {
    const std::vector<std::uint64_t> seeds =
        treekit::ForestKindSeeds(StudioForestRequest(shown.Seed));
    std::array<TreeSettings, kForestKinds> kinds;
    for (int k = 0; k < kForestKinds; ++k) {
        kinds[k] = shown;
        // The generator takes a 32-bit seed.
        if (k > 0) kinds[k].Seed = static_cast<std::uint32_t>(seeds[static_cast<std::size_t>(k)]);
    }
    return kinds;
}

std::string ForestLevelsText(const ForestCounts& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.Trees.size(); ++i)
        text += (i ? "/" : "") + std::to_string(counts.Trees[i]);
    return text;
}

ForestCounts DrawForestFrame(const std::vector<treekit::ForestPlacement>& placements,
                             const std::array<const TreeLods*, kForestKinds>& kinds, int choice,
                             const std::array<LiveWind*, kForestKinds>& winds) {
    BeginStudioFrame(kForestCamera);
    DrawForestGround();
    ForestCounts counts;
    if (!kinds[0] || kinds[0]->Empty()) return counts;
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const treekit::LodView view{kFieldOfView, static_cast<int>(viewport[3])};
    // The trees are scaled: their normals need normalising for the light.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_NORMALIZE);
    for (const treekit::ForestPlacement& p : placements) {
        const TreeLods* lods = kinds[static_cast<std::size_t>(p.Kind)];
        LiveWind* wind = winds[static_cast<std::size_t>(p.Kind)];
        if (!lods || lods->Empty()) {
            lods = kinds[0];
            wind = winds[0];
        }
        const float middle = lods->Height * p.Scale / 2.0f;
        const int level =
            PickLevel(*lods, choice, EyeDistance(modelview, p.X, middle, p.Z), p.Scale, view);
        glPushMatrix();
        glTranslatef(p.X, 0.0f, p.Z);
        glRotatef(p.Yaw * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
        glScalef(p.Scale, p.Scale, p.Scale);
        const LevelDrawn drawn = DrawTreeLevel(*lods, level, wind);
        counts.Triangles += drawn.Triangles;
        counts.Points += drawn.Points;
        ++counts.Trees[static_cast<std::size_t>(level)];
        glPopMatrix();
    }
    glPopAttrib();
    return counts;
}

ForestCounts DrawTreeFrame(const TreeLods& lods, int choice, LiveWind* wind) {
    BeginStudioFrame(StudioCamera{});
    DrawGround();
    ForestCounts counts;
    if (lods.Empty()) return counts;
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const treekit::LodView view{kFieldOfView, static_cast<int>(viewport[3])};
    const int level =
        PickLevel(lods, choice, EyeDistance(modelview, 0.0f, lods.Height / 2.0f, 0.0f), 1.0f, view);
    const LevelDrawn drawn = DrawTreeLevel(lods, level, wind);
    counts.Triangles = drawn.Triangles;
    counts.Points = drawn.Points;
    ++counts.Trees[static_cast<std::size_t>(level)];
    return counts;
}

} // namespace studio
