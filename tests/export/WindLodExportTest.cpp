// tree_export --wind with levels of detail and forests, as a user runs it: the files
// read back by tinygltf, posed here from their own joints and keys against the static
// export of the same arguments, read by assimp, and the combinations it refuses.
#include "GltfRead.h"
#include "ExportRun.h"
#include "GltfDraw.h"
#include "GltfPose.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// The largest coordinate difference allowed between a posed level and its static level at a moment
// the loop marks as still.
constexpr double kPoseTolerance = 1e-4;   // scene units, for a tree at the origin
// Used only in the forest test, where static positions are first carried through a placement
// matrix before they are compared with the skinned positions at rest.
constexpr double kPlacedTolerance = 1e-3; // a forest's trees stand up to 40 units out
// At least one coordinate of each level must move more than this at some moment that is not marked
// still, or the wind is not reaching that level.
constexpr double kMinSway = 1e-2;         // some vertex moves this far in mid-loop
// Matches "--lods 4" in the suite's arguments, giving nodes tree_LOD0 to tree_LOD3; the last of
// these is treated as the impostor.
constexpr int kLevels = 4;
// JOINTS_0 and WEIGHTS_0 hold four entries per vertex, so this is the stride used to slice both
// arrays.
constexpr int kInfluences = 4;

// A linear search that returns the first node with exactly this name, or -1 when there is none.
int NodeNamed(const tinygltf::Model& m, const std::string& name) {
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// A primitive's joint numbers, whatever their component type.
std::vector<unsigned> Joints(const tinygltf::Model& m, const tinygltf::Primitive& p) {
    // map::at throws std::out_of_range when the primitive has no JOINTS_0, so this must only be
    // called on skinned primitives.
    const int a = p.attributes.at("JOINTS_0");
    // Each accessor element is a four-component vector, so the flat length is the element count
    // times four.
    const std::size_t n = m.accessors[a].count * kInfluences;
    std::vector<unsigned> out(n);
    // Unsigned byte is tested for explicitly; any other component type is read as 16-bit. The
    // result is the same unsigned joint numbers either way.
    const bool bytes = m.accessors[a].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = bytes ? AccessorData<std::uint8_t>(m, a)[i] : AccessorData<std::uint16_t>(m, a)[i];
    return out;
}

// Returns the largest absolute componentwise difference, and 0 for empty input. b must be at least
// as long as a. For example, {0,1,2} against {0,1.5,1} gives 1.
double Farthest(const std::vector<float>& a, const std::vector<float>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(static_cast<double>(a[i]) - b[i]));
    return d;
}

// Level("tree", 2) gives "tree_LOD2".
std::string Level(const std::string& name, int k) {
    return name + "_LOD" + std::to_string(k);
}

// The index in the skin's joints of its trunk: the joint whose node the skeleton root
// holds as a child.
int TrunkJoint(const tinygltf::Model& m, const tinygltf::Skin& skin) {
    // skin.skeleton is used as a node index, so the skin must name a skeleton root.
    const auto& children = m.nodes[skin.skeleton].children;
    // The result is a position in skin.joints, not a node index; -1 means no joint hangs directly
    // from the root.
    for (std::size_t j = 0; j < skin.joints.size(); ++j)
        if (std::find(children.begin(), children.end(), skin.joints[j]) != children.end())
            return static_cast<int>(j);
    return -1;
}

// The two exports run once for the whole suite. Each test then parses its own copy of both files.
class WindLevels : public ::testing::Test {
  protected:
    // Both exports share the seed and the level options. The windy one differs only by its output
    // path and the added "--wind --wind-strength 1", so any difference at rest comes from the
    // wind.
    static void SetUpTestSuite() {
        Folder = new TempFolder;
        const std::vector<std::string> args = {"--levels", "3", "--lods", "4", "--seed", "7"};
        std::vector<std::string> still{"tree", (*Folder / "still.glb").string()};
        still.insert(still.end(), args.begin(), args.end());
        // Index 1 is the output path, right after the "tree" command word.
        std::vector<std::string> windy = still;
        windy[1] = (*Folder / "windy.glb").string();
        windy.insert(windy.end(), {"--wind", "--wind-strength", "1"});
        // A failed export is not reported here but in SetUp, so every test shows the exporter's
        // error text.
        StillRun = new RunResult(Export(still));
        WindyRun = new RunResult(Export(windy));
    }
    static void TearDownTestSuite() {
        delete StillRun;
        delete WindyRun;
        delete Folder;
    }
    // A fatal assertion in SetUp stops the test body, so no test reads a file that was never
    // written.
    void SetUp() override {
        ASSERT_EQ(StillRun->Status, 0) << StillRun->Err;
        ASSERT_EQ(WindyRun->Status, 0) << WindyRun->Err;
        Still = LoadModel(*Folder / "still.glb");
        Windy = LoadModel(*Folder / "windy.glb");
    }

