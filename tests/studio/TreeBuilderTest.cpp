// Trees into the capture, the meshes' byte stream, and the builder's one-build-per-frame
// and child-process paths. Nothing here reaches GL: the capture records.
#include "TreeBuilder.h"
#include "TreeCapture.h"

#include "Tavrel_SimplePlants_Ext1.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace {

using namespace studio;
using vistral::capture::CaptureResult;

// A small tree: preset 4 (two levels) at seed 5.
TreeSettings Small(std::uint32_t seed = 5) {
    // Levels is set after the preset, so every test tree is two levels deep whatever the preset
    // says.
    TreeSettings s = PresetSettings(4, seed);
    s.Levels = 2;
    return s;
}

// Compares field by field rather than as whole objects, so a failure names the mesh index and the
// field. The sizes are ASSERTed first so the loops never index past the shorter vector.
void ExpectSameMeshes(const CaptureResult& a, const CaptureResult& b) {
    ASSERT_EQ(a.Meshes.size(), b.Meshes.size());
    EXPECT_EQ(a.Triangles, b.Triangles);
    EXPECT_EQ(a.EmittedVertices, b.EmittedVertices);
    for (std::size_t i = 0; i < a.Meshes.size(); ++i) {
        EXPECT_EQ(a.Meshes[i].Material, b.Meshes[i].Material) << i;
        EXPECT_EQ(a.Meshes[i].Positions, b.Meshes[i].Positions) << i;
        EXPECT_EQ(a.Meshes[i].Normals, b.Meshes[i].Normals) << i;
        EXPECT_EQ(a.Meshes[i].TexCoords, b.Meshes[i].TexCoords) << i;
        EXPECT_EQ(a.Meshes[i].Indices, b.Meshes[i].Indices) << i;
        EXPECT_EQ(a.Meshes[i].Frames, b.Meshes[i].Frames) << i;
        EXPECT_EQ(a.Meshes[i].EmittedVertices, b.Meshes[i].EmittedVertices) << i;
    }
    ASSERT_EQ(a.Frames.size(), b.Frames.size());
    for (std::size_t i = 0; i < a.Frames.size(); ++i) {
        EXPECT_EQ(a.Frames[i].Parent, b.Frames[i].Parent) << i;
        EXPECT_EQ(a.Frames[i].Matrix, b.Frames[i].Matrix) << i;
    }
}

