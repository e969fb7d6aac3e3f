// The wind on captured trees: parameter checks, a loop that starts and ends at the static
// tree, bounded turns that fall with thickness, out-of-step flutter, the direction, and
// CPU skinning against what a glTF reader computes from the nodes and keys.
#include "TreeCaptures.h"

#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

using namespace vistral::capture;
using namespace vistral::treekit;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A tree with its skeleton and the skins of its meshes.
struct Rig {
    const CaptureResult* Capture = nullptr;
    Skeleton Bones;
    std::vector<SkinWeights> Skins;
};

Rig RigOf(const CaptureResult& c) {
    Rig r;
    r.Capture = &c;
    r.Bones = BuildSkeleton(c);
    for (const CaptureMesh& m : c.Meshes)
        r.Skins.push_back(BindMesh(r.Bones, m));
    return r;
}

const Rig& DemoRig(std::size_t tree) {
    static const std::vector<Rig> rigs = [] {
        std::vector<Rig> out;
        for (const windtest::CapturedTree& t : windtest::DemoTrees())
            out.push_back(RigOf(t.Capture));
        return out;
    }();
    return rigs.at(tree);
}

// Every mesh of the rig skinned at `seconds`: positions then normals, mesh after mesh.
struct Skinned {
    std::vector<std::vector<float>> Positions;
    std::vector<std::vector<float>> Normals;
};
Skinned SkinAt(const Rig& r, const WindAnimation& w, double seconds) {
    WindPose pose;
    PoseWind(r.Bones, w, seconds, pose);
    Skinned out;
    for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
        const CaptureMesh& m = r.Capture->Meshes[i];
        out.Positions.emplace_back(m.Positions.size());
        out.Normals.emplace_back(m.Normals.size());
        SkinVertices(pose, r.Skins[i], m.Positions.data(), m.Normals.data(), m.VertexCount(),
                     out.Positions.back().data(), out.Normals.back().data());
    }
    return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A joint's largest turn over the loop.
double Reach(const WindAnimation& w, std::size_t joint) {
    double m = 0;
    for (std::size_t k = 0; k < w.KeyCount(); ++k)
        m = std::max(m, std::abs(static_cast<double>(w.Angle(k, joint))));
    return m;
}

struct BadCase {
    const char* Name;
    WindParameters Parameters;
    const char* Reason; // a piece of the message
};

TEST(Wind, ParametersOutsideTheirRangesAreRefusedWithTheReason) {
    const auto with = [](auto set) {
        WindParameters p;
        set(p);
        return p;
    };
    const BadCase cases[] = {
        {"period 0", with([](auto& p) { p.Period = 0; }), "wind period"},
        {"period -1", with([](auto& p) { p.Period = -1; }), "wind period"},
        {"period 60.5", with([](auto& p) { p.Period = 60.5; }), "wind period"},
        {"period NaN", with([](auto& p) { p.Period = kNaN; }), "wind period"},
        {"period inf", with([](auto& p) { p.Period = kInf; }), "wind period"},
        {"rate 0.5", with([](auto& p) { p.Rate = 0.5; }), "wind rate"},
        {"rate 61", with([](auto& p) { p.Rate = 61; }), "wind rate"},
        {"rate NaN", with([](auto& p) { p.Rate = kNaN; }), "wind rate"},
        {"strength -0.01", with([](auto& p) { p.Strength = -0.01; }), "wind strength"},
        {"strength 1.01", with([](auto& p) { p.Strength = 1.01; }), "wind strength"},
        {"strength NaN", with([](auto& p) { p.Strength = kNaN; }), "wind strength"},
        {"direction NaN", with([](auto& p) { p.Direction = kNaN; }), "wind direction"},
        {"direction -inf", with([](auto& p) { p.Direction = -kInf; }), "wind direction"},
    };
    const Skeleton& s = DemoRig(3).Bones;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string reason = WindParameterError(c.Parameters);
        EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
        try {
            BuildWind(s, c.Parameters);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(reason, e.what());
        }
    }
    const WindParameters edges[] = {
        with([](auto& p) { p.Period = 60; }),      with([](auto& p) { p.Period = 0.01; }),
        with([](auto& p) { p.Rate = 1; }),         with([](auto& p) { p.Rate = 60; }),
        with([](auto& p) { p.Strength = 0; }),     with([](auto& p) { p.Strength = 1; }),
        with([](auto& p) { p.Direction = -725; }), with([](auto& p) { p.Direction = 1e9; }),
    };
    for (const WindParameters& p : edges) {
        EXPECT_EQ(WindParameterError(p), "");
        EXPECT_NO_THROW(BuildWind(s, p));
    }
}

