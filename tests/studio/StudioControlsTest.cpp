// The controls table and what each action does to the settings.
#include "StudioControls.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace studio;

// Preset 1 at seed 10, levels 3, every organ and base leaves on.
TreeSettings Start() {
    return PresetSettings(1, 10);
}

TEST(StudioControls, PresetsTakeTheDemoTreesArguments) {
    struct Case {
        int Preset;
        int Levels;
        bool Leaves, Flowers, Fruit, BaseLeaf;
    };
    // Preset 4 alone has 2 levels, and every preset keeps Leaves on. Each preset keeps the seed it
    // is given, 42 here.
    const Case cases[] = {
        {1, 3, true, true, true, true},
        {2, 3, true, false, false, false},
        {3, 3, true, true, false, false},
        {4, 2, true, false, true, true},
    };
    for (const Case& c : cases) {
        const TreeSettings s = PresetSettings(c.Preset, 42);
        EXPECT_EQ(s.Preset, c.Preset);
        EXPECT_EQ(s.Seed, 42u);
        EXPECT_EQ(s.Levels, c.Levels) << c.Preset;
        EXPECT_EQ(s.Leaves, c.Leaves) << c.Preset;
        EXPECT_EQ(s.Flowers, c.Flowers) << c.Preset;
        EXPECT_EQ(s.Fruit, c.Fruit) << c.Preset;
        EXPECT_EQ(s.BaseLeaf, c.BaseLeaf) << c.Preset;
    }
}

TEST(StudioControls, EachActionChangesItsOwnSetting) {
    struct Case {
        Action Act;
        TreeSettings Expected;
    };
    // Builds each expected value by changing one field of Start(). Because EXPECT_EQ compares
    // whole settings, an action that also touched another field would fail.
    auto with = [](auto change) {
        TreeSettings s = Start();
        change(s);
        return s;
    };
    // The preset actions replace every field with that preset's settings but keep the current seed
    // of 10.
    const Case cases[] = {
        {Action::SeedPrev, with([](TreeSettings& s) { s.Seed = 9; })},
        {Action::SeedNext, with([](TreeSettings& s) { s.Seed = 11; })},
        {Action::LevelsDown, with([](TreeSettings& s) { s.Levels = 2; })},
        {Action::LevelsUp, with([](TreeSettings& s) { s.Levels = 4; })},
        {Action::Leaves, with([](TreeSettings& s) { s.Leaves = false; })},
        {Action::Flowers, with([](TreeSettings& s) { s.Flowers = false; })},
        {Action::Fruit, with([](TreeSettings& s) { s.Fruit = false; })},
        {Action::BaseLeaf, with([](TreeSettings& s) { s.BaseLeaf = false; })},
        {Action::Preset2, PresetSettings(2, 10)},
        {Action::Preset3, PresetSettings(3, 10)},
        {Action::Preset4, PresetSettings(4, 10)},
    };
    for (const Case& c : cases) {
        TreeSettings s = Start();
        // ApplyAction returns true only when the settings changed.
        EXPECT_TRUE(ApplyAction(c.Act, s)) << static_cast<int>(c.Act);
        EXPECT_EQ(s, c.Expected) << static_cast<int>(c.Act);
    }
}

TEST(StudioControls, NoChangeIsReportedAsNone) {
    TreeSettings s = Start();
    // Save and the view actions leave the settings as they are. Preset 1 from preset 1 at the same
    // seed gives equal settings, and the level steps stop at kMaxLevels and kMinLevels instead of
    // passing them.
    EXPECT_FALSE(ApplyAction(Action::Save, s));
    EXPECT_FALSE(ApplyAction(Action::DrawnLevel, s)); // the view's actions leave the tree
    EXPECT_FALSE(ApplyAction(Action::ForestView, s));
    EXPECT_EQ(s, Start());
    EXPECT_FALSE(ApplyAction(Action::Preset1, s)); // already preset 1 at its own arguments
    s.Levels = kMaxLevels;
    EXPECT_FALSE(ApplyAction(Action::LevelsUp, s));
    EXPECT_EQ(s.Levels, kMaxLevels);
    s.Levels = kMinLevels;
    EXPECT_FALSE(ApplyAction(Action::LevelsDown, s));
    EXPECT_EQ(s.Levels, kMinLevels);
}

TEST(StudioControls, TogglesComeBackAndSeedsWrap) {
    TreeSettings s = Start();
    // A toggle applied twice restores the settings. The seed steps wrap around the unsigned 32-bit
    // range: 0 - 1 becomes 0xFFFFFFFF, and one step up returns it to 0.
    ApplyAction(Action::Fruit, s);
    ApplyAction(Action::Fruit, s);
    EXPECT_EQ(s, Start());
    s.Seed = 0;
    ApplyAction(Action::SeedPrev, s);
    EXPECT_EQ(s.Seed, 0xFFFFFFFFu);
    ApplyAction(Action::SeedNext, s);
    EXPECT_EQ(s.Seed, 0u);
}

TEST(StudioControls, KeysAndPicturesAreOnePerControl) {
    std::set<unsigned> keys;
    std::set<std::string> pictures;
    std::set<int> actions;
    // Each key must map back to its own table entry by address, and no two controls may share a
    // key, a picture or an action.
    for (const Control& c : Controls) {
        keys.insert(c.VirtualKey);
        pictures.insert(c.Picture);
        actions.insert(static_cast<int>(c.Act));
        EXPECT_EQ(ControlForKey(c.VirtualKey), &c);
    }
    EXPECT_EQ(keys.size(), Controls.size());
    EXPECT_EQ(pictures.size(), Controls.size());
    EXPECT_EQ(actions.size(), Controls.size());
    EXPECT_EQ(ControlForKey('Z'), nullptr); // the zoom stays the camera's
    EXPECT_EQ(ControlForKey(0x1B), nullptr);
}

TEST(StudioControls, TheKeysOfTheControls) {
    const struct {
        unsigned Key;
        Action Act;
    } cases[] = {{0x25, Action::SeedPrev}, {0x27, Action::SeedNext},  {0x28, Action::LevelsDown},
                 {0x26, Action::LevelsUp}, {'L', Action::Leaves},     {'F', Action::Flowers},
                 {'R', Action::Fruit},     {'B', Action::BaseLeaf},   {'1', Action::Preset1},
                 {'2', Action::Preset2},   {'3', Action::Preset3},    {'4', Action::Preset4},
                 {'S', Action::Save},      {'D', Action::DrawnLevel}, {'G', Action::ForestView}};
    for (const auto& c : cases) {
        const Control* control = ControlForKey(c.Key);
        ASSERT_NE(control, nullptr) << c.Key;
        EXPECT_EQ(control->Act, c.Act) << c.Key;
    }
}

TEST(StudioControls, FileNameAndStatusText) {
    // The file name joins preset, seed and levels as tree-P-S-L.glb. The status text shows L F R B
    // for the organs that are on and '-' for the ones that are off. Preset 3 has Fruit and
    // BaseLeaf off, so it reads L F - -, and the largest 32-bit seed prints unsigned.
    TreeSettings s = PresetSettings(3, 4294967295u);
    s.Levels = 5;
    EXPECT_EQ(SaveFileName(s), "tree-3-4294967295-5.glb");
    EXPECT_EQ(SettingsText(s), "preset 3  seed 4294967295  levels 5  L F - -");
    EXPECT_EQ(SettingsText(Start()), "preset 1  seed 10  levels 3  L F R B");
}

} // namespace
