// Saving the studio's tree: the file the exporter's writer makes, read back by tinygltf,
// and the refusals that leave everything as it was.
#include "TreeCapture.h"
#include "TreeSave.h"

#include "Scene.h"
#include "Vistral.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace studio;
namespace fs = std::filesystem;

class TreeSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Folder =
            fs::temp_directory_path() /
            ("studio_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        // The demo's images into the capture (no GL is reached), as the studio has them.
        const fs::path here = fs::current_path();
        fs::current_path(VISTRAL_ASSETS_DIR);
        vistral::capture::CaptureBegin(vistral::capture::CaptureMode::Record);
        OpenGL_Texture();
        vistral::capture::CaptureEnd();
        fs::current_path(here);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(TreeSaveTest, TheSavedFileHoldsTheTreeWithItsImages) {
    TreeSettings s = PresetSettings(1, 4);
    s.Levels = 2;
    const vistral::capture::CaptureResult tree = CaptureTreeMeshes(s);
    const fs::path file = Folder / SaveFileName(s);
    ASSERT_EQ(SaveTree(tree, file), "");

    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, file.string())) << error;
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].primitives.size(), tree.Meshes.size());
    EXPECT_EQ(model.images.size(), 4u); // bark, leaf, flower, fruit
    std::set<std::string> names;
    for (const auto& m : model.materials)
        names.insert(m.name);
    EXPECT_EQ(names, (std::set<std::string>{"bark", "leaf", "flower", "fruit"}));
    std::size_t indices = 0;
    for (const auto& p : model.meshes[0].primitives)
        indices += model.accessors[p.indices].count;
    EXPECT_EQ(indices, tree.Triangles * 3);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

TEST_F(TreeSaveTest, ASaveThatCannotBeWrittenSaysWhyAndTouchesNothing) {
    TreeSettings s = PresetSettings(4, 2);
    const vistral::capture::CaptureResult tree = CaptureTreeMeshes(s);
    EXPECT_EQ(SaveTree({}, Folder / "empty.glb"), "there is no tree to save yet");
    // A folder in the file's place: the writer refuses it and leaves it alone.
    const fs::path blocked = Folder / SaveFileName(s);
    fs::create_directories(blocked);
    std::ofstream(blocked / "mine.txt") << "keep";
    EXPECT_NE(SaveTree(tree, blocked), "");
    EXPECT_TRUE(fs::exists(blocked / "mine.txt"));
    // A folder that does not exist.
    EXPECT_NE(SaveTree(tree, Folder / "missing" / "tree.glb"), "");
    // Nothing else was left behind (no staging folder, no partial file).
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

} // namespace