struct KeyCase {
    double Period;
    double Rate;
    std::size_t Keys;
};

// Period times rate intervals (at least four), plus the key that closes the loop.
TEST(Wind, KeysSpanOneLoopAtTheRate) {
    const KeyCase cases[] = {{4, 15, 61},   {1, 1, 5},      {0.01, 60, 5},
                             {2.5, 10, 26}, {60, 60, 3601}, {3, 1.5, 6}};
    for (const KeyCase& c : cases) {
        WindParameters p;
        p.Period = c.Period;
        p.Rate = c.Rate;
        const WindAnimation w = BuildWind(DemoRig(3).Bones, p);
        ASSERT_EQ(w.KeyCount(), c.Keys) << c.Period << " s at " << c.Rate;
        EXPECT_EQ(w.Times.front(), 0.0f);
        EXPECT_EQ(w.Times.back(), static_cast<float>(c.Period));
        for (std::size_t k = 1; k < w.KeyCount(); ++k)
            EXPECT_GT(w.Times[k], w.Times[k - 1]);
        EXPECT_EQ(w.Angles.size(), w.KeyCount() * DemoRig(3).Bones.Joints.size());
    }
}

// The loop's first key is the rest pose and its last key is the first; skinned at the
// loop's start and end, and in the rest pose, every tree is the static tree captured
// again from the same arguments, bit for bit.
TEST(Wind, TheLoopStartsAndEndsAtTheStaticTree) {
    for (std::size_t tree = 0; tree < windtest::DemoTrees().size(); ++tree) {
        SCOPED_TRACE("demo tree " + std::to_string(tree));
        const Rig& r = DemoRig(tree);
        const WindAnimation w = BuildWind(r.Bones, WindParameters{});
        const std::size_t last = w.KeyCount() - 1;
        for (std::size_t j = 0; j < r.Bones.Joints.size(); ++j) {
            EXPECT_EQ(w.Angle(0, j), 0.0f);
            EXPECT_EQ(w.Angle(last, j), w.Angle(0, j));
            EXPECT_EQ(WindTurn(w, 0, j), WindTurn(w, last, j));
        }
        for (std::size_t j = 0; j < r.Bones.Joints.size(); j += 7) {
            const std::vector<float> keys = JointRotationKeys(r.Bones, w, j);
            ASSERT_EQ(keys.size(), 4 * w.KeyCount());
            EXPECT_TRUE(std::equal(keys.begin(), keys.begin() + 4, keys.end() - 4));
        }
    }
    const CaptureResult again = windtest::GrowTree(2);
    const CaptureResult grown = windtest::GrowTree(2);
    const Rig r = RigOf(grown);
    const WindAnimation w = BuildWind(r.Bones, WindParameters{});
    WindPose rest;
    RestPose(r.Bones, rest);
    for (double t : {0.0, 4.0, 12.0, -8.0}) {
        const Skinned s = SkinAt(r, w, t);
        for (std::size_t i = 0; i < again.Meshes.size(); ++i) {
            EXPECT_TRUE(SameBits(s.Positions[i], again.Meshes[i].Positions)) << "t " << t;
            EXPECT_TRUE(SameBits(s.Normals[i], again.Meshes[i].Normals)) << "t " << t;
        }
    }
    for (std::size_t i = 0; i < again.Meshes.size(); ++i) {
        const CaptureMesh& m = again.Meshes[i];
        std::vector<float> p(m.Positions.size());
        SkinVertices(rest, r.Skins[i], m.Positions.data(), nullptr, m.VertexCount(), p.data(),
                     nullptr);
        EXPECT_TRUE(SameBits(p, m.Positions));
    }
    // ... while between the loop's ends the tree moves.
    const Skinned gust = SkinAt(r, w, 2.0);
    bool moved = false;
    for (std::size_t i = 0; i < again.Meshes.size(); ++i)
        moved = moved || !SameBits(gust.Positions[i], again.Meshes[i].Positions);
    EXPECT_TRUE(moved);
}

