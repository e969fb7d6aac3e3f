// The demo's exact GL calls, through the GL call recorder: the quad, the four models,
// one frame, and what each tree's display list holds (branches, leaves, flowers and
// fruits, and on which levels the leaves grow). Real-GL tests of the same scene are
// in SceneTest.cpp and FrameTest.cpp.
#include "GlRecorder.h"
#include "SceneFolder.h"

#include "Scene.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenetest::SceneFolder;

// An expected call: name and arguments in prototype order.
struct Expected {
    std::string Name;
    std::vector<double> Args;
};

// Compares the calls from index `from` with the expected ones, name and arguments.
void ExpectCalls(const std::vector<glrec::Call>& calls, std::size_t from,
                 const std::vector<Expected>& want) {
    ASSERT_GE(calls.size(), from + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& got = calls[from + i];
        SCOPED_TRACE(testing::Message() << "call " << i << " " << want[i].Name);
        ASSERT_EQ(got.Name, want[i].Name);
        ASSERT_EQ(got.Args.size(), want[i].Args.size());
        for (std::size_t k = 0; k < want[i].Args.size(); ++k)
            EXPECT_NEAR(got.Args[k], want[i].Args[k], 1e-6) << "argument " << k;
    }
}

// The calls Quad must make for corners P1..P4, repeats TU, TV and Alpha.
std::vector<Expected> QuadCalls(const std::vector<double>& p, double tu, double tv, double alpha,
                                const std::vector<double>& normal) {
    return {
        {"glLightModeli", {GL_LIGHT_MODEL_TWO_SIDE, 1}},
        {"glDisable", {GL_CULL_FACE}},
        {"glColor4f", {alpha, alpha, alpha, alpha}},
        {"glBegin", {GL_QUADS}},
        {"glNormal3f", normal},
        {"glTexCoord2f", {tu, -tv}},
        {"glVertex3f", {p[3], p[4], p[5]}},
        {"glTexCoord2f", {0, -tv}},
        {"glVertex3f", {p[0], p[1], p[2]}},
        {"glTexCoord2f", {0, 0}},
        {"glVertex3f", {p[6], p[7], p[8]}},
        {"glTexCoord2f", {tu, 0}},
        {"glVertex3f", {p[9], p[10], p[11]}},
        {"glEnd", {}},
        {"glEnable", {GL_CULL_FACE}},
        {"glColor4f", {1, 1, 1, 1}},
        {"glLightModeli", {GL_LIGHT_MODEL_TWO_SIDE, 0}},
    };
}

// A sprite model: its texture, the sprite state around its quad, everything undone.
std::vector<Expected> SpriteCalls(double texture, double half) {
    std::vector<Expected> calls = {
        {"glBindTexture", {GL_TEXTURE_2D, texture}},
        {"glLightModeli", {GL_LIGHT_MODEL_TWO_SIDE, 1}},
        {"glDisable", {GL_CULL_FACE}},
        {"glEnable", {GL_ALPHA_TEST}},
        {"glAlphaFunc", {GL_GREATER, 0.4f}},
    };
    const auto quad = QuadCalls({-half, -half, 0, half, -half, 0, -half, half, 0, half, half, 0}, 1,
                                1, 1, {0, 0, -1});
    calls.insert(calls.end(), quad.begin(), quad.end());
    calls.insert(calls.end(), {{"glDepthMask", {GL_TRUE}},
                               {"glDisable", {GL_BLEND}},
                               {"glDisable", {GL_ALPHA_TEST}},
                               {"glEnable", {GL_CULL_FACE}},
                               {"glLightModeli", {GL_LIGHT_MODEL_TWO_SIDE, 0}}});
    return calls;
}

class DemoCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        glrec::Reset();
        scenetest::ResetSceneState();
    }
    // Enters a folder with the given images and runs the scene build.
    void Build(const std::vector<std::string>& images) {
        Folder = std::make_unique<SceneFolder>(images);
        OpenGL_CreateList();
    }
    void TearDown() override { Folder.reset(); }
    std::unique_ptr<SceneFolder> Folder;
};

TEST_F(DemoCalls, QuadSendsItsCornersOnceAroundWithOneNormal) {
    const std::vector<double> leaf = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const std::vector<double> ground = {-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10};
    const std::size_t first = glrec::Calls().size();
    Quad(-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0, 2, 3, 0.5f);
    ExpectCalls(glrec::Calls(), first, QuadCalls(leaf, 2, 3, 0.5, {0, 0, -1}));
    const std::size_t next = glrec::Calls().size();
    Quad(-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10, 4, 4, 1);
    ExpectCalls(glrec::Calls(), next, QuadCalls(ground, 4, 4, 1, {0, 1, 0}));
    EXPECT_EQ(glrec::Calls().size(), next + 17);
}

