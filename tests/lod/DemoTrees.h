// The demo's four trees through the capture (with their textures), built once per test
// program, and the pixel helpers the level tests share.
#pragma once

#include "vistral/Capture.h"
#include "vistral/treekit/LodDrawing.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lodtest {

// The demo's trees as captured, in the scene's order.
const std::vector<vistral::capture::CaptureResult>& DemoTrees();

// The tree drawn in the current 800 x 600 context with the engine's perspective, the
// camera `distance` from its vertical axis at half its height, looking at it from `yawDegrees`
// (0 from +z); RGBA rows, bottom first, on a transparent black background.
std::vector<std::uint8_t> DrawAt(const vistral::treekit::LodDrawable& drawable,
                                 const vistral::capture::CaptureResult& reference, float distance,
                                 float yawDegrees);
// The same with any drawing of the tree at the current modelview (an impostor).
std::vector<std::uint8_t> DrawAt(const std::function<void()>& draw,
                                 const vistral::capture::CaptureResult& reference, float distance,
                                 float yawDegrees);

// The pixel-by-pixel difference of two pictures of a tree. The tree's pixels are those
// covered (alpha not 0) in either picture. A tree pixel differs when, in either
// direction, the other picture has no pixel within one pixel of it (its 3 x 3
// neighbourhood) that matches it: both background, or both covered with each colour
// channel within `tolerance` (of 255). The neighbourhood forgives an edge, a leaf or a
// twig moved by less than a pixel, which rasterising a reduced or baked tree cannot
// avoid.
//
// The tolerance is set by what the whole tree does against itself: drawn 1 % further
// away (a change no viewer sees) its pixels pick other leaves and twigs, whose shades
// differ by more than 32 in up to 9 % of its pixels at the impostor's 60 pixels, by more
// than 48 in at most 5 % (at most 3.5 % at level 1's 200 pixels). At 48 (a fifth of the
// range) a resampled tree such as the impostor is measured rather than which leaf each
// pixel happens to show; the level tests print that floor beside each figure.
struct PixelDifference {
    std::size_t TreePixels = 0; // covered in either picture
    std::size_t Differing = 0;  // with no match near them in the other picture
    double Share() const { return TreePixels ? static_cast<double>(Differing) / TreePixels : 0.0; }
};
// The tolerance the level tests use.
constexpr int kColourTolerance = 48;
PixelDifference ComparePictures(const std::vector<std::uint8_t>& a,
                                const std::vector<std::uint8_t>& b,
                                int tolerance = kColourTolerance);

// What a picture of a tree shows as a whole: where it is, how much of the screen it
// covers and its mean colour.
struct PictureSummary {
    int Left = 0, Right = -1, Bottom = 0, Top = -1; // box of the drawn pixels
    std::size_t Covered = 0;
    double MeanColour[3] = {0.0, 0.0, 0.0};
};
PictureSummary Summarise(const std::vector<std::uint8_t>& picture);

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

} // namespace lodtest
