// The studio's tree settings and its controls: one table of actions, each with its key,
// its button picture and the change it makes, so a new control is one more row.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace studio {

// Levels the studio offers.
constexpr int kMinLevels = 1;
constexpr int kMaxLevels = 6;
// The demo trees offered as presets.
constexpr int kPresetCount = 4;

// Everything the tree on screen is built from.
struct TreeSettings {
    int Preset = 1; // 1..4: the demo tree whose shape arguments are taken
    std::uint32_t Seed = 1;
    int Levels = 3;
    bool Leaves = true;
    bool Flowers = true;
    bool Fruit = true;
    bool BaseLeaf = true;

    friend bool operator==(const TreeSettings&, const TreeSettings&) = default;
};

// Demo tree `preset` (1..4) with its own levels, base leaves and organs, and `seed`.
TreeSettings PresetSettings(int preset, std::uint32_t seed);

enum class Action {
    SeedPrev,
    SeedNext,
    LevelsDown,
    LevelsUp,
    Leaves,
    Flowers,
    Fruit,
    BaseLeaf,
    Preset1,
    Preset2,
    Preset3,
    Preset4,
    Save,
    DrawnLevel, // the level drawn: LOD0 .. impostor, then by distance
    ForestView, // one tree or the forest
    Wind,
    WindDirDown,
    WindDirUp,
    WindWeaker,
    WindStronger
};

// One control: the action, its virtual key, its picture stem and its fallback label.
struct Control {
    Action Act;
    unsigned VirtualKey;
    const char* Picture; // button pictures are Picture + "N.BMP", "H.BMP", "P.BMP"
    const char* Label;
};

constexpr std::size_t kControlCount = 20;
extern const std::array<Control, kControlCount> Controls;

// The control bound to virtual key `key`; null when none is.
const Control* ControlForKey(unsigned key);
// Applies a settings action; true when the settings changed (Save, the view actions
// and the wind's change nothing here).
bool ApplyAction(Action action, TreeSettings& settings);

// "tree-<preset>-<seed>-<levels>.glb"
std::string SaveFileName(const TreeSettings& settings);
// The status bar's first part: "preset 1  seed 7  levels 3  L F R B" (organs on).
std::string SettingsText(const TreeSettings& settings);

} // namespace studio
