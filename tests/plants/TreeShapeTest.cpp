// The tree generator's random stream, shape, organ counts and organ frames,
// seen through the GL call recorder and its list replay.
#include "GlRecorder.h"
#include "TreeProbe.h"

#include "PlantsTesting.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using treeprobe::DEMO_TREES;
using treeprobe::Seen;
using Vec = std::array<double, 3>;

// Dividing a 32-bit draw by this maps it into [0, 1); the first expected draw, 2357136044, becomes
// about 0.5488.
constexpr double TWO_TO_THE_32 = 4294967296.0;

// Every test starts from the stream's start-up state and an empty recorder.
class Tree : public ::testing::Test {
  protected:
    // Tests that loop over cases call SetUp() again per case, so each case restarts the stream,
    // empties the recorder and zeroes the organ counts.
    void SetUp() override {
        PlantsRandomReset();
        glrec::Reset();
        treeprobe::ResetCounts();
    }
};

Vec Sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double Norm(const Vec& a) {
    return std::sqrt(Dot(a, a));
}
Vec Scale(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
// Right-handed cross product; Replay takes a branch's Z as Cross(X, Y).
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// An organ frame in eye space: its origin and the image of its local (1, 0, 0).
struct Organ {
    Vec Origin;
    // Taken as the first recorded vertex subtracted from the second, so its length shows the
    // organ's scale, e.g. CurLen * 0.17 for a leaf.
    Vec UnitX;
};

// One branch as replayed: its frame (from the cylinder), the poles of its joint sphere
// (the first vertex of its first strip and the last of its last) and its organs.
struct Branch {
    // Top is the centre of ring 0's top edge and Base that of the last ring's bottom edge; Y is
    // the unit axis from Base to Top, X the normal at column 0's top vertex, and Z is X × Y.
    Vec Base{}, Top{}, X{}, Y{}, Z{};
    Vec SphereFirst{}, SphereLast{};
    // CurLen is the Base-to-Top distance; Radius is the distance from column 0's top vertex to
    // Top.
    double CurLen = 0, Radius = 0;
    // Filled with the organ primitives that follow this branch's sphere in the replay, until the
    // next sphere opens a new branch.
    std::vector<Organ> Leaves, Flowers, Fruits;
};

// Vertices per strip of the demo trees: sphere (10 segments) and cylinder (6 columns).
constexpr std::size_t SPHERE_STRIP = 22;
// Six columns plus the closing column, two vertices each: (6 + 1) * 2 = 14.
constexpr std::size_t CYLINDER_STRIP = 14;
// Replay takes the tenth cylinder strip after a sphere (index 9) as the branch's base ring.
constexpr int CYLINDER_RINGS = 10;

// Average of the given vertices of one strip (every second one from `first`).
Vec RingCentre(const glrec::Primitive& strip, std::size_t first) {
    const auto& v = glrec::Vertices();
    Vec sum{0, 0, 0};
    // With a 14-vertex strip, first 0 visits k = 0, 2, ..., 10 (six top-edge vertices) and first 1
    // visits 1, 3, ..., 11 (six bottom-edge ones); evenly spaced around the circle, their mean is
    // the ring's centre.
    int n = 0;
    // The closing column repeats column 0; leave it out.
    for (std::size_t k = first; k + 2 < strip.Count; k += 2, ++n)
        for (int c = 0; c < 3; ++c)
            sum[c] += v[strip.First + k].Eye[c];
    return Scale(sum, 1.0 / n);
}

// Calls the list with an identity modelview and splits the replay into branches.
std::vector<Branch> Replay(GLuint list) {
    // Primitives recorded before this call, for instance from an earlier replay, are skipped.
    const std::size_t firstPrimitive = glrec::Primitives().size();
    // With an identity modelview the recorded eye coordinates are those the list's own matrix
    // calls produce.
    glLoadIdentity();
    glCallList(list);
    const auto& prims = glrec::Primitives();
    const auto& v = glrec::Vertices();
    std::vector<Branch> branches;
    // ring counts cylinder strips since the last sphere; inSphere keeps the several strips of one
    // sphere in one branch.
    int ring = 0;
    bool inSphere = false;
    for (std::size_t p = firstPrimitive; p < prims.size(); ++p) {
        const auto& prim = prims[p];
        if (prim.Mode == GL_TRIANGLE_STRIP && prim.Count == SPHERE_STRIP) {
            // Only the first sphere strip after other primitives opens a new branch.
            if (!inSphere) {
                branches.emplace_back();
                branches.back().SphereFirst = v[prim.First].Eye;
            }
            // Overwritten by every strip of the sphere, so it ends as the last vertex of its last
            // strip.
            branches.back().SphereLast = v[prim.First + prim.Count - 1].Eye;
            inSphere = true;
            ring = 0;
            continue;
        }
        inSphere = false;
        // Cylinder strips and organs belong to the branch opened by the latest sphere.
        Branch& b = branches.back();
        if (prim.Mode == GL_TRIANGLE_STRIP && prim.Count == CYLINDER_STRIP) {
            // Ring 0 is the top ring (its top edge is at the tube's full height), so it gives Top,
            // X and Radius.
            if (ring == 0) {
                b.Top = RingCentre(prim, 0);
                const auto& n = v[prim.First].EyeNormal;
                b.X = Scale(n, 1.0 / Norm(n));
                b.Radius = Norm(Sub(v[prim.First].Eye, b.Top));
            }
            // The last ring's bottom edge lies at the tube's base.
            if (ring == CYLINDER_RINGS - 1) {
                b.Base = RingCentre(prim, 1);
                b.CurLen = Norm(Sub(b.Top, b.Base));
                b.Y = Scale(Sub(b.Top, b.Base), 1.0 / b.CurLen);
                b.Z = Cross(b.X, b.Y);
            }
            ++ring;
            continue;
        }
        const Organ organ{v[prim.First].Eye, Sub(v[prim.First + 1].Eye, v[prim.First].Eye)};
        // The probe's mark modes tell organs apart; a primitive with any other mode is dropped.
        if (prim.Mode == treeprobe::LEAF_MARK) b.Leaves.push_back(organ);
        if (prim.Mode == treeprobe::FLOWER_MARK) b.Flowers.push_back(organ);
        if (prim.Mode == treeprobe::FRUIT_MARK) b.Fruits.push_back(organ);
    }
    return branches;
}

// Distance of p from the branch axis, and its height along the axis.
double AxisDistance(const Branch& b, const Vec& p) {
    const Vec d = Sub(p, b.Base);
    // Removes d's component along the unit axis Y and measures what is left.
    return Norm(Sub(d, Scale(b.Y, Dot(d, b.Y))));
}
double Height(const Branch& b, const Vec& p) {
    // 0 at Base, CurLen at Top.
    return Dot(Sub(p, b.Base), b.Y);
}

TEST_F(Tree, StreamIsMt19937SeededWithZeroAndDividedByTwoToThe32) {
    const double expected[] = {2357136044.0, 2546248239.0, 3071714933.0, 3626093760.0,
                               2588848963.0};
    for (double e : expected)
        EXPECT_EQ(PlantsRandom(), e / TWO_TO_THE_32);
    // Each PlantsRandom call counts as one draw; the reset zeroes the count and restarts the
    // sequence at its first value.
    EXPECT_EQ(PlantsRandomDraws(), 5u);
    PlantsRandomReset();
    EXPECT_EQ(PlantsRandomDraws(), 0u);
    EXPECT_EQ(PlantsRandom(), expected[0] / TWO_TO_THE_32);
}

TEST_F(Tree, DemoFirstTrunkLengthAndRadius) {
    const GLuint list = treeprobe::Build(DEMO_TREES[0]);
    const auto* calls = glrec::List(list);
    ASSERT_NE(calls, nullptr);
    // The joint sphere's first vertex is its +Z pole at (0, CurLen, Radius - 0.003).
    const glrec::Call* pole = nullptr;
    const glrec::Call* cylinderTop = nullptr;
    for (const auto& c : *calls) {
        if (c.Name != "glVertex3f") continue;
        // The first vertex of the list is the joint sphere's pole.
        if (!pole) {
            pole = &c;
        } else if (c.Args[0] != 0.0 && c.Args[2] == pole->Args[1]) {
            cylinderTop = &c; // column 0 of the top ring: (Radius, 0, CurLen)
            break;
        }
    }
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(cylinderTop, nullptr);
    const double curLen = pole->Args[1];
    EXPECT_NEAR(curLen, 4.60245, 5e-6);
    // Undoing the first draw's factor: 0.5488 / 2 + 0.75 = 1.0244, and 4.60245 / 1.0244 = 4.4928,
    // the length after the 0.78 scaling (5.76 * 0.78).
    EXPECT_NEAR(curLen / (2357136044.0 / TWO_TO_THE_32 / 2 + 0.75), 4.4928, 1e-5);
    // ExpectedTree::Branch scales the radius by 0.6, so 0.09216 follows from a radius of 0.1536.
    EXPECT_FLOAT_EQ(static_cast<float>(cylinderTop->Args[0]), 0.09216f);
    EXPECT_FLOAT_EQ(static_cast<float>(pole->Args[2]), 0.09216f - 0.003f);
}

struct CountCase {
    std::int32_t NumLevel;
    bool BaseLeaf;
    int Branches, Leaves, Flowers, Fruits;
    std::uint64_t Draws;
};

TEST_F(Tree, BranchesOrgansAndDrawsPerLevel) {
    // Per branch: 1 length draw, 2 per leaf, 2 per flower, 1 per fruit, and 9 more for children
    // (one first turn, four limbs of two). NumLevel 3 has 1 + 5 + 25 + 125 = 156 branches, 8 + 65
    // + 400 + 2125 = 2598 leaves, and 156 + 5196 + 2950 + 100 + 31 * 9 = 8681 draws.
    const CountCase cases[] = {
        {0, true, 1, 17, 10, 0, 55},
        {2, true, 31, 518, 295, 20, 1731},
        {3, true, 156, 2598, 1475, 100, 8681},
        {3, false, 156, 2525, 1475, 100, 8535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "NumLevel " << c.NumLevel << " BaseLeaf " << c.BaseLeaf);
        SetUp();
        treeprobe::TreeArgs args = DEMO_TREES[0];
        args.NumLevel = c.NumLevel;
        args.BaseLeaf = c.BaseLeaf;
        treeprobe::Build(args);
        EXPECT_EQ(Seen.Branches, c.Branches);
        EXPECT_EQ(Seen.Leaves, c.Leaves);
        EXPECT_EQ(Seen.Flowers, c.Flowers);
        EXPECT_EQ(Seen.Fruits, c.Fruits);
        EXPECT_EQ(PlantsRandomDraws(), c.Draws);
    }
}

TEST_F(Tree, DemoTreesTakeTheirDrawsInOrder) {
    const std::uint64_t draws[] = {8681, 8535, 8535, 1731};
    std::uint64_t before = 0;
    for (int t = 0; t < 4; ++t) {
        if (t == 3) {
            // 8681 + 8535 + 8535 = 25751 draws come before it.
            EXPECT_EQ(before + 1, 25752u); // the fourth tree's first draw
        }
        treeprobe::Build(DEMO_TREES[t]);
        EXPECT_EQ(PlantsRandomDraws() - before, draws[t]) << "tree " << t;
        before = PlantsRandomDraws();
    }
    // List names are handed out 1, 2, 3, 4 in build order.
    EXPECT_EQ(glrec::GeneratedLists(), (std::vector<GLuint>{1, 2, 3, 4}));
    // A depth of 1 shows no matrix push was left applied while compiling.
    EXPECT_EQ(glrec::ModelviewDepth(), 1); // compiling executed no matrix call
}

// The eye-space vertices of every strip of a tree built from the stream's start.
std::vector<Vec> BranchLayout(const treeprobe::TreeArgs& args) {
    // Each layout starts from the stream's start, so two calls compare like for like.
    PlantsRandomReset();
    glrec::Reset();
    const GLuint list = treeprobe::Build(args);
    glCallList(list);
    std::vector<Vec> layout;
    for (const auto& v : glrec::Vertices())
        if (v.Mode == GL_TRIANGLE_STRIP) layout.push_back(v.Eye);
    return layout;
}

TEST_F(Tree, ProcNullOrgansKeepTheDrawsAndTheBranchLayout) {
    const auto full = BranchLayout(DEMO_TREES[0]);
    const std::uint64_t fullDraws = PlantsRandomDraws();
    // 156 branches, each with 6 sphere strips of 22 vertices and 10 cylinder strips of 14: 156 *
    // 272 = 42432.
    ASSERT_EQ(full.size(), 156u * (6 * SPHERE_STRIP + CYLINDER_RINGS * CYLINDER_STRIP));
    treeprobe::TreeArgs noFlower = DEMO_TREES[0], noFruit = DEMO_TREES[0];
    noFlower.MdlFlower = ProcNull;
    noFruit.MdlFruit = ProcNull;
    for (const auto& args : {noFlower, noFruit}) {
        // Equal layouts and draw counts show the organ positions are still drawn from the stream
        // when the organ itself is ProcNull.
        EXPECT_EQ(BranchLayout(args), full);
        EXPECT_EQ(PlantsRandomDraws(), fullDraws);
    }
}

TEST_F(Tree, OrganFramesRelativeToTheirBranch) {
    const auto branches = Replay(treeprobe::Build(DEMO_TREES[0]));
    ASSERT_EQ(branches.size(), 156u);
    int twigs = 0;
    for (const auto& b : branches) {
        ASSERT_GT(b.CurLen, 0.0);
        // Rounded through float like the glScalef argument, so the tolerance can stay relative.
        const double leafScale = static_cast<float>(b.CurLen * 0.17f);
        for (const auto& leaf : b.Leaves) {
            EXPECT_NEAR(Norm(leaf.UnitX), leafScale, 1e-5 * leafScale);
            // The leaf's 60° tilt turns about its own X axis and leaves its origin on the bark.
            EXPECT_NEAR(AxisDistance(b, leaf.Origin), b.Radius, 1e-5);
            EXPECT_GE(Height(b, leaf.Origin), -1e-5);
            EXPECT_LE(Height(b, leaf.Origin), b.CurLen + 1e-5);
        }
        for (const auto& flower : b.Flowers) {
            EXPECT_NEAR(Norm(flower.UnitX), 1.0, 1e-5); // not scaled
            EXPECT_NEAR(AxisDistance(b, flower.Origin), b.Radius + 0.02, 1e-5);
        }
        for (const auto& fruit : b.Fruits) {
            const Vec d = Sub(fruit.Origin, b.Base);
            EXPECT_NEAR(Dot(d, b.Z), b.Radius, 1e-5); // on the +Z side
            EXPECT_NEAR(Dot(d, b.X), 0.0, 1e-5);
            EXPECT_NEAR(Dot(fruit.UnitX, b.X), 1.0, 1e-5); // not turned, not scaled
        }
        // Depth-0 branches carry 17 leaves, 10 flowers and no fruit; NumLevel 3 has 5^3 = 125 of
        // them.
        if (b.Leaves.size() == 17 && b.Flowers.size() == 10 && b.Fruits.empty()) ++twigs;
    }
    EXPECT_EQ(twigs, 125);                 // the Depth 0 branches of NumLevel 3
    EXPECT_EQ(glrec::ModelviewDepth(), 1); // the list's pushes and pops balance
}

// The joint sphere caps the branch: its centre, halfway between its two poles, is the tip
// of the branch's axis, and its radius is the branch's top radius less 0.003.
TEST_F(Tree, EveryJointSphereSitsOnItsBranchTip) {
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(testing::Message() << "tree " << t);
        const auto branches = Replay(treeprobe::Build(DEMO_TREES[t]));
        ASSERT_FALSE(branches.empty());
        for (std::size_t k = 0; k < branches.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "branch " << k);
            const Branch& b = branches[k];
            // SphereFirst minus the negated SphereLast is their sum, so halving it gives the
            // midpoint of the poles.
            const Vec centre = Scale(Sub(b.SphereFirst, Scale(b.SphereLast, -1.0)), 0.5);
            EXPECT_NEAR(Norm(Sub(centre, b.Top)), 0.0, 1e-5);
            EXPECT_NEAR(Norm(Sub(b.SphereFirst, centre)), b.Radius - 0.003, 1e-5);
            // The poles lie on the branch frame's Z axis, across the tip.
            EXPECT_NEAR(std::abs(Dot(Sub(b.SphereFirst, centre), b.Z)), b.Radius - 0.003, 1e-5);
        }
    }
}

