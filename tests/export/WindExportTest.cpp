// tree_export --wind as a user runs it: the skinned trees read back by tinygltf and
// posed here from the file's own nodes, skins and keys, against the static export of the
// same arguments; assimp's reading; and the wind's bad input.
#include "GltfRead.h"
#include "ExportRun.h"
#include "GltfDraw.h"
#include "GltfPose.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

constexpr double kPoseTolerance = 1e-4; // scene units; the trees are a few units tall
constexpr double kMinSway = 1e-2;       // some vertex moves this far in mid-loop

// A primitive's positions in the scene's frame, moved by its node's translation.
std::vector<double> Placed(const tinygltf::Model& m, const tinygltf::Node& node,
                           const tinygltf::Primitive& p) {
    const auto& pa = m.accessors[p.attributes.at("POSITION")];
    const float* pos = AccessorData<float>(m, p.attributes.at("POSITION"));
    std::vector<double> out(pa.count * 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = pos[i] + (node.translation.empty() ? 0.0 : node.translation[i % 3]);
    return out;
}

const tinygltf::Node* MeshNode(const tinygltf::Model& m, const std::string& name) {
    for (const auto& n : m.nodes)
        if (n.name == name && n.mesh >= 0) return &n;
    return nullptr;
}

double Farthest(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

struct Shape {
    const char* Why;
    std::vector<std::string> Args; // after the file name
    std::vector<std::string> Trees;
};

// At rest and at both ends of the loop the wind's file shows exactly the static file's
// trees; in mid-loop they sway.
TEST(WindExport, TheLoopStartsAndEndsAtTheStaticTree) {
    const Shape shapes[] = {
        {"a tree", {"tree", "--levels", "3", "--seed", "5"}, {"tree"}},
        {"more branches than a byte numbers", {"tree", "--levels", "4"}, {"tree"}},
        {"the scene", {"scene"}, {"ground", "tree1", "tree2", "tree3", "tree4"}},
    };
    for (const Shape& s : shapes) {
        TempFolder out;
        std::vector<std::string> still{s.Args[0], (out / "still.glb").string()};
        still.insert(still.end(), s.Args.begin() + 1, s.Args.end());
        std::vector<std::string> windy = still;
        windy[1] = (out / "windy.glb").string();
        windy.push_back("--wind");
        ASSERT_EQ(Export(still).Status, 0) << s.Why;
        const RunResult r = Export(windy);
        ASSERT_EQ(r.Status, 0) << s.Why << r.Err;
        const tinygltf::Model a = LoadModel(out / "still.glb");
        const tinygltf::Model b = LoadModel(out / "windy.glb");
        ASSERT_EQ(b.animations.size(), 1u) << s.Why;
        // The skins posed as a viewer does.
        const std::vector<LoopMoment> moments = LoopMoments(b);
        const std::vector<tinygltf::Model> posed = PoseAtMoments(b, moments);
        for (const std::string& name : s.Trees) {
            const tinygltf::Node* na = MeshNode(a, name);
            const tinygltf::Node* nb = MeshNode(b, name);
            ASSERT_TRUE(na && nb) << s.Why << " " << name;
            EXPECT_EQ(nb->skin >= 0, name != "ground") << name << ": the ground is no skin";
            EXPECT_TRUE(nb->translation.empty() && nb->rotation.empty())
                << name << ": a skinned mesh has no transform of its own";
            const auto& pa = a.meshes[na->mesh].primitives;
            const auto& pb = b.meshes[nb->mesh].primitives;
            ASSERT_EQ(pa.size(), pb.size()) << name;
            double sway = 0;
            for (std::size_t i = 0; i < pa.size(); ++i) {
                // The mesh data itself is the static tree's, byte for byte.
                for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0"}) {
                    const auto& ca = a.accessors[pa[i].attributes.at(attr)];
                    ASSERT_EQ(ca.count, b.accessors[pb[i].attributes.at(attr)].count) << attr;
                    const std::size_t bytes = ca.count * (attr[0] == 'T' ? 8 : 12);
                    EXPECT_EQ(std::memcmp(AccessorData<char>(a, pa[i].attributes.at(attr)),
                                          AccessorData<char>(b, pb[i].attributes.at(attr)), bytes),
                              0)
                        << s.Why << " " << name << " " << attr;
                }
                const std::vector<double> still = Placed(a, *na, pa[i]);
                for (std::size_t k = 0; k < posed.size(); ++k) {
                    const double off = Farthest(still, Placed(posed[k], *nb, pb[i]));
                    if (moments[k].Still)
                        EXPECT_LT(off, kPoseTolerance)
                            << s.Why << " " << name << " primitive " << i << " " << moments[k].Name;
                    else
                        sway = std::max(sway, off);
                }
            }
            if (name != "ground") {
                EXPECT_GT(sway, kMinSway) << s.Why << " " << name;
            }
        }
    }
}

// "tree: ..., 4 materials, 156 branches" of --stats.
long StatsBranches(const std::string& text) {
    const std::size_t at = text.rfind("materials, ");
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + 11, nullptr, 10);
}

