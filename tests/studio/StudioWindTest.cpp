// The wind's keys and settings: they turn, strengthen and switch the wind without touching
// the tree, and the status text and the animation's parameters follow them.
#include "StudioWind.h"

#include <gtest/gtest.h>

namespace {

using namespace studio;

// Each case starts from its own copy of Start, so no result feeds the next. The direction moves in
// steps of 15 and wraps round 360: 345 up gives 0, and 0 down gives 345. The on flag and the
// strength pass through unchanged.
TEST(StudioWind, EachKeyChangesItsOwnSetting) {
    struct Case {
        Action Act;
        WindSettings Start;
        WindSettings Expected;
    };
    const Case cases[] = {
        {Action::Wind, {false, 30, 5}, {true, 30, 5}},
        {Action::Wind, {true, 30, 5}, {false, 30, 5}},
        {Action::WindDirUp, {true, 30, 5}, {true, 45, 5}},
        {Action::WindDirDown, {true, 30, 5}, {true, 15, 5}},
        {Action::WindDirUp, {false, 345, 5}, {false, 0, 5}}, // round the circle both ways
        {Action::WindDirDown, {false, 0, 5}, {false, 345, 5}},
        {Action::WindStronger, {true, 0, 5}, {true, 0, 6}},
        {Action::WindWeaker, {true, 0, 5}, {true, 0, 4}},
    };
    for (const Case& c : cases) {
        WindSettings w = c.Start;
        // The returned bool says the setting changed, and every case here must change something.
        EXPECT_TRUE(ApplyWindAction(c.Act, w)) << static_cast<int>(c.Act);
        EXPECT_EQ(w, c.Expected) << static_cast<int>(c.Act) << " from " << c.Start.Direction;
    }
}

// Strength is held to 0..kWindStrengthSteps. A step past either end returns false and leaves the
// value where it was.
TEST(StudioWind, StrengthStopsAtCalmAndFull) {
    WindSettings w;
    w.Strength = 0;
    EXPECT_FALSE(ApplyWindAction(Action::WindWeaker, w));
    EXPECT_EQ(w.Strength, 0);
    w.Strength = kWindStrengthSteps;
    EXPECT_FALSE(ApplyWindAction(Action::WindStronger, w));
    EXPECT_EQ(w.Strength, kWindStrengthSteps);
}

// The wind's keys leave the tree alone (no rebuild), the tree's keys leave the wind alone.
TEST(StudioWind, WindAndTreeKeysAreApart) {
    const TreeSettings tree = PresetSettings(2, 5);
    const WindSettings wind{true, 90, 3};
    // Each entry of Controls is applied to a fresh tree copy and a fresh wind copy. At most one
    // side may report a change, and a side that reports none must still equal its start.
    for (const Control& c : Controls) {
        TreeSettings t = tree;
        WindSettings w = wind;
        const bool treeChanged = ApplyAction(c.Act, t);
        const bool windChanged = ApplyWindAction(c.Act, w);
        EXPECT_FALSE(treeChanged && windChanged) << c.Label;
        if (!treeChanged) {
            EXPECT_EQ(t, tree) << c.Label;
        }
        if (!windChanged) {
            EXPECT_EQ(w, wind) << c.Label;
        }
    }
    // The tree handler must return false for all five wind actions, so a wind key never counts as
    // a tree change.
    for (Action a : {Action::Wind, Action::WindDirDown, Action::WindDirUp, Action::WindWeaker,
                     Action::WindStronger}) {
        TreeSettings t = tree;
        EXPECT_FALSE(ApplyAction(a, t)) << static_cast<int>(a);
    }
}

TEST(StudioWind, TheKeysOfTheWind) {
    const struct {
        unsigned Key;
        Action Act;
    } cases[] = {{'W', Action::Wind},
                 {0xBC, Action::WindDirDown}, // comma
                 {0xBE, Action::WindDirUp},   // period
                 {0xDB, Action::WindWeaker},  // [
                 {0xDD, Action::WindStronger}};
    for (const auto& c : cases) {
        // ControlForKey gives null for a key no control owns. The ASSERT ends the test there
        // rather than dereferencing it.
        const Control* control = ControlForKey(c.Key);
        ASSERT_NE(control, nullptr) << c.Key;
        EXPECT_EQ(control->Act, c.Act) << c.Key;
    }
}

TEST(StudioWind, StatusTextAndParameters) {
    // Strength prints as steps over ten: 10 gives "1.0" and 0 gives "0.0". A default WindSettings
    // prints "str 0.5", so it starts off, at direction 0 and strength 5.
    EXPECT_EQ(WindText(WindSettings{}), "wind off  dir 0  str 0.5");
    EXPECT_EQ(WindText(WindSettings{true, 345, 10}), "wind on  dir 345  str 1.0");
    EXPECT_EQ(WindText(WindSettings{true, 15, 0}), "wind on  dir 15  str 0.0");
    // The direction passes through in degrees, and the strength is divided by ten, so 3 becomes
    // 0.3. An empty string from WindParameterError means the animation accepts the pair.
    const auto p = WindParametersFor(WindSettings{true, 105, 3});
    EXPECT_DOUBLE_EQ(p.Direction, 105.0);
    EXPECT_DOUBLE_EQ(p.Strength, 0.3);
    EXPECT_EQ(vistral::treekit::WindParameterError(p), "");
}

} // namespace