    // These pointers are owned by the suite: set in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static TempFolder* Folder;
    static RunResult* StillRun;
    static RunResult* WindyRun;
    tinygltf::Model Still, Windy;
};
TempFolder* WindLevels::Folder = nullptr;
RunResult* WindLevels::StillRun = nullptr;
RunResult* WindLevels::WindyRun = nullptr;

// Every level is bound to the one skin, under tree_root; at rest and at both ends of the
// loop each shows its static level vertex for vertex; in mid-loop the mesh levels sway.
TEST_F(WindLevels, EveryLevelAtRestIsTheStaticLevelOnOneSkin) {
    // All levels must share one skin and one animation, not each carry their own.
    ASSERT_EQ(Windy.skins.size(), 1u);
    ASSERT_EQ(Windy.animations.size(), 1u);
    EXPECT_EQ(Windy.skins[0].skeleton, NodeNamed(Windy, "tree_root"));
    // Each posed model corresponds to the moment at the same index; a moment's Still flag decides
    // whether it is checked against the rest positions or counted as sway.
    const std::vector<LoopMoment> moments = LoopMoments(Windy);
    const std::vector<tinygltf::Model> posed = PoseAtMoments(Windy, moments);
    for (int k = 0; k < kLevels; ++k) {
        const std::string name = Level("tree", k);
        const int ia = NodeNamed(Still, name), ib = NodeNamed(Windy, name);
        ASSERT_GE(ia, 0) << name;
        ASSERT_GE(ib, 0) << name;
        const tinygltf::Node& nb = Windy.nodes[ib];
        EXPECT_EQ(nb.skin, 0) << name << ": every level on the one skin";
        // A skinned mesh node must carry no translation, rotation or scale of its own.
        EXPECT_TRUE(nb.translation.empty() && nb.rotation.empty() && nb.scale.empty()) << name;
        const auto& roots = Windy.scenes[0].nodes;
        EXPECT_NE(std::find(roots.begin(), roots.end(), ib), roots.end())
            << name << ": a skinned mesh stands at the scene's root";
        const auto& pa = Still.meshes[Still.nodes[ia].mesh].primitives;
        const auto& pb = Windy.meshes[nb.mesh].primitives;
        // Primitives are matched by index between the static and windy meshes, so both must list
        // them in the same order.
        ASSERT_EQ(pa.size(), pb.size()) << name;
        double sway = 0;
        for (std::size_t i = 0; i < pa.size(); ++i) {
            // Unposed attributes must be bitwise equal. TEXCOORD_0, whose name starts with 'T',
            // has two components; POSITION and NORMAL have three.
            for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0"}) {
                const int width = attr[0] == 'T' ? 2 : 3;
                EXPECT_EQ(AccessorFloats(Still, pa[i].attributes.at(attr), width),
                          AccessorFloats(Windy, pb[i].attributes.at(attr), width))
                    << name << " " << attr;
            }
            const std::vector<float> still =
                AccessorFloats(Still, pa[i].attributes.at("POSITION"), 3);
            // The same mesh index is looked up in each posed model, which is a copy of Windy.
            for (std::size_t m = 0; m < posed.size(); ++m) {
                const double off = Farthest(
                    still,
                    AccessorFloats(posed[m],
                                   posed[m].meshes[nb.mesh].primitives[i].attributes.at("POSITION"),
                                   3));
                // At still moments each level must sit on its static positions; otherwise only the
                // largest offset is kept.
                if (moments[m].Still)
                    EXPECT_LT(off, kPoseTolerance)
                        << name << " primitive " << i << " " << moments[m].Name;
                else
                    sway = std::max(sway, off);
            }
        }
        // Every level sways, including the impostor.
        EXPECT_GT(sway, kMinSway) << name;
    }
}