// Steps the builder as the frame loop does until a build finishes (bounded).
std::optional<BuiltTree> StepUntilBuilt(TreeBuilder& builder) {
    // 60000 steps of at least 1 ms bound the wait to about a minute. A child that never answers
    // fails the test instead of hanging it, and nullopt means the bound ran out.
    constexpr int kMaxSteps = 60000;
    for (int i = 0; i < kMaxSteps; ++i) {
        // Step returns a value only on the call at which a build has finished.
        if (auto built = builder.Step()) return built;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

TEST(TreeCapture, ASeedGivesOneTreeAndAnotherSeedAnother) {
    const CaptureResult a = CaptureTreeMeshes(Small(5));
    const CaptureResult again = CaptureTreeMeshes(Small(5));
    const CaptureResult other = CaptureTreeMeshes(Small(6));
    ASSERT_FALSE(a.Meshes.empty());
    EXPECT_GT(a.Triangles, 0u);
    ExpectSameMeshes(a, again);
    // Only the first mesh's positions are compared: a different seed must already move those
    // vertices.
    EXPECT_NE(a.Meshes[0].Positions, other.Meshes[0].Positions);
}

TEST(TreeCapture, OrgansOffTakeTheirMeshesAway) {
    TreeSettings all = Small();
    all.Flowers = true;
    TreeSettings bare = all;
    // The chained assignment clears every organ flag at once, leaving one mesh.
    bare.Leaves = bare.Flowers = bare.Fruit = bare.BaseLeaf = false;
    const CaptureResult full = CaptureTreeMeshes(all);
    const CaptureResult bark = CaptureTreeMeshes(bare);
    EXPECT_EQ(bark.Meshes.size(), 1u); // the bark alone
    EXPECT_GT(full.Meshes.size(), bark.Meshes.size());
    EXPECT_LT(bark.Triangles, full.Triangles);
}

TEST(MeshBytes, RoundTripKeepsEveryMesh) {
    const CaptureResult tree = CaptureTreeMeshes(Small());
    CaptureResult back;
    // DecodeMeshes fills the result passed by reference and returns false for a stream it refuses.
    ASSERT_TRUE(DecodeMeshes(EncodeMeshes(tree), back));
    ExpectSameMeshes(tree, back);
}

TEST(MeshBytes, DamagedStreamsAreRefusedAndLeaveTheResultAlone) {
    const CaptureResult tree = CaptureTreeMeshes(Small());
    const std::vector<std::uint8_t> good = EncodeMeshes(tree);
    CaptureResult untouched;
    // A non-zero Triangles marks the result, so the check can tell it was neither overwritten nor
    // cleared by a refusal.
    untouched.Triangles = 77;
    auto refused = [&](const std::vector<std::uint8_t>& bytes, const char* what) {
        CaptureResult r = untouched;
        EXPECT_FALSE(DecodeMeshes(bytes, r)) << what;
        EXPECT_EQ(r.Triangles, 77u) << what;
        EXPECT_TRUE(r.Meshes.empty()) << what;
    };
    refused({}, "empty");
    // The cuts fall at 3 bytes, at 20, halfway and one byte short of the end, and each truncated
    // copy must be refused.
    for (std::size_t cut : {std::size_t{3}, std::size_t{20}, good.size() / 2, good.size() - 1})
        refused(std::vector<std::uint8_t>(good.begin(), good.begin() + cut), "cut short");
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    refused(longer, "trailing byte");
    std::vector<std::uint8_t> magic = good;
    // Flipping one bit of the first byte spoils the stream's leading identifier while the rest
    // stays valid.
    magic[0] ^= 1;
    refused(magic, "magic");
    // Streams of well-formed bytes that describe broken meshes.
    CaptureResult index = tree;
    // An index equal to VertexCount is the smallest out-of-range value, one past the last vertex.
    // The encoder still writes it, so the refusal has to come from the decoder's own checks.
    index.Meshes.back().Indices.back() =
        static_cast<std::uint32_t>(index.Meshes.back().VertexCount());
    refused(EncodeMeshes(index), "index past the last vertex");
    CaptureResult frame = tree;
    // As with the index, the first frame reference is set one past the last frame.
    frame.Meshes.front().Frames.front() = static_cast<std::uint32_t>(frame.Frames.size());
    refused(EncodeMeshes(frame), "frame past the last frame");
    CaptureResult normals = tree;
    // Dropping one normal leaves fewer normals than positions.
    normals.Meshes.front().Normals.pop_back();
    refused(EncodeMeshes(normals), "normals of fewer vertices");
}

TEST(TreeBuilder, NothingAskedNothingBuilt) {
    TreeBuilder builder;
    EXPECT_FALSE(builder.Step());
    EXPECT_EQ(builder.BuildsStarted(), 0u);
}

TEST(TreeBuilder, ManyRequestsInOneFrameMakeOneBuildOfTheLast) {
    TreeBuilder builder;
    // Fifty requests come before a single Step. Only the last is kept, so one build, of seed 50,
    // results.
    for (std::uint32_t seed = 1; seed <= 50; ++seed)
        builder.Request(Small(seed));
    auto built = builder.Step();
    ASSERT_TRUE(built);
    EXPECT_EQ(builder.BuildsStarted(), 1u);
    EXPECT_EQ(built->Settings, Small(50));
    EXPECT_TRUE(built->Error.empty());
    // The same settings again build nothing.
    builder.Request(Small(50));
    EXPECT_FALSE(builder.Step());
    EXPECT_EQ(builder.BuildsStarted(), 1u);
}

TEST(TreeBuilder, AChildBuildsTheSameTreeAsTheFrame) {
    TreeBuilder inlineBuilder;
    inlineBuilder.Request(Small());
    auto here = inlineBuilder.Step();
    ASSERT_TRUE(here);

    TreeBuilder childBuilder;
    // With the inline limit at 0, even this two-level tree is not built inside Step. The first
    // Step only starts the child and returns empty.
    childBuilder.SetInlineLevels(0);
    childBuilder.Request(Small());
    EXPECT_FALSE(childBuilder.Step()); // started in the child: nothing yet
    EXPECT_TRUE(childBuilder.Busy());
    auto there = StepUntilBuilt(childBuilder);
    ASSERT_TRUE(there);
    EXPECT_FALSE(childBuilder.Busy());
    EXPECT_TRUE(there->Error.empty()) << there->Error;
    // The child's meshes must equal the inline build field for field.
    ExpectSameMeshes(here->Meshes, there->Meshes);
}

TEST(TreeBuilder, ANewerRequestStopsTheRunningChild) {
    TreeBuilder builder;
    builder.SetInlineLevels(0);
    TreeSettings big = PresetSettings(1, 3);
    big.Levels = 5; // seconds of work: still running when the next step comes
    builder.Request(big);
    EXPECT_FALSE(builder.Step());
    ASSERT_TRUE(builder.Busy());
    // This request arrives while the big build is still busy in its child.
    builder.Request(Small(8));
    // This step stops the big build and starts the small one, in the same step.
    EXPECT_FALSE(builder.Step());
    // The stopped build still counts, so two builds have been started.
    EXPECT_EQ(builder.BuildsStarted(), 2u);
    auto built = StepUntilBuilt(builder);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->Settings, Small(8));
    EXPECT_TRUE(built->Error.empty()) << built->Error;
}

TEST(TreeBuilder, AFailedChildIsReportedNotShown) {
    TreeBuilder builder;
    builder.SetInlineLevels(0);
    TreeSettings big = PresetSettings(1, 3);
    big.Levels = 5;
    builder.Request(big);
    EXPECT_FALSE(builder.Step());
    ASSERT_TRUE(builder.Busy());
    // The child dies as it would when memory runs out.
    ASSERT_EQ(kill(builder.ChildProcess(), SIGKILL), 0);
    auto built = StepUntilBuilt(builder);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->Settings, big);
    // The failure keeps the failed settings and reports an error with no meshes, so the caller can
    // tell which tree failed.
    EXPECT_NE(built->Error.find("stopped"), std::string::npos) << built->Error;
    EXPECT_TRUE(built->Meshes.Meshes.empty());
    // The same settings are not retried by themselves; a new request is built.
    EXPECT_FALSE(builder.Step());
    builder.Request(Small());
    auto next = StepUntilBuilt(builder);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->Error.empty()) << next->Error;
}

} // namespace
