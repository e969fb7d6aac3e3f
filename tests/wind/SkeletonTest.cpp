// The branch skeleton of captured trees: one joint per branch, nested as the generator
// recurses, every piece of the tree bound to its own branch, bark blended at the bases.
#include "TreeCaptures.h"

#include "vistral/Primitives.h"
#include "vistral/treekit/Skeleton.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

using namespace vistral::capture;
using namespace vistral::treekit;
using windtest::BranchCount;

using Vec = std::array<double, 3>;

// A point of the root frame in a joint's rest frame.
Vec ToJoint(const Joint& j, const float* p) {
    const double d[3] = {p[0] - j.World[12], p[1] - j.World[13], p[2] - j.World[14]};
    Vec out{};
    for (int axis = 0; axis < 3; ++axis)
        for (int r = 0; r < 3; ++r)
            out[axis] += d[r] * j.World[4 * axis + r];
    return out;
}

// Column-major 4x4 product.
std::array<double, 16> Mul(const std::array<double, 16>& a, const std::array<double, 16>& b) {
    std::array<double, 16> m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}

// A glTF node's matrix from its translation and rotation.
std::array<double, 16> NodeMatrix(const RestTransform& t) {
    const double x = t.Rotation[0], y = t.Rotation[1], z = t.Rotation[2], w = t.Rotation[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
            2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
            2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
            t.Translation[0],        t.Translation[1],        t.Translation[2],        1};
}

struct TreeCase {
    const char* Name;
    CaptureResult Capture;
    int NumLevel;
};

// The demo's four trees and the full tree grown from level 0 to 4.
const std::vector<TreeCase>& Trees() {
    static const std::vector<TreeCase> trees = [] {
        std::vector<TreeCase> out;
        const char* demoNames[] = {"demo tree 0", "demo tree 1", "demo tree 2", "demo tree 3"};
        for (std::size_t i = 0; i < windtest::DemoTrees().size(); ++i)
            out.push_back({demoNames[i], windtest::DemoTrees()[i].Capture,
                           windtest::DemoTrees()[i].NumLevel});
        const char* grownNames[] = {"level 0", "level 1", "level 2", "level 3", "level 4"};
        for (int level = 0; level <= 4; ++level)
            out.push_back({grownNames[level], windtest::GrowTree(level), level});
        return out;
    }();
    return trees;
}

TEST(Skeleton, OneJointPerBranchNestedAsTheGeneratorRecurses) {
    for (const TreeCase& t : Trees()) {
        SCOPED_TRACE(t.Name);
        const Skeleton s = BuildSkeleton(t.Capture);
        ASSERT_EQ(s.Joints.size(), BranchCount(t.NumLevel));
        std::vector<std::size_t> children(s.Joints.size(), 0);
        std::map<std::uint32_t, std::size_t> perDepth;
        for (std::size_t i = 0; i < s.Joints.size(); ++i) {
            const Joint& j = s.Joints[i];
            ++perDepth[j.Depth];
            if (j.Parent < 0) continue;
            ASSERT_LT(static_cast<std::size_t>(j.Parent), i) << "parents come first";
            EXPECT_EQ(j.Depth, s.Joints[j.Parent].Depth + 1);
            ++children[j.Parent];
        }
        std::size_t expected = 1;
        for (int d = 0; d <= t.NumLevel; ++d, expected *= 5)
            EXPECT_EQ(perDepth[d], expected) << "depth " << d;
        for (std::size_t i = 0; i < s.Joints.size(); ++i)
            EXPECT_EQ(children[i], static_cast<int>(s.Joints[i].Depth) < t.NumLevel ? 5u : 0u)
                << "joint " << i;
        EXPECT_EQ(s.Joints[0].Parent, -1);
        EXPECT_EQ(s.FrameJoint[s.Joints[0].Frame], 0);
    }
}

// The trunk stands at the origin along +Y; every child starts on its parent's axis,
// within its length, and is thinner; each joint is rigid.
TEST(Skeleton, JointsSitAtBranchBasesAlongTheBranches) {
    for (const TreeCase& t : Trees()) {
        SCOPED_TRACE(t.Name);
        const Skeleton s = BuildSkeleton(t.Capture);
        ASSERT_FALSE(s.Joints.empty());
        const Joint& trunk = s.Joints[0];
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(trunk.World[12 + r], 0.0f, 1e-6f);
            EXPECT_NEAR(trunk.World[4 + r], r == 1 ? 1.0f : 0.0f, 1e-6f);
        }
        for (const Joint& j : s.Joints) {
            EXPECT_GT(j.Radius, 0.0f);
            EXPECT_GT(j.Length, 10 * j.Radius);
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    double dot = 0;
                    for (int r = 0; r < 3; ++r)
                        dot += j.World[4 * a + r] * j.World[4 * b + r];
                    EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-6);
                }
            if (j.Parent < 0) continue;
            const Joint& p = s.Joints[j.Parent];
            const Vec base = ToJoint(p, &j.World[12]);
            EXPECT_NEAR(std::hypot(base[0], base[2]), 0.0, 1e-4);
            EXPECT_GT(base[1], 0.0);
            EXPECT_LE(base[1], p.Length * (1 + 1e-5));
            EXPECT_LT(j.Radius, p.Radius);
        }
    }
}

