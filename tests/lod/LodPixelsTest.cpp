// The levels on llvmpipe: each level drawn at the distance where a viewer switches to it
// against the whole tree at that distance, in share of the tree's pixels that differ.
#include "DemoTrees.h"
#include "EglContext.h"
#include "vistral/treekit/Impostor.h"
#include "vistral/treekit/Lod.h"
#include "vistral/treekit/LodDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace vistral;
using capture::CaptureResult;

// Shares of the tree's pixels (compared pixel by pixel, see ComparePictures) that may
// differ from the whole tree.
constexpr double kLevelOneLimit[] = {0.02, 0.02, 0.02, 0.02};
// Level 2 (a fifth of the triangles, thinned leaves) has no bound of its own to meet;
// this one catches leaves or bark out of place.
constexpr double kLevelTwoLimit[] = {0.30, 0.30, 0.30, 0.30};
// The impostor as viewers draw it (its points) at its switch distance, some 60 pixels
// tall. The whole tree itself, drawn 1 % further away, already differs in up to about
// 5 % of its pixels there (printed as "floor"): every pixel shows one leaf or twig, and
// which one changes with any sub-pixel move. The points stay within about 1.5 points of
// that, worst halfway between two views, where some of what the eye sees neither view
// saw.
constexpr double kImpostorPixelLimit = 0.065;
// From a baked direction the eye sees what that view saw: the points stay within about
// one point of the floor there.
constexpr double kBakedViewPixelLimit = 0.045;
// At twice that distance (some 30 pixels tall), with points half as dense.
constexpr float kFurther = 2.0f;
constexpr double kFurtherPixelLimit = 0.10;
// The impostor against the whole tree: its box within kBoxSlack pixels, its covered
// pixels within [kCoverMin, kCoverMax] of the tree's (the crossed quads beside the one
// facing the viewer add some), its mean colour within kColourSlack of 255.
constexpr int kBoxSlack = 6;
constexpr double kCoverMin = 0.9;
constexpr double kCoverMax = 1.4;
constexpr double kColourSlack = 6.0;
constexpr float kQuarterTurn = 90.0f;
// The whole tree drawn this much further away, for the pictures' own noise.
constexpr float kFloorDistance = 1.01f;
constexpr std::uint64_t kSeed = 7;
// The yaws the tree is looked at from: every baked view and the halfway ones.
constexpr float kViewStep = 360.0f / treekit::kImpostorViews;

class LodPixels : public testsupport::GlTest {};

// Level k drawn at the distance where a viewer switches to it, from each baked view,
// against the whole tree at that distance.
void CompareLevel(std::size_t level, const double (&limit)[4]) {
    for (std::size_t t = 0; t < lodtest::DemoTrees().size(); ++t) {
        const CaptureResult& tree = lodtest::DemoTrees()[t];
        const auto chain = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed);
        treekit::LodDrawable whole = treekit::UploadLodDrawable(chain[0]);
        treekit::LodDrawable reduced = treekit::UploadLodDrawable(chain.at(level));
        const float d = treekit::LodSwitchDistance(static_cast<int>(level),
                                                   treekit::MeasureBounds(tree).Height());
        double worst = 0.0, worstFloor = 0.0;
        for (int v = 0; v < treekit::kImpostorViews; ++v) {
            const float yaw = v * kViewStep;
            const auto lod0 = lodtest::DrawAt(whole, tree, d, yaw);
            const auto diff =
                lodtest::ComparePictures(lod0, lodtest::DrawAt(reduced, tree, d, yaw));
            const auto floor = lodtest::ComparePictures(
                lod0, lodtest::DrawAt(whole, tree, d * kFloorDistance, yaw));
            std::printf("level %zu tree %zu yaw %5.1f: %4zu of %5zu pixels differ (%.2f %%; "
                        "floor %.2f %%)\n",
                        level, t, yaw, diff.Differing, diff.TreePixels, 100.0 * diff.Share(),
                        100.0 * floor.Share());
            worst = std::max(worst, diff.Share());
            worstFloor = std::max(worstFloor, floor.Share());
            EXPECT_GT(diff.TreePixels, 1000u);
            EXPECT_LE(diff.Share(), limit[t]) << "tree " << t << " yaw " << yaw;
        }
        std::printf("level %zu tree %zu: worst %.2f %% (limit %.0f %%, floor %.2f %%)\n", level, t,
                    100.0 * worst, 100.0 * limit[t], 100.0 * worstFloor);
        treekit::ReleaseLodDrawable(whole);
        treekit::ReleaseLodDrawable(reduced);
    }
}

