// The demo's trees for the level tests, and drawing them as the studio does.
#include "CaptureTesting.h"
#include "DemoTrees.h"

#include "../app/SceneFolder.h"
#include "Scene.h"
#include "vistral/treekit/Lod.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lodtest {
namespace {

using namespace vistral;

// The engine's perspective.
constexpr double kFieldOfView = 45.0;
constexpr double kNear = 0.1;
constexpr double kFar = 1000.0;
// Colours further apart than this in any channel count as different.
// Pictures are compared in blocks of kBlock x kBlock pixels, about what a viewer tells
// apart on a tree at a distance: a block differs when its coverage or mean colour
// differs by more than kBlockTolerance (of 255). Every drawn pixel of a differing block
// counts as differing.
constexpr int kBlock = 4;
constexpr double kBlockTolerance = 32.0;

std::vector<capture::CaptureResult> Build() {
    scenetest::SceneFolder folder(scenetest::ALL_IMAGES);
    scenetest::ResetSceneState();
    capture::CaptureReset();
    capture::CaptureBegin(capture::CaptureMode::Record);
    OpenGL_CreateList();
    capture::CaptureEnd();
    std::vector<capture::CaptureResult> trees;
    for (int i = 0; i < kTreeCount; ++i) {
        capture::CaptureBegin(capture::CaptureMode::Record);
        capture::CaptureReplayList(Tree[i]);
        trees.push_back(capture::CaptureEnd());
    }
    return trees;
}

} // namespace

const std::vector<capture::CaptureResult>& DemoTrees() {
    static const std::vector<capture::CaptureResult> trees = Build();
    return trees;
}

std::vector<std::uint8_t> DrawAt(const treekit::LodDrawable& drawable,
                                 const capture::CaptureResult& reference, float distance,
                                 float yawDegrees) {
    const treekit::LodBounds b = treekit::MeasureBounds(reference);
    glViewport(0, 0, kViewWidth, kViewHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(kViewWidth) / kViewHeight, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    treekit::SetUpDemoLighting();
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(-yawDegrees, 0.0f, 1.0f, 0.0f);
    glTranslatef(-0.5f * (b.Min[0] + b.Max[0]), -0.5f * (b.Min[1] + b.Max[1]),
                 -0.5f * (b.Min[2] + b.Max[2]));
    treekit::DrawLodDrawable(drawable);
    glFinish();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kViewWidth) * kViewHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

PixelDifference ComparePictures(const std::vector<std::uint8_t>& a,
                                const std::vector<std::uint8_t>& b) {
    constexpr int block = kBlock;
    constexpr double tol = kBlockTolerance;
    PixelDifference d;
    for (int by = 0; by < kViewHeight; by += block) {
        for (int bx = 0; bx < kViewWidth; bx += block) {
            double sum[2][4] = {};
            std::size_t tree = 0;
            for (int y = by; y < std::min(by + block, kViewHeight); ++y) {
                for (int x = bx; x < std::min(bx + block, kViewWidth); ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * kViewWidth + x) * 4;
                    const bool inA = a[i + 3] != 0, inB = b[i + 3] != 0;
                    if (inA || inB) ++tree;
                    for (int c = 0; c < 3; ++c) {
                        sum[0][c] += a[i + c];
                        sum[1][c] += b[i + c];
                    }
                    sum[0][3] += inA ? 255.0 : 0.0;
                    sum[1][3] += inB ? 255.0 : 0.0;
                }
            }
            if (tree == 0) continue;
            d.TreePixels += tree;
            const double n = static_cast<double>(block) * block;
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs = differs || std::fabs(sum[0][c] - sum[1][c]) / n > tol;
            if (differs) d.Differing += tree;
        }
    }
    return d;
}

PictureSummary Summarise(const std::vector<std::uint8_t>& picture) {
    PictureSummary s;
    s.Left = kViewWidth;
    s.Bottom = kViewHeight;
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kViewWidth + x) * 4;
            if (picture[i + 3] == 0) continue;
            ++s.Covered;
            s.Left = std::min(s.Left, x);
            s.Right = std::max(s.Right, x);
            s.Bottom = std::min(s.Bottom, y);
            s.Top = std::max(s.Top, y);
            for (int c = 0; c < 3; ++c)
                s.MeanColour[c] += picture[i + c];
        }
    }
    for (double& c : s.MeanColour)
        c /= static_cast<double>(std::max<std::size_t>(s.Covered, 1));
    return s;
}

} // namespace lodtest