// The trunk never turns: its bark, base and all, stays where it was at every moment.
TEST(Wind, TheTrunkStandsStill) {
    const Rig& r = DemoRig(0);
    WindParameters p;
    p.Strength = 1;
    const WindAnimation w = BuildWind(r.Bones, p);
    for (std::size_t k = 0; k < w.KeyCount(); ++k)
        EXPECT_EQ(w.Angle(k, 0), 0.0f);
    const std::uint32_t trunk = r.Bones.Joints[0].Frame;
    std::size_t checked = 0;
    for (double t : {0.3, 1.0, 1.9, 2.0, 2.77, 3.5}) {
        const Skinned s = SkinAt(r, w, t);
        for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
            const CaptureMesh& m = r.Capture->Meshes[i];
            for (std::size_t v = 0; v < m.VertexCount(); ++v) {
                if (m.Frames[v] != trunk) continue;
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(s.Positions[i][3 * v + c], m.Positions[3 * v + c]) << "t " << t;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

// No joint turns further than the strength's bound; the thinnest branches reach it; a
// thicker branch never reaches further than a thinner one; calm air moves nothing.
TEST(Wind, TurnsStayWithinTheStrengthsBoundAndFallWithThickness) {
    for (std::size_t tree = 0; tree < windtest::DemoTrees().size(); ++tree) {
        const Rig& r = DemoRig(tree);
        const std::vector<Joint>& joints = r.Bones.Joints;
        for (double strength : {0.0, 0.1, 0.5, 1.0}) {
            SCOPED_TRACE("demo tree " + std::to_string(tree) + " strength " +
                         std::to_string(strength));
            WindParameters p;
            p.Strength = strength;
            const WindAnimation w = BuildWind(r.Bones, p);
            const double bound = WindAngleBound(strength);
            EXPECT_NEAR(bound, strength * WIND_MAX_TURN_RADIANS, 1e-12);
            float thinnest = joints[0].Radius;
            for (const Joint& j : joints)
                thinnest = std::min(thinnest, j.Radius);
            double largest = 0;
            for (std::size_t a = 0; a < joints.size(); ++a) {
                const double reach = Reach(w, a);
                EXPECT_LE(reach, bound * (1 + 1e-6)) << "joint " << a;
                largest = std::max(largest, reach);
                if (joints[a].Radius == thinnest) {
                    EXPECT_NEAR(reach, bound, bound * 1e-6) << "joint " << a;
                }
                for (std::size_t b = 0; b < joints.size(); ++b) {
                    if (joints[a].Radius > joints[b].Radius) {
                        ASSERT_LE(reach, Reach(w, b) * (1 + 1e-6) + 1e-9)
                            << "joint " << a << " is thicker than joint " << b;
                    }
                }
            }
            if (strength == 0.0) {
                EXPECT_EQ(largest, 0.0);
                const Skinned s = SkinAt(r, w, 1.7);
                for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i)
                    EXPECT_TRUE(SameBits(s.Positions[i], r.Capture->Meshes[i].Positions));
            }
        }
    }
}

// Every branch but the trunk moves, and no two in step: their keys, each over its own
// reach, differ somewhere. The same seed gives the same wind; another seed another.
TEST(Wind, NoTwoBranchesMoveInStepAndTheSeedDecides) {
    const CaptureResult grown = windtest::GrowTree(4);
    const Rig r = RigOf(grown);
    const std::size_t n = r.Bones.Joints.size();
    WindParameters p;
    p.Seed = 7;
    const WindAnimation w = BuildWind(r.Bones, p);
    std::vector<std::vector<double>> shapes(n);
    for (std::size_t j = 1; j < n; ++j) {
        const double reach = Reach(w, j);
        ASSERT_GT(reach, 0.0) << "joint " << j;
        for (std::size_t k = 0; k < w.KeyCount(); ++k)
            shapes[j].push_back(w.Angle(k, j) / reach);
    }
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            double apart = 0;
            for (std::size_t k = 0; k < w.KeyCount(); ++k)
                apart = std::max(apart, std::abs(shapes[a][k] - shapes[b][k]));
            ASSERT_GT(apart, 1e-3) << "joints " << a << " and " << b << " move in step";
        }
    EXPECT_EQ(BuildWind(r.Bones, p).Angles, w.Angles);
    p.Seed = 8;
    EXPECT_NE(BuildWind(r.Bones, p).Angles, w.Angles);
}

struct DirectionCase {
    double Degrees;
    double X; // where the wind blows to
    double Z;
};

// Each joint turns about the horizontal axis across the wind, and at the gust's height
// the crown's top has moved with the wind.
TEST(Wind, BranchesBendWithTheWindAboutAHorizontalAxisAcrossIt) {
    const double h = std::numbers::sqrt2 / 2;
    const DirectionCase cases[] = {{0, 1, 0},   {90, 0, -1}, {180, -1, 0},
                                   {270, 0, 1}, {45, h, -h}, {-315, h, -h}};
    const Rig& r = DemoRig(0);
    // The crown's top: the highest vertex of the tree.
    std::size_t topMesh = 0;
    std::size_t top = 0;
    for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
        const CaptureMesh& m = r.Capture->Meshes[i];
        for (std::size_t v = 0; v < m.VertexCount(); ++v)
            if (m.Positions[3 * v + 1] > r.Capture->Meshes[topMesh].Positions[3 * top + 1]) {
                topMesh = i;
                top = v;
            }
    }
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Degrees) + " degrees");
        WindParameters p;
        p.Direction = c.Degrees;
        const WindAnimation w = BuildWind(r.Bones, p);
        EXPECT_NEAR(w.WorldAxis[1], 0.0f, 1e-7f);
        EXPECT_NEAR(w.WorldAxis[0] * c.X + w.WorldAxis[2] * c.Z, 0.0, 1e-6);
        EXPECT_NEAR(std::hypot(w.WorldAxis[0], w.WorldAxis[2]), 1.0, 1e-6);
        for (std::size_t j = 0; j < r.Bones.Joints.size(); ++j) {
            // The local axis, taken back through the joint's rest frame, is the same axis.
            const Joint& joint = r.Bones.Joints[j];
            for (int row = 0; row < 3; ++row) {
                double world = 0;
                for (int a = 0; a < 3; ++a)
                    world += joint.World[4 * a + row] * w.Axes[j][a];
                EXPECT_NEAR(world, w.WorldAxis[row], 1e-5) << "joint " << j;
            }
        }
        const Skinned s = SkinAt(r, w, p.Period / 2);
        const float* before = &r.Capture->Meshes[topMesh].Positions[3 * top];
        const float* after = &s.Positions[topMesh][3 * top];
        const double along = (after[0] - before[0]) * c.X + (after[2] - before[2]) * c.Z;
        const double across = (after[0] - before[0]) * c.Z - (after[2] - before[2]) * c.X;
        EXPECT_GT(along, 0.1) << "the top moves with the wind";
        EXPECT_LT(std::abs(across), along) << "and mostly along it";
    }
}