// Every frame that holds geometry belongs to a branch, and what hangs from a branch (a
// leaf, flower or fruit) sits on that branch's bark: its centre within the branch's
// length and just off its surface.
TEST(Skeleton, LeavesFlowersAndFruitBelongToTheirOwnBranch) {
    constexpr double kStandOff = 0.03; // flowers stand 0.02 off the bark
    for (const TreeCase& t : Trees()) {
        SCOPED_TRACE(t.Name);
        const Skeleton s = BuildSkeleton(t.Capture);
        ASSERT_EQ(s.FrameJoint.size(), t.Capture.Frames.size());
        // Centre of each frame's own vertices.
        std::map<std::uint32_t, std::pair<Vec, std::size_t>> centres;
        for (const CaptureMesh& m : t.Capture.Meshes)
            for (std::size_t v = 0; v < m.VertexCount(); ++v) {
                const std::uint32_t f = m.Frames[v];
                ASSERT_GE(s.FrameJoint[f], 0) << "frame " << f;
                auto& [sum, n] = centres[f];
                for (int r = 0; r < 3; ++r)
                    sum[r] += m.Positions[3 * v + r];
                ++n;
            }
        std::size_t hanging = 0;
        for (const auto& [f, centre] : centres) {
            const Joint& j = s.Joints[s.FrameJoint[f]];
            if (j.Frame == f) continue;
            float c[3];
            for (int r = 0; r < 3; ++r)
                c[r] = static_cast<float>(centre.first[r] / static_cast<double>(centre.second));
            const Vec o = ToJoint(j, c);
            EXPECT_GE(o[1], -1e-3) << "frame " << f;
            EXPECT_LE(o[1], j.Length + 1e-3) << "frame " << f;
            EXPECT_LE(std::hypot(o[0], o[2]), j.Radius + kStandOff) << "frame " << f;
            ++hanging;
        }
        if (t.NumLevel > 0) {
            EXPECT_GT(hanging, 0u);
        }
    }
}

// Weights in glTF's layout: four per vertex, largest first, summing to one; bark at a
// branch's base is its parent's, blending into its own further up, never back; the rest
// of the tree (trunk, leaves, flowers, fruit, bark past the blend) has one influence.
TEST(Skeleton, SkinWeightsSumToOneAndBlendBarkIntoTheParentAtTheBase) {
    for (const TreeCase& t : Trees()) {
        SCOPED_TRACE(t.Name);
        const Skeleton s = BuildSkeleton(t.Capture);
        std::size_t blended = 0;
        std::size_t atBase = 0;
        for (const CaptureMesh& m : t.Capture.Meshes) {
            const SkinWeights skin = BindMesh(s, m);
            ASSERT_EQ(skin.VertexCount(), m.VertexCount());
            ASSERT_EQ(skin.Joints.size(), skin.Weights.size());
            EXPECT_EQ(skin.Unbound, 0u);
            // Per joint: (height, parent weight) of its bark, to see the blend only fall.
            std::map<std::size_t, std::vector<std::pair<double, float>>> ramps;
            for (std::size_t v = 0; v < m.VertexCount(); ++v) {
                const std::uint16_t* jv = &skin.Joints[4 * v];
                const float* wv = &skin.Weights[4 * v];
                float sum = 0;
                for (int i = 0; i < 4; ++i) {
                    EXPECT_GE(wv[i], 0.0f);
                    if (i > 0) {
                        EXPECT_LE(wv[i], wv[i - 1]);
                    }
                    if (wv[i] == 0.0f) {
                        EXPECT_EQ(jv[i], 0);
                    }
                    EXPECT_LT(jv[i], s.Joints.size());
                    sum += wv[i];
                }
                ASSERT_NEAR(sum, 1.0f, 1e-6f) << "vertex " << v;
                const std::size_t own = static_cast<std::size_t>(s.FrameJoint[m.Frames[v]]);
                const Joint& j = s.Joints[own];
                const bool bark = j.Frame == m.Frames[v];
                if (!bark || j.Parent < 0) {
                    EXPECT_EQ(jv[0], own);
                    EXPECT_EQ(wv[0], 1.0f);
                    continue;
                }
                const double y = ToJoint(j, &m.Positions[3 * v])[1];
                float parentWeight = 0;
                for (int i = 0; i < 4; ++i) {
                    if (wv[i] == 0.0f) continue;
                    ASSERT_TRUE(jv[i] == own || static_cast<int>(jv[i]) == j.Parent);
                    if (static_cast<int>(jv[i]) == j.Parent) parentWeight = wv[i];
                }
                if (y < 1e-5 * j.Length) {
                    EXPECT_EQ(parentWeight, 1.0f) << "base of joint " << own;
                    ++atBase;
                }
                if (y > 0.3 * j.Length) {
                    EXPECT_EQ(parentWeight, 0.0f) << "joint " << own;
                }
                if (parentWeight > 0.0f && parentWeight < 1.0f) ++blended;
                ramps[own].push_back({y, parentWeight});
            }
            for (auto& [joint, ramp] : ramps) {
                std::sort(ramp.begin(), ramp.end());
                for (std::size_t i = 1; i < ramp.size(); ++i)
                    // (a ring's vertices differ in height by a rounding)
                    EXPECT_LE(ramp[i].second, ramp[i - 1].second + 1e-5f) << "joint " << joint;
            }
        }
        if (t.NumLevel > 0) {
            EXPECT_GT(atBase, 0u);
            EXPECT_GT(blended, 0u);
        }
    }
}

