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
// A pixel may match one this far (in x and y) from it in the other picture.
constexpr int kNearPixels = 1;

// Whether pixel `i` (at x, y) of `from` has a match in `in` within kNearPixels of it:
// both background, or both covered with every channel within `tolerance`.
bool FoundNear(const std::vector<std::uint8_t>& from, std::size_t i,
               const std::vector<std::uint8_t>& in, int x, int y, int tolerance) {
    // The 3 x 3 window is clipped at the picture's edges. The first neighbour with the same
    // coverage that matches ends the search: two background pixels match at once, while two
    // covered pixels must agree in all three channels. With tolerance 48, (100, 50, 30) against
    // (140, 95, 30) differs by 40, 45 and 0 and matches, but against (150, 50, 30) the red channel
    // differs by 50 and does not.
    const bool covered = from[i + 3] != 0;
    for (int dy = -kNearPixels; dy <= kNearPixels; ++dy) {
        for (int dx = -kNearPixels; dx <= kNearPixels; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kViewWidth || ny >= kViewHeight) continue;
            // Pixels are stored row-major with 4 bytes each, so x = 2, y = 1 starts at (800 + 2) *
            // 4 = 3208.
            const std::size_t j = (static_cast<std::size_t>(ny) * kViewWidth + nx) * 4;
            if ((in[j + 3] != 0) != covered) continue;
            if (!covered) return true;
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(from[i + c] - in[j + c]) <= tolerance;
            if (close) return true;
        }
    }
    return false;
}

// The scene's images and state are reset before recording. OpenGL_CreateList is recorded once and
// its capture discarded, because it must build the Tree display lists before they can be replayed.
// Each list is then replayed in its own record pass, so every result holds exactly one tree.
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
    // A function-local static is built on the first call only, with initialisation that C++ makes
    // thread-safe; every later test shares the same captures through the const reference.
    static const std::vector<capture::CaptureResult> trees = Build();
    return trees;
}

std::vector<std::uint8_t> DrawAt(const treekit::LodDrawable& drawable,
                                 const capture::CaptureResult& reference, float distance,
                                 float yawDegrees) {
    // The lambda holds the drawable by reference, which is valid only because the other overload
    // calls it before returning.
    return DrawAt([&drawable] { treekit::DrawLodDrawable(drawable); }, reference, distance,
                  yawDegrees);
}

std::vector<std::uint8_t> DrawAt(const std::function<void()>& draw,
                                 const capture::CaptureResult& reference, float distance,
                                 float yawDegrees) {
    // The centre comes from the reference tree, not from what is drawn, so a reduced level or an
    // impostor sits at exactly the spot the full tree would occupy, and their pictures line up
    // pixel for pixel.
    const treekit::LodBounds b = treekit::MeasureBounds(reference);
    glViewport(0, 0, kViewWidth, kViewHeight);
    // The background is cleared to alpha 0, which is how FoundNear, ComparePictures and Summarise
    // tell background from tree.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(kViewWidth) / kViewHeight, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    treekit::SetUpDemoLighting();
    // Vertices take these transforms in reverse order: the tree's centre moves to the origin, the
    // tree turns by minus the yaw about y, and then it moves distance units down -z in front of
    // the eye. A yaw of 90 therefore shows the tree's +x side to the camera.
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(-yawDegrees, 0.0f, 1.0f, 0.0f);
    glTranslatef(-0.5f * (b.Min[0] + b.Max[0]), -0.5f * (b.Min[1] + b.Max[1]),
                 -0.5f * (b.Min[2] + b.Max[2]));
    draw();
    glFinish();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kViewWidth) * kViewHeight * 4);
    // With an alignment of 1, rows are read without padding, matching the buffer of 800 * 600 * 4
    // = 1,920,000 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels fills the buffer from the bottom row up, so y = 0 is the bottom of the view.
    glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

PixelDifference ComparePictures(const std::vector<std::uint8_t>& a,
                                const std::vector<std::uint8_t>& b, int tolerance) {
    PixelDifference d;
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kViewWidth + x) * 4;
            // A pixel that is background in both pictures is left out entirely, so TreePixels
            // counts only pixels that are covered in at least one picture.
            if (a[i + 3] == 0 && b[i + 3] == 0) continue;
            ++d.TreePixels;
            // The search runs both ways at the same position, so a pixel counts as differing if
            // either picture has something the other cannot match nearby.
            if (!FoundNear(a, i, b, x, y, tolerance) || !FoundNear(b, i, a, x, y, tolerance))
                ++d.Differing;
        }
    }
    return d;
}

PictureSummary Summarise(const std::vector<std::uint8_t>& picture) {
    PictureSummary s;
    // Left and Bottom start past the view, while Right and Top start at -1, so the first covered
    // pixel sets all four; a picture with nothing drawn keeps Left greater than Right.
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
    // The sums are divided by at least 1, so an empty picture reports a mean colour of 0 instead
    // of dividing by zero.
    for (double& c : s.MeanColour)
        c /= static_cast<double>(std::max<std::size_t>(s.Covered, 1));
    return s;
}

} // namespace lodtest