// Column-major 4x4 helpers for the reader's side.
using M4 = std::array<double, 16>;
M4 Mul(const M4& a, const M4& b) {
    M4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}
M4 FromTR(const std::array<float, 3>& t, const float* q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    return {1 - 2 * (y * y + z * z),
            2 * (x * y + z * w),
            2 * (x * z - y * w),
            0,
            2 * (x * y - z * w),
            1 - 2 * (x * x + z * z),
            2 * (y * z + x * w),
            0,
            2 * (x * z + y * w),
            2 * (y * z - x * w),
            1 - 2 * (x * x + y * y),
            0,
            t[0],
            t[1],
            t[2],
            1};
}

// glTF's spherical linear interpolation of two unit quaternions.
std::array<float, 4> Slerp(const float* a, const float* b, double f) {
    double dot = 0;
    for (int i = 0; i < 4; ++i)
        dot += a[i] * b[i];
    const double sign = dot < 0 ? -1.0 : 1.0;
    dot *= sign;
    double wa = 1 - f;
    double wb = f * sign;
    if (dot < 1 - 1e-9) {
        const double angle = std::acos(dot);
        wa = std::sin((1 - f) * angle) / std::sin(angle);
        wb = sign * std::sin(f * angle) / std::sin(angle);
    }
    std::array<float, 4> q{};
    for (int i = 0; i < 4; ++i)
        q[i] = static_cast<float>(wa * a[i] + wb * b[i]);
    return q;
}

