// The impostor: the tree drawn offscreen with real GL from kImpostorViews directions
// around it into one RGBA atlas, shown on crossed, alpha-tested quads.
//
// View i looks at the tree from the yaw i * 360 / kImpostorViews degrees (0 looks from
// +z towards -z, turning towards +x), with an orthographic camera and the demo's light
// at the eye. Quad i stands in the plane through the tree's vertical axis facing that
// view and shows its cell; culling leaves the quads that face the viewer.
#pragma once

#include "vistral/Capture.h"

#include <string>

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
};

// Bakes `tree`. On failure (no usable GL) returns false with the reason in `error`.
bool BakeImpostor(const capture::CaptureResult& tree, const ImpostorOptions& options, Impostor& out,
                  std::string& error);

} // namespace vistral::treekit