// The matrix, texture and organ calls a tree's list must hold, worked out from the
// documented shape with a stream of its own: every turn, shift and scale, exactly.
class ExpectedTree {
  public:
    using Calls = std::vector<std::pair<std::string, std::vector<double>>>;

    explicit ExpectedTree(bool baseLeaf) : BaseLeaf(baseLeaf) {}
    // Log and Stream carry over between calls, so each ExpectedTree should grow one tree.
    Calls Grow(std::int32_t numLevel, float len, float radius, float h) {
        Branch(numLevel, len, radius, h);
        return Log;
    }

  private:
    bool BaseLeaf;
    // Seeded as PlantsRandom starts after a reset, so the two sequences match draw for draw.
    std::mt19937 Stream{0};
    Calls Log;

    double R() { return Stream() / TWO_TO_THE_32; }
    void Add(const char* name, std::vector<double> args = {}) { Log.emplace_back(name, args); }
    // Rounds through float so expected values compare exactly with the float arguments the list
    // recorded.
    static double F(double v) { return static_cast<float>(v); }

    // R() is called in the generator's order: length, then each leaf's height and angle, each
    // flower's, each fruit's height, then the child turns and limb heights; any reordering shifts
    // every later value.
    void Branch(std::int32_t depth, float len, float radius, float h) {
        len = static_cast<float>(len * static_cast<double>(0.78f));
        const float curLen = static_cast<float>((R() / 2.0 + 0.75) * len);
        radius = static_cast<float>(radius * static_cast<double>(0.6f));
        Add("glBindTexture", {GL_TEXTURE_2D, treeprobe::BARK_TEXTURE});
        Add("glPushMatrix");
        // Nothing between this turn and the pop because FramesAndOrgans drops the cylinder and
        // sphere geometry drawn there.
        Add("glRotatef", {-90, 1, 0, 0});
        Add("glPopMatrix");
        if (depth <= 1 || BaseLeaf) {
            const double s = F(curLen * static_cast<double>(0.17f));
            // 17 - depth² leaves: 17 at depth 0, 16 at depth 1.
            for (int i = 0; i <= 16 - depth * depth; ++i) {
                // Declarators are evaluated in order, so posLen takes its draw before posAngle.
                const double posLen = F(R() * curLen), posAngle = F(R() * 360.0);
                Add("glPushMatrix");
                Add("glRotatef", {posAngle, 0, 1, 0});
                Add("glTranslatef", {0, posLen, radius});
                Add("glRotatef", {60, 1, 0, 0});
                Add("glPushMatrix");
                Add("glScalef", {s, s, s});
                Add("glBegin", {treeprobe::LEAF_MARK});
                Add("glPopMatrix");
                Add("glPopMatrix");
            }
        }
        if (depth <= 1) {
            for (int i = 0; i < 10 - depth * depth; ++i) {
                const double posLen = F(R() * curLen), posAngle = F(R() * 360.0);
                Add("glPushMatrix");
                Add("glRotatef", {posAngle, 0, 1, 0});
                Add("glTranslatef", {0, posLen, F(radius + 0.02)});
                Add("glBegin", {treeprobe::FLOWER_MARK});
                Add("glPopMatrix");
            }
        }
        if (depth == 1) {
            for (int i = 0; i < 4; ++i) {
                Add("glPushMatrix");
                Add("glTranslatef", {0, F(R() * curLen), radius});
                Add("glBegin", {treeprobe::FRUIT_MARK});
                Add("glPopMatrix");
            }
        }
        if (depth == 0) return;
        Add("glPushMatrix");
        // R in [0, 1) gives a turn in [60, 180) degrees.
        Add("glRotatef", {F((R() + 0.5) * 120.0), 0, 1, 0});
        Add("glPushMatrix");
        // The first child starts just below the tip.
        Add("glTranslatef", {0, F(curLen * 0.999), 0});
        Add("glRotatef", {30, 0, 0, 1});
        Branch(depth - 1, len, radius, h);
        Add("glPopMatrix");
        // The turns stay applied between limbs, so each limb's angle adds to the ones before it.
        for (int i = 0; i <= 3; ++i) {
            Add("glRotatef", {F((R() + 0.5) * 120.0), 0, 1, 0});
            const double limbOffset = 0.52f;
            Add("glPushMatrix");
            // Limb heights fall in [0.52, 1) of curLen * h; with R = 0.5 that is 0.76 * curLen *
            // h.
            Add("glTranslatef", {0, F((limbOffset + R() * (1.0 - limbOffset)) * curLen * h), 0});
            Add("glRotatef", {30, 0, 0, 1});
            Branch(depth - 1, len, radius, h);
            Add("glPopMatrix");
        }
        Add("glPopMatrix");
    }
};

