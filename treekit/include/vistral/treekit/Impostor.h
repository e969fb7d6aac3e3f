// The impostor: the tree drawn offscreen with real GL from kImpostorViews directions
// around it into one RGBA atlas, shown on crossed, alpha-tested quads (for files, which
// carry no drawing code) or, by viewers, as the views' texels standing at their baked
// depth (ImpostorDrawable).
//
// View i looks at the tree from the yaw i * 360 / kImpostorViews degrees (0 looks from
// +z towards -z, turning towards +x), with an orthographic camera and the demo's light
// at the eye. Quad i stands in the plane through the tree's vertical axis facing that
// view and shows its cell; culling leaves the quads that face the viewer.
#pragma once

#include "vistral/Capture.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vistral::treekit {

constexpr int kImpostorViews = 8;
// The atlas holds the views in this many columns (and kImpostorViews / columns rows).
constexpr int kImpostorColumns = 4;
// The captured name the quads use for the atlas in Quads.Textures.
constexpr GLuint kImpostorTexture = 1;

struct ImpostorOptions {
    int CellSize = 256; // pixels per view, square
    // Bake in the current context (its drawable at least CellSize square, its state saved
    // and restored) instead of an own EGL surfaceless context. With an own context, the
    // caller's context is no longer current afterwards.
    bool UseCurrentContext = false;
};

struct Impostor {
    capture::CaptureImage Atlas;  // row 0 is the bottom row (t = 0)
    capture::CaptureResult Quads; // one mesh textured with the atlas (kImpostorTexture)
    float Size = 0.0f;            // world width and height of each quad
    // Where every view is centred: the tree's vertical axis and its foot (the bottom edge
    // of every cell, the middle of its width on the axis).
    float AxisX = 0.0f;
    float AxisZ = 0.0f;
    float Foot = 0.0f;
    // Per atlas texel, how far the point it shows lies in front of the plane through the
    // axis facing its view (0 where nothing is drawn): the views' depth, for drawing.
    std::vector<float> Offsets;
};

// Bakes `tree`. On failure (no usable GL) returns false with the reason in `error`.
bool BakeImpostor(const capture::CaptureResult& tree, const ImpostorOptions& options, Impostor& out,
                  std::string& error);

// The impostor as a real-time viewer draws it: every view's drawn texels, sampled about
// half a pixel apart at the switch distance, stand as points at their baked depth in the
// colours of the texels around them, and the views around the eye's direction are drawn:
// the nearer one whole, the other fading in towards halfway between them. A quad facing
// the viewer would show one view flat, a tree turned up to half a step (22.5 degrees)
// from the one seen; the points keep the crown's depth, so its leaves move across the
// screen as the viewer walks round it, and each view fills what the other hides.
// Sets of points per view, each with twice the spacing of the one before (for trees
// further away than the switch distance).
constexpr int kImpostorPointSets = 4;
// Each set's points of a view split into this many even shares, for fading between views.
constexpr int kImpostorFadeSteps = 16;
constexpr int kImpostorListCount = kImpostorPointSets * kImpostorViews * kImpostorFadeSteps;

struct ImpostorDrawable {
    GLuint Points = 0; // first of kImpostorListCount display lists (set, view, fade step)
    std::array<std::array<std::array<std::uint64_t, kImpostorFadeSteps>, kImpostorViews>,
               kImpostorPointSets>
        PointCount{};
    float Spacing = 0.0f; // between neighbouring points of the finest set, world units
    float Size = 0.0f;
    float AxisX = 0.0f;
    float AxisZ = 0.0f;
    float Foot = 0.0f;
};

// Builds the points' display lists in the current context (empty when the impostor has
// no depth, e.g. one read back from a file).
ImpostorDrawable UploadImpostorDrawable(const Impostor& impostor);
// Frees them (the context must still be current).
void ReleaseImpostorDrawable(ImpostorDrawable& drawable);
// The two baked views whose directions bracket an eye at (x, z) in the tree's frame.
std::array<int, 2> ImpostorViewsAround(const ImpostorDrawable& drawable, double eyeX, double eyeZ);
// Draws it at the current modelview (the tree's frame, any yaw, translation or uniform
// scale) for the eye there, the points wide enough to meet at the tree's distance.
// Lighting is off: the colours are baked. Returns the points drawn. `standing`, when
// given, is the modelview of the tree standing upright, from which the views and the
// points' size are chosen while the current one leans it (the wind): a lean then moves
// the points without changing which of them are drawn.
std::uint64_t DrawImpostorDrawable(const ImpostorDrawable& drawable,
                                   const GLfloat* standing = nullptr);

} // namespace vistral::treekit
