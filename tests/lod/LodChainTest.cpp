// The chain of levels on the demo's trees: triangle counts against the ratios, seeded
// thinning, the canopy's area, spheres and bark, and the choice of level by distance.
#include "DemoTrees.h"
#include "vistral/treekit/Lod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

using namespace vistral;
using capture::CaptureMesh;
using capture::CaptureResult;

// Each level's triangles lie within this share of its ratio.
constexpr double kRatioTolerance = 0.10;
// The sprites' summed area stays within this share of the whole tree's.
constexpr double kCanopyTolerance = 0.10;
// The same seed must reproduce the same levels.
constexpr std::uint64_t kSeed = 7;

// Each set starts with 1.0 for level 0 and has two to four levels; crossed with the four demo
// trees at the instantiation, the sets give 16 test instances.
const std::vector<std::vector<float>> kRatioSets = {
    {1.0f, 0.5f, 0.2f}, {1.0f, 0.7f, 0.35f, 0.15f}, {1.0f, 0.9f}, {1.0f, 0.4f, 0.1f}};

// Summed area of the alpha-tested triangles (leaves and flowers).
double SpriteArea(const CaptureResult& r) {
    // Each triangle's area is half the length of the cross product of two of its edges. For
    // example, the triangle (0,0,0), (1,0,0), (0,1,0) gives the cross product (0,0,1) and an area
    // of 0.5. Index groups that are left incomplete at the end are skipped by the loop bound.
    double area = 0.0;
    for (const CaptureMesh& m : r.Meshes) {
        if (!m.Material.AlphaTest) continue;
        for (std::size_t i = 0; i + 2 < m.Indices.size(); i += 3) {
            const float* a = &m.Positions[m.Indices[i] * 3];
            const float* b = &m.Positions[m.Indices[i + 1] * 3];
            const float* c = &m.Positions[m.Indices[i + 2] * 3];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2],
                         z = u[0] * v[1] - u[1] * v[0];
            area += 0.5 * std::sqrt(x * x + y * y + z * z);
        }
    }
    return area;
}

std::uint64_t CountTriangles(const CaptureResult& r) {
    // Adding up the meshes' own counts gives a figure to check against the Triangles field each
    // level stores.
    std::uint64_t n = 0;
    for (const CaptureMesh& m : r.Meshes)
        n += m.TriangleCount();
    return n;
}

class LodChainTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LodChainTest, EachLevelKeepsItsShareOfTrianglesAndTheCanopyArea) {
    // The parameters are the tree's index in DemoTrees and the index of the ratio set.
    const auto [treeIndex, ratioSet] = GetParam();
    const CaptureResult& tree = lodtest::DemoTrees()[treeIndex];
    const std::vector<float>& ratios = kRatioSets[ratioSet];
    const std::vector<CaptureResult> chain = treekit::BuildLodChain(tree, ratios, kSeed);
    ASSERT_EQ(chain.size(), ratios.size());
    EXPECT_EQ(chain[0].Triangles, tree.Triangles);
    const double area0 = SpriteArea(tree);
    for (std::size_t k = 1; k < chain.size(); ++k) {
        // Each share is measured against the whole tree. Ratio 0.5 with 10% tolerance allows 0.45
        // to 0.55, so a 10,000-triangle tree must keep 4,500 to 5,500 triangles.
        const double share = static_cast<double>(chain[k].Triangles) / tree.Triangles;
        EXPECT_NEAR(share, ratios[k], kRatioTolerance * ratios[k])
            << "level " << k << ": " << chain[k].Triangles << " of " << tree.Triangles;
        EXPECT_EQ(chain[k].Triangles, CountTriangles(chain[k]));
        EXPECT_NEAR(SpriteArea(chain[k]), area0, kCanopyTolerance * area0) << "level " << k;
        for (const CaptureMesh& m : chain[k].Meshes) {
            // Each vertex must have three normal floats, two texture floats and one frame index;
            // every index must name a vertex, and every frame must lie within the level's Frames.
            ASSERT_EQ(m.Normals.size(), m.Positions.size());
            ASSERT_EQ(m.TexCoords.size() / 2, m.VertexCount());
            ASSERT_EQ(m.Frames.size(), m.VertexCount());
            for (std::uint32_t v : m.Indices)
                ASSERT_LT(v, m.VertexCount());
            for (std::uint32_t f : m.Frames)
                ASSERT_LT(f, chain[k].Frames.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoTrees, LodChainTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Range(0,
                                                             static_cast<int>(kRatioSets.size()))));

// The same tree and seed give the same bytes; another seed keeps other sprites.
TEST(LodChain, SameSeedSameLevelsOtherSeedOtherSprites) {
    const CaptureResult& tree = lodtest::DemoTrees()[0];
    // Two chains are built with the same seed and one with the next seed.
    const auto a = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed);
    const auto b = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed);
    const auto c = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed + 1);
    for (std::size_t k = 1; k < a.size(); ++k) {
        ASSERT_EQ(a[k].Meshes.size(), b[k].Meshes.size());
        ASSERT_EQ(a[k].Triangles, b[k].Triangles);
        bool otherSeedDiffers = false;
        for (std::size_t m = 0; m < a[k].Meshes.size(); ++m) {
            EXPECT_EQ(a[k].Meshes[m].Positions, b[k].Meshes[m].Positions);
            EXPECT_EQ(a[k].Meshes[m].Indices, b[k].Meshes[m].Indices);
            EXPECT_EQ(a[k].Meshes[m].TexCoords, b[k].Meshes[m].TexCoords);
            // Meshes are compared only up to the other-seed chain's mesh count, so a difference in
            // mesh count between seeds is not checked here.
            if (m < c[k].Meshes.size() && a[k].Meshes[m].Positions != c[k].Meshes[m].Positions)
                otherSeedDiffers = true;
        }
        // Level 1 keeps every sprite where the bark alone can give up half the triangles.
        if (k == 2) {
            // Only level 2 must change with the seed.
            EXPECT_TRUE(otherSeedDiffers) << "level " << k;
        }
    }
}