// What a glTF reader builds from the nodes (each joint's rest transform under its
// parent's) is the joint's rest frame, and the inverse bind matrices undo it.
TEST(Skeleton, RestTransformsAndInverseBindMatricesReproduceTheJoints) {
    const CaptureResult& c = windtest::DemoTrees()[0].Capture;
    const Skeleton s = BuildSkeleton(c);
    const std::vector<float> ibm = InverseBindMatrices(s);
    ASSERT_EQ(ibm.size(), s.Joints.size() * 16);
    std::vector<std::array<double, 16>> world(s.Joints.size());
    for (std::size_t i = 0; i < s.Joints.size(); ++i) {
        const Joint& j = s.Joints[i];
        const std::array<double, 16> local = NodeMatrix(JointRestTransform(s, i));
        world[i] = j.Parent < 0 ? local : Mul(world[j.Parent], local);
        std::array<double, 16> inverse{};
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(world[i][k], j.World[k], 1e-5) << "joint " << i << " element " << k;
            inverse[k] = ibm[16 * i + k];
        }
        std::array<double, 16> jw{};
        std::copy(j.World.begin(), j.World.end(), jw.begin());
        const std::array<double, 16> one = Mul(jw, inverse);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(one[k], k % 5 == 0 ? 1.0 : 0.0, 1e-5) << "joint " << i;
    }
}

// Draws one piece under a push of its own, the way the generator draws a branch's bark.
template <typename Draw> CaptureResult CapturePushed(Draw draw) {
    CaptureBegin(CaptureMode::Record);
    glPushMatrix();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glRotatef(20.0f, 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    draw();
    glPopMatrix();
    glPopMatrix();
    return CaptureEnd();
}

// A sphere at a frame's origin is a fruit, not a branch (its equator alone looks like a
// tube); a flat square is a leaf; an empty capture has no joints and binds nothing.
TEST(Skeleton, OnlyATubeFromTheFrameOriginIsABranch) {
    const CaptureResult sphere = CapturePushed([] { Sfera(0, 0, 0, 0.08f, 6, 6, 1.0f); });
    const CaptureResult raised = CapturePushed([] { Sfera(0, 1.0f, 0, 0.08f, 6, 6, 1.0f); });
    const CaptureResult square = CapturePushed([] {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    });
    for (const CaptureResult* c : {&sphere, &raised, &square}) {
        ASSERT_FALSE(c->Meshes.empty());
        const Skeleton s = BuildSkeleton(*c);
        EXPECT_TRUE(s.Joints.empty());
        EXPECT_THROW(BindMesh(s, c->Meshes[0]), std::invalid_argument);
    }
    const Skeleton none = BuildSkeleton(CaptureResult{});
    EXPECT_TRUE(none.Joints.empty());
    EXPECT_EQ(BindMesh(none, CaptureMesh{}).VertexCount(), 0u);
}

// Geometry outside every branch (a scene's ground drawn before a tree) is bound to the
// first trunk and counted.
TEST(Skeleton, GeometryOutsideTheTreesIsCountedAsUnbound) {
    CaptureBegin(CaptureMode::Record);
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 1, 0);
    glVertex3f(-5, 0, 5);
    glVertex3f(5, 0, 5);
    glVertex3f(0, 0, -5);
    glEnd();
    glPushMatrix();
    glTranslatef(2, 0, 0);
    glCallList(0); // nothing
    glPopMatrix();
    CaptureResult ground = CaptureEnd();
    CaptureResult tree = windtest::GrowTree(1);
    // The ground's triangle joins the tree's capture as a mesh of its own at the root.
    tree.Meshes.push_back(ground.Meshes.at(0));
    tree.Meshes.back().Frames.assign(tree.Meshes.back().VertexCount(), 0);
    const Skeleton s = BuildSkeleton(tree);
    ASSERT_EQ(s.Joints.size(), BranchCount(1));
    const SkinWeights skin = BindMesh(s, tree.Meshes.back());
    EXPECT_EQ(skin.Unbound, 3u);
    for (std::size_t v = 0; v < 3; ++v) {
        EXPECT_EQ(skin.Joints[4 * v], 0);
        EXPECT_EQ(skin.Weights[4 * v], 1.0f);
    }
}

} // namespace
