// The wind skinned into the studio's vertex buffers, drawn on llvmpipe at 800 by 600:
// blowing moves the tree's picture, another direction moves it elsewhere, and turning the
// wind off puts back exactly the still tree.
#include "SceneFolder.h"
#include "StudioView.h"
#include "StudioWind.h"
#include "TreeCapture.h"
#include "TreeMeshes.h"

#include "EglContext.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace studio;
using testsupport::GlTest;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// A moment well inside the gust (the loop is calm only at its start and end).
constexpr double kGustSeconds = 1.5;
// Pixels that must change for the tree to count as moved.
constexpr std::size_t kMinMoved = 200;

std::size_t Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

class StudioWindDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        Folder = std::make_unique<scenetest::SceneFolder>(scenetest::ALL_IMAGES);
        scenetest::BuildScene();
        ZoomWas = SetKey['Z'];
        SetKey['Z'] = KEY_DOWN; // the near view: the tree fills more of the frame
    }
    void TearDown() override {
        SetKey['Z'] = ZoomWas;
        ReleaseMeshes(Gpu);
        Folder.reset();
        GlTest::TearDown();
    }
    // Shows `settings`' tree as the studio does on a rebuild.
    void Show(const TreeSettings& settings) {
        Meshes = CaptureTreeMeshes(settings);
        ReleaseMeshes(Gpu);
        Gpu = UploadMeshes(Meshes);
        ForgetTree(Live);
    }
    // One studio frame with the wind at clock `now`.
    std::vector<std::uint8_t> Frame(const WindSettings& wind, double now) {
        EXPECT_EQ(BlowWind(Live, wind, Meshes, Gpu, now), "");
        DrawStudioFrame({DrawItem{&Gpu, TGLVector{0.0f, 0.0f, 0.0f}}});
        glFinish();
        return testsupport::ReadPixelsRGBA(kWidth, kHeight);
    }
    std::unique_ptr<scenetest::SceneFolder> Folder;
    vistral::capture::CaptureResult Meshes;
    std::vector<GpuMesh> Gpu;
    LiveWind Live;
    std::int32_t ZoomWas = 0;
};

TEST_F(StudioWindDrawTest, TheWindMovesTheTreeAndLeavesItAsItWas) {
    Show(PresetSettings(1, 7));
    const WindSettings off;
    WindSettings on = off;
    on.On = true;
    const auto still = Frame(off, 0.0);
    EXPECT_EQ(Differences(Frame(on, 10.0), still), 0u); // the loop starts calm
    const auto gust = Frame(on, 10.0 + kGustSeconds);
    const auto later = Frame(on, 10.0 + kGustSeconds + 0.5);
    EXPECT_GT(Differences(gust, still), kMinMoved);
    EXPECT_GT(Differences(later, gust), kMinMoved); // it goes on moving frame to frame
    // Another direction at the same moment bends the tree elsewhere.
    WindSettings turned = on;
    turned.Direction = 90;
    EXPECT_GT(Differences(Frame(turned, 10.0 + kGustSeconds), gust), kMinMoved);
    // Calm: on, but nothing moves.
    WindSettings calm = on;
    calm.Strength = 0;
    EXPECT_EQ(Differences(Frame(calm, 10.0 + kGustSeconds), still), 0u);
    // Off again: the still tree, exactly, and it stays so.
    Frame(on, 10.0 + kGustSeconds);
    EXPECT_EQ(Differences(Frame(off, 20.0), still), 0u);
    EXPECT_EQ(Differences(Frame(off, 21.0), still), 0u);
    std::printf("moved pixels: gust %zu, half a second later %zu\n", Differences(gust, still),
                Differences(later, gust));
}

// A rebuilt tree gets its own skeleton: the wind on it is the wind a fresh start gives.
TEST_F(StudioWindDrawTest, ARebuiltTreeTakesTheWindAfresh) {
    WindSettings on;
    on.On = true;
    Show(PresetSettings(1, 7));
    Frame(on, 0.0);
    Frame(on, kGustSeconds);
    Show(PresetSettings(3, 2));
    const auto rebuilt = Frame(on, kGustSeconds + 0.25);

    Live = LiveWind{};
    Frame(on, 0.0);
    const auto expected = Frame(on, kGustSeconds + 0.25);
    EXPECT_EQ(Differences(rebuilt, expected), 0u);
}

} // namespace