// At keys and between them, a glTF reader poses the joints from the nodes' rest
// translations and the channel's rotation keys (interpolated spherically), and skins with
// the inverse bind matrices: the CPU skinning gives the same mesh.
TEST(Wind, CpuSkinningAgreesWithWhatAGltfReaderComputes) {
    const Rig& r = DemoRig(0);
    WindParameters p;
    p.Strength = 1;
    p.Direction = 30;
    const WindAnimation w = BuildWind(r.Bones, p);
    const std::size_t n = r.Bones.Joints.size();
    std::vector<std::vector<float>> keys(n);
    for (std::size_t j = 0; j < n; ++j)
        keys[j] = JointRotationKeys(r.Bones, w, j);
    const std::vector<float> ibm = InverseBindMatrices(r.Bones);
    const std::size_t half = w.KeyCount() / 2;
    const std::pair<std::size_t, double> moments[] = {
        {7, 0.0}, {half, 0.0}, {w.KeyCount() - 5, 0.0}, {10, 0.5}, {half - 3, 0.25}};
    for (const auto& [key, frac] : moments) {
        SCOPED_TRACE("key " + std::to_string(key) + " + " + std::to_string(frac));
        std::vector<M4> joint(n);
        for (std::size_t j = 0; j < n; ++j) {
            const std::array<float, 4> q = Slerp(&keys[j][4 * key], &keys[j][4 * (key + 1)], frac);
            const M4 local = FromTR(JointRestTransform(r.Bones, j).Translation, q.data());
            const int parent = r.Bones.Joints[j].Parent;
            joint[j] = parent < 0 ? local : Mul(joint[parent], local);
        }
        std::vector<M4> skinning(n);
        for (std::size_t j = 0; j < n; ++j) {
            M4 inv;
            std::copy(&ibm[16 * j], &ibm[16 * j] + 16, inv.begin());
            skinning[j] = Mul(joint[j], inv);
        }
        const double t = w.Times[key] + frac * (w.Times[key + 1] - w.Times[key]);
        const Skinned s = SkinAt(r, w, t);
        double worst = 0;
        double moved = 0;
        for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
            const CaptureMesh& m = r.Capture->Meshes[i];
            for (std::size_t v = 0; v < m.VertexCount(); ++v) {
                double expected[3] = {0, 0, 0};
                const float* q = &m.Positions[3 * v];
                for (std::size_t k = 0; k < SKIN_INFLUENCES; ++k) {
                    const float weight = r.Skins[i].Weights[4 * v + k];
                    const M4& sm = skinning[r.Skins[i].Joints[4 * v + k]];
                    for (int c = 0; c < 3; ++c)
                        expected[c] += weight * (sm[c] * q[0] + sm[4 + c] * q[1] +
                                                 sm[8 + c] * q[2] + sm[12 + c]);
                }
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(expected[c] - s.Positions[i][3 * v + c]));
                    moved = std::max(moved, std::abs(expected[c] - q[c]));
                }
            }
        }
        EXPECT_LT(worst, 1e-4);
        EXPECT_GT(moved, 0.05) << "the moment shows wind";
    }
}

// Skinned normals keep their length, and turn with their vertices: a leaf's normal stays
// square to the leaf's edges.
TEST(Wind, SkinnedNormalsStayUnitAndSquareToTheirSurfaces) {
    const Rig& r = DemoRig(1);
    WindParameters p;
    p.Strength = 1;
    const WindAnimation w = BuildWind(r.Bones, p);
    const Skinned s = SkinAt(r, w, 1.3);
    for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
        const CaptureMesh& m = r.Capture->Meshes[i];
        for (std::size_t v = 0; v < m.VertexCount(); ++v) {
            const float* n = &s.Normals[i][3 * v];
            ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
        }
        // Triangles of one joint: the skinned normals of flat ones stay square to them.
        for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
            const std::uint32_t* idx = &m.Indices[3 * t];
            const std::uint32_t f = m.Frames[idx[0]];
            const auto& bone = r.Bones.Joints[r.Bones.FrameJoint[f]];
            if (bone.Frame == f) continue; // bark is curved
            const float* a = &s.Positions[i][3 * idx[0]];
            const float* b = &s.Positions[i][3 * idx[1]];
            const float* n = &s.Normals[i][3 * idx[0]];
            const float* na = &m.Normals[3 * idx[0]];
            const float* pa = &m.Positions[3 * idx[0]];
            const float* pb = &m.Positions[3 * idx[1]];
            double restDot = 0;
            double dot = 0;
            for (int c = 0; c < 3; ++c) {
                restDot += (pb[c] - pa[c]) * na[c];
                dot += (b[c] - a[c]) * n[c];
            }
            EXPECT_NEAR(dot, restDot, 1e-4);
        }
    }
}