// A vertex a simpler level keeps (position, normal and texture coordinate as at level 0)
// keeps its joints and weights; every vertex's weights add up to one.
TEST_F(WindLevels, KeptVerticesKeepTheirJointsAndWeights) {
    const tinygltf::Node& top = Windy.nodes[NodeNamed(Windy, Level("tree", 0))];
    // Level 0's bindings by material and vertex.
    std::map<int,
             std::map<std::vector<float>, std::pair<std::vector<unsigned>, std::vector<float>>>>
        bound;
    // The key for vertex v is its position (3 floats), normal (3) and texture coordinate (2).
    const auto key = [](const std::vector<float>& p, const std::vector<float>& n,
                        const std::vector<float>& t, std::size_t v) {
        return std::vector<float>{p[v * 3],     p[v * 3 + 1], p[v * 3 + 2], n[v * 3],
                                  n[v * 3 + 1], n[v * 3 + 2], t[v * 2],     t[v * 2 + 1]};
    };
    // The impostor (level kLevels-1) is left out; its single-joint binding is checked in its own
    // test. k starts at 0, so level 0 fills the table before any simpler level looks it up.
    for (int k = 0; k < kLevels - 1; ++k) {
        const tinygltf::Node& node = Windy.nodes[NodeNamed(Windy, Level("tree", k))];
        std::size_t kept = 0;
        for (const auto& p : Windy.meshes[node.mesh].primitives) {
            const auto pos = AccessorFloats(Windy, p.attributes.at("POSITION"), 3);
            const auto nor = AccessorFloats(Windy, p.attributes.at("NORMAL"), 3);
            const auto uv = AccessorFloats(Windy, p.attributes.at("TEXCOORD_0"), 2);
            const auto joints = Joints(Windy, p);
            const auto weights = AccessorFloats(Windy, p.attributes.at("WEIGHTS_0"), kInfluences);
            // Matching within a material means an identical vertex under another material is never
            // paired.
            auto& table = bound[p.material];
            for (std::size_t v = 0; v < pos.size() / 3; ++v) {
                const std::vector<unsigned> j(joints.begin() + v * kInfluences,
                                              joints.begin() + (v + 1) * kInfluences);
                const std::vector<float> w(weights.begin() + v * kInfluences,
                                           weights.begin() + (v + 1) * kInfluences);
                double sum = 0;
                for (float x : w)
                    sum += x;
                // The sum is checked for every level, including level 0.
                ASSERT_NEAR(sum, 1.0, 1e-6) << "level " << k << " vertex " << v;
                // Level 0 is recognised by node address; a duplicate key from level 0 overwrites
                // the earlier entry.
                if (&node == &top) {
                    table[key(pos, nor, uv, v)] = {j, w};
                    continue;
                }
                const auto at = table.find(key(pos, nor, uv, v));
                // Vertices a simpler level created itself have no level 0 counterpart and are
                // skipped.
                if (at == table.end()) continue;
                ++kept;
                // Equality is exact, so kept vertices must carry the very same joints and float
                // weights.
                ASSERT_EQ(at->second.first, j) << "level " << k << " vertex " << v;
                ASSERT_EQ(at->second.second, w) << "level " << k << " vertex " << v;
            }
        }
        // Level 0 is skipped here, since it fills the table and never increments kept.
        if (k > 0) {
            EXPECT_GT(kept, 0u) << "level " << k << " keeps vertices of level 0";
        }
    }
}

