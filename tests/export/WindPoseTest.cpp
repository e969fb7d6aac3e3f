// The wind file's skin against the tree kit's own CPU skinning: the tree built and
// written by tree_export's code, read back by tinygltf and posed from the file's joint
// nodes, inverse bind matrices, JOINTS_0 / WEIGHTS_0 and keys, must match the
// skinning the studio draws with, vertex for vertex, while the wind blows. (At rest
// every joint's matrix is the identity, so only a moving pose shows the binding.)
#include "GltfPose.h"
#include "SceneCapture.h"
#include "WindOutput.h"
#include "Writers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace vistral::treekit;

constexpr double kTolerance = 1e-4; // scene units: float rounding of two skinning orders
constexpr double kMinSway = 1e-2;   // the pose moves some vertex this far

const float* Floats(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    return reinterpret_cast<const float*>(m.buffers[v.buffer].data.data() + v.byteOffset +
                                          a.byteOffset);
}

struct Case {
    const char* Why;
    int Levels;
    double Direction;
};

TEST(WindFilePose, TheFilesSkinPosesTheTreeAsTheTreeKitDoes) {
    const Case cases[] = {
        {"byte joint numbers", 3, 30.0},
        {"16-bit joint numbers (more than 256 branches)", 4, 200.0},
    };
    std::string pattern = (fs::temp_directory_path() / "wind_pose_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const Case& c : cases) {
        treeexport::TreeParams p = treeexport::PresetParams(1);
        p.Levels = c.Levels;
        treeexport::ExportModel model = treeexport::CaptureTree(p, VISTRAL_ASSETS_DIR, {});
        WindParameters wind;
        wind.Strength = 1.0;
        wind.Direction = c.Direction;
        treeexport::AddWind(model, wind);
        // The skinned tree and its placement, which carries the joints.
        ASSERT_EQ(model.Nodes.size(), 2u);
        const treeexport::ExportNode& node = model.Nodes[0];
        ASSERT_EQ(node.Skin, 1);
        const std::shared_ptr<const treeexport::NodeWind> wound = model.Nodes[1].Wind;
        ASSERT_TRUE(wound);
        const fs::path file = folder / "tree.glb";
        std::string error;
        ASSERT_TRUE(treeexport::WriteModel(model, file, error)) << error;
        tinygltf::Model read;
        std::string warning;
        tinygltf::TinyGLTF loader;
        ASSERT_TRUE(loader.LoadBinaryFromFile(&read, &error, &warning, file.string())) << error;

        // A key in mid-loop (where the file's slerp and the kit's angles agree exactly).
        const WindAnimation& w = wound->Wind;
        const std::size_t key = w.KeyCount() / 2;
        const double seconds = w.Times[key];
        exporttest::PoseSkins(read, seconds);
        WindPose pose;
        PoseWind(wound->Skeleton, w, seconds, pose);

        const tinygltf::Node* skinned = nullptr;
        for (const auto& n : read.nodes)
            if (n.mesh >= 0) skinned = &n;
        ASSERT_NE(skinned, nullptr);
        const auto& primitives = read.meshes[skinned->mesh].primitives;
        ASSERT_EQ(primitives.size(), node.Meshes.size());
        double worst = 0, sway = 0;
        for (std::size_t i = 0; i < node.Meshes.size(); ++i) {
            const auto& g = node.Meshes[i].Geometry;
            const std::size_t n = g.VertexCount();
            std::vector<float> pos(n * 3), nor(n * 3);
            SkinVertices(pose, BindMesh(wound->Skeleton, g), g.Positions.data(), g.Normals.data(),
                         n, pos.data(), nor.data());
            const float* filePos = Floats(read, primitives[i].attributes.at("POSITION"));
            for (std::size_t k = 0; k < n * 3; ++k) {
                worst = std::max(worst, std::abs(static_cast<double>(filePos[k]) - pos[k]));
                sway = std::max(sway, std::abs(static_cast<double>(pos[k]) - g.Positions[k]));
            }
        }
        EXPECT_LT(worst, kTolerance) << c.Why;
        EXPECT_GT(sway, kMinSway) << c.Why << ": the wind moves the tree";
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace
