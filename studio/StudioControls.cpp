// The studio's controls table and what each action does to the settings.
#include "StudioControls.h"

#include "SceneTable.h"
#include "Vistral.h"

#include <algorithm>

namespace studio {
namespace {

// Virtual-key codes of the keys the studio binds (letters and digits are their ASCII codes).
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkRight = 0x27;
constexpr unsigned kVkDown = 0x28;
constexpr unsigned kVkComma = 0xBC;
constexpr unsigned kVkPeriod = 0xBE;
constexpr unsigned kVkOpenBracket = 0xDB;
constexpr unsigned kVkCloseBracket = 0xDD;

} // namespace

// Each row pairs an action with its key, picture stem and label, and the array's length is fixed
// by kControlCount. ControlForKey scans these rows top to bottom, so if two rows shared a key, the
// earlier one would win.
const std::array<Control, kControlCount> Controls = {{
    {Action::SeedPrev, kVkLeft, "seedprev", "seed -"},
    {Action::SeedNext, kVkRight, "seednext", "seed +"},
    {Action::LevelsDown, kVkDown, "levelsdown", "levels -"},
    {Action::LevelsUp, kVkUp, "levelsup", "levels +"},
    {Action::Leaves, 'L', "leaves", "leaves"},
    {Action::Flowers, 'F', "flowers", "flowers"},
    {Action::Fruit, 'R', "fruit", "fruit"},
    {Action::BaseLeaf, 'B', "baseleaf", "base leaves"},
    {Action::Preset1, '1', "preset1", "tree 1"},
    {Action::Preset2, '2', "preset2", "tree 2"},
    {Action::Preset3, '3', "preset3", "tree 3"},
    {Action::Preset4, '4', "preset4", "tree 4"},
    {Action::Save, 'S', "save", "save"},
    {Action::DrawnLevel, 'D', "drawnlevel", "level"},
    {Action::ForestView, 'G', "forest", "forest"},
    {Action::Wind, 'W', "wind", "wind"},
    {Action::WindDirDown, kVkComma, "winddirdown", "direction -"},
    {Action::WindDirUp, kVkPeriod, "winddirup", "direction +"},
    {Action::WindWeaker, kVkOpenBracket, "windweaker", "wind -"},
    {Action::WindStronger, kVkCloseBracket, "windstronger", "wind +"},
}};

// The preset is clamped to 1..kPresetCount before use, so 0 gives preset 1 and 9 gives preset 4.
// The seed is passed through unchanged.
TreeSettings PresetSettings(int preset, std::uint32_t seed) {
    // Clamping before subtracting one keeps the index in range: preset 7 reads SceneTreeShapes[3].
    const SceneTreeShape& shape = SceneTreeShapes[std::clamp(preset, 1, kPresetCount) - 1];
    TreeSettings s;
    s.Preset = std::clamp(preset, 1, kPresetCount);
    s.Seed = seed;
    s.Levels = shape.NumLevel;
    // Each organ flag is on only when the shape names a procedure for it, so a shape whose Flower
    // is ProcNull starts with Flowers off.
    s.Leaves = shape.Leaf != ProcNull;
    s.Flowers = shape.Flower != ProcNull;
    s.Fruit = shape.Fruit != ProcNull;
    s.BaseLeaf = shape.BaseLeaf;
    return s;
}

// Returns the address of a row in the static Controls array, which lives as long as the program,
// or null for an unbound key.
const Control* ControlForKey(unsigned key) {
    for (const Control& c : Controls)
        if (c.VirtualKey == key) return &c;
    return nullptr;
}

// Snapshots the settings, changes them in place, then compares with the defaulted operator==. So
// LevelsUp at kMaxLevels, or a preset equal to the current settings, reports no change.
bool ApplyAction(Action action, TreeSettings& settings) {
    const TreeSettings before = settings;
    switch (action) {
    case Action::SeedPrev:
        --settings.Seed; // the seed wraps round like the generator's own 32-bit seed
        break;
    case Action::SeedNext:
        ++settings.Seed;
        break;
    case Action::LevelsDown:
        // At level 1, subtracting one gives 0, which max raises back to kMinLevels, keeping Levels
        // within kMinLevels..kMaxLevels.
        settings.Levels = std::max(kMinLevels, settings.Levels - 1);
        break;
    case Action::LevelsUp:
        settings.Levels = std::min(kMaxLevels, settings.Levels + 1);
        break;
    case Action::Leaves:
        settings.Leaves = !settings.Leaves;
        break;
    case Action::Flowers:
        settings.Flowers = !settings.Flowers;
        break;
    case Action::Fruit:
        settings.Fruit = !settings.Fruit;
        break;
    case Action::BaseLeaf:
        settings.BaseLeaf = !settings.BaseLeaf;
        break;
    // Preset1..Preset4 are consecutive in the enum, so Preset3 minus Preset1 plus one gives preset
    // 3. Reordering the enum would pick the wrong tree.
    case Action::Preset1:
    case Action::Preset2:
    case Action::Preset3:
    case Action::Preset4:
        // A preset keeps the seed, so the same seed can be tried on each tree.
        settings = PresetSettings(static_cast<int>(action) - static_cast<int>(Action::Preset1) + 1,
                                  settings.Seed);
        break;
    // These actions leave the settings untouched here, so ApplyAction returns false for each of
    // them.
    case Action::Save:
    case Action::DrawnLevel:
    case Action::ForestView:
    case Action::Wind:
    case Action::WindDirDown:
    case Action::WindDirUp:
    case Action::WindWeaker:
    case Action::WindStronger:
        break;
    }
    return !(settings == before);
}

// Preset 2, seed 7 and levels 3 give "tree-2-7-3.glb". The organ flags are not in the name, so
// settings differing only in organs share a file name.
std::string SaveFileName(const TreeSettings& s) {
    return "tree-" + std::to_string(s.Preset) + "-" + std::to_string(s.Seed) + "-" +
           std::to_string(s.Levels) + ".glb";
}

// Each organ adds a space and its letter or a dash: with Fruit off the text ends "levels 3  L F -
// B".
std::string SettingsText(const TreeSettings& s) {
    std::string text = "preset " + std::to_string(s.Preset) + "  seed " + std::to_string(s.Seed) +
                       "  levels " + std::to_string(s.Levels) + " ";
    text += s.Leaves ? " L" : " -";
    text += s.Flowers ? " F" : " -";
    text += s.Fruit ? " R" : " -";
    text += s.BaseLeaf ? " B" : " -";
    return text;
}

} // namespace studio