// The impostor sways in one piece: every vertex wholly on the joint tree_whole, a child
// of the trunk's joint at its foot, which leans with the wind; at the gust's height the
// impostor's vertices have moved with the wind about as far, on average, as the whole
// tree's have.
TEST_F(WindLevels, TheImpostorSwaysInOnePieceWithTheCrown) {
    const tinygltf::Node& node = Windy.nodes[NodeNamed(Windy, Level("tree", kLevels - 1))];
    const tinygltf::Skin& skin = Windy.skins[node.skin];
    // A position within skin.joints; the line below maps it back to a node index.
    const int trunk = TrunkJoint(Windy, skin);
    const int whole = NodeNamed(Windy, "tree_whole");
    ASSERT_GE(trunk, 0);
    ASSERT_GE(whole, 0);
    // tree_whole must be a direct child of the trunk joint's node.
    const auto& under = Windy.nodes[skin.joints[trunk]].children;
    EXPECT_NE(std::find(under.begin(), under.end(), whole), under.end());
    // A missing or zero translation places tree_whole at the trunk joint's origin.
    EXPECT_TRUE(Windy.nodes[whole].translation.empty() ||
                Windy.nodes[whole].translation == std::vector<double>(3, 0.0));
    // JOINTS_0 stores indices into skin.joints, so tree_whole's position in that list is the
    // number every vertex must carry.
    const auto at = std::find(skin.joints.begin(), skin.joints.end(), whole);
    ASSERT_NE(at, skin.joints.end());
    const auto wholeJoint = static_cast<unsigned>(at - skin.joints.begin());
    std::size_t vertices = 0;
    for (const auto& p : Windy.meshes[node.mesh].primitives) {
        const auto joints = Joints(Windy, p);
        const auto weights = AccessorFloats(Windy, p.attributes.at("WEIGHTS_0"), kInfluences);
        // The first influence is tree_whole with weight exactly 1, and the other three weights are
        // exactly 0.
        for (std::size_t v = 0; v < joints.size() / kInfluences; ++v, ++vertices) {
            EXPECT_EQ(joints[v * kInfluences], wholeJoint) << v;
            EXPECT_EQ(weights[v * kInfluences], 1.0f) << v;
            for (int s = 1; s < kInfluences; ++s)
                EXPECT_EQ(weights[v * kInfluences + s], 0.0f) << v;
        }
    }
    EXPECT_GT(vertices, 0u);

    // At the gust's height (mid-loop, with the default 4 s loop) the wind blows to +X.
    const double period = Windy.accessors[Windy.animations[0].samplers[0].input].maxValues[0];
    tinygltf::Model posed = Windy;
    PoseSkins(posed, period / 2);
    // The mean change in x (component 0 only) over every vertex of a level, between rest and the
    // posed copy; a positive mean means a shift toward +X.
    const auto meanShift = [&](int level) {
        const tinygltf::Node& n = Windy.nodes[NodeNamed(Windy, Level("tree", level))];
        double shift = 0;
        std::size_t count = 0;
        for (std::size_t i = 0; i < Windy.meshes[n.mesh].primitives.size(); ++i) {
            const int a = Windy.meshes[n.mesh].primitives[i].attributes.at("POSITION");
            const int b = posed.meshes[n.mesh].primitives[i].attributes.at("POSITION");
            const auto rest = AccessorFloats(Windy, a, 3), now = AccessorFloats(posed, b, 3);
            for (std::size_t v = 0; v < rest.size(); v += 3, ++count)
                shift += now[v] - rest[v];
        }
        return shift / static_cast<double>(count);
    };
    // The impostor's mean must lie within a factor of 1.5 of level 0's. For example, a crown value
    // of 0.30 allows the impostor between 0.20 and 0.45.
    const double crown = meanShift(0), impostor = meanShift(kLevels - 1);
    // Printed so the two shifts can be read from the test log.
    std::printf("mean shift with the wind: level 0 %.4f, impostor %.4f\n", crown, impostor);
    EXPECT_GT(crown, 0.0);
    EXPECT_GT(impostor, crown / 1.5);
    EXPECT_LT(impostor, crown * 1.5);
}

// A 4-by-4 column-major matrix of a node's translation, rotation and scale.
std::array<double, 16> NodeMatrix(const tinygltf::Node& n) {
    // An empty vector means the glTF default d; otherwise the i-th component is used.
    const auto get = [](const std::vector<double>& v, std::size_t i, double d) {
        return v.empty() ? d : v[i];
    };
    const double x = get(n.rotation, 0, 0), y = get(n.rotation, 1, 0), z = get(n.rotation, 2, 0),
                 w = get(n.rotation, 3, 1);
    const double s[3] = {get(n.scale, 0, 1), get(n.scale, 1, 1), get(n.scale, 2, 1)};
    // Each line of the initializer is one column: the three rotation columns from the unit
    // quaternion (x, y, z, w), then the translation with 1.
    std::array<double, 16> r{
        1 - 2 * (y * y + z * z),  2 * (x * y + z * w),      2 * (x * z - y * w),      0,
        2 * (x * y - z * w),      1 - 2 * (x * x + z * z),  2 * (y * z + x * w),      0,
        2 * (x * z + y * w),      2 * (y * z - x * w),      1 - 2 * (x * x + y * y),  0,
        get(n.translation, 0, 0), get(n.translation, 1, 0), get(n.translation, 2, 0), 1};
    // Scaling column c by s[c] gives rotation times scale, so scale is applied first.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 4 + row] *= s[c];
    return r;
}