// A list's calls without the branch geometry (strips, normals, texture coordinates, vertices).
ExpectedTree::Calls FramesAndOrgans(GLuint list) {
    ExpectedTree::Calls kept;
    const auto* calls = glrec::List(list);
    // A missing list gives no calls, so the size check in the test fails.
    if (!calls) return kept;
    for (const auto& c : *calls) {
        // Only strip glBegin calls are dropped; organ glBegin calls with their marks are kept.
        const bool strip = c.Name == "glBegin" && c.Args[0] == GL_TRIANGLE_STRIP;
        if (strip || c.Name == "glEnd" || c.Name == "glVertex3f" || c.Name == "glNormal3f" ||
            c.Name == "glTexCoord2f")
            continue;
        kept.emplace_back(c.Name, c.Args);
    }
    return kept;
}

// Every turn, shift and scale of the list in its documented order, with the leaf tilt
// (which leaves a leaf's own X axis where it was) and the limb heights included.
TEST_F(Tree, ListHoldsEveryFrameCallInOrder) {
    struct Case {
        std::int32_t NumLevel;
        float H;
        bool BaseLeaf;
    };
    // The middle case covers a small H for limb heights and BaseLeaf false, where depth 1 branches
    // keep their leaves but deeper ones have none.
    for (const Case c : {Case{0, 1.0f, true}, Case{1, 0.07f, false}, Case{2, 1.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "NumLevel " << c.NumLevel << " H " << c.H);
        SetUp();
        treeprobe::TreeArgs args = DEMO_TREES[0];
        args.NumLevel = c.NumLevel;
        args.H = c.H;
        args.BaseLeaf = c.BaseLeaf;
        const auto got = FramesAndOrgans(treeprobe::Build(args));
        const auto expected = ExpectedTree(c.BaseLeaf).Grow(c.NumLevel, args.Len, args.Radius, c.H);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // An assertion, since one differing call shifts everything after it.
            ASSERT_EQ(got[i], expected[i]) << "call " << i << " " << got[i].first;
        }
    }
}