// The whole tree's joint (an impostor's): a child of the trunk at its base that turns by
// the crown's mean lean, moving the branches' midpoints with the wind as far on average
// (weighted by length) as their own turns do; it takes no frame from the branches and leaves their
// keys alone, and a piece bound to it leans with the wind about the trunk's foot.
TEST(Wind, TheWholeTreeJointLeansWithTheCrownInOnePiece) {
    const Rig& r = DemoRig(0);
    WindParameters p;
    p.Strength = 1;
    const WindAnimation branches = BuildWind(r.Bones, p);
    Skeleton bones = r.Bones;
    WindAnimation w = branches;
    const std::size_t n = r.Bones.Joints.size();
    ASSERT_EQ(AddWholeTreeJoint(bones, w), n);
    ASSERT_EQ(bones.Joints.size(), n + 1);
    ASSERT_EQ(w.JointCount, n + 1);
    EXPECT_EQ(bones.Joints[n].Parent, 0);
    EXPECT_EQ(bones.Joints[n].World, r.Bones.Joints[0].World);
    EXPECT_EQ(w.Axes[n], w.Axes[0]);

    double largest = 0;
    for (std::size_t k = 0; k < w.KeyCount(); ++k) {
        for (std::size_t j = 0; j < n; ++j)
            ASSERT_EQ(w.Angle(k, j), branches.Angle(k, j)) << "key " << k << " joint " << j;
        // Each branch's midpoint: how far its own turns and its parents' move it with the
        // wind, against how far a turn of one radian about the foot would.
        double shift = 0, reach = 0;
        const double foot = r.Bones.Joints[0].World[13];
        for (std::size_t j = 0; j < n; ++j) {
            const Joint& b = r.Bones.Joints[j];
            const double mid = b.World[13] + 0.5 * b.Length * b.World[5];
            double moved = 0;
            for (std::int32_t a = static_cast<std::int32_t>(j); a >= 0;
                 a = r.Bones.Joints[a].Parent)
                moved += branches.Angle(k, a) * (mid - r.Bones.Joints[a].World[13]);
            shift += b.Length * moved;
            reach += b.Length * (mid - foot);
        }
        EXPECT_NEAR(w.Angle(k, n), shift / reach, 1e-5) << "key " << k;
        largest = std::max(largest, std::abs(static_cast<double>(w.Angle(k, n))));
    }
    EXPECT_EQ(w.Angle(0, n), 0.0f);
    EXPECT_EQ(w.Angle(w.KeyCount() - 1, n), 0.0f);
    EXPECT_GT(largest, 0.1 * WindAngleBound(p.Strength));

    for (std::size_t i = 0; i < r.Capture->Meshes.size(); ++i) {
        const SkinWeights again = BindMesh(bones, r.Capture->Meshes[i]);
        EXPECT_EQ(again.Joints, r.Skins[i].Joints) << "mesh " << i;
        EXPECT_EQ(again.Weights, r.Skins[i].Weights) << "mesh " << i;
    }

    // The trunk's foot and a point straight above it, both wholly on the new joint, at the
    // gust's height: the foot stays, the point above leans with the wind (to +X).
    const auto& base = r.Bones.Joints[0].World;
    const float height = r.Bones.Joints[0].Length * 4.0f;
    const float points[] = {base[12], base[13], base[14], base[12], base[13] + height, base[14]};
    SkinWeights piece;
    for (int v = 0; v < 2; ++v) {
        piece.Joints.insert(piece.Joints.end(), {static_cast<std::uint16_t>(n), 0, 0, 0});
        piece.Weights.insert(piece.Weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    WindPose pose;
    PoseWind(bones, w, p.Period / 2, pose);
    float moved[6];
    SkinVertices(pose, piece, points, nullptr, 2, moved, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(moved[c], points[c], 1e-5);
    EXPECT_GT(moved[3] - points[3], 0.1 * height * largest);
    EXPECT_NEAR(moved[5], points[5], 1e-4 * height);

    Skeleton none;
    WindAnimation calm;
    EXPECT_THROW(AddWholeTreeJoint(none, calm), std::invalid_argument);
    Skeleton other = r.Bones;
    other.Joints.pop_back();
    WindAnimation mismatched = branches;
    EXPECT_THROW(AddWholeTreeJoint(other, mismatched), std::invalid_argument);
}

} // namespace
