// The wind over every level the studio draws and over its forest, on llvmpipe at 800 by
// 600: each level and the forest move from one moment to the next while it blows and are
// exactly the still picture at rest and once it stops; the impostor leans with the wind
// about its foot, a placed one about its own; a level is skinned at most once a frame, and
// only when a tree takes it.
#include "SceneFolder.h"
#include "StudioForest.h"
#include "StudioLod.h"
#include "StudioView.h"
#include "StudioWind.h"
#include "TreeCapture.h"

#include "EglContext.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace studio;
using testsupport::GlTest;
namespace treekit = vistral::treekit;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Moments well inside the gust (the loop is calm only at its start and end), half a
// second apart.
constexpr double kGustSeconds = 1.5;
constexpr double kLaterSeconds = 2.0;
// Pixels that must change for a picture to count as moved.
constexpr std::size_t kMinMoved = 100;
// A channel further than this from the ground's picture is the tree's.
constexpr int kChannelSlack = 24;
// The impostor's top must move at least this many pixels; its foot, the tree's pixels
// within kFootReach pixels of where the trunk meets the ground, at most kMaxFootShift (in
// mean column). The lowest rows of the picture are no measure of the foot: seen from
// above, the near side of the crown can reach lower on the screen than the trunk's foot.
constexpr double kMinLean = 2.0;
constexpr int kFootReach = 4;
constexpr double kMaxFootShift = 1.0;
// The top: the highest rows of the tree, this share of its height.
constexpr double kTopShare = 0.15;

using Picture = std::vector<std::uint8_t>;

Picture Pixels() {
    glFinish();
    return testsupport::ReadPixelsRGBA(kWidth, kHeight);
}

std::size_t Differences(const Picture& a, const Picture& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

WindSettings Blowing(int direction, int strength) {
    return WindSettings{true, direction, strength};
}

// Where the tree stands in a picture, against the picture of the ground alone: its
// lowest and highest rows (row 0 at the bottom) and the mean column of its top.
struct Outline {
    int Bottom = -1;
    int Top = -1;
    double TopX = 0.0;
};

Outline OutlineOf(const Picture& picture, const Picture& ground) {
    auto isTree = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(picture[i + c]) - int(ground[i + c])) > kChannelSlack) return true;
        return false;
    };
    Outline o;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (isTree(x, y)) {
                if (o.Bottom < 0) o.Bottom = y;
                o.Top = y;
            }
    if (o.Bottom < 0) return o;
    const int band = std::max(1, static_cast<int>((o.Top - o.Bottom) * kTopShare));
    auto meanX = [&](int from, int to) {
        double sum = 0.0;
        int n = 0;
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (isTree(x, y)) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : 0.0;
    };
    o.TopX = meanX(o.Top - band, o.Top);
    return o;
}

// The window column and row of a point of the world in the last frame's camera.
std::array<double, 2> ScreenPoint(double x, double y, double z) {
    GLdouble m[16], p[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
    return {viewport[0] + (clip[0] / clip[3] + 1.0) / 2.0 * viewport[2],
            viewport[1] + (clip[1] / clip[3] + 1.0) / 2.0 * viewport[3]};
}

double ScreenX(double x, double y, double z) {
    return ScreenPoint(x, y, z)[0];
}

// The mean column of the tree's pixels within kFootReach of a window point (the point's
// own column when there are none).
double FootColumn(const Picture& picture, const Picture& ground, const std::array<double, 2>& at) {
    const int cx = static_cast<int>(std::lround(at[0])), cy = static_cast<int>(std::lround(at[1]));
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(0, cy - kFootReach); y <= std::min(kHeight - 1, cy + kFootReach); ++y)
        for (int x = std::max(0, cx - kFootReach); x <= std::min(kWidth - 1, cx + kFootReach);
             ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(picture[i + c]) - int(ground[i + c])) > kChannelSlack) {
                    sum += x;
                    ++n;
                    break;
                }
        }
    return n ? sum / n : at[0];
}

class StudioLevelWindTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        Folder = std::make_unique<scenetest::SceneFolder>(scenetest::ALL_IMAGES);
        scenetest::BuildScene();
    }
    void TearDown() override {
        SetKey['Z'] = KEY_UP;
        for (TreeLods& lods : Lods)
            ReleaseTreeLods(lods);
        Folder.reset();
        GlTest::TearDown();
    }
    // One frame of the tree at `level` with the wind at `seconds` since it began.
    Picture TreeFrame(int level, const WindSettings& wind, double seconds) {
        EXPECT_EQ(PoseTreeWind(Winds[0], wind, Lods[0].Chain[0], seconds), "");
        DrawTreeFrame(Lods[0], level, &Winds[0]);
        return Pixels();
    }
    // One forest frame at `choice`; `counts` gets what it drew.
    Picture ForestFrame(int choice, const WindSettings& wind, double seconds,
                        ForestCounts* counts = nullptr) {
        for (std::size_t k = 0; k < kForestKinds; ++k)
            EXPECT_EQ(PoseTreeWind(Winds[k], wind, Lods[k].Chain[0], seconds), "") << k;
        const ForestCounts drawn = DrawForestFrame(Placements, All(), choice, WindsOf());
        if (counts) *counts = drawn;
        return Pixels();
    }
    void BuildForest() {
        const auto kinds = ForestKindSettings(PresetSettings(1, 1));
        for (int k = 0; k < kForestKinds; ++k) {
            ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(kinds[k]), kinds[k].Seed, Lods[k]), "");
            Winds[k].Seed = kinds[k].Seed;
        }
        std::string error;
        ASSERT_TRUE(treekit::PlaceForest(StudioForestRequest(1), Placements, error)) << error;
    }
    std::array<const TreeLods*, kForestKinds> All() const {
        return {&Lods[0], &Lods[1], &Lods[2], &Lods[3]};
    }
    std::array<LiveWind*, kForestKinds> WindsOf() {
        return {&Winds[0], &Winds[1], &Winds[2], &Winds[3]};
    }
    // Each kind's level's skinnings so far: [kind][level].
    std::array<std::array<std::uint64_t, treekit::kMaxLodLevels>, kForestKinds> Skinnings() const {
        std::array<std::array<std::uint64_t, treekit::kMaxLodLevels>, kForestKinds> n{};
        for (std::size_t k = 0; k < kForestKinds; ++k)
            for (std::size_t l = 0; l < Winds[k].Levels.size(); ++l)
                n[k][l] = Winds[k].Levels[l].Skinnings;
        return n;
    }

    std::unique_ptr<scenetest::SceneFolder> Folder;
    std::array<TreeLods, kForestKinds> Lods;
    std::array<LiveWind, kForestKinds> Winds;
    std::vector<treekit::ForestPlacement> Placements;
};

TEST_F(StudioLevelWindTest, EveryLevelSwaysAndComesBackToRest) {
    const TreeSettings settings = PresetSettings(1, 3);
    ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(settings), settings.Seed, Lods[0]), "");
    ASSERT_EQ(Lods[0].LevelCount(), treekit::kMaxLodLevels);
    SetKey['Z'] = KEY_DOWN; // the near view: the tree fills more of the frame
    const WindSettings off;
    const WindSettings on = Blowing(0, kWindDefaultStrength);
    std::vector<Picture> stills;
    for (int level = 0; level < treekit::kMaxLodLevels; ++level) {
        SCOPED_TRACE(LevelChoiceText(level));
        DrawTreeFrame(Lods[0], level);
        const Picture unwound = Pixels();
        const Picture still = TreeFrame(level, off, 0.0);
        stills.push_back(still);
        EXPECT_EQ(Differences(still, unwound), 0u);
        EXPECT_EQ(Differences(TreeFrame(level, on, 0.0), still), 0u); // the loop starts calm
        const Picture gust = TreeFrame(level, on, kGustSeconds);
        const Picture later = TreeFrame(level, on, kLaterSeconds);
        EXPECT_GT(Differences(gust, still), kMinMoved);
        EXPECT_GT(Differences(later, gust), kMinMoved);
        TreeFrame(level, on, kGustSeconds);
        EXPECT_EQ(Differences(TreeFrame(level, off, 0.0), still), 0u);
        EXPECT_EQ(Differences(TreeFrame(level, off, 0.0), still), 0u);
        std::printf("%s: %zu pixels moved in the gust, %zu half a second later\n",
                    LevelChoiceText(level).c_str(), Differences(gust, still),
                    Differences(later, gust));
    }
    // A level left in the wind while another was drawn is at rest when it comes back after
    // the wind stopped.
    TreeFrame(1, on, kGustSeconds);
    TreeFrame(2, off, 0.0);
    EXPECT_EQ(Differences(TreeFrame(1, off, 0.0), stills[1]), 0u);
}