TEST_F(Tree, NegativeNumLevelGrowsABareTrunk) {
    treeprobe::TreeArgs args = DEMO_TREES[0];
    args.NumLevel = -4;
    treeprobe::Build(args);
    EXPECT_EQ(Seen.Branches, 1);
    EXPECT_EQ(Seen.Leaves, 17);
    EXPECT_EQ(Seen.Flowers, 10);
    // A negative level grows the same as level 0: 1 + 2 * 17 + 2 * 10 = 55 draws.
    EXPECT_EQ(PlantsRandomDraws(), 55u);
}

struct QualityCase {
    std::int32_t Quality;
    std::size_t SphereStrips, CylinderStripVertices;
};

TEST_F(Tree, QualityIsKeptWithinOneTo255) {
    const QualityCase cases[] = {
        {-5, 1, 4}, {0, 1, 4}, {1, 1, 4}, {255, 255, 512}, {300, 255, 512}};
    treeprobe::TreeArgs args = DEMO_TREES[0];
    args.NumLevel = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Quality);
        SetUp();
        glCallList(treeprobe::Build(args, c.Quality));
        std::size_t sphere = 0, cylinder = 0;
        for (const auto& p : glrec::Primitives()) {
            if (p.Mode != GL_TRIANGLE_STRIP) continue;
            if (p.Count == SPHERE_STRIP) {
                ++sphere;
            } else {
                EXPECT_EQ(p.Count, c.CylinderStripVertices);
                ++cylinder;
            }
        }
        EXPECT_EQ(sphere, c.SphereStrips);
        EXPECT_EQ(cylinder, 10u);
        // Quality changes no draws.
        EXPECT_EQ(PlantsRandomDraws(), 55u);
    }
}

