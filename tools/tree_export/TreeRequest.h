// Whether tree_export builds a tree of given arguments: the arguments' ranges and the
// memory the tree would take. The program and the fuzz target decide through this alone.
#pragma once

#include "SceneCapture.h"

#include <string>

namespace treeexport {

constexpr int kMinTreePreset = 1;
constexpr int kMaxTreePreset = 4;
constexpr int kMaxTreeLevels = 20; // beyond this the branch count alone overflows any memory
constexpr int kMinTreeQuality = 1;
constexpr int kMaxTreeQuality = 255;
// The largest height factor, trunk length and trunk radius. Positions grow with the
// length times the height factor and texture coordinates with the length times the
// radius: far below this bound's square they stay finite in single precision.
constexpr float kMaxTreeShape = 1000.0f;
// Peak memory per vertex the generator emits: display list, capture with its weld
// table, the model and the file's buffer (measured on a level-5 tree, with margin).
constexpr double kBytesPerTreeVertex = 400.0;

enum class TreeVerdict {
    Accepted,
    BadValue, // an argument outside its range; the reason names the option
    TooLarge, // the estimated memory exceeds what is available
};

// Checks `params` against the ranges above, then estimates the tree's vertices and
// refuses it when their memory exceeds `availableBytes` (0: unknown, only a tree too
// large to count is refused). On refusal `reason` says why.
TreeVerdict CheckTreeRequest(const TreeParams& params, double availableBytes, std::string& reason);

} // namespace treeexport
