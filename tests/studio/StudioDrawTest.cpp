// The studio's vertex-buffer drawing against the display lists of the same trees, on
// llvmpipe at 800 by 600: the picture must be the same trees.
#include "SceneFolder.h"
#include "StudioView.h"
#include "TreeCapture.h"
#include "TreeMeshes.h"

#include "EglContext.h"
#include "Scene.h"
#include "SceneTable.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace studio;
using testsupport::GlTest;

// At most this share of pixels may differ between the two ways of drawing.
constexpr double kMaxDifferent = 0.005;
// A pixel differs when a channel is off by more than this (rasterisation order noise).
constexpr int kChannelSlack = 24;
// A tree must cover more of the frame than the share allowed to differ.
constexpr double kMinTreeShare = 0.005;

double DifferentShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t different = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kChannelSlack) {
                ++different;
                break;
            }
        }
    }
    return static_cast<double>(different) / static_cast<double>(a.size() / 4);
}

std::vector<std::uint8_t> Frame() {
    glFinish();
    return testsupport::ReadPixelsRGBA(800, 600);
}

class StudioDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        Folder = std::make_unique<scenetest::SceneFolder>(scenetest::ALL_IMAGES);
        scenetest::BuildScene(); // textures, then the demo's four lists from the stream's start
    }
    void TearDown() override {
        ReleaseMeshes(Gpu);
        Folder.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<scenetest::SceneFolder> Folder;
    std::vector<GpuMesh> Gpu;
};

TEST_F(StudioDrawTest, TheDemoTreesFromBuffersMatchTheDemoFrame) {
    OpenGL_Draw();
    const auto lists = Frame();
    DrawStudioFrame({});
    const auto ground = Frame();

    Gpu = UploadMeshes(CaptureDemoTrees());
    EXPECT_EQ(Gpu.size(), 4u); // bark, leaves, flowers, fruit: one draw each for all four trees
    DrawStudioFrame({DrawItem{&Gpu, TGLVector{0.0f, 0.0f, 0.0f}}});
    const auto buffers = Frame();

    const double trees = DifferentShare(lists, ground);
    const double different = DifferentShare(lists, buffers);
    EXPECT_GT(trees, kMinTreeShare);
    EXPECT_LE(different, kMaxDifferent);
    std::printf("four trees: %.4f of the frame, %.5f differs\n", trees, different);
}

// One tree of the studio's own settings, against the generator's list of the same seed.
TEST_F(StudioDrawTest, OneTreeFromBuffersMatchesItsDisplayList) {
    struct Case {
        int Preset;
        std::uint32_t Seed;
        bool Flowers;
        bool BaseLeaf;
    };
    const Case cases[] = {
        {1, 7, true, true}, {2, 11, true, false}, {3, 2, true, true}, {4, 9, false, true}};
    SetKey['Z'] = KEY_DOWN; // the near view: a single tree fills more of the frame
    for (const Case& c : cases) {
        TreeSettings s = PresetSettings(c.Preset, c.Seed);
        s.Flowers = c.Flowers;
        s.BaseLeaf = c.BaseLeaf;
        const SceneTreeShape& shape = SceneTreeShapes[c.Preset - 1];
        PlantsRandomSeed(c.Seed);
        std::uint32_t list = 0;
        Tree3AdvancedFractal3D(list, s.Leaves ? MdlFoglieAlbero : ProcNull,
                               s.Flowers ? MdlFioreAlbero : ProcNull,
                               s.Fruit ? MdlFruttoAlbero : ProcNull, MatAlbero, kSceneTreeQuality,
                               s.Levels, shape.H, shape.Len, shape.Radius, s.BaseLeaf);
        DrawStudioFrame({});
        const auto ground = Frame();
        DrawStudioFrame({});
        glCallList(list);
        const auto fromList = Frame();
        glDeleteLists(list, 1);

        ReleaseMeshes(Gpu);
        Gpu = UploadMeshes(CaptureTreeMeshes(s));
        DrawStudioFrame({DrawItem{&Gpu, TGLVector{0.0f, 0.0f, 0.0f}}});
        const auto fromBuffers = Frame();

        const double tree = DifferentShare(fromList, ground);
        const double different = DifferentShare(fromList, fromBuffers);
        EXPECT_GT(tree, kMinTreeShare) << c.Preset;
        EXPECT_LE(different, kMaxDifferent) << c.Preset;
        std::printf("preset %d: tree %.4f of the frame, %.5f differs\n", c.Preset, tree, different);
    }
}

} // namespace
