// Forest placement: counts, spacing, bounds, seeds, refusals and instancing cells.
#include "vistral/treekit/Forest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace vistral::treekit;

ForestRequest Request(std::size_t count, float width, float depth, float radius,
                      std::uint64_t seed = 3, int kinds = 6) {
    ForestRequest q;
    q.Count = count;
    q.Width = width;
    q.Depth = depth;
    q.Radius = radius;
    q.Seed = seed;
    q.Kinds = kinds;
    return q;
}

TEST(Forest, PlacementsAreSpacedInsideTheAreaWithTheirLooks) {
    // The exporter's usual forest (200 trees of six kinds on 120 x 120 about 5 apart, the
    // presets' mean crown reach) with room to spare, and the studio's (100 of four on 180 x
    // 180, 7 apart).
    const ForestRequest cases[] = {Request(200, 120, 120, 4),
                                   Request(100, 60, 40, 3, 9, 4),
                                   Request(1, 1, 1, 5),
                                   Request(500, 200, 50, 2.5f, 11, 1),
                                   Request(240, 120, 120, 5.5f, 1),
                                   Request(240, 120, 120, 5.5f, 7),
                                   Request(100, 180, 180, 7.0f, 1, 4)};
    for (const ForestRequest& q : cases) {
        std::vector<ForestPlacement> p;
        std::string error;
        ASSERT_TRUE(PlaceForest(q, p, error)) << error;
        ASSERT_EQ(p.size(), q.Count);
        std::set<int> kinds;
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_LE(std::fabs(p[i].X), 0.5f * q.Width);
            EXPECT_LE(std::fabs(p[i].Z), 0.5f * q.Depth);
            EXPECT_GE(p[i].Yaw, 0.0f);
            EXPECT_LT(p[i].Yaw, 2.0f * static_cast<float>(M_PI));
            EXPECT_GE(p[i].Scale, 1.0f - kForestScaleSpread);
            EXPECT_LE(p[i].Scale, 1.0f + kForestScaleSpread);
            kinds.insert(p[i].Kind);
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_GE(std::hypot(p[i].X - p[j].X, p[i].Z - p[j].Z), q.Radius * 0.9999f)
                    << i << " and " << j;
        }
        EXPECT_EQ(kinds.size(), std::min<std::size_t>(q.Count, q.Kinds));
        EXPECT_EQ(*kinds.rbegin(), static_cast<int>(kinds.size()) - 1);
    }
}

bool SamePlacements(const std::vector<ForestPlacement>& a, const std::vector<ForestPlacement>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.X == y.X && x.Z == y.Z && x.Yaw == y.Yaw && x.Scale == y.Scale && x.Kind == y.Kind;
    });
}

TEST(Forest, SameSeedSameForestOtherSeedOtherForest) {
    std::vector<ForestPlacement> a, b, c;
    std::string error;
    ASSERT_TRUE(PlaceForest(Request(200, 120, 120, 4, 5), a, error));
    ASSERT_TRUE(PlaceForest(Request(200, 120, 120, 4, 5), b, error));
    ASSERT_TRUE(PlaceForest(Request(200, 120, 120, 4, 6), c, error));
    EXPECT_TRUE(SamePlacements(a, b));
    EXPECT_FALSE(SamePlacements(a, c));
    EXPECT_EQ(ForestKindSeeds(Request(200, 120, 120, 4, 5)),
              ForestKindSeeds(Request(1, 9, 9, 1, 5)));
    EXPECT_NE(ForestKindSeeds(Request(200, 120, 120, 4, 5)),
              ForestKindSeeds(Request(200, 120, 120, 4, 6)));
}

// A count that the sampler cannot reach is refused with how many fit; one beyond the
// densest packing is refused before sampling; so are empty or absurd requests.
TEST(Forest, RefusalsSayWhy) {
    std::vector<ForestPlacement> p;
    std::string error;
    // About 0.7 * 100 * 100 / (pi * 4 / 4) ~ 230 fit at radius 4 in 100 x 100; the
    // packing bound is about 900.
    EXPECT_FALSE(PlaceForest(Request(700, 100, 100, 4), p, error));
    EXPECT_TRUE(p.empty());
    EXPECT_NE(error.find("fit with this seed"), std::string::npos) << error;
    const std::size_t fit = std::stoul(error.substr(error.find("apart: ") + 7));
    EXPECT_GT(fit, 100u);
    EXPECT_LT(fit, 700u);
    ASSERT_TRUE(PlaceForest(Request(fit, 100, 100, 4), p, error)) << error;

    const struct {
        ForestRequest Q;
        const char* Says;
    } refused[] = {
        {Request(5000, 100, 100, 4), "densest packing"},
        {Request(0, 100, 100, 4), "at least 1"},
        {Request(10, 100, 100, 4, 1, 0), "kinds"},
        {Request(10, -100, 100, 4), "area"},
        {Request(10, 100, std::nanf(""), 4), "area"},
        {Request(10, 100, 100, 0), "radius"},
        {Request(10, 1e6f, 1e6f, 0.01f), "memory"},
        {Request(kForestMaxCount + 1, 1e5f, 1e5f, 100), "may hold"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(CheckForestRequest(r.Q).empty());
        EXPECT_FALSE(PlaceForest(r.Q, p, error));
        EXPECT_NE(error.find(r.Says), std::string::npos) << error;
    }
}

// Cells partition the placements, hold at most the limit and stay compact.
TEST(Forest, InstancingCellsHoldAtMostTheLimit) {
    for (std::size_t count : {1u, 64u, 65u, 200u, 1000u}) {
        const ForestRequest q = Request(count, 300, 300, 4, count);
        std::vector<ForestPlacement> p;
        std::string error;
        ASSERT_TRUE(PlaceForest(q, p, error)) << error;
        const auto cells = ForestCells(p, q);
        std::vector<std::size_t> seen;
        for (const auto& cell : cells) {
            ASSERT_FALSE(cell.empty());
            EXPECT_LE(cell.size(), kForestCellLimit);
            EXPECT_TRUE(std::is_sorted(cell.begin(), cell.end()));
            seen.insert(seen.end(), cell.begin(), cell.end());
        }
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(seen[i], i);
        if (count >= 200) {
            EXPECT_GE(cells.size(), count / kForestCellLimit + 1);
        }
    }
}

// Trees crowded into one corner of a large area fall into one ground cell, which is
// cut into groups of at most the limit, each tree in exactly one group.
TEST(Forest, CrowdedCellIsSplit) {
    const ForestRequest q = Request(300, 1000, 1000, 1);
    std::vector<ForestPlacement> p(q.Count);
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i].X = -400.0f + 0.01f * static_cast<float>(i % 17);
        p[i].Z = -400.0f + 0.01f * static_cast<float>(i / 17);
    }
    const auto cells = ForestCells(p, q);
    std::vector<std::size_t> seen;
    for (const auto& cell : cells) {
        EXPECT_LE(cell.size(), kForestCellLimit);
        seen.insert(seen.end(), cell.begin(), cell.end());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), q.Count);
    EXPECT_EQ(cells.size(), (q.Count + kForestCellLimit - 1) / kForestCellLimit);
}

} // namespace
