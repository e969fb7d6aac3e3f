// tree_export as a user runs it: what the files hold (read back by tinygltf and by
// assimp), the counts against the display lists, seeds, and every kind of bad input.
#include "GltfRead.h"
#include "ExportRun.h"
#include "GltfDraw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// A vertex count and a triangle count for one tree or node; from the recorder and from --stats,
// Vertices is the number drawn, while from FileCounts it is the number of welded positions stored
// in the file.
struct Counts {
    std::uint64_t Vertices = 0;
    std::uint64_t Triangles = 0;
};

// What each demo tree's display list draws, replayed by the GL call recorder.
std::vector<Counts> ListCounts() {
    // The recorder takes no arguments and prints one "tree vertices triangles" line per tree on
    // stdout.
    const RunResult r = exporttest::Run({TREE_COUNTS_RECORDER});
    std::vector<Counts> out;
    std::istringstream in(r.Out);
    int tree;
    Counts c;
    // Reading stops at the end or at the first line that does not parse; the tree index is read
    // and dropped, so a figure's place in the vector is its tree's position in the output.
    while (in >> tree >> c.Vertices >> c.Triangles)
        out.push_back(c);
    return out;
}

// Triangles and welded vertices per node of a glTF file, by node name.
std::map<std::string, Counts> FileCounts(const tinygltf::Model& m) {
    std::map<std::string, Counts> out;
    for (const auto& node : m.nodes) {
        Counts c;
        if (node.mesh >= 0)
            for (const auto& p : m.meshes[node.mesh].primitives) {
                // Every primitive is taken as an indexed triangle list, so 300 indices count as
                // 100 triangles.
                c.Triangles += m.accessors[p.indices].count / 3;
                // The POSITION count is the number of distinct vertices the file stores for the
                // primitive, which is why it can be below the number drawn.
                c.Vertices += m.accessors[p.attributes.at("POSITION")].count;
            }
        // A node without a mesh still gets an entry, with both counts 0; if two nodes share a
        // name, the later one's counts replace the earlier's.
        out[node.name] = c;
    }
    return out;
}

// "tree1: 67124 vertices drawn, ..." lines of --stats, by node name.
std::map<std::string, Counts> StatsCounts(const std::string& text) {
    std::map<std::string, Counts> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        char name[64];
        unsigned long long drawn = 0, welded = 0, triangles = 0;
        // %63[^:] takes up to 63 characters before the first colon, which leaves room in name for
        // the terminator; only lines that fill all four fields count, and the welded figure is
        // read but not kept.
        if (std::sscanf(line.c_str(), "%63[^:]: %llu vertices drawn, %llu welded, %llu triangles",
                        name, &drawn, &welded, &triangles) == 4)
            out[name] = Counts{drawn, triangles};
    }
    return out;
}

