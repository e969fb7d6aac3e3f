// The demo's four trees through the capture (with their textures), built once per test
// program, and the pixel helpers the level tests share.
#pragma once

#include "vistral/Capture.h"
#include "vistral/treekit/LodDrawing.h"

#include <cstdint>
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

struct PixelDifference {
    std::size_t TreePixels = 0; // drawn in either picture
    std::size_t Differing = 0;  // in blocks whose coverage or mean colour differs
    double Share() const { return TreePixels ? static_cast<double>(Differing) / TreePixels : 0.0; }
};
PixelDifference ComparePictures(const std::vector<std::uint8_t>& a,
                                const std::vector<std::uint8_t>& b);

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