// The most bones one mesh of assimp's listing has ("    1 (tree-0): [33810 / 156 / ...").
// assimp splits a primitive by kind and totals bones over its meshes; the bark's mesh has
// them all, as every branch has bark.
long MostBonesOfAMesh(const std::string& listing) {
    std::istringstream in(listing);
    std::string line;
    long most = -1;
    while (std::getline(in, line)) {
        unsigned long vertices = 0, bones = 0;
        const std::size_t at = line.find("): [");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "): [%lu / %lu /", &vertices, &bones) == 2)
            most = std::max(most, static_cast<long>(bones));
    }
    return most;
}

long InfoFigure(const std::string& listing, const std::string& label) {
    const std::size_t at = listing.find(label);
    if (at == std::string::npos) return -1;
    return std::strtol(listing.c_str() + at + label.size(), nullptr, 10);
}

// One joint per branch, one channel per joint, the keys the options ask for; assimp
// reads one animation with a bone per branch. Every branch of the generator has the same
// number of children, so a one-level tree tells how many a deeper one has.
TEST(WindExport, OneJointPerBranchAndTheKeysTheOptionsAskFor) {
    TempFolder out;
    const RunResult one =
        Export({"tree", (out / "one.glb").string(), "--levels", "1", "--wind", "--stats"});
    ASSERT_EQ(one.Status, 0) << one.Err;
    const long children = StatsBranches(one.Out) - 1;
    ASSERT_GT(children, 1) << one.Out;
    const long branches = 1 + children + children * children + children * children * children;

    for (const char* name : {"t.glb", "t.gltf"}) {
        const RunResult r =
            Export({"tree", (out / name).string(), "--levels", "3", "--wind", "--stats",
                    "--wind-period", "2", "--wind-rate", "10", "--wind-strength", "1"});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(StatsBranches(r.Out), branches) << r.Out;
        const tinygltf::Model m = LoadModel(out / name);
        ASSERT_EQ(m.skins.size(), 1u);
        EXPECT_EQ(static_cast<long>(m.skins[0].joints.size()), branches);
        ASSERT_EQ(m.animations.size(), 1u);
        const tinygltf::Animation& a = m.animations[0];
        EXPECT_EQ(a.name, "Wind");
        EXPECT_EQ(static_cast<long>(a.channels.size()), branches);
        const auto& times = m.accessors[a.samplers[0].input];
        EXPECT_EQ(times.count, 21u) << "2 s at 10 keys a second, and the closing key";
        EXPECT_EQ(times.maxValues, std::vector<double>{2.0});
        for (const auto& c : a.channels) {
            EXPECT_EQ(c.target_path, "rotation");
            EXPECT_EQ(a.samplers[c.sampler].interpolation, "LINEAR");
        }

        const RunResult info = exporttest::Run({"assimp", "info", (out / name).string()});
        EXPECT_EQ(info.Status, 0) << info.Err;
        EXPECT_EQ(InfoFigure(info.Out, "Animations:"), 1) << info.Out;
        EXPECT_NE(info.Out.find("'Wind'"), std::string::npos) << info.Out;
        EXPECT_EQ(MostBonesOfAMesh(info.Out), branches) << info.Out;
    }
}

TEST(WindExport, BadWindGivesTheUsageWithTheReasonAndStatusTwo) {
    TempFolder out;
    const std::string f = (out / "t.glb").string();
    const std::vector<RefusedCase> cases = {
        {"period 0", {"tree", f, "--wind", "--wind-period", "0"}, "period"},
        {"period too long", {"scene", f, "--wind", "--wind-period", "61"}, "period"},
        {"period not a number", {"tree", f, "--wind", "--wind-period", "nan"}, "period"},
        {"rate below one", {"tree", f, "--wind", "--wind-rate", "0.5"}, "rate"},
        {"rate too high", {"scene", f, "--wind", "--wind-rate", "61"}, "rate"},
        {"negative strength", {"tree", f, "--wind", "--wind-strength", "-0.1"}, "strength"},
        {"strength above one", {"tree", f, "--wind", "--wind-strength", "1.5"}, "strength"},
        {"strength not a number", {"tree", f, "--wind", "--wind-strength", "x"}, "--wind-strength"},
        {"direction not finite", {"tree", f, "--wind", "--wind-direction", "inf"}, "direction"},
        {"a wind option without --wind", {"tree", f, "--wind-rate", "10"}, "--wind"},
        {"OBJ has no animation", {"tree", (out / "t.obj").string(), "--wind"}, "--wind"},
    };
    ExpectRefused(cases);
    EXPECT_TRUE(out.Names().empty());

    const RunResult help = Export({"tree", "--help"});
    for (const char* opt :
         {"--wind", "--wind-period", "--wind-rate", "--wind-direction", "--wind-strength"})
        EXPECT_NE(help.Out.find(opt), std::string::npos) << opt;
}

} // namespace