TEST_F(Tree, FailedListNameIssuesNothingButKeepsTheStreamInStep) {
    glrec::FailGenLists(true);
    const GLuint list = treeprobe::Build(DEMO_TREES[0]);
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(glrec::CallNames(), (std::vector<std::string>{"glGenLists"}));
    EXPECT_EQ(Seen.Branches + Seen.Leaves + Seen.Flowers + Seen.Fruits, 0);
    // The stream still advances by the full tree's 8681 draws though nothing is drawn.
    EXPECT_EQ(PlantsRandomDraws(), 8681u);
    // The next tree is the one the demo builds second.
    glrec::FailGenLists(false);
    const auto afterFailure = Replay(treeprobe::Build(DEMO_TREES[1]));
    PlantsRandomReset();
    glrec::Reset();
    treeprobe::Build(DEMO_TREES[0]);
    const auto inOrder = Replay(treeprobe::Build(DEMO_TREES[1]));
    // Building the second tree after the failed one must give the branch tops it has after a
    // successful first build.
    ASSERT_EQ(afterFailure.size(), inOrder.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(afterFailure[i].Top, inOrder[i].Top);
}

TEST_F(Tree, NullCallbacksDrawNothing) {
    std::uint32_t list = 0;
    Tree3AdvancedFractal3D(list, nullptr, nullptr, nullptr, nullptr, 6, 1, 1.0f, 5.76f, 0.1536f,
                           true);
    EXPECT_NE(list, 0u);
    // The count of a tree one level deep: its length, 16 leaves and 9 flowers of two draws, 4
    // fruits, one first turn, four limbs of two, and five 55-draw children, 339 in all.
    EXPECT_EQ(PlantsRandomDraws(), 1u + 2 * 16 + 2 * 9 + 4 + 1 + 4 * 2 + 5 * 55);
}

using TreeDeathTest = Tree;

TEST_F(TreeDeathTest, LeafCountBeyond32BitsStopsWithOverflowError) {
    treeprobe::TreeArgs args = DEMO_TREES[0];
    args.NumLevel = 50000;
    // The process must end with a message containing "overflow error".
    EXPECT_DEATH(treeprobe::Build(args), "overflow error");
}

} // namespace