TEST_F(DemoCalls, ModelsBindTheirSlotsAndDrawTheirShapes) {
    Folder = std::make_unique<SceneFolder>(scenetest::ALL_IMAGES);
    OpenGL_Texture();
    const double bark = TextureID2[1], fruit = TextureID2[2];
    const double leaf = TextureTGA2[0].TexID, flower = TextureTGA2[1].TexID;
    ASSERT_TRUE(bark && fruit && leaf && flower);

    struct Case {
        const char* What;
        TavrelProcedure Model;
        std::vector<Expected> Calls;
    };
    const Case cases[] = {
        {"bark", MatAlbero, {{"glBindTexture", {GL_TEXTURE_2D, bark}}}},
        {"leaf", MdlFoglieAlbero, SpriteCalls(leaf, 1)},
        {"flower", MdlFioreAlbero, SpriteCalls(flower, 0.05)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::size_t first = glrec::Calls().size();
        c.Model();
        ExpectCalls(glrec::Calls(), first, c.Calls);
        EXPECT_EQ(glrec::Calls().size(), first + c.Calls.size());
    }

    // The fruit: its image, then a sphere of radius 0.08 around the frame's origin,
    // 6 bands of 6 segments.
    const std::size_t first = glrec::Calls().size();
    const std::size_t firstPrimitive = glrec::Primitives().size();
    MdlFruttoAlbero();
    ExpectCalls(glrec::Calls(), first, {{"glBindTexture", {GL_TEXTURE_2D, fruit}}});
    const auto& primitives = glrec::Primitives();
    ASSERT_EQ(primitives.size(), firstPrimitive + 6);
    for (std::size_t i = firstPrimitive; i < primitives.size(); ++i) {
        EXPECT_EQ(primitives[i].Mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
        EXPECT_EQ(primitives[i].Count, 14u);
        for (std::size_t v = 0; v < primitives[i].Count; ++v) {
            const auto& o = glrec::Vertices()[primitives[i].First + v].Object;
            EXPECT_NEAR(std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]), 0.08, 1e-6);
        }
    }
}

TEST_F(DemoCalls, ImagesGoUpInTheOrderOfTheSlotTable) {
    Folder = std::make_unique<SceneFolder>(scenetest::ALL_IMAGES);
    const std::size_t first = glrec::Calls().size();
    OpenGL_Texture();
    // The texture bound at each upload, in call order.
    std::vector<GLuint> uploaded;
    GLuint bound = 0;
    const auto& calls = glrec::Calls();
    for (std::size_t i = first; i < calls.size(); ++i) {
        if (calls[i].Name == "glBindTexture") bound = static_cast<GLuint>(calls[i].Args[1]);
        if (calls[i].Name == "glTexImage2D") uploaded.push_back(bound);
    }
    const std::vector<GLuint> want = {TextureID2[0], TextureID2[1], TextureID2[2],
                                      TextureTGA2[0].TexID, TextureTGA2[1].TexID};
    EXPECT_EQ(uploaded, want) << "Floor05, corteccia02, rosso, acacia, giglio";
}

