// tree_export's levels of detail and forests as a user runs them: the levels' nodes and
// files, the impostor, the forest's placements read back from the file (count, spacing,
// area), instancing cells, the same bytes for the same arguments, assimp reading every
// file, and the refusals.
#include "GltfRead.h"
#include "ExportRun.h"
#include "GltfDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// Kept small so that the forest runs stay short: two kinds of three branch levels.
const std::vector<std::string> kSmallForest{"--count", "24",    "--kinds",  "2",
                                            "--area",  "80x60", "--levels", "3"};
// Each placement's scale must lie within this of 1; the tests add 1e-6 so that a scale written as
// a float right at the edge, such as 1.15f, still passes.
constexpr float kScaleSpread = 0.15f;

// Takes `a` by value and appends `b` to the copy, so the caller's lists stay as they were; options
// in `b` come after those in `a`.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Counts a mesh's triangles from each primitive's index accessor, three indices per triangle.
// Non-indexed primitives are not handled.
std::size_t Triangles(const tinygltf::Model& m, int mesh) {
    std::size_t n = 0;
    for (const auto& p : m.meshes[mesh].primitives)
        n += m.accessors[p.indices].count / 3;
    return n;
}

// Exact match on whole names only.
bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The number after `label` in assimp's info listing; -1 when it is not there.
long InfoFigure(const std::string& listing, const std::string& label) {
    // Only the first occurrence of `label` counts. strtol skips the spaces after it, so "Faces:
    // 1234" gives 1234; a label followed by no digits gives 0.
    const std::size_t at = listing.find(label);
    if (at == std::string::npos) return -1;
    return std::strtol(listing.c_str() + at + label.size(), nullptr, 10);
}

// A failing run records a test failure but still returns whatever figure its output holds, or -1
// without "Faces:".
long AssimpFaces(const fs::path& file) {
    const RunResult info = exporttest::Run({"assimp", "info", file.string()});
    EXPECT_EQ(info.Status, 0) << file << info.Err;
    return InfoFigure(info.Out, "Faces:");
}

// The spacing a forest file's kinds ask for: the mean over its kinds of how far each
// one's crown reaches from its trunk (the vertical axis), over its meshes of level 0
// (named after the kind; the kinds stand at the origin).
float MeanCrownReach(const tinygltf::Model& m) {
    // Keyed by kind, so a kind with several meshes or primitives is counted once in the mean; each
    // entry starts at 0 when first looked up.
    std::map<std::string, float> reach;
    for (const auto& mesh : m.meshes) {
        // "oak_LOD1" is skipped, "oak_LOD0" counts as "oak", and a name without "_LOD" counts
        // whole, since substr(0, npos) keeps it all.
        const std::size_t level = mesh.name.find("_LOD");
        if (level != std::string::npos && mesh.name.compare(level, 5, "_LOD0") != 0) continue;
        float& r = reach[mesh.name.substr(0, level)];
        for (const auto& p : mesh.primitives) {
            const auto& a = m.accessors[p.attributes.at("POSITION")];
            const auto& v = m.bufferViews[a.bufferView];
            const auto* xyz = reinterpret_cast<const float*>(m.buffers[v.buffer].data.data() +
                                                             v.byteOffset + a.byteOffset);
            for (std::size_t i = 0; i < a.count; ++i)
                r = std::max(r, std::hypot(xyz[i * 3], xyz[i * 3 + 2]));
        }
    }
    // Summed in double. For reaches 3 and 5, the mean is 4.
    double sum = 0.0;
    for (const auto& [kind, r] : reach)
        sum += r;
    // With no kinds found the result is 0, which every caller rejects by expecting a reach above
    // 0.
    return reach.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(reach.size()));
}

// A tree's ground position and its uniform scale, taken from the x component of the scale.
struct Spot {
    double X, Z, Scale;
};

