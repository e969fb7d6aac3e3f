// The impostor drawn as a viewer draws it: the baked points of the views around the eye,
// at their depth, in their baked colours.
#include "vistral/treekit/Impostor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistral::treekit {
namespace {

// About this many points across a view's cell: at the switch distance (the cell some 65
// pixels wide) a point every half pixel, so that a leaf seen from up to some 60 degrees
// off its view's direction (stretched to twice the spacing) still leaves no pixel empty.
constexpr int kPointsAcross = 128;
// Points are drawn at least one pixel and at most this many pixels wide.
constexpr double kMaxPointPixels = 16.0;
// Further away a coarser set is drawn (each twice the spacing of the one before), the
// finest whose points lie at most this far apart on screen: a far tree costs points in
// proportion to its pixels, not to the bake.
constexpr double kMostPointSpacingPixels = 0.85;
// A point stands for the texels around it, in a square reaching this many point spacings
// of its set from it (about three quarters of a pixel wide where the set is drawn). It
// is drawn only where that much of the square is covered: a one-pixel point sampled
// every half pixel would otherwise widen every twig thinner than a pixel, which the whole
// tree leaves out where it misses the pixels' centres. It takes the square's mean colour,
// as a pixel of the whole tree shows one of those texels.
constexpr double kFootprintReach = 0.5;
constexpr double kLeastFootprintCover = 0.8;
// A point's place in a 4 x 4 ordered dither of its set's grid: every fade step spreads
// its points evenly over the view, and any first steps together cover it evenly.
constexpr int kDitherSize = 4;
constexpr int kDither[kDitherSize][kDitherSize] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

double ViewStep() {
    return 2.0 * std::numbers::pi / kImpostorViews;
}

// Column-major modelview entry (row, column).
double At(const GLfloat* m, int row, int column) {
    return static_cast<double>(m[column * 4 + row]);
}

// The eye in the frame of the modelview `m` (an affine map): its linear part solved for
// minus its translation, by Cramer's rule.
bool EyeInModelFrame(const GLfloat* m, double& x, double& z) {
    const auto a = [m](int r, int c) { return At(m, r, c); };
    const auto det3 = [](double a00, double a01, double a02, double a10, double a11, double a12,
                         double a20, double a21, double a22) {
        return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
               a02 * (a10 * a21 - a11 * a20);
    };
    const double det =
        det3(a(0, 0), a(0, 1), a(0, 2), a(1, 0), a(1, 1), a(1, 2), a(2, 0), a(2, 1), a(2, 2));
    if (det == 0.0) return false;
    const double t0 = -a(0, 3), t1 = -a(1, 3), t2 = -a(2, 3);
    x = det3(t0, a(0, 1), a(0, 2), t1, a(1, 1), a(1, 2), t2, a(2, 1), a(2, 2)) / det;
    z = det3(a(0, 0), a(0, 1), t0, a(1, 0), a(1, 1), t1, a(2, 0), a(2, 1), t2) / det;
    return true;
}

// How many pixels one world unit of the tree's frame covers at the tree's middle (through
// the modelview's scale and the projection); 0 when the tree is behind the eye.
double PixelsPerUnit(const ImpostorDrawable& d, const GLfloat* modelview) {
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto m = [modelview](int r, int c) { return At(modelview, r, c); };
    const double scale = std::cbrt(std::fabs(m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                                             m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                                             m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0))));
    // The eye-space depth of the tree's middle.
    const double y = d.Foot + 0.5 * d.Size;
    const double depth = -(m(2, 0) * d.AxisX + m(2, 1) * y + m(2, 2) * d.AxisZ + m(2, 3));
    const bool perspective = projection[11] != 0.0f;
    if (perspective && depth <= 0.0) return 0.0;
    return scale * projection[5] * 0.5 * viewport[3] / (perspective ? depth : 1.0);
}

// The display list of a set's view's fade step.
GLuint ListIndex(int set, int view, int step) {
    return static_cast<GLuint>((set * kImpostorViews + view) * kImpostorFadeSteps + step);
}

int FadeStep(int column, int row) {
    return kDither[row % kDitherSize][column % kDitherSize] * kImpostorFadeSteps /
           (kDitherSize * kDitherSize);
}

// Whether the texel at (x, y) of the cell at (x0, y0) shows enough of the tree around it to
// be drawn as a point, and with what colour (the mean of the covered texels around it).
bool Footprint(const capture::CaptureImage& atlas, int x0, int y0, int cell, int x, int y,
               int reach, GLubyte colour[3]) {
    int sum[3] = {0, 0, 0}, covered = 0, count = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            ++count;
            if (x + dx < 0 || y + dy < 0 || x + dx >= cell || y + dy >= cell) continue;
            const std::size_t j =
                (static_cast<std::size_t>(y0 + y + dy) * atlas.Width + x0 + x + dx) * 4;
            if (atlas.Rgba[j + 3] == 0) continue;
            for (int c = 0; c < 3; ++c)
                sum[c] += atlas.Rgba[j + c];
            ++covered;
        }
    }
    if (covered == 0 || covered < kLeastFootprintCover * count) return false;
    for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<GLubyte>(sum[c] / covered);
    return true;
}

} // namespace