TEST_F(StudioLevelWindTest, TheImpostorLeansWithTheWindAboutItsFoot) {
    const TreeSettings settings = PresetSettings(1, 3);
    ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(settings), settings.Seed, Lods[0]), "");
    SetKey['Z'] = KEY_DOWN;
    DrawStudioFrame({});
    const Picture ground = Pixels();
    const Picture stillPicture = TreeFrame(kImpostorLevel, WindSettings{}, 0.0);
    const Outline still = OutlineOf(stillPicture, ground);
    ASSERT_GT(still.Top - still.Bottom, 100);
    const std::array<double, 2> foot = ScreenPoint(0.0, 0.0, 0.0);
    // Where the wind's +X goes on screen, a tree's height up.
    const double height = Lods[0].Height;
    const double rightward = ScreenX(1.0, height, 0.0) - ScreenX(0.0, height, 0.0);
    ASSERT_GT(std::abs(rightward), 1.0);
    const struct {
        int Direction;
        double Sign; // of the top's move along world +X
    } cases[] = {{0, 1.0}, {180, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Direction);
        const Picture gustPicture =
            TreeFrame(kImpostorLevel, Blowing(c.Direction, kWindStrengthSteps), kGustSeconds);
        const Outline gust = OutlineOf(gustPicture, ground);
        const double topMove = (gust.TopX - still.TopX) * (rightward > 0 ? 1.0 : -1.0);
        const double footMove =
            FootColumn(gustPicture, ground, foot) - FootColumn(stillPicture, ground, foot);
        EXPECT_GT(topMove * c.Sign, kMinLean);
        EXPECT_LE(std::abs(footMove), kMaxFootShift);
        std::printf("wind %d: the top moved %.1f pixels with it, the foot %.2f\n", c.Direction,
                    topMove * c.Sign, footMove);
    }
}

// The whole tree's turn, as the impostor is drawn with it, keeps the trunk's foot where it
// stands and takes a point above it with the wind.
TEST_F(StudioLevelWindTest, TheWholeTreeTurnPivotsOnTheTrunksFoot) {
    const TreeSettings settings = PresetSettings(1, 3);
    ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(settings), settings.Seed, Lods[0]), "");
    const struct {
        int Direction;
        double X, Z; // where the wind blows to
    } cases[] = {{0, 1.0, 0.0}, {90, 0.0, -1.0}, {180, -1.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Direction);
        ASSERT_EQ(PoseTreeWind(Winds[0], Blowing(c.Direction, kWindStrengthSteps), Lods[0].Chain[0],
                               kGustSeconds),
                  "");
        std::array<float, 16> turn;
        ASSERT_TRUE(WholeTreeTurn(Winds[0], turn));
        const auto& base = Winds[0].Bones.Joints.at(0).World;
        auto moved = [&](double x, double y, double z) {
            std::array<double, 3> out{};
            for (int r = 0; r < 3; ++r)
                out[r] = turn[r] * x + turn[4 + r] * y + turn[8 + r] * z + turn[12 + r];
            return out;
        };
        const auto foot = moved(base[12], base[13], base[14]);
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(foot[r], base[12 + r], 1e-4) << r;
        const double up = Lods[0].Height;
        const auto top = moved(base[12], base[13] + up, base[14]);
        const double along = (top[0] - base[12]) * c.X + (top[2] - base[14]) * c.Z;
        const double across = (top[0] - base[12]) * c.Z - (top[2] - base[14]) * c.X;
        EXPECT_GT(along, 0.01 * up);
        EXPECT_NEAR(across, 0.0, 1e-3 * up);
    }
    Winds[0] = LiveWind{};
}