TEST(ExportCounts, EachTreeHoldsWhatItsDisplayListDraws) {
    const std::vector<Counts> lists = ListCounts();
    ASSERT_EQ(lists.size(), 4u);
    TempFolder out;
    // --stats makes the program print its per-tree lines on stdout, where StatsCounts reads them.
    const RunResult r = Export({"scene", (out / "scene.glb").string(), "--stats"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto stats = StatsCounts(r.Out);
    const auto file = FileCounts(LoadModel(out / "scene.glb"));
    for (int i = 0; i < 4; ++i) {
        // Node names count from 1, so the recorder's tree 0 is the node "tree1".
        const std::string name = "tree" + std::to_string(i + 1);
        ASSERT_TRUE(file.count(name)) << name;
        EXPECT_EQ(file.at(name).Triangles, lists[i].Triangles) << name;
        EXPECT_EQ(stats.at(name).Vertices, lists[i].Vertices) << name;
        EXPECT_EQ(stats.at(name).Triangles, lists[i].Triangles) << name;
        // Welding merges the vertices that the display list draws more than once, so the file must
        // hold strictly fewer than the list draws.
        EXPECT_LT(file.at(name).Vertices, lists[i].Vertices)
            << name << ": shared vertices are welded";
    }
    // The ground is a single quad: two triangles on four shared corners.
    EXPECT_EQ(file.at("ground").Triangles, 2u);
    EXPECT_EQ(file.at("ground").Vertices, 4u);
}

TEST(ExportCounts, PresetOneIsTheDemosFirstTreeAndTheSameEveryRun) {
    const std::vector<Counts> lists = ListCounts();
    ASSERT_EQ(lists.size(), 4u);
    TempFolder out;
    for (const char* name : {"a.glb", "b.glb"}) {
        // The same preset is exported twice so the two files can be compared byte for byte.
        const RunResult r = Export({"tree", (out / name).string(), "--preset", "1"});
        ASSERT_EQ(r.Status, 0) << r.Err;
    }
    const RunResult seeded = Export({"tree", (out / "zero.glb").string(), "--seed", "0"});
    ASSERT_EQ(seeded.Status, 0) << seeded.Err;
    EXPECT_EQ(FileBytes(out / "a.glb"), FileBytes(out / "b.glb"));
    // Leaving out --seed must give the same bytes as an explicit seed of 0.
    EXPECT_EQ(FileBytes(out / "a.glb"), FileBytes(out / "zero.glb")) << "no --seed is seed 0";
    const auto file = FileCounts(LoadModel(out / "a.glb"));
    // A single-tree export has one node, named "tree", and preset 1 must draw as many triangles as
    // the demo's first tree.
    EXPECT_EQ(file.at("tree").Triangles, lists[0].Triangles);

    const RunResult other = Export({"tree", (out / "seven.glb").string(), "--seed", "7"});
    ASSERT_EQ(other.Status, 0) << other.Err;
    EXPECT_NE(FileBytes(out / "a.glb"), FileBytes(out / "seven.glb"))
        << "another seed, another tree";
}

TEST(ExportContent, MaterialsAreTheDemosAndSpritesAreMaskedAndDoubleSided) {
    TempFolder out;
    // The .gltf form writes the buffer and the images as separate files, which the end of the test
    // looks for.
    ASSERT_EQ(Export({"scene", (out / "scene.gltf").string()}).Status, 0);
    const tinygltf::Model m = LoadModel(out / "scene.gltf");
    std::map<std::string, tinygltf::Material> byName;
    for (const auto& mat : m.materials)
        byName[mat.name] = mat;
    // Materials are keyed by name, so a duplicate name would lower this count below five.
    ASSERT_EQ(byName.size(), 5u);
    for (const char* name : {"ground", "bark", "leaf", "flower", "fruit"}) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_GE(byName[name].pbrMetallicRoughness.baseColorTexture.index, 0) << name;
    }
    for (const char* name : {"leaf", "flower"}) {
        EXPECT_EQ(byName[name].alphaMode, "MASK") << name;
        // alphaCutoff is stored as a double; it is compared in single precision so that 0.4 as a
        // float still matches.
        EXPECT_FLOAT_EQ(static_cast<float>(byName[name].alphaCutoff), 0.4f) << name;
        EXPECT_TRUE(byName[name].doubleSided) << name;
    }
    for (const char* name : {"bark", "fruit"}) {
        EXPECT_EQ(byName[name].alphaMode, "OPAQUE") << name;
        EXPECT_FALSE(byName[name].doubleSided) << name;
    }
    // Trees stand where the demo puts them; Y is up and the ground lies at y = 0.
    std::map<std::string, std::vector<double>> at;
    for (const auto& n : m.nodes)
        at[n.name] = n.translation;
    EXPECT_EQ(at["tree1"], (std::vector<double>{-5.0, 0.0, -4.0}));
    // -3.4000000953674316 is the single-precision -3.4 widened to double, so the exporter's
    // placement goes through a float.
    EXPECT_EQ(at["tree4"], (std::vector<double>{-3.4000000953674316, 0.0, 6.0}));
    // Node 0 is taken to be the ground; a POSITION minimum and maximum of 0 in y mean every ground
    // vertex lies on the plane y = 0.
    const auto& groundPos =
        m.accessors[m.meshes[m.nodes[0].mesh].primitives[0].attributes.at("POSITION")];
    EXPECT_EQ(groundPos.minValues[1], 0.0);
    EXPECT_EQ(groundPos.maxValues[1], 0.0);
    // The images lie beside the file.
    for (const char* png : {"scene_bark.png", "scene_leaf.png", "scene_ground.png"})
        EXPECT_TRUE(fs::exists(out / png)) << png;
    // The .gltf's binary buffer is written beside it under the same stem.
    EXPECT_TRUE(fs::exists(out / "scene.bin"));
}

// The number after `label` in assimp's info listing; -1 when it is not there.
long InfoFigure(const std::string& listing, const std::string& label) {
    const std::size_t at = listing.find(label);
    if (at == std::string::npos) return -1;
    // strtol skips the spaces after the label and reads the digits; it gives 0 when no number
    // follows the label.
    return std::strtol(listing.c_str() + at + label.size(), nullptr, 10);
}

// The same tree is written in all three formats, and assimp must report the same face and material
// counts for each.
TEST(ExportContent, AssimpReadsEveryFormat) {
    TempFolder out;
    for (const char* name : {"t.glb", "t.gltf", "t.obj"}) {
        const RunResult r = Export({"tree", (out / name).string()});
        ASSERT_EQ(r.Status, 0) << name << r.Err;
        // This calls the assimp command-line tool by name, so it must be found on the PATH.
        const RunResult info = exporttest::Run({"assimp", "info", (out / name).string()});
        EXPECT_EQ(info.Status, 0) << name << info.Err;
        EXPECT_EQ(InfoFigure(info.Out, "Faces:"), 52786) << name << info.Out;
        EXPECT_EQ(InfoFigure(info.Out, "Materials:"), 4) << name << info.Out;
    }
    // The .obj export writes its .mtl and the images beside it.
    EXPECT_TRUE(fs::exists(out / "t.mtl"));
    EXPECT_TRUE(fs::exists(out / "t_leaf.png"));
}

TEST(ExportContent, AMissingImageGivesAPlainMaterialAndAWarning) {
    TempFolder assets;
    // Only these four images are copied into the folder, and the warning checked below names the
    // leaf material as the one left without an image.
    for (const char* name : {"Floor05.bmp", "corteccia02.bmp", "rosso.bmp", "giglio.tga"})
        fs::copy_file(fs::path(VISTRAL_ASSETS_DIR) / name, assets / name);
    TempFolder out;
    const RunResult r =
        Export({"tree", (out / "t.glb").string(), "--assets", assets.Path().string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("warning: no image for the leaf material"), std::string::npos) << r.Err;
    const tinygltf::Model m = LoadModel(out / "t.glb");
    bool plain = false;
    for (const auto& mat : m.materials) {
        // The leaf material must not appear at all; it is replaced by one named "plain".
        EXPECT_NE(mat.name, "leaf");
        if (mat.name == "plain") {
            plain = true;
            EXPECT_LT(mat.pbrMetallicRoughness.baseColorTexture.index, 0);
            // The plain material has no texture but keeps the sprite's MASK alpha mode.
            EXPECT_EQ(mat.alphaMode, "MASK") << "still a sprite";
        }
    }
    EXPECT_TRUE(plain);
    // With one image unavailable, only three remain in the file.
    EXPECT_EQ(m.images.size(), 3u);
}

TEST(ExportErrors, BadArgumentsGiveTheUsageWithTheReasonAndStatusTwo) {
    TempFolder out;
    const std::string f = (out / "t.glb").string();
    // Each case gives a label, the arguments, and a piece of text that the error output must
    // contain.
    const std::vector<RefusedCase> cases = {
        {"unknown option", {"tree", f, "--leaves-please"}, "--leaves-please"},
        {"preset out of range", {"tree", f, "--preset", "5"}, "--preset"},
        {"preset not a number", {"tree", f, "--preset", "one"}, "--preset"},
        {"negative levels", {"tree", f, "--levels", "-1"}, "--levels"},
        {"quality 0", {"tree", f, "--quality", "0"}, "--quality"},
        {"quality 256", {"tree", f, "--quality", "256"}, "--quality"},
        {"radius 0", {"tree", f, "--radius", "0"}, "--radius"},
        {"negative length", {"tree", f, "--length", "-2"}, "--length"},
        {"seed beyond 32 bits", {"tree", f, "--seed", "4294967296"}, "--seed"},
        {"length above the bound", {"tree", f, "--length", "1000.5"}, "--length"},
        {"radius beyond single precision", {"tree", f, "--radius", "1e39"}, "--radius"},
        {"infinite height factor", {"tree", f, "--height-factor", "inf"}, "--height-factor"},
        {"length not a number", {"tree", f, "--length", "nan"}, "--length"},
        {"radius that rounds to 0", {"tree", f, "--radius", "1e-50"}, "--radius"},
        {"height factor that rounds to 0",
         {"tree", f, "--height-factor", "1e-46"},
         "--height-factor"},
        {"no file", {"tree"}, "FILE"},
        {"no command", {}, "subcommand"},
        {"unknown command", {"grove", f}, "subcommand"},
        {"unknown format", {"scene", (out / "t.fbx").string()}, ".glb, .gltf or .obj"},
        {"missing assets folder", {"scene", f, "--assets", (out / "none").string()}, "--assets"},
    };
    // ExpectRefused checks each case for status 2, "Usage:", the reason on stderr and an empty
    // stdout.
    ExpectRefused(cases);
    // No refused run may leave anything in the output folder.
    EXPECT_TRUE(out.Names().empty());
}

TEST(ExportErrors, HelpListsEveryOption) {
    // --help exits with status 0 and prints the usage on stdout, not stderr.
    const RunResult r = Export({"--help"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("scene"), std::string::npos);
    for (const char* opt :
         {"--preset", "--levels", "--quality", "--height-factor", "--length", "--radius",
          "--base-leaf", "--no-leaves", "--no-flowers", "--no-fruit", "--seed", "--assets"})
        EXPECT_NE(r.Out.find(opt), std::string::npos) << opt;
}

TEST(ExportErrors, AnUnwritableDestinationFailsWithStatusOneAndLeavesNothing) {
    TempFolder out;
    struct Case {
        const char* Why;
        fs::path File;
    };
    fs::create_directory(out / "taken.glb"); // the name is a folder: the final rename fails
    fs::create_directory(out / "side.bin");  // the .gltf's buffer cannot be put beside it
    // The /proc destination cannot be written; the other three fail inside the test's own folder.
    const Case cases[] = {
        {"read-only file system folder", "/proc/tree_export_test.glb"},
        {"no such folder", out / "missing" / "t.glb"},
        {"name taken by a folder", out / "taken.glb"},
        {"a file beside it taken by a folder", out / "side.gltf"},
    };
    for (const Case& c : cases) {
        const RunResult r = Export({"tree", c.File.string()});
        EXPECT_EQ(r.Status, 1) << c.Why;
        // A write failure is reported as "cannot write", without the usage text that argument
        // errors print.
        EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << c.Why << ": " << r.Err;
        EXPECT_EQ(r.Err.find("Usage:"), std::string::npos) << c.Why;
    }
    // Names is sorted, so only the two folders made above may remain after all four failed runs.
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"side.bin", "taken.glb"}))
        << "no staging folder, image or main file left";
    // The final rename must not have put anything inside the folder that holds the name.
    EXPECT_TRUE(fs::is_empty(out / "taken.glb"));

    // A folder without write permission, where permissions bind (not for root).
    if (geteuid() != 0) {
        fs::create_directory(out / "locked");
        // Owner read and execute without write: the folder can be listed, but nothing can be
        // created in it; the TempFolder destructor adds the owner bits back so that it can remove
        // the folder.
        fs::permissions(out / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        const RunResult r = Export({"scene", (out / "locked" / "s.obj").string()});
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(fs::is_empty(out / "locked"));
    }
}

TEST(ExportErrors, ATreeTooLargeForMemoryIsRefusedBeforeAnyWork) {
    TempFolder out;
    // --levels 14 is refused with the argument status 2 and a size estimate in GiB, and nothing is
    // written.
    const RunResult r = Export({"tree", (out / "huge.glb").string(), "--levels", "14"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("too large"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("GiB"), std::string::npos) << r.Err;
    EXPECT_TRUE(out.Names().empty());
}

// Every float of a float accessor (positions, normals, texture coordinates).
std::vector<float> AccessorFloats(const tinygltf::Model& m, int index) {
    const tinygltf::Accessor& a = m.accessors[index];
    const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
    const int components = tinygltf::GetNumComponentsInType(a.type);
    // A byteStride of 0 means the elements are tightly packed, so a VEC3 float accessor steps 12
    // bytes.
    const std::size_t stride =
        view.byteStride ? view.byteStride : sizeof(float) * static_cast<std::size_t>(components);
    const unsigned char* base = m.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset;
    // One float for each component of each element, so 10 VEC3 elements give 30 floats.
    std::vector<float> out(a.count * components);
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * components], base + i * stride, sizeof(float) * components);
    return out;
}

TEST(ExportShapes, TheExtremesTheOptionsAcceptGiveFiniteGeometry) {
    TempFolder out;
    struct Case {
        const char* Why;
        const char* Value; // height factor, length and radius
    };
    const Case cases[] = {
        {"the largest values", "1000"},
        {"the smallest single", "1.5e-45"},
    };
    for (const Case& c : cases) {
        const fs::path file = out / "t.glb";
        // Two levels keep the tree small while the extreme sizes go to the height factor, the
        // length and the radius together.
        const RunResult r = Export({"tree", file.string(), "--levels", "2", "--height-factor",
                                    c.Value, "--length", c.Value, "--radius", c.Value});
        ASSERT_EQ(r.Status, 0) << c.Why << ": " << r.Err;
        const tinygltf::Model m = LoadModel(file);
        std::size_t floats = 0;
        for (const auto& mesh : m.meshes)
            for (const auto& p : mesh.primitives)
                for (const auto& [name, accessor] : p.attributes)
                    for (const float v : AccessorFloats(m, accessor)) {
                        ASSERT_TRUE(std::isfinite(v)) << c.Why << ": " << name;
                        ++floats;
                    }
        // At least one float must have been checked, so a file with no attribute data cannot pass.
        EXPECT_GT(floats, 0u) << c.Why;
    }
}

TEST(ExportProgress, ABarOnATerminalAndNothingWhenRedirected) {
    TempFolder out;
    // With stdout and stderr redirected to files, the program must write nothing at all.
    const RunResult quiet = Export({"tree", (out / "a.glb").string(), "--levels", "4"});
    ASSERT_EQ(quiet.Status, 0);
    EXPECT_EQ(quiet.Err, "");
    EXPECT_EQ(quiet.Out, "");
    // On a terminal, stdout and stderr both arrive in Out.
    const RunResult shown = ExportOnTerminal({"tree", (out / "b.glb").string(), "--levels", "4"});
    ASSERT_EQ(shown.Status, 0) << shown.Out;
    EXPECT_NE(shown.Out.find("100%"), std::string::npos) << shown.Out;
    // Each redraw of the bar begins with a carriage return, so the bar is rewritten in place.
    EXPECT_NE(shown.Out.find("\r["), std::string::npos) << shown.Out;
}

} // namespace