TEST_F(LodPixels, LevelOneAtItsSwitchDistanceLooksLikeTheWholeTree) {
    CompareLevel(1, kLevelOneLimit);
}

TEST_F(LodPixels, LevelTwoAtItsSwitchDistanceLooksLikeTheWholeTree) {
    CompareLevel(2, kLevelTwoLimit);
}

// The two ways the impostor is shown: the crossed quads of the files, and the points
// viewers draw (with a bound per pixel).
struct ImpostorDrawing {
    const char* Name;
    bool Points;
};
constexpr ImpostorDrawing kImpostorDrawings[] = {{"crossed quads", false}, {"points", true}};

// Drawn at its switch distance from each baked view and halfway between two, the
// impostor stands where the tree stands, as large, in its colours, and shows that view
// of the tree rather than the one a quarter turn away.
TEST_F(LodPixels, ImpostorAtItsSwitchDistanceLooksLikeTheWholeTree) {
    for (std::size_t t = 0; t < lodtest::DemoTrees().size(); ++t) {
        const CaptureResult& tree = lodtest::DemoTrees()[t];
        treekit::ImpostorOptions options;
        options.UseCurrentContext = true;
        treekit::Impostor impostor;
        std::string error;
        ASSERT_TRUE(treekit::BakeImpostor(tree, options, impostor, error)) << error;
        treekit::LodDrawable whole = treekit::UploadLodDrawable(tree);
        treekit::LodDrawable quads = treekit::UploadLodDrawable(impostor.Quads, true);
        treekit::ImpostorDrawable points = treekit::UploadImpostorDrawable(impostor);
        ASSERT_NE(points.Points, 0u);
        const float d = treekit::LodSwitchDistance(treekit::kMaxLodLevels - 1,
                                                   treekit::MeasureBounds(tree).Height());
        for (const ImpostorDrawing& drawing : kImpostorDrawings) {
            double worst = 0.0, worstFloor = 0.0, worstBaked = 0.0;
            for (int v = 0; v < 2 * treekit::kImpostorViews; ++v) {
                const float yaw = 0.5f * v * kViewStep;
                const bool baked = v % 2 == 0;
                const auto lod0 = lodtest::DrawAt(whole, tree, d, yaw);
                const auto turned = lodtest::DrawAt(whole, tree, d, yaw + kQuarterTurn);
                const auto further = lodtest::DrawAt(whole, tree, d * kFloorDistance, yaw);
                const auto shown =
                    drawing.Points
                        ? lodtest::DrawAt([&points] { treekit::DrawImpostorDrawable(points); },
                                          tree, d, yaw)
                        : lodtest::DrawAt(quads, tree, d, yaw);
                const auto diff = lodtest::ComparePictures(lod0, shown);
                const auto wrong = lodtest::ComparePictures(turned, shown);
                const auto floor = lodtest::ComparePictures(lod0, further);
                const auto a = lodtest::Summarise(lod0), b = lodtest::Summarise(shown);
                std::printf("%s tree %zu yaw %5.1f: %4zu of %4zu pixels differ (%.1f %%; %.1f %% "
                            "from the tree a quarter turn away; floor %.1f %%), coverage %zu / "
                            "%zu\n",
                            drawing.Name, t, yaw, diff.Differing, diff.TreePixels,
                            100.0 * diff.Share(), 100.0 * wrong.Share(), 100.0 * floor.Share(),
                            a.Covered, b.Covered);
                worst = std::max(worst, diff.Share());
                if (baked) worstBaked = std::max(worstBaked, diff.Share());
                worstFloor = std::max(worstFloor, floor.Share());
                const std::string where = std::string(drawing.Name) + " tree " + std::to_string(t) +
                                          " yaw " + std::to_string(yaw);
                EXPECT_GT(a.Covered, 400u) << where;
                EXPECT_NEAR(b.Left, a.Left, kBoxSlack) << where;
                EXPECT_NEAR(b.Right, a.Right, kBoxSlack) << where;
                EXPECT_NEAR(b.Bottom, a.Bottom, kBoxSlack) << where;
                EXPECT_NEAR(b.Top, a.Top, kBoxSlack) << where;
                const double cover = static_cast<double>(b.Covered) / a.Covered;
                EXPECT_GE(cover, kCoverMin) << where;
                EXPECT_LE(cover, kCoverMax) << where;
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(b.MeanColour[c], a.MeanColour[c], kColourSlack) << where;
                EXPECT_LT(diff.Share(), wrong.Share()) << where;
                if (drawing.Points) {
                    EXPECT_LE(diff.Share(), kImpostorPixelLimit) << where;
                    if (baked) {
                        EXPECT_LE(diff.Share(), kBakedViewPixelLimit) << where;
                    }
                }
            }
            std::printf("%s tree %zu: worst %.2f %%, from the baked views %.2f %% (floor %.2f "
                        "%%)\n",
                        drawing.Name, t, 100.0 * worst, 100.0 * worstBaked, 100.0 * worstFloor);
        }
        // Further away the points thin out with the tree's size on screen.
        double worst = 0.0, worstFloor = 0.0;
        for (int v = 0; v < 2 * treekit::kImpostorViews; ++v) {
            const float yaw = 0.5f * v * kViewStep, far = d * kFurther;
            const auto lod0 = lodtest::DrawAt(whole, tree, far, yaw);
            const auto diff = lodtest::ComparePictures(
                lod0, lodtest::DrawAt([&points] { treekit::DrawImpostorDrawable(points); }, tree,
                                      far, yaw));
            const auto floor = lodtest::ComparePictures(
                lod0, lodtest::DrawAt(whole, tree, far * kFloorDistance, yaw));
            worst = std::max(worst, diff.Share());
            worstFloor = std::max(worstFloor, floor.Share());
            EXPECT_LE(diff.Share(), kFurtherPixelLimit) << "tree " << t << " yaw " << yaw;
        }
        std::printf("points tree %zu at %.0f times the distance: worst %.2f %% (floor %.2f %%)\n",
                    t, kFurther, 100.0 * worst, 100.0 * worstFloor);
        treekit::ReleaseLodDrawable(whole);
        treekit::ReleaseLodDrawable(quads);
        treekit::ReleaseImpostorDrawable(points);
    }
}

} // namespace

