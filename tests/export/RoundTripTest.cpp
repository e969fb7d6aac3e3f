// The exported scene read back with tinygltf's loader and drawn on llvmpipe from the
// demo's first-frame camera matches the demo's own frame.
#include "EglContext.h"
#include "ExportRun.h"
#include "GltfDraw.h"
#include "SceneFolder.h"

#include "Scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

using namespace exporttest;

// A pixel differs when one of its channels is off by more than this (llvmpipe is
// deterministic; the file's pre-transformed vertices round a little differently).
constexpr int kChannelTolerance = 8;
constexpr double kMaxDifferingShare = 0.005;

class RoundTrip : public testsupport::GlTest {};

// Share of pixels whose colour differs beyond the tolerance.
double DifferingShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t differing = 0;
    const std::size_t pixels = a.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[i * 4 + c] - b[i * 4 + c]) > kChannelTolerance) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / static_cast<double>(pixels);
}

TEST_F(RoundTrip, SceneGlbDrawsTheDemosFirstFrame) {
    TempFolder out;
    const std::string file = (out / "scene.glb").string();
    const RunResult r = Export({"scene", file, "--assets", VISTRAL_ASSETS_DIR});
    ASSERT_EQ(r.Status, 0) << r.Err;
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGltf(file, model, error)) << error;
    EXPECT_EQ(error, "");

    scenetest::SceneFolder folder(scenetest::ALL_IMAGES);
    scenetest::BuildScene();
    OpenGL_Draw();
    glFinish();
    const std::vector<std::uint8_t> demo = testsupport::ReadPixelsRGBA(kWidth, kHeight);
    // The camera: what OpenGL_Draw leaves on the modelview once the trees are popped.
    std::array<double, 16> camera{};
    glGetDoublev(GL_MODELVIEW_MATRIX, camera.data());

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadMatrixd(camera.data());
    DrawGltf(model);
    glFinish();
    const std::vector<std::uint8_t> file_frame = testsupport::ReadPixelsRGBA(kWidth, kHeight);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The frame is not empty: most of it is ground or tree.
    std::size_t lit = 0;
    for (std::size_t i = 0; i < demo.size(); i += 4)
        lit += demo[i] + demo[i + 1] + demo[i + 2] > 0;
    EXPECT_GT(lit, demo.size() / 4 / 4);
    const double share = DifferingShare(demo, file_frame);
    RecordProperty("differing_share", std::to_string(share));
    std::printf("pixels differing: %.4f %%\n", share * 100.0);
    EXPECT_LE(share, kMaxDifferingShare);

    // Leaving the model out must show: the check is not blind.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<std::uint8_t> empty = testsupport::ReadPixelsRGBA(kWidth, kHeight);
    EXPECT_GT(DifferingShare(demo, empty), 0.1);
}

} // namespace