TEST_F(DemoCalls, FrameRebuildsTheViewThenDrawsGroundAndFourTrees) {
    // What the frame's 2D hook must amount to: the overlay mode, then the 3D set-up.
    OpenGL_I2D(0, 0, 0, 0);
    OpenGL_Init(100.0, 0, 0, 0, 0);
    std::vector<Expected> want = {{"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
                                  {"glLoadIdentity", {}}};
    for (const auto& c : glrec::Calls())
        want.push_back({c.Name, c.Args});

    TextureID2[0] = 21;
    for (int i = 0; i < kTreeCount; ++i)
        Tree[i] = 11 + i;
    Depth = 3;
    XRot = 10;
    YRot = 20;
    const std::vector<Expected> camera = {
        {"glTranslatef", {0, -2, -30}}, {"glRotatef", {35, 1, 0, 0}},
        {"glTranslatef", {0, 0, -3}},   {"glRotatef", {10, 1, 0, 0}},
        {"glRotatef", {20, 0, 1, 0}},   {"glBindTexture", {GL_TEXTURE_2D, 21}},
    };
    want.insert(want.end(), camera.begin(), camera.end());
    const auto ground =
        QuadCalls({-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10}, 4, 4, 1, {0, 1, 0});
    want.insert(want.end(), ground.begin(), ground.end());
    const double positions[kTreeCount][3] = {{-5, 0, -4}, {5, 0, -3}, {2.6f, 0, 5}, {-3.4f, 0, 6}};
    for (int i = 0; i < kTreeCount; ++i) {
        want.insert(want.end(),
                    {{"glPushMatrix", {}},
                     {"glTranslatef", {positions[i][0], positions[i][1], positions[i][2]}},
                     {"glCallList", {11.0 + i}},
                     {"glPopMatrix", {}}});
    }

    const std::size_t first = glrec::Calls().size();
    OpenGL_Draw();
    ExpectCalls(glrec::Calls(), first, want);
    EXPECT_EQ(glrec::Calls().size(), first + want.size());
}

// ---- The trees' lists ---------------------------------------------------------------------

// What one tree's list holds, told apart by the texture each callback binds.
struct Organs {
    int Branches = 0, Leaves = 0, Flowers = 0, Fruits = 0;
};

Organs CountOrgans(GLuint list) {
    Organs o;
    const auto* calls = glrec::List(list);
    if (!calls) {
        ADD_FAILURE() << "no list " << list;
        return o;
    }
    for (const auto& c : *calls) {
        if (c.Name != "glBindTexture") continue;
        const auto texture = static_cast<GLuint>(c.Args[1]);
        if (texture == TextureID2[1]) ++o.Branches;
        if (texture == TextureTGA2[0].TexID) ++o.Leaves;
        if (texture == TextureTGA2[1].TexID) ++o.Flowers;
        if (texture == TextureID2[2]) ++o.Fruits;
    }
    return o;
}

TEST_F(DemoCalls, EachTreeHoldsItsBranchesAndOrgans) {
    Build(scenetest::ALL_IMAGES);
    const Organs want[kTreeCount] = {
        {156, 2598, 1475, 100}, // full tree, leaves on every level
        {156, 2525, 0, 0},      // leafy tree
        {156, 2525, 1475, 0},   // flowering tree
        {31, 518, 0, 20},       // small fruit tree
    };
    for (int i = 0; i < kTreeCount; ++i) {
        SCOPED_TRACE(testing::Message() << "tree " << i);
        const Organs got = CountOrgans(Tree[i]);
        EXPECT_EQ(got.Branches, want[i].Branches);
        EXPECT_EQ(got.Leaves, want[i].Leaves);
        EXPECT_EQ(got.Flowers, want[i].Flowers);
        EXPECT_EQ(got.Fruits, want[i].Fruits);
    }
}

// Depth of each branch in the order the generator emits them: a branch, then its
// five children's subtrees.
void BranchDepths(int depth, std::vector<int>& out) {
    out.push_back(depth);
    if (depth == 0) return;
    for (int child = 0; child < 5; ++child)
        BranchDepths(depth - 1, out);
}

TEST_F(DemoCalls, LeafyTreeGrowsLeavesOnlyOnItsTwoOuterLevels) {
    Build(scenetest::ALL_IMAGES);
    std::vector<int> depths;
    BranchDepths(3, depths);
    ASSERT_EQ(depths.size(), 156u);

    // Leaves per branch, a branch's organs following its bark and preceding its children.
    std::vector<int> leaves;
    for (const auto& c : *glrec::List(Tree[1])) {
        if (c.Name != "glBindTexture") continue;
        const auto texture = static_cast<GLuint>(c.Args[1]);
        if (texture == TextureID2[1])
            leaves.push_back(0);
        else if (texture == TextureTGA2[0].TexID && !leaves.empty())
            ++leaves.back();
    }
    ASSERT_EQ(leaves.size(), depths.size());
    const int leavesAtDepth[] = {17, 16, 0, 0};
    for (std::size_t b = 0; b < depths.size(); ++b)
        EXPECT_EQ(leaves[b], leavesAtDepth[depths[b]]) << "branch " << b << " depth " << depths[b];
}

TEST_F(DemoCalls, WithoutTheLilyImageFlowersBindTheDefaultTexture) {
    Build(scenetest::ImagesWithout({"giglio.tga"}));
    ASSERT_EQ(TextureTGA2[1].TexID, 0u);
    for (int i : {0, 2}) {
        int defaultBinds = 0;
        for (const auto& c : *glrec::List(Tree[i]))
            if (c.Name == "glBindTexture" && c.Args[1] == 0) ++defaultBinds;
        EXPECT_EQ(defaultBinds, 1475) << "tree " << i;
    }
    // Leaves keep their own image.
    EXPECT_EQ(CountOrgans(Tree[1]).Leaves, 2525);
}

// ---- The tree table, read back from the lists ---------------------------------------------

// The demo's four trees: levels, limb height factor, length, radius, leaves on inner levels.
struct TableRow {
    int NumLevel;
    float H, Len, Radius;
    bool BaseLeaf;
};
const TableRow kTreeTable[kTreeCount] = {
    {3, 1.0f, 5.76f, 0.1536f, true},
    {3, 1.0f, 5.76f, 0.1536f, false},
    {3, 0.07f, 4.32f, 0.1536f, false},
    {2, 1.0f, 2.16f, 0.1344f, true},
};
constexpr int kQuality = 6;
constexpr double kLenMult = 0.78f, kThiMult = 0.6f, kLimbOffset = 0.52f;

// Organs of a branch with `depth` levels still to grow, as the generator's table gives them.
int Leaves(int depth, bool baseLeaf) {
    if (depth > 1 && !baseLeaf) return 0;
    return std::max(16 - depth * depth + 1, 0);
}
int Flowers(int depth) {
    return depth <= 1 ? 10 - depth * depth : 0;
}
int Fruits(int depth) {
    return depth == 1 ? 4 : 0;
}
// Draws of one branch before its children: length, two per leaf and flower, one per fruit.
std::uint64_t OwnDraws(int depth, bool baseLeaf) {
    return 1 + 2 * Leaves(depth, baseLeaf) + 2 * Flowers(depth) + Fruits(depth);
}
// Draws of a whole subtree: the branch, the common turn, the main child, and for each of the
// four side limbs its turn, its height and its subtree.
std::uint64_t SubtreeDraws(int depth, bool baseLeaf) {
    if (depth == 0) return OwnDraws(0, baseLeaf);
    const std::uint64_t child = SubtreeDraws(depth - 1, baseLeaf);
    return OwnDraws(depth, baseLeaf) + 1 + child + 4 * (2 + child);
}

float Single(double value) {
    return static_cast<float>(value);
}

// One branch as its list holds it: the joint sphere's first vertex (its pole, at
// (0, CurLen, Radius - 0.003)), the cylinder's first vertex ((Radius, 0, CurLen)), and
// the strips of both.
struct ListedBranch {
    std::vector<double> Pole, CylinderTop;
    int SphereStrips = 0;
    std::size_t CylinderStripVertices = 0;
};

ListedBranch BranchAt(const std::vector<glrec::Call>& calls, std::size_t bark) {
    ListedBranch b;
    std::size_t k = bark;
    for (; k < calls.size() && calls[k].Name != "glRotatef"; ++k) {
        if (calls[k].Name == "glBegin") ++b.SphereStrips;
        if (calls[k].Name == "glVertex3f" && b.Pole.empty()) b.Pole = calls[k].Args;
    }
    EXPECT_EQ(calls[k].Args, (std::vector<double>{-90, 1, 0, 0})) << "the cylinder's turn";
    for (; k < calls.size() && calls[k].Name != "glEnd"; ++k) {
        if (calls[k].Name != "glVertex3f") continue;
        if (b.CylinderTop.empty()) b.CylinderTop = calls[k].Args;
        ++b.CylinderStripVertices;
    }
    return b;
}

// Each list's trunk and first side limb, against the table: lengths and radii from Len and
// Radius through the stream (its position fixed by the levels and leaves of the trees before),
// the limb's height from H, the strips from Quality, the trunk's leaves from NumLevel and
// BaseLeaf, the branch count from NumLevel.
TEST_F(DemoCalls, EachListsTrunkAndFirstLimbFollowTheTreeTable) {
    Build(scenetest::ALL_IMAGES);
    std::mt19937 stream(0);
    std::vector<double> draws(30000);
    for (double& r : draws)
        r = stream() / 4294967296.0;

    std::uint64_t start = 0;
    for (int t = 0; t < kTreeCount; ++t) {
        SCOPED_TRACE(testing::Message() << "tree " << t);
        const TableRow& row = kTreeTable[t];
        const auto* calls = glrec::List(Tree[t]);
        ASSERT_NE(calls, nullptr);

        // Bark binds with the matrix depth of each; the trunk's children sit at depth 2.
        int depth = 0, trunkLeaves = 0, barks = 0;
        std::vector<std::size_t> children;
        std::size_t limbTranslate = 0, limbTurn = 0;
        for (std::size_t k = 0; k < calls->size(); ++k) {
            const auto& c = (*calls)[k];
            if (c.Name == "glPushMatrix") ++depth;
            if (c.Name == "glPopMatrix") --depth;
            if (c.Name == "glRotatef" && depth == 1 && c.Args[2] == 1 && children.size() == 1)
                limbTurn = k;
            if (c.Name == "glTranslatef" && depth == 2 && children.size() == 1) limbTranslate = k;
            if (c.Name != "glBindTexture") continue;
            const auto texture = static_cast<GLuint>(c.Args[1]);
            if (texture == TextureTGA2[0].TexID && children.empty()) ++trunkLeaves;
            if (texture != TextureID2[1]) continue;
            ++barks;
            if (depth == 2) children.push_back(k);
        }
        ASSERT_EQ((*calls)[0].Name, "glBindTexture") << "the trunk's bark comes first";
        int branches = 0;
        for (int level = 0, width = 1; level <= row.NumLevel; ++level, width *= 5)
            branches += width;
        EXPECT_EQ(barks, branches);
        EXPECT_EQ(trunkLeaves, Leaves(row.NumLevel, row.BaseLeaf));
        ASSERT_EQ(children.size(), 5u);
        ASSERT_NE(limbTurn, 0u);
        ASSERT_NE(limbTranslate, 0u);

        // The trunk.
        const float trunkLen = Single(row.Len * kLenMult);
        const float trunkCurLen = Single((draws[start] / 2 + 0.75) * trunkLen);
        const float trunkRadius = Single(row.Radius * kThiMult);
        const ListedBranch trunk = BranchAt(*calls, 0);
        ASSERT_EQ(trunk.Pole.size(), 3u);
        ASSERT_EQ(trunk.CylinderTop.size(), 3u);
        EXPECT_FLOAT_EQ(static_cast<float>(trunk.Pole[1]), trunkCurLen);
        EXPECT_FLOAT_EQ(static_cast<float>(trunk.Pole[2]), Single(trunkRadius - 0.003));
        EXPECT_FLOAT_EQ(static_cast<float>(trunk.CylinderTop[0]), trunkRadius);
        EXPECT_FLOAT_EQ(static_cast<float>(trunk.CylinderTop[2]), trunkCurLen);
        EXPECT_EQ(trunk.SphereStrips, kQuality);
        EXPECT_EQ(trunk.CylinderStripVertices, 2u * (kQuality + 1));

        // The first side limb: its turn, height and length draws follow the trunk's own
        // draws, the common turn and the main child's whole subtree.
        const std::uint64_t limb = start + OwnDraws(row.NumLevel, row.BaseLeaf) + 1 +
                                   SubtreeDraws(row.NumLevel - 1, row.BaseLeaf);
        EXPECT_FLOAT_EQ(static_cast<float>((*calls)[limbTurn].Args[0]),
                        Single((draws[limb] + 0.5) * (360.0 / 3)));
        const double height =
            (kLimbOffset + draws[limb + 1] * (1 - kLimbOffset)) * trunkCurLen * row.H;
        EXPECT_EQ((*calls)[limbTranslate].Args[0], 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>((*calls)[limbTranslate].Args[1]), Single(height));
        const float limbLen = Single(trunkLen * kLenMult);
        const float limbCurLen = Single((draws[limb + 2] / 2 + 0.75) * limbLen);
        const float limbRadius = Single(trunkRadius * kThiMult);
        const ListedBranch first = BranchAt(*calls, children[1]);
        ASSERT_EQ(first.Pole.size(), 3u);
        ASSERT_EQ(first.CylinderTop.size(), 3u);
        EXPECT_FLOAT_EQ(static_cast<float>(first.Pole[1]), limbCurLen);
        EXPECT_FLOAT_EQ(static_cast<float>(first.Pole[2]), Single(limbRadius - 0.003));
        EXPECT_FLOAT_EQ(static_cast<float>(first.CylinderTop[0]), limbRadius);
        EXPECT_FLOAT_EQ(static_cast<float>(first.CylinderTop[2]), limbCurLen);
        EXPECT_EQ(first.SphereStrips, kQuality);
        EXPECT_EQ(first.CylinderStripVertices, 2u * (kQuality + 1));

        start += SubtreeDraws(row.NumLevel, row.BaseLeaf);
    }
    EXPECT_EQ(start, 8681u + 8535u + 8535u + 1731u);
}

TEST(DemoTreeNames, IndexOutsideZeroToThreeStopsWithARangeError) {
    for (long long index : {-1LL, static_cast<long long>(kTreeCount)})
        EXPECT_DEATH((void)Tree[index], "range error") << index;
}

} // namespace
