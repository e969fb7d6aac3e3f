// Trees for the skeleton and wind tests, each captured once: the demo's four (built as the
// demo builds them) and the demo's full tree at chosen levels from the stream's start.
#pragma once

#include "vistral/Capture.h"

#include <cstdint>
#include <vector>

namespace windtest {

// A captured tree and the level it was grown to.
struct CapturedTree {
    vistral::capture::CaptureResult Capture;
    int NumLevel = 0;
};

// The demo's four trees, in its order.
const std::vector<CapturedTree>& DemoTrees();
// The demo's full tree (leaves on every level, flowers, fruit) grown to `numLevel`, from
// the generator's stream start; the same arguments give the same capture.
vistral::capture::CaptureResult GrowTree(int numLevel);
// The branches of a generator tree of that level: 1 + 5 + 25 + ... (five children each).
std::size_t BranchCount(int numLevel);

} // namespace windtest