ImpostorDrawable UploadImpostorDrawable(const Impostor& impostor) {
    ImpostorDrawable d;
    d.Size = impostor.Size;
    d.AxisX = impostor.AxisX;
    d.AxisZ = impostor.AxisZ;
    d.Foot = impostor.Foot;
    const capture::CaptureImage& atlas = impostor.Atlas;
    const int cell = atlas.Width / kImpostorColumns;
    if (cell <= 0 || atlas.Height != cell * (kImpostorViews / kImpostorColumns) ||
        impostor.Offsets.size() * 4 != atlas.Rgba.size())
        return d;
    const int finest = std::max(1, cell / kPointsAcross);
    const float texel = impostor.Size / static_cast<float>(cell), half = 0.5f * impostor.Size;
    d.Spacing = texel * static_cast<float>(finest);
    d.Points = glGenLists(kImpostorListCount);
    for (int set = 0; set < kImpostorPointSets; ++set) {
        const int stride = finest << set;
        const int reach = std::max(1, static_cast<int>(std::lround(kFootprintReach * stride)));
        for (int view = 0; view < kImpostorViews; ++view) {
            // The view's right and towards-the-view directions in the tree's frame.
            const double yaw = ViewStep() * view;
            const float c = static_cast<float>(std::cos(yaw));
            const float s = static_cast<float>(std::sin(yaw));
            const int x0 = (view % kImpostorColumns) * cell, y0 = (view / kImpostorColumns) * cell;
            for (int step = 0; step < kImpostorFadeSteps; ++step) {
                std::uint64_t& count = d.PointCount[set][view][step];
                glNewList(d.Points + ListIndex(set, view, step), GL_COMPILE);
                glBegin(GL_POINTS);
                for (int y = stride / 2, row = 0; y < cell; y += stride, ++row) {
                    for (int x = stride / 2, column = 0; x < cell; x += stride, ++column) {
                        if (FadeStep(column, row) != step) continue;
                        const std::size_t i =
                            static_cast<std::size_t>(y0 + y) * atlas.Width + x0 + x;
                        GLubyte colour[3];
                        if (atlas.Rgba[i * 4 + 3] == 0 ||
                            !Footprint(atlas, x0, y0, cell, x, y, reach, colour))
                            continue;
                        const float across = -half + (static_cast<float>(x) + 0.5f) * texel;
                        const float up = (static_cast<float>(y) + 0.5f) * texel;
                        const float front = impostor.Offsets[i];
                        glColor3ubv(colour);
                        glVertex3f(impostor.AxisX + across * c + front * s, impostor.Foot + up,
                                   impostor.AxisZ - across * s + front * c);
                        ++count;
                    }
                }
                glEnd();
                glEndList();
            }
        }
    }
    return d;
}

void ReleaseImpostorDrawable(ImpostorDrawable& drawable) {
    if (drawable.Points != 0) glDeleteLists(drawable.Points, kImpostorListCount);
    drawable = {};
}

std::array<int, 2> ImpostorViewsAround(const ImpostorDrawable& drawable, double eyeX, double eyeZ) {
    const double yaw = std::atan2(eyeX - drawable.AxisX, eyeZ - drawable.AxisZ);
    const int below = static_cast<int>(std::floor(yaw / ViewStep()));
    const auto wrap = [](int v) {
        return ((v % kImpostorViews) + kImpostorViews) % kImpostorViews;
    };
    return {wrap(below), wrap(below + 1)};
}

std::uint64_t DrawImpostorDrawable(const ImpostorDrawable& drawable, const GLfloat* standing) {
    if (drawable.Points == 0) return 0;
    GLfloat current[16];
    if (!standing) glGetFloatv(GL_MODELVIEW_MATRIX, current);
    const GLfloat* modelview = standing ? standing : current;
    double eyeX = 0.0, eyeZ = 0.0;
    if (!EyeInModelFrame(modelview, eyeX, eyeZ)) return 0;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POINT_SMOOTH);
    // The coarsest set whose points still lie close enough on screen, and points wide
    // enough to meet.
    const double perUnit = PixelsPerUnit(drawable, modelview);
    int set = 0;
    while (set + 1 < kImpostorPointSets &&
           drawable.Spacing * (2 << set) * perUnit <= kMostPointSpacingPixels)
        ++set;
    const double gap = perUnit > 0.0 ? drawable.Spacing * (1 << set) * perUnit : kMaxPointPixels;
    glPointSize(static_cast<GLfloat>(std::clamp(std::ceil(gap), 1.0, kMaxPointPixels)));
    // The view nearer the eye's direction is drawn whole; the other view fills in what the
    // nearer one cannot see, with a share of its points (dithered over its grid) growing
    // from none at the nearer view's own direction to all of them halfway between. Drawn
    // whole at a baked direction, the other view's points of twigs and leaf edges seen
    // from 45 degrees off stand beside those of the nearer view and widen the tree.
    const double yaw = std::atan2(eyeX - drawable.AxisX, eyeZ - drawable.AxisZ) / ViewStep();
    const double turned = yaw - std::floor(yaw);
    const std::array<int, 2> views = ImpostorViewsAround(drawable, eyeX, eyeZ);
    const bool lower = turned < 0.5;
    const int share = std::clamp(
        static_cast<int>(std::lround(2.0 * (lower ? turned : 1.0 - turned) * kImpostorFadeSteps)),
        0, kImpostorFadeSteps);
    std::uint64_t drawn = 0;
    const auto draw = [&](int view, int steps) {
        for (int step = 0; step < steps; ++step) {
            glCallList(drawable.Points + ListIndex(set, view, step));
            drawn += drawable.PointCount[set][view][step];
        }
    };
    draw(views[lower ? 0 : 1], kImpostorFadeSteps);
    draw(views[lower ? 1 : 0], share);
    glPopAttrib();
    return drawn;
}

} // namespace vistral::treekit