// Each placement of a forest in the wind carries its own joints and skin, its root the
// placement with the static tree's place; the levels share their kind's meshes and the
// kind's samplers; at rest every tree stands where the static forest has it.
TEST(WindForest, EachPlacementHasItsOwnSkinOverItsKindsMeshes) {
    TempFolder out;
    // 8 trees of 2 kinds in a 40-by-40 area, each with two levels.
    const std::vector<std::string> args = {"--count", "8",        "--kinds", "2",      "--area",
                                           "40x40",   "--levels", "2",       "--lods", "2"};
    std::vector<std::string> still{"forest", (out / "still.glb").string()};
    still.insert(still.end(), args.begin(), args.end());
    std::vector<std::string> windy = still;
    windy[1] = (out / "windy.glb").string();
    // The windy run differs from the still run only by --wind, so the placements and meshes should
    // match.
    windy.push_back("--wind");
    ASSERT_EQ(Export(still).Status, 0);
    const RunResult r = Export(windy);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const tinygltf::Model a = LoadModel(out / "still.glb");
    const tinygltf::Model b = LoadModel(out / "windy.glb");
    constexpr int kTrees = 8;
    // One skin per tree, not one per kind.
    ASSERT_EQ(b.skins.size(), static_cast<std::size_t>(kTrees));
    // Adding wind must not duplicate meshes per tree; the levels keep pointing at their kind's
    // meshes.
    EXPECT_EQ(b.meshes.size(), a.meshes.size()) << "the kinds' levels, shared";
    ASSERT_EQ(b.animations.size(), 1u);
    const tinygltf::Animation& wind = b.animations[0];

    // Joint node indices from all skins; a repeat means two trees share a joint node.
    std::set<int> allJoints;
    std::size_t jointCount = 0;
    // Trees of one kind share this key and write the same count, so the map holds one joint count
    // per kind.
    std::map<int, std::size_t> kindJoints; // by the kind's level 0 mesh
    // Placements are named tree1 to tree8.
    for (int t = 1; t <= kTrees; ++t) {
        const std::string name = "tree" + std::to_string(t);
        const int placed = NodeNamed(a, name);
        const int root = NodeNamed(b, name + "_root");
        ASSERT_GE(placed, 0) << name;
        ASSERT_GE(root, 0) << name;
        // The windy root carries the static placement's translation, rotation and scale exactly.
        EXPECT_EQ(b.nodes[root].translation, a.nodes[placed].translation) << name;
        EXPECT_EQ(b.nodes[root].rotation, a.nodes[placed].rotation) << name;
        EXPECT_EQ(b.nodes[root].scale, a.nodes[placed].scale) << name;
        int skin = -1;
        // Level 0 sets the expected skin; level 1 must use the same one.
        for (int k = 0; k < 2; ++k) {
            const int level = NodeNamed(b, Level(name, k));
            ASSERT_GE(level, 0) << Level(name, k);
            if (k == 0) skin = b.nodes[level].skin;
            EXPECT_EQ(b.nodes[level].skin, skin) << Level(name, k) << ": one skin for both";
            // Meshes are compared by name, since their indices may differ between the files.
            EXPECT_EQ(b.meshes[b.nodes[level].mesh].name,
                      a.meshes[a.nodes[NodeNamed(a, Level(name, k))].mesh].name)
                << Level(name, k) << ": its kind's level";
        }
        ASSERT_GE(skin, 0) << name;
        EXPECT_EQ(b.skins[skin].skeleton, root) << name;
        EXPECT_GE(TrunkJoint(b, b.skins[skin]), 0)
            << name << ": the trunk hangs from the placement";
        for (int j : b.skins[skin].joints)
            EXPECT_TRUE(allJoints.insert(j).second) << name << ": joint " << j << " is another's";
        jointCount += b.skins[skin].joints.size();
        kindJoints[b.nodes[NodeNamed(b, Level(name, 0))].mesh] = b.skins[skin].joints.size();

        // At rest the tree's levels stand where the static forest's do.
        tinygltf::Model rest = b;
        rest.animations.clear();
        for (auto& n : rest.nodes)
            if (n.skin != skin) n.skin = -1;
        PoseSkins(rest, 0.0);
        const std::array<double, 16> place = NodeMatrix(a.nodes[placed]);
        for (int k = 0; k < 2; ++k) {
            // After posing, skinned positions are in scene space. The static positions are local
            // to the placement, so they go through the placement matrix first.
            const auto& pb =
                rest.meshes[rest.nodes[NodeNamed(rest, Level(name, k))].mesh].primitives;
            const auto& pa = a.meshes[a.nodes[NodeNamed(a, Level(name, k))].mesh].primitives;
            ASSERT_EQ(pa.size(), pb.size());
            double worst = 0;
            for (std::size_t i = 0; i < pa.size(); ++i) {
                const auto p = AccessorFloats(a, pa[i].attributes.at("POSITION"), 3);
                const auto q = AccessorFloats(rest, pb[i].attributes.at("POSITION"), 3);
                ASSERT_EQ(p.size(), q.size());
                for (std::size_t v = 0; v < p.size(); v += 3)
                    for (int row = 0; row < 3; ++row) {
                        // Row row of place × (x, y, z, 1) in column-major order. For example, a
                        // placement translated by (10, 0, -5) with no rotation or scale maps (1,
                        // 2, 3) to (11, 2, -2).
                        const double at = place[row] * p[v] + place[4 + row] * p[v + 1] +
                                          place[8 + row] * p[v + 2] + place[12 + row];
                        worst = std::max(worst, std::abs(at - q[v + row]));
                    }
            }
            EXPECT_LT(worst, kPlacedTolerance) << Level(name, k);
        }
    }
    // Every tree's joints are animated: channels equal the total joint count across all 8 skins.
    EXPECT_EQ(wind.channels.size(), jointCount) << "a channel per joint of every tree";
    std::size_t samplers = 0;
    // Samplers are counted once per kind; trees of the same kind share their kind's keys.
    for (const auto& [mesh, n] : kindJoints)
        samplers += n;
    EXPECT_EQ(wind.samplers.size(), samplers) << "a sampler per joint of each kind, shared";
    // This holds only if some trees share a kind, as they must with 8 trees and 2 kinds.
    EXPECT_LT(wind.samplers.size(), wind.channels.size());
}