// The placements of a forest file: one root node per tree, or the instances of cells.
std::vector<Spot> Placements(const tinygltf::Model& m) {
    std::vector<Spot> out;
    // Root nodes whose names begin with "tree" (rfind at 0 tests the prefix) are each one placed
    // tree standing on the ground, so y must be 0. scale.at(0) throws when a node carries no
    // scale.
    for (int n : m.scenes[0].nodes) {
        const tinygltf::Node& node = m.nodes[n];
        if (node.name.rfind("tree", 0) == 0) {
            EXPECT_EQ(node.translation.size(), 3u) << node.name;
            EXPECT_EQ(node.translation[1], 0.0) << node.name;
            out.push_back({node.translation[0], node.translation[2], node.scale.at(0)});
        }
    }
    // Instancing cells may sit anywhere in the node list, not only at the root, so every node is
    // searched.
    for (const tinygltf::Node& node : m.nodes) {
        auto ext = node.extensions.find("EXT_mesh_gpu_instancing");
        if (ext == node.extensions.end()) continue;
        if (node.name.find("_LOD") != std::string::npos &&
            node.name.find("_LOD0") == std::string::npos)
            continue; // the other levels repeat level 0's instances
        // The extension's attributes hold accessor indices for the per-instance translation,
        // rotation and scale.
        const tinygltf::Value& attrs = ext->second.Get("attributes");
        const auto& t = m.accessors[attrs.Get("TRANSLATION").GetNumberAsInt()];
        const auto& s = m.accessors[attrs.Get("SCALE").GetNumberAsInt()];
        const auto& r = m.accessors[attrs.Get("ROTATION").GetNumberAsInt()];
        EXPECT_EQ(t.type, TINYGLTF_TYPE_VEC3);
        EXPECT_EQ(r.type, TINYGLTF_TYPE_VEC4);
        EXPECT_EQ(s.type, TINYGLTF_TYPE_VEC3);
        for (const auto* a : {&t, &r, &s})
            EXPECT_EQ(a->componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
        EXPECT_LE(t.count, 64u) << node.name << ": a cell holds at most 64 trees";
        // Start of an accessor's floats, assuming tight packing as AccessorData in GltfRead.h
        // does.
        const auto floats = [&m](const tinygltf::Accessor& a) {
            const auto& v = m.bufferViews[a.bufferView];
            return reinterpret_cast<const float*>(m.buffers[v.buffer].data.data() + v.byteOffset +
                                                  a.byteOffset);
        };
        // X and Z come from each translation triple and the scale from each scale triple's first
        // float. Rotations are only checked for type.
        for (std::size_t i = 0; i < t.count; ++i)
            out.push_back({floats(t)[i * 3], floats(t)[i * 3 + 2], floats(s)[i * 3]});
    }
    return out;
}

TEST(LodExport, ATreeWithFourLevelsHasSiblingNodesAnImpostorAndMsftLod) {
    TempFolder out;
    const RunResult r = Export(
        {"tree", (out / "t.glb").string(), "--lods", "4", "--lod-extension", "--levels", "4"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const tinygltf::Model m = LoadModel(out / "t.glb");
    ASSERT_EQ(m.scenes[0].nodes.size(), 1u);
    const tinygltf::Node& tree = m.nodes[m.scenes[0].nodes[0]];
    EXPECT_EQ(tree.name, "tree");
    // The group node has no mesh of its own (-1); its four children carry the levels.
    EXPECT_LT(tree.mesh, 0);
    ASSERT_EQ(tree.children.size(), 4u);
    std::vector<std::size_t> triangles;
    for (int k = 0; k < 4; ++k) {
        const tinygltf::Node& level = m.nodes[tree.children[k]];
        EXPECT_EQ(level.name, "tree_LOD" + std::to_string(k));
        ASSERT_GE(level.mesh, 0);
        triangles.push_back(Triangles(m, level.mesh));
    }
    // About half and a fifth of the whole tree; the impostor is a few quads.
    EXPECT_NEAR(triangles[1] / double(triangles[0]), 0.5, 0.05);
    EXPECT_NEAR(triangles[2] / double(triangles[0]), 0.2, 0.02);
    EXPECT_LE(triangles[3], 16u);

    EXPECT_TRUE(Lists(m.extensionsUsed, "MSFT_lod"));
    EXPECT_TRUE(Lists(m.extensionsUsed, "KHR_materials_unlit"));
    EXPECT_TRUE(m.extensionsRequired.empty()) << "a viewer without them still reads the file";
    const tinygltf::Node& top = m.nodes[tree.children[0]];
    ASSERT_TRUE(top.extensions.count("MSFT_lod"));
    // Level 0 lists the other three level nodes, in order, as its lower levels.
    const tinygltf::Value& ids = top.extensions.at("MSFT_lod").Get("ids");
    ASSERT_EQ(ids.ArrayLen(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ids.Get(k).GetNumberAsInt(), tree.children[k + 1]);
    ASSERT_TRUE(top.extras.Has("MSFT_screencoverage"));
    // One screen coverage per level, level 0 included.
    EXPECT_EQ(top.extras.Get("MSFT_screencoverage").ArrayLen(), 4u);

    // The impostor: an unlit, alpha-masked material on an embedded PNG atlas.
    const auto& quads = m.meshes[m.nodes[tree.children[3]].mesh].primitives;
    ASSERT_EQ(quads.size(), 1u);
    const tinygltf::Material& mat = m.materials[quads[0].material];
    EXPECT_TRUE(mat.extensions.count("KHR_materials_unlit"));
    EXPECT_EQ(mat.alphaMode, "MASK");
    const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
    ASSERT_GE(texture, 0);
    const tinygltf::Image& atlas = m.images[m.textures[texture].source];
    EXPECT_EQ(atlas.mimeType, "image/png");
    EXPECT_GE(atlas.bufferView, 0);
    EXPECT_GT(atlas.width, 0);
    // Some of the atlas is tree, some is cut away.
    std::size_t clear = 0;
    // Reads every fourth byte from index 3, taking the decoded atlas as RGBA. A fully transparent
    // pixel counts as cut away.
    for (std::size_t i = 3; i < atlas.image.size(); i += 4)
        clear += atlas.image[i] == 0;
    EXPECT_GT(clear, 0u);
    // Below the pixel count, so not every pixel is cut away.
    EXPECT_LT(clear, atlas.image.size() / 4);

    // Same arguments written to a second file; byte-equal output shows that the levels and atlas
    // are reproducible.
    const RunResult again = Export(
        {"tree", (out / "u.glb").string(), "--lods", "4", "--lod-extension", "--levels", "4"});
    ASSERT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(FileBytes(out / "t.glb"), FileBytes(out / "u.glb")) << "levels and atlas the same";
    // assimp drops the levels' triangles that collapsed to no area; it reads them all.
    EXPECT_GE(AssimpFaces(out / "t.glb"), long(triangles[0]));
}

// "--lods 1" must yield exactly the default export, byte for byte.
TEST(LodExport, OneLevelIsTheFileWithoutLevels) {
    TempFolder out;
    ASSERT_EQ(Export({"tree", (out / "a.glb").string(), "--levels", "3"}).Status, 0);
    ASSERT_EQ(Export({"tree", (out / "b.glb").string(), "--levels", "3", "--lods", "1"}).Status, 0);
    EXPECT_EQ(FileBytes(out / "a.glb"), FileBytes(out / "b.glb"));
}

TEST(LodExport, ObjGetsOneFilePerLevelThatAssimpReads) {
    TempFolder out;
    const RunResult r = Export({"tree", (out / "t.obj").string(), "--lods", "4", "--levels", "4",
                                "--lod-ratios", "1,0.4,0.1"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Starts at the largest long, so level 0 only has to be positive; each following level must
    // then have strictly fewer faces.
    long previous = std::numeric_limits<long>::max();
    // Level 0 keeps the plain name; each lower level's file gets a _LODk suffix.
    for (const char* name : {"t.obj", "t_LOD1.obj", "t_LOD2.obj", "t_LOD3.obj"}) {
        ASSERT_TRUE(fs::exists(out / name)) << name;
        const long faces = AssimpFaces(out / name);
        EXPECT_GT(faces, 0) << name;
        EXPECT_LT(faces, previous) << name;
        previous = faces;
    }
    // The material library and the impostor's texture are written beside the OBJ files.
    EXPECT_TRUE(fs::exists(out / "t.mtl"));
    EXPECT_TRUE(fs::exists(out / "t_tree_impostor.png"));
}

// Why labels the failure messages; Extra is appended after the small forest's options.
struct ForestCase {
    const char* Why;
    std::vector<std::string> Extra;
};

TEST(ForestExport, PlacementsAreCountedSpacedInsideAndSeeded) {
    const ForestCase cases[] = {
        {"a node per tree", {}},
        {"instancing cells", {"--instancing"}},
        {"a node per tree with levels", {"--lods", "2", "--lod-extension"}},
        {"instancing cells with levels", {"--instancing", "--lods", "2"}},
    };
    for (const ForestCase& c : cases) {
        TempFolder out;
        // The same options serve all three runs below, so only the seed and the file name differ
        // between them.
        const auto args = With(kSmallForest, c.Extra);
        const RunResult r = Export(With({"forest", (out / "f.glb").string(), "--seed", "5"}, args));
        ASSERT_EQ(r.Status, 0) << c.Why << r.Err;
        const tinygltf::Model m = LoadModel(out / "f.glb");
        const std::vector<Spot> spots = Placements(m);
        EXPECT_EQ(spots.size(), 24u) << c.Why;
        const double radius = MeanCrownReach(m);
        EXPECT_GT(radius, 0.0);
        for (std::size_t i = 0; i < spots.size(); ++i) {
            // An 80x60 area centred on the origin: |x| <= 40 and |z| <= 30.
            EXPECT_LE(std::abs(spots[i].X), 40.0) << c.Why;
            EXPECT_LE(std::abs(spots[i].Z), 30.0) << c.Why;
            EXPECT_NEAR(spots[i].Scale, 1.0, kScaleSpread + 1e-6) << c.Why;
            // Each pair of trees stands at least the mean crown reach apart, less a relative 1e-5
            // of slack for float rounding.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(std::hypot(spots[i].X - spots[j].X, spots[i].Z - spots[j].Z),
                          radius * (1.0 - 1e-5))
                    << c.Why << ": trees " << i << " and " << j;
        }
        const bool instanced = Lists(m.extensionsUsed, "EXT_mesh_gpu_instancing");
        // Only cases whose first extra option is --instancing use the extension; the level case
        // without it must not.
        EXPECT_EQ(instanced, c.Extra.size() > 0 && c.Extra[0] == "--instancing") << c.Why;
        EXPECT_GT(AssimpFaces(out / "f.glb"), 0) << c.Why;

        // Seed 5 again must give identical bytes, and seed 6 different ones.
        const RunResult same =
            Export(With({"forest", (out / "g.glb").string(), "--seed", "5"}, args));
        ASSERT_EQ(same.Status, 0) << c.Why << same.Err;
        EXPECT_EQ(FileBytes(out / "f.glb"), FileBytes(out / "g.glb")) << c.Why;
        const RunResult other =
            Export(With({"forest", (out / "h.glb").string(), "--seed", "6"}, args));
        ASSERT_EQ(other.Status, 0) << c.Why << other.Err;
        EXPECT_NE(FileBytes(out / "f.glb"), FileBytes(out / "h.glb")) << c.Why;
    }
}

// The usual forest: 200 trees of the six kinds on 120 x 120, for several seeds, with
// room to spare (a count well beyond it is refused, saying how many fit).
TEST(ForestExport, TwoHundredTreesOfSixKindsFitOnAHundredAndTwentySquare) {
    // Several seeds, because spacing success can depend on the random layout.
    for (const char* seed : {"1", "3", "7"}) {
        TempFolder out;
        const RunResult r = Export({"forest", (out / "f.glb").string(), "--count", "200", "--kinds",
                                    "6", "--area", "120x120", "--seed", seed});
        ASSERT_EQ(r.Status, 0) << seed << r.Err;
        const tinygltf::Model m = LoadModel(out / "f.glb");
        const std::vector<Spot> spots = Placements(m);
        ASSERT_EQ(spots.size(), 200u) << seed;
        const double radius = MeanCrownReach(m);
        EXPECT_GT(radius, 0.0);
        for (std::size_t i = 0; i < spots.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_GE(std::hypot(spots[i].X - spots[j].X, spots[i].Z - spots[j].Z),
                          radius * (1.0 - 1e-5))
                    << seed << ": trees " << i << " and " << j;
    }
    TempFolder out;
    // 600 trees cannot fit in the same area: status 2, the usage text, and how many would fit.
    const RunResult crowded = Export({"forest", (out / "f.glb").string(), "--count", "600",
                                      "--kinds", "6", "--area", "120x120"});
    EXPECT_EQ(crowded.Status, 2) << crowded.Err;
    EXPECT_NE(crowded.Err.find("Usage:"), std::string::npos) << crowded.Err;
    const std::size_t fit = crowded.Err.find(" fit with this seed");
    ASSERT_NE(fit, std::string::npos) << crowded.Err;
    // Scans back over the digits before " fit" to the first non-digit, then steps forward one. For
    // "... only 312 fit with this seed" this lands on '3', and strtol gives 312.
    const std::size_t number = crowded.Err.find_last_not_of("0123456789", fit - 1) + 1;
    const long fitting = std::strtol(crowded.Err.c_str() + number, nullptr, 10);
    // Room to spare: at least a fifth more than the usual 200.
    EXPECT_GE(fitting, 240) << crowded.Err;
    EXPECT_LT(fitting, 600) << crowded.Err;
    // The refused run left no file behind.
    EXPECT_TRUE(out.Names().empty());
}

TEST(ForestExport, ObjFlattensTheForestPerLevel) {
    TempFolder out;
    // With nothing extra appended; the flattened OBJ output is one file per level, as in the tree
    // export.
    const RunResult r = Export(With({"forest", (out / "f.obj").string(), "--count", "5", "--kinds",
                                     "2", "--area", "60x60", "--levels", "2", "--lods", "2"},
                                    {}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const long whole = AssimpFaces(out / "f.obj");
    const long level1 = AssimpFaces(out / "f_LOD1.obj");
    EXPECT_GT(whole, 0);
    EXPECT_GT(level1, 0);
    // The lower level of the same five trees must have fewer faces than level 0.
    EXPECT_LT(level1, whole);
}

TEST(LodExportErrors, BadLevelsAndForestsGiveTheUsageAndStatusTwoAndNoFiles) {
    TempFolder out;
    const std::string f = (out / "t.glb").string();
    // Each case gives its reason, its arguments, and a piece of text tied to the reason that it
    // expects in the refusal.
    const std::vector<RefusedCase> cases = {
        {"five levels", {"tree", f, "--lods", "5"}, "--lods"},
        {"no levels", {"tree", f, "--lods", "0"}, "--lods"},
        {"ratios not decreasing",
         {"tree", f, "--lods", "3", "--lod-ratios", "1,0.5,0.6"},
         "decrease"},
        {"ratio above 1", {"tree", f, "--lods", "2", "--lod-ratios", "1.5,0.5"}, "--lod-ratios"},
        {"ratio 0", {"tree", f, "--lods", "3", "--lod-ratios", "1,0.5,0"}, "--lod-ratios"},
        {"too few ratios", {"tree", f, "--lods", "3", "--lod-ratios", "1,0.5"}, "needs 3"},
        {"forest ratios", {"forest", f, "--lod-ratios", "1,0.7,0.8"}, "decrease"},
        {"area without depth", {"forest", f, "--area", "120"}, "--area"},
        {"negative area", {"forest", f, "--area", "-5x10"}, "--area"},
        {"no trees", {"forest", f, "--count", "0"}, "--count"},
        {"no kinds", {"forest", f, "--kinds", "0"}, "--kinds"},
        {"too many for the area",
         {"forest", f, "--count", "500", "--area", "20x20", "--kinds", "1", "--levels", "2"},
         "fit"},
    };
    ExpectRefused(cases);
    // None of the refused runs wrote anything into the folder.
    EXPECT_TRUE(out.Names().empty());
}

TEST(LodExportErrors, AForestTooLargeForMemoryIsRefusedBeforeAnyWork) {
    TempFolder out;
    // Fourteen branch levels across two kinds is refused as "too large", with status 2 and no file
    // written.
    const RunResult r =
        Export({"forest", (out / "huge.glb").string(), "--levels", "14", "--kinds", "2"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("too large"), std::string::npos) << r.Err;
    EXPECT_TRUE(out.Names().empty());
}

} // namespace