namespace {

// The exporter's way: an own surfaceless context per bake. The same tree bakes to the same
// bytes, and every view's cell holds the tree with a transparent border.
TEST(ImpostorBake, OwnContextSameBytesEveryViewDrawn) {
    const CaptureResult& tree = lodtest::DemoTrees()[2];
    treekit::Impostor a, b;
    std::string error;
    ASSERT_TRUE(treekit::BakeImpostor(tree, {}, a, error)) << error;
    ASSERT_TRUE(treekit::BakeImpostor(tree, {}, b, error)) << error;
    EXPECT_EQ(a.Atlas.Rgba, b.Atlas.Rgba);
    EXPECT_EQ(a.Offsets, b.Offsets);
    ASSERT_EQ(a.Offsets.size() * 4, a.Atlas.Rgba.size());
    EXPECT_EQ(a.Quads.Meshes.at(0).Positions, b.Quads.Meshes.at(0).Positions);
    const int cell = treekit::ImpostorOptions{}.CellSize;
    ASSERT_EQ(a.Atlas.Width, cell * treekit::kImpostorColumns);
    ASSERT_EQ(a.Atlas.Height, cell * treekit::kImpostorViews / treekit::kImpostorColumns);
    EXPECT_EQ(a.Quads.Triangles, 2u * treekit::kImpostorViews);
    for (int v = 0; v < treekit::kImpostorViews; ++v) {
        const int x0 = (v % treekit::kImpostorColumns) * cell;
        const int y0 = (v / treekit::kImpostorColumns) * cell;
        std::size_t drawn = 0, border = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const std::uint8_t alpha =
                    a.Atlas.Rgba[((static_cast<std::size_t>(y0 + y) * a.Atlas.Width) + x0 + x) * 4 +
                                 3];
                drawn += alpha != 0;
                // The depth of what is drawn lies within the tree's reach of its axis.
                const float offset =
                    a.Offsets[(static_cast<std::size_t>(y0 + y) * a.Atlas.Width) + x0 + x];
                if (alpha == 0) {
                    EXPECT_EQ(offset, 0.0f);
                } else {
                    EXPECT_LE(std::fabs(offset), a.Size);
                }
                if (x == 0 || y == cell - 1 || x == cell - 1) border += alpha != 0;
            }
        }
        EXPECT_GT(drawn, static_cast<std::size_t>(cell) * cell / 20) << "view " << v;
        EXPECT_EQ(border, 0u) << "view " << v << " is cut at its cell's edge";
    }
}

} // namespace