// A placed impostor leans in its own frame: about its own foot, with the wind turned by
// its yaw, as its placement's meshes would.
TEST_F(StudioLevelWindTest, AForestsImpostorLeansAboutItsOwnFoot) {
    const TreeSettings settings = PresetSettings(1, 3);
    ASSERT_EQ(BuildTreeLods(CaptureTreeMeshes(settings), settings.Seed, Lods[0]), "");
    SetKey['Z'] = KEY_DOWN; // the forest's nearer view
    const TreeLods none;
    DrawForestFrame({}, {&none, nullptr, nullptr, nullptr}, kImpostorLevel);
    const Picture ground = Pixels();
    const double height = Lods[0].Height;
    const treekit::ForestPlacement cases[] = {{30.0f, 50.0f, 1.0f, 1.5f, 0},
                                              {-40.0f, 30.0f, 4.0f, 1.2f, 0}};
    for (const treekit::ForestPlacement& p : cases) {
        SCOPED_TRACE(p.X);
        const std::vector<treekit::ForestPlacement> one = {p};
        auto frame = [&](const WindSettings& wind, double seconds) {
            EXPECT_EQ(PoseTreeWind(Winds[0], wind, Lods[0].Chain[0], seconds), "");
            DrawForestFrame(one, {&Lods[0], nullptr, nullptr, nullptr}, kImpostorLevel,
                            {&Winds[0], nullptr, nullptr, nullptr});
            return Pixels();
        };
        const Picture stillPicture = frame(WindSettings{}, 0.0);
        const Outline still = OutlineOf(stillPicture, ground);
        ASSERT_GT(still.Top - still.Bottom, 20);
        const std::array<double, 2> foot = ScreenPoint(p.X, 0.0, p.Z);
        const Picture gustPicture = frame(Blowing(0, kWindStrengthSteps), kGustSeconds);
        const Outline gust = OutlineOf(gustPicture, ground);
        const double footMove =
            FootColumn(gustPicture, ground, foot) - FootColumn(stillPicture, ground, foot);
        // Where the tree's own +X goes on screen, at its top.
        auto screenX = [&](double x) {
            const double top = height * p.Scale;
            return ScreenX(p.X + x * std::cos(p.Yaw), top, p.Z - x * std::sin(p.Yaw));
        };
        const double along = screenX(1.0) > screenX(0.0) ? 1.0 : -1.0;
        EXPECT_GT((gust.TopX - still.TopX) * along, kMinLean);
        EXPECT_LE(std::abs(footMove), kMaxFootShift);
        std::printf("placed at %.0f, %.0f, %d pixels tall: the top moved %.1f pixels with the "
                    "wind, the foot %.2f\n",
                    p.X, p.Z, still.Top - still.Bottom, (gust.TopX - still.TopX) * along, footMove);
    }
}

TEST_F(StudioLevelWindTest, TheForestSwaysAndComesBackToRest) {
    BuildForest();
    const WindSettings off;
    const WindSettings on = Blowing(90, kWindDefaultStrength);
    for (int choice : {kByDistance, kImpostorLevel}) {
        SCOPED_TRACE(LevelChoiceText(choice));
        DrawForestFrame(Placements, All(), choice);
        const Picture unwound = Pixels();
        const Picture still = ForestFrame(choice, off, 0.0);
        EXPECT_EQ(Differences(still, unwound), 0u);
        EXPECT_EQ(Differences(ForestFrame(choice, on, 0.0), still), 0u);
        const Picture gust = ForestFrame(choice, on, kGustSeconds);
        const Picture later = ForestFrame(choice, on, kLaterSeconds);
        EXPECT_GT(Differences(gust, still), kMinMoved);
        EXPECT_GT(Differences(later, gust), kMinMoved);
        EXPECT_EQ(Differences(ForestFrame(choice, off, 0.0), still), 0u);
        EXPECT_EQ(Differences(ForestFrame(choice, off, 0.0), still), 0u);
        std::printf("forest %s: %zu pixels moved in the gust, %zu half a second later\n",
                    LevelChoiceText(choice).c_str(), Differences(gust, still),
                    Differences(later, gust));
    }
}

// Every tree of a kind at one level shares that level's buffers: one skinning a frame.
TEST_F(StudioLevelWindTest, EachKindsLevelIsSkinnedOnceAFrameWhenATreeTakesIt) {
    BuildForest();
    const WindSettings on = Blowing(0, kWindDefaultStrength);
    double seconds = kGustSeconds;
    for (int choice : {0, 1, 2, kImpostorLevel, kByDistance}) {
        for (bool near : {false, true}) {
            SCOPED_TRACE(LevelChoiceText(choice) + (near ? " near" : ""));
            SetKey['Z'] = near ? KEY_DOWN : KEY_UP;
            const auto before = Skinnings();
            ForestCounts counts;
            ForestFrame(choice, on, seconds += 0.1, &counts);
            const auto after = Skinnings();
            int skinned = 0;
            for (std::size_t k = 0; k < kForestKinds; ++k)
                for (std::size_t l = 0; l < treekit::kMaxLodLevels; ++l) {
                    const std::uint64_t n = after[k][l] - before[k][l];
                    EXPECT_LE(n, 1u) << "kind " << k << " level " << l;
                    if (counts.Trees[l] == 0) {
                        EXPECT_EQ(n, 0u) << "kind " << k << " level " << l;
                    }
                    if (choice < kImpostorLevel && static_cast<int>(l) == choice) {
                        EXPECT_EQ(n, 1u) << "kind " << k;
                    }
                    skinned += static_cast<int>(n);
                }
            if (choice == kImpostorLevel) {
                EXPECT_EQ(skinned, 0);
            }
            std::printf("%s%s (%s): %d levels skinned\n", LevelChoiceText(choice).c_str(),
                        near ? " near" : "", ForestLevelsText(counts).c_str(), skinned);
        }
    }
}

} // namespace