// Bark keeps captured vertices (texture coordinates and normals with them); materials
// keep their switches and order.
TEST(LodChain, BarkKeepsCapturedVerticesAndMaterials) {
    const CaptureResult& tree = lodtest::DemoTrees()[1];
    const auto chain = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed);
    // Only level 1 is checked.
    for (std::size_t k = 1; k < 2; ++k) {
        std::size_t m0 = 0;
        for (const CaptureMesh& m : chain[k].Meshes) {
            // m0 only moves forward, so each level mesh's material must appear in the tree at or
            // after the previous match. A material that is missing or out of order runs m0 to the
            // end and fails the next assertion.
            while (m0 < tree.Meshes.size() && !(tree.Meshes[m0].Material == m.Material))
                ++m0;
            ASSERT_LT(m0, tree.Meshes.size()) << "a material out of order or new";
            if (m.Material.AlphaTest) continue;
            // A vertex is matched by its position and texture coordinates as five exactly equal
            // floats.
            std::set<std::vector<float>> captured;
            const CaptureMesh& from = tree.Meshes[m0];
            for (std::size_t v = 0; v < from.VertexCount(); ++v)
                captured.insert({from.Positions[v * 3], from.Positions[v * 3 + 1],
                                 from.Positions[v * 3 + 2], from.TexCoords[v * 2],
                                 from.TexCoords[v * 2 + 1]});
            std::size_t kept = 0;
            for (std::size_t v = 0; v < m.VertexCount(); ++v)
                kept += captured.count({m.Positions[v * 3], m.Positions[v * 3 + 1],
                                        m.Positions[v * 3 + 2], m.TexCoords[v * 2],
                                        m.TexCoords[v * 2 + 1]});
            // Only re-drawn spheres bring new vertices; tree 1 has joints but no fruit.
            EXPECT_GT(kept, m.VertexCount() / 2) << "level " << k;
        }
    }
}

// The usable cases start at 1.0, fall strictly, stay positive and have one to four entries. The
// refused cases are empty, have five entries, start below 1, repeat or raise a ratio, or contain
// 0, a negative value, a value above 1 or NaN.
TEST(LodRatios, RefusedWithAReason) {
    const struct {
        std::vector<float> Ratios;
        bool Usable;
    } cases[] = {
        {{1.0f}, true},
        {{1.0f, 0.5f, 0.2f}, true},
        {{1.0f, 0.5f, 0.2f, 0.05f}, true},
        {{}, false},
        {{1.0f, 0.5f, 0.2f, 0.1f, 0.05f}, false},
        {{0.9f, 0.5f}, false},
        {{1.0f, 0.5f, 0.5f}, false},
        {{1.0f, 0.2f, 0.5f}, false},
        {{1.0f, 0.0f}, false},
        {{1.0f, -0.5f}, false},
        {{1.0f, 1.5f}, false},
        {{1.0f, std::nanf("")}, false},
    };
    for (const auto& c : cases) {
        const std::string why = treekit::CheckLodRatios(c.Ratios);
        EXPECT_EQ(why.empty(), c.Usable) << ::testing::PrintToString(c.Ratios) << ": " << why;
        if (!c.Usable) {
            // Every ratio set the check refuses must also make BuildLodChain throw.
            EXPECT_THROW(treekit::BuildLodChain(lodtest::DemoTrees()[3], c.Ratios, kSeed),
                         std::invalid_argument);
        }
    }
}

// The level drawn goes up with distance, one switch per level, at the listed screen sizes.
TEST(LodDistance, LevelsFollowTheTreesScreenHeight) {
    constexpr float kHeight = 10.0f;
    const treekit::LodView view;
    float previous = 0.0f;
    for (int k = 1; k < treekit::kMaxLodLevels; ++k) {
        const float d = treekit::LodSwitchDistance(k, kHeight, view);
        EXPECT_GT(d, previous);
        previous = d;
        // This is the tree's projected height under a 45-degree vertical field of view, so the
        // tangent is of half of that. With a 600-pixel viewport at distance 100, it comes to 10 *
        // 600 / (200 * 0.4142), about 72 pixels.
        const double pixels = kHeight * view.ViewportHeight / (2.0 * d * std::tan(M_PI / 8.0));
        EXPECT_NEAR(pixels, treekit::kLodSwitchPixels[k], 1e-3);
        // Just short of the switch distance the previous level is still chosen, and at the
        // distance itself level k is. Far away with only k levels available, the choice stops at k
        // - 1.
        EXPECT_EQ(treekit::ChooseLodLevel(d * 0.999f, kHeight, 4), k - 1);
        EXPECT_EQ(treekit::ChooseLodLevel(d, kHeight, 4), k);
        EXPECT_EQ(treekit::ChooseLodLevel(d * 10.0f, kHeight, k), k - 1) << "only k levels";
    }
    // A chain with a single level always draws level 0, however far away the tree is.
    EXPECT_EQ(treekit::ChooseLodLevel(1e9f, kHeight, 1), 0);
}

} // namespace
