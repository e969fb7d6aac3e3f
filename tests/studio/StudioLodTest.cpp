// The studio's levels of detail and forest view on llvmpipe at 800 by 600: every level
// drawn and counted, the impostor baked in the window's own context, the forest's levels
// chosen by distance.
#include "SceneFolder.h"
#include "StudioForest.h"
#include "StudioLod.h"
#include "StudioView.h"
#include "TreeCapture.h"

#include "EglContext.h"
#include "Scene.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

using namespace studio;
using testsupport::GlTest;
namespace treekit = vistral::treekit;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kChannelSlack = 24;
// Every level must show a tree: at least this share of the frame differs from the ground.
constexpr double kMinTreeShare = 0.002;
// The impostor must cover about what level 0 covers: at least this share of it.
constexpr double kMinImpostorCover = 0.5;

std::vector<std::uint8_t> Frame() {
    glFinish();
    return testsupport::ReadPixelsRGBA(kWidth, kHeight);
}

double DifferentShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t different = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kChannelSlack) {
                ++different;
                break;
            }
    return static_cast<double>(different) / static_cast<double>(a.size() / 4);
}

TEST(StudioLevels, TheLevelKeyCyclesThroughEveryChoice) {
    const char* expected[] = {"LOD0", "LOD1", "LOD2", "impostor", "by distance"};
    int choice = 0;
    for (const char* text : expected) {
        EXPECT_EQ(LevelChoiceText(choice), text);
        choice = NextLevelChoice(choice);
    }
    EXPECT_EQ(choice, 0);
}

TEST(StudioLevels, ForestKindsAreTheShownTreeAndThreeOtherSeeds) {
    const TreeSettings shown = PresetSettings(2, 5);
    const auto kinds = ForestKindSettings(shown);
    EXPECT_EQ(kinds[0], shown);
    std::set<std::uint32_t> seeds;
    for (const TreeSettings& kind : kinds) {
        TreeSettings same = kind;
        same.Seed = shown.Seed;
        EXPECT_EQ(same, shown); // only the seed differs
        seeds.insert(kind.Seed);
    }
    EXPECT_EQ(seeds.size(), kinds.size());
    EXPECT_EQ(ForestKindSettings(shown), kinds);
}

class StudioLodTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        Folder = std::make_unique<scenetest::SceneFolder>(scenetest::ALL_IMAGES);
        scenetest::BuildScene();
    }
    void TearDown() override {
        for (TreeLods& lods : Lods)
            ReleaseTreeLods(lods);
        Folder.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<scenetest::SceneFolder> Folder;
    std::array<TreeLods, kForestKinds> Lods;
};

TEST_F(StudioLodTest, EveryLevelIsDrawnWithFewerTriangles) {
    const vistral::capture::CaptureResult tree = CaptureTreeMeshes(PresetSettings(1, 3));
    ASSERT_EQ(BuildTreeLods(tree, 3, Lods[0]), "");
    ASSERT_EQ(Lods[0].LevelCount(), treekit::kMaxLodLevels);
    EXPECT_EQ(Lods[0].Triangles[0], tree.Triangles);

    SetKey['Z'] = KEY_DOWN; // the near view: the tree fills more of the frame
    DrawStudioFrame({});
    const auto ground = Frame();
    std::vector<double> cover;
    for (int level = 0; level < treekit::kMaxLodLevels; ++level) {
        const ForestCounts counts = DrawTreeFrame(Lods[0], level);
        cover.push_back(DifferentShare(Frame(), ground));
        EXPECT_EQ(counts.Triangles, Lods[0].Triangles[level]) << level;
        // The impostor draws points, the mesh levels triangles.
        if (level == kImpostorLevel) {
            EXPECT_EQ(counts.Triangles, 0u);
            EXPECT_GT(counts.Points, 1000u);
        } else {
            EXPECT_EQ(counts.Points, 0u) << level;
            EXPECT_GT(counts.Triangles, 0u) << level;
        }
        EXPECT_EQ(counts.Trees[level], 1) << level;
        EXPECT_GT(cover.back(), kMinTreeShare) << level;
        if (level > 0) {
            EXPECT_LT(Lods[0].Triangles[level], Lods[0].Triangles[level - 1]) << level;
        }
        std::printf("level %d: %llu triangles, %.4f of the frame\n", level,
                    static_cast<unsigned long long>(Lods[0].Triangles[level]), cover.back());
    }
    EXPECT_GT(cover[kImpostorLevel], kMinImpostorCover * cover[0]);
    // Near, by distance is the full tree.
    EXPECT_EQ(DrawTreeFrame(Lods[0], kByDistance).Trees[0], 1);
    SetKey['Z'] = KEY_UP;
}

