// Default 3D GL state with its perspective projection, and the 2D overlay mode.
#include "vistral/GLSetup.h"

#include "vistral/RangeCheck.h"
#include "vistral/WindowState.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

float OffX = 0.0f;
float OffY = 0.0f;

namespace {

// Vertical field of view of the 3D projection, in degrees.
constexpr double kFieldOfView = 45.0;
// Near plane distance of the 3D projection.
constexpr double kNearPlane = 0.1;
// Half the overlay's horizontal extent: x runs from -2 to +2.
constexpr double kOverlayHalfWidth = 2.0;
// Overlay depth range, near and far.
constexpr double kOverlayNear = -2.0;
constexpr double kOverlayFar = 2.0;

// The current colour every OpenGL_Init leaves: white at half alpha.
constexpr GLfloat kDefaultColourR = 1.0f;
constexpr GLfloat kDefaultColourG = 1.0f;
constexpr GLfloat kDefaultColourB = 1.0f;
constexpr GLfloat kDefaultColourA = 0.5f;
// The overlay reference offsets subtracted from q = Height div Width.
constexpr long double kOverlayOffsetX = 2.05L;
constexpr long double kOverlayOffsetY = 1.45L;
// Integer factor of the overlay's vertical extent (2 * Height, then / Width).
constexpr std::int32_t kOverlayExtentFactor = 2;

// A client of zero width or height (a minimised window) has no aspect ratio: its
// projections act as for a square one. Negative sizes keep the ordinary arithmetic.
bool HasNoExtent() {
    return Width == 0 || Height == 0;
}

// Sets the clear colour and a viewport over the whole client as recorded.
void ClearColourAndViewport(double A, double R, double G, double B) {
    glClearColor(static_cast<GLfloat>(R), static_cast<GLfloat>(G), static_cast<GLfloat>(B),
                 static_cast<GLfloat>(A));
    glViewport(0, 0, Width, Height);
}

// Makes the projection matrix current and resets it.
void ResetProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

// Makes the modelview matrix current and resets it.
void ResetModelview() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

// The engine's default 3D state for the current client size.
void OpenGL_Init(double Depth, double A, double R, double G, double B) {
    ClearColourAndViewport(A, R, G, B);
    ResetProjection();
    const double aspect =
        HasNoExtent() ? 1.0 : static_cast<double>(Width) / static_cast<double>(Height);
    gluPerspective(kFieldOfView, aspect, kNearPlane, Depth);
    ResetModelview();
    glClearDepth(Depth);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glColor4f(kDefaultColourR, kDefaultColourG, kDefaultColourB, kDefaultColourA);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
}

// The 2D overlay mode: x from -2 to +2, square pixels, identity modelview.
void OpenGL_I2D(double A, double R, double G, double B) {
    const bool square = HasNoExtent();
    // q is the truncated integer quotient, not the ratio. It is formed in 64 bits: the one
    // 32-bit quotient that does not fit, INT_MIN div -1, is then 2^31 instead of a fault.
    const std::int64_t q =
        square ? 1 : static_cast<std::int64_t>(Height) / static_cast<std::int64_t>(Width);
    OffX = static_cast<float>(static_cast<long double>(q) - kOverlayOffsetX);
    OffY = static_cast<float>(static_cast<long double>(q) - kOverlayOffsetY);
    ClearColourAndViewport(A, R, G, B);
    ResetProjection();
    double bottom = -kOverlayHalfWidth;
    double top = kOverlayHalfWidth;
    if (!square) {
        const std::int32_t lowExtent =
            vistral::CheckedMul(-kOverlayExtentFactor, Height, "overlay extent -2 * Height");
        const std::int32_t highExtent =
            vistral::CheckedMul(kOverlayExtentFactor, Height, "overlay extent 2 * Height");
        bottom = static_cast<double>(lowExtent) / static_cast<double>(Width);
        top = static_cast<double>(highExtent) / static_cast<double>(Width);
    }
    glOrtho(-kOverlayHalfWidth, kOverlayHalfWidth, bottom, top, kOverlayNear, kOverlayFar);
    ResetModelview();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);
}
