// Builds the test trees through the capture, with no GL behind it.
#include "CaptureTesting.h"
#include "PlantsTesting.h"
#include "TreeCaptures.h"

#include "Scene.h"
#include "Tavrel_SimplePlants_Ext1.h"

namespace windtest {

namespace {

using namespace vistral::capture;

// The demo's tree table: NumLevel of each of its four trees.
constexpr int kDemoLevels[kTreeCount] = {3, 3, 3, 2};
// The demo's full tree's shape.
constexpr std::int32_t kQuality = 6;
constexpr float kH = 1.0f;
constexpr float kLen = 5.76f;
constexpr float kRadius = 0.1536f;
// Each branch has a main child and four side limbs.
constexpr std::size_t kChildren = 5;

// What a display list draws, captured on its own.
CaptureResult Replay(std::uint32_t list) {
    CaptureBegin(CaptureMode::Record);
    CaptureReplayList(list);
    return CaptureEnd();
}

} // namespace

const std::vector<CapturedTree>& DemoTrees() {
    static const std::vector<CapturedTree> trees = [] {
        CaptureReset();
        CaptureBegin(CaptureMode::Record);
        OpenGL_CreateList();
        CaptureEnd();
        std::vector<CapturedTree> out;
        for (int i = 0; i < kTreeCount; ++i)
            out.push_back({Replay(Tree[i]), kDemoLevels[i]});
        return out;
    }();
    return trees;
}

CaptureResult GrowTree(int numLevel) {
    CaptureBegin(CaptureMode::Record);
    PlantsRandomReset();
    std::uint32_t list = 0;
    Tree3AdvancedFractal3D(list, MdlFoglieAlbero, MdlFioreAlbero, MdlFruttoAlbero, MatAlbero,
                           kQuality, numLevel, kH, kLen, kRadius, true);
    CaptureEnd();
    return Replay(list);
}

std::size_t BranchCount(int numLevel) {
    std::size_t count = 0;
    std::size_t level = 1;
    for (int i = 0; i <= numLevel; ++i, level *= kChildren)
        count += level;
    return count;
}

} // namespace windtest