// The same arguments write the same bytes, levels and forests in the wind alike; assimp
// reads both files with their animation.
TEST(WindForest, SameArgumentsSameBytesAndAssimpReadsThem) {
    TempFolder out;
    // Index 1 is left empty and filled with each run's output path.
    const std::vector<std::vector<std::string>> commands = {
        {"tree", "", "--levels", "3", "--lods", "4", "--lod-extension", "--wind"},
        {"forest", "", "--count", "6", "--kinds", "2", "--area", "30x30", "--levels", "2", "--lods",
         "3", "--wind", "--wind-direction", "45"},
    };
    for (const auto& command : commands) {
        std::string first;
        // Both runs use identical arguments; only the file name differs. The first run's bytes are
        // kept and the second run's are compared against them.
        for (const char* name : {"one.glb", "two.glb"}) {
            std::vector<std::string> args = command;
            args[1] = (out / name).string();
            const RunResult r = Export(args);
            ASSERT_EQ(r.Status, 0) << command[0] << r.Err;
            if (first.empty())
                first = FileBytes(out / name);
            else
                EXPECT_TRUE(first == FileBytes(out / name)) << command[0] << ": the bytes differ";
        }
        // Only one.glb is passed to assimp, after its bytes have been checked equal to two.glb's.
        const RunResult info = exporttest::Run({"assimp", "info", (out / "one.glb").string()});
        EXPECT_EQ(info.Status, 0) << command[0] << info.Err;
        // The match needs assimp's exact label spacing and a count of exactly one.
        EXPECT_NE(info.Out.find("Animations:         1"), std::string::npos) << info.Out;
    }
}

// Each case pairs a label and its arguments with a text; ExpectRefused runs them all.
TEST(WindForest, BadCombinationsGiveTheUsageAndStatusTwoAndNoFile) {
    TempFolder out;
    const std::string f = (out / "f.glb").string();
    // The arguments of some cases are valid when taken separately and fail only in combination,
    // such as --wind with --instancing, or a wind option without --wind.
    const std::vector<RefusedCase> cases = {
        {"instanced skins",
         {"forest", f, "--wind", "--instancing", "--count", "4"},
         "--instancing"},
        {"instanced skins with levels",
         {"forest", f, "--instancing", "--lods", "2", "--wind", "--count", "4"},
         "--instancing"},
        {"OBJ forest", {"forest", (out / "f.obj").string(), "--wind", "--count", "4"}, "--wind"},
        {"OBJ levels", {"tree", (out / "t.obj").string(), "--wind", "--lods", "3"}, "--wind"},
        {"forest strength", {"forest", f, "--wind", "--wind-strength", "2"}, "strength"},
        {"levels period", {"tree", f, "--lods", "4", "--wind", "--wind-period", "0"}, "period"},
        {"forest option without --wind", {"forest", f, "--wind-rate", "5"}, "--wind"},
    };
    ExpectRefused(cases);
    // No refused run may leave a file behind, not even the OBJ outputs.
    EXPECT_TRUE(out.Names().empty());
}

} // namespace