// A tree built in another process names its textures without their images: the
// impostor takes them from the capture and looks like the one baked with them.
TEST_F(StudioLodTest, TheImpostorOfATreeWithoutTextureImagesIsTextured) {
    const vistral::capture::CaptureResult tree = CaptureTreeMeshes(PresetSettings(1, 3));
    vistral::capture::CaptureResult names;
    ASSERT_TRUE(DecodeMeshes(EncodeMeshes(tree), names));
    ASSERT_EQ(BuildTreeLods(tree, 3, Lods[0]), "");
    ASSERT_EQ(BuildTreeLods(names, 3, Lods[1]), "");
    DrawTreeFrame(Lods[0], kImpostorLevel);
    const auto full = Frame();
    DrawTreeFrame(Lods[1], kImpostorLevel);
    const auto fromNames = Frame();
    EXPECT_LT(DifferentShare(full, fromNames), kMinTreeShare);
}

TEST_F(StudioLodTest, TheForestChoosesLevelsByDistance) {
    const auto kinds = ForestKindSettings(PresetSettings(1, 1));
    for (int k = 0; k < kForestKinds; ++k)
        ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(kinds[k]), kinds[k].Seed, Lods[k]), "") << k;
    std::vector<treekit::ForestPlacement> placements;
    std::string error;
    ASSERT_TRUE(treekit::PlaceForest(StudioForestRequest(1), placements, error)) << error;
    ASSERT_EQ(placements.size(), kForestTrees);
    const std::array<const TreeLods*, kForestKinds> all = {&Lods[0], &Lods[1], &Lods[2], &Lods[3]};

    std::uint64_t fixed[treekit::kMaxLodLevels] = {};
    for (int level = 0; level < treekit::kMaxLodLevels; ++level) {
        const ForestCounts counts = DrawForestFrame(placements, all, level);
        EXPECT_EQ(counts.Trees[level], static_cast<int>(kForestTrees)) << level;
        fixed[level] = counts.Triangles;
        std::uint64_t expected = 0;
        for (const treekit::ForestPlacement& p : placements)
            expected += Lods[p.Kind].Triangles[level];
        EXPECT_EQ(counts.Triangles, expected) << level;
    }
    auto levelsUsed = [](const ForestCounts& counts) {
        int used = 0, trees = 0;
        for (int n : counts.Trees) {
            used += n > 0;
            trees += n;
        }
        EXPECT_EQ(trees, static_cast<int>(kForestTrees));
        return used;
    };
    const ForestCounts byDistance = DrawForestFrame(placements, all, kByDistance);
    const auto picture = Frame();
    EXPECT_GE(levelsUsed(byDistance), 2) << ForestLevelsText(byDistance);
    EXPECT_LT(byDistance.Triangles, fixed[0] / 4) << ForestLevelsText(byDistance);
    // Nearer (Z held), the near trees take finer levels: the choice follows the camera.
    SetKey['Z'] = KEY_DOWN;
    const ForestCounts near = DrawForestFrame(placements, all, kByDistance);
    SetKey['Z'] = KEY_UP;
    EXPECT_GE(levelsUsed(near), 3) << ForestLevelsText(near);
    EXPECT_GT(near.Triangles, byDistance.Triangles);
    EXPECT_GT(near.Trees[0] + near.Trees[1], byDistance.Trees[0] + byDistance.Trees[1]);
    std::printf("forest by distance %s: %llu triangles (nearer %s: %llu), LOD0 only %llu\n",
                ForestLevelsText(byDistance).c_str(),
                static_cast<unsigned long long>(byDistance.Triangles),
                ForestLevelsText(near).c_str(), static_cast<unsigned long long>(near.Triangles),
                static_cast<unsigned long long>(fixed[0]));

    // Kinds not built yet stand in as kind 0: still the whole forest.
    const ForestCounts early =
        DrawForestFrame(placements, {&Lods[0], nullptr, nullptr, nullptr}, 0);
    EXPECT_EQ(early.Trees[0], static_cast<int>(kForestTrees));
    DrawForestFrame(placements, {&Lods[0], nullptr, nullptr, nullptr}, kByDistance);
    EXPECT_GT(DifferentShare(Frame(), picture), 0.0); // the other kinds were drawn before
}

} // namespace
