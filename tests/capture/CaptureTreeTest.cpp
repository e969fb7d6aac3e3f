// The demo's trees through the capture: the counts equal what each display list draws
// (as the GL call recorder replays it, in its own program), run after run.
#include "Scene.h"
#include "CaptureTesting.h"
#include "vistral/Capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace vistral::capture;

struct Counts {
    std::uint64_t Vertices = 0;
    std::uint64_t Triangles = 0;
};

// The recorder program's figures, one line per tree.
std::vector<Counts> RecorderCounts() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(TREE_COUNTS_RECORDER, "r"), pclose);
    std::vector<Counts> out;
    if (!pipe) return out;
    int tree = 0;
    Counts c;
    while (std::fscanf(pipe.get(), "%d %lu %lu", &tree, &c.Vertices, &c.Triangles) == 3)
        out.push_back(c);
    return out;
}

TEST(CaptureTree, EachTreeDrawsWhatItsDisplayListDraws) {
    const std::vector<Counts> expected = RecorderCounts();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kTreeCount));
    CaptureReset();
    CaptureBegin(CaptureMode::Record);
    OpenGL_CreateList();
    CaptureEnd();
    for (int i = 0; i < kTreeCount; ++i) {
        CaptureBegin(CaptureMode::Record);
        ASSERT_TRUE(CaptureReplayList(Tree[i]));
        const CaptureResult r = CaptureEnd();
        EXPECT_EQ(r.EmittedVertices, expected[i].Vertices) << "tree " << i;
        EXPECT_EQ(r.Triangles, expected[i].Triangles) << "tree " << i;
        std::uint64_t emitted = 0;
        for (const CaptureMesh& m : r.Meshes) {
            emitted += m.EmittedVertices;
            EXPECT_LE(m.VertexCount(), m.EmittedVertices);
        }
        EXPECT_EQ(emitted, r.EmittedVertices) << "tree " << i << ": points or lines were drawn";
        EXPECT_GT(r.Frames.size(), 1u) << "each branch pushes a frame";
    }
}

} // namespace
