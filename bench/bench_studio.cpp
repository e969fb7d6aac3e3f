// The studio's drawing against the demo's: the demo's four trees drawn from vertex
// buffers (captured once, one draw call per material over all four trees) against the
// demo's frame with its display lists, in alternating pairs on real GL (llvmpipe through
// EGL, 800 by 600, glFinish inside each frame). Then the time from a changed setting to
// the new tree on screen (capture, upload, one frame) at levels 3 and 4. Then the forest
// view: 100 trees of 4 kinds drawn at the levels chosen from their distances against the
// same trees all at level 0, and against the demo's frame, in alternating pairs.
// Prints figures and PASS or MISS beside each target; never fails.
#include "BenchReport.h"
#include "DemoScene.h"
#include "EglContext.h"

#include "Scene.h"
#include "StudioForest.h"
#include "StudioLod.h"
#include "StudioView.h"
#include "TreeCapture.h"
#include "TreeMeshes.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace studio;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPairSeconds = 6.0;
constexpr int kMinPairs = 30;
constexpr double kMsPerSecond = 1000.0;
constexpr double kRateTarget = 1.4;      // buffer frame rate over the demo's, at least
constexpr double kLatencyTargetMs = 100; // level 3 rebuild to screen, at most
constexpr int kChannelSlack = 24;
constexpr double kForestTarget = 4.0;     // forest frame rate with levels over level 0 only
constexpr double kForestDemoTarget = 1.0; // forest with levels over the demo's, at least
// The forest at level 0 draws millions of triangles: fewer pairs keep the run in minutes.
constexpr int kForestPairs = 10;

std::vector<GpuMesh> DemoTrees;
std::uint32_t NextSeed = 1;
std::array<TreeLods, kForestKinds> ForestKinds;
std::vector<vistral::treekit::ForestPlacement> Placements;
ForestCounts LastForest;

void DemoFrame() {
    OpenGL_Draw();
    glFinish();
}

void BufferFrame() {
    DrawStudioFrame({DrawItem{&DemoTrees, TGLVector{0.0f, 0.0f, 0.0f}}});
    glFinish();
}

void ForestFrame(int choice) {
    LastForest = DrawForestFrame(
        Placements, {&ForestKinds[0], &ForestKinds[1], &ForestKinds[2], &ForestKinds[3]}, choice);
    glFinish();
}
void ForestLevelsFrame() {
    ForestFrame(kByDistance);
}
void ForestLod0Frame() {
    ForestFrame(0);
}

// The forest of preset 1, seed 1: its kinds built, their levels made, the trees placed.
bool BuildForest() {
    const auto kinds = ForestKindSettings(PresetSettings(1, 1));
    for (int k = 0; k < kForestKinds; ++k) {
        const std::string error = BuildTreeLods(CaptureTreeMeshes(kinds[k]), kinds[k].Seed,
                                                ForestKinds[static_cast<std::size_t>(k)]);
        if (!error.empty()) std::printf("forest kind %d: %s\n", k, error.c_str());
    }
    std::string error;
    if (!vistral::treekit::PlaceForest(StudioForestRequest(1), Placements, error)) {
        std::printf("forest not placed: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A changed setting to the new tree on screen: capture, upload, one frame, then free.
void Rebuild(int levels) {
    TreeSettings s = PresetSettings(1, NextSeed++);
    s.Levels = levels;
    std::vector<GpuMesh> tree = UploadMeshes(CaptureTreeMeshes(s));
    DrawStudioFrame({DrawItem{&tree, TGLVector{0.0f, 0.0f, 0.0f}}});
    glFinish();
    ReleaseMeshes(tree);
}

void BM_DemoFrame(benchmark::State& state) {
    for (auto _ : state)
        DemoFrame();
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_BufferFrame(benchmark::State& state) {
    for (auto _ : state)
        BufferFrame();
}
BENCHMARK(BM_BufferFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_RebuildToScreen(benchmark::State& state) {
    for (auto _ : state)
        Rebuild(static_cast<int>(state.range(0)));
}
// The levels of a level-3 tree: chain, impostor bake, uploads (part of a rebuild).
void BM_BuildLods(benchmark::State& state) {
    const vistral::capture::CaptureResult tree = CaptureTreeMeshes(PresetSettings(1, 1));
    for (auto _ : state) {
        TreeLods lods;
        BuildTreeLods(tree, 1, lods);
        glFinish();
        ReleaseTreeLods(lods);
    }
}
BENCHMARK(BM_BuildLods)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(BM_RebuildToScreen)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

std::size_t Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kChannelSlack) {
                ++n;
                break;
            }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, true, kWidth, kHeight)) return 0;
    if (!benchsupport::EnterAssetsFolder()) return 0;
    benchsupport::BuildDemoScene(kWidth, kHeight);
    const vistral::capture::CaptureResult captured = CaptureDemoTrees();
    DemoTrees = UploadMeshes(captured);

    DemoFrame();
    const auto demoPicture = testsupport::ReadPixelsRGBA(kWidth, kHeight);
    BufferFrame();
    const auto bufferPicture = testsupport::ReadPixelsRGBA(kWidth, kHeight);

    benchsupport::PrintMachine();
    benchsupport::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.Times;

    std::printf("\nthe four trees: %zu triangles in %zu draw calls; the buffer picture differs "
                "from the demo's in %zu of %d pixels\n",
                static_cast<std::size_t>(captured.Triangles), DemoTrees.size(),
                Differences(demoPicture, bufferPicture), kWidth * kHeight);
    const benchsupport::Paired pair = benchsupport::RunPaired(
        DemoFrame, BufferFrame, benchsupport::PairClock::Real, kPairSeconds, kMinPairs);
    std::printf("  alternating pairs (%d): demo lists %.2f ms, vertex buffers %.2f ms real "
                "(medians)\n",
                pair.Pairs, pair.MedianA, pair.MedianB);
    benchsupport::PrintTarget("buffer frame rate / demo frame rate (paired, real time)",
                              pair.MedianRatio, "x", "at least", kRateTarget);
    std::printf("  demo %.1f fps, vertex buffers %.1f fps\n", kMsPerSecond / pair.MedianA,
                kMsPerSecond / pair.MedianB);
    for (const char* level : {"3", "4"}) {
        const auto it = t.find(std::string("BM_RebuildToScreen/") + level);
        if (it == t.end()) continue;
        std::printf("  changed setting to the new tree on screen, levels %s: %.1f ms real\n", level,
                    it->second.Real);
        if (std::string(level) == "3")
            benchsupport::PrintTarget("rebuild to screen at levels 3", it->second.Real, "ms",
                                      "at most", kLatencyTargetMs);
    }
    if (const auto it = t.find("BM_BuildLods"); it != t.end())
        std::printf("  levels of a level-3 tree (chain, impostor, upload): %.1f ms real\n",
                    it->second.Real);

    if (BuildForest()) {
        ForestLod0Frame();
        const ForestCounts lod0 = LastForest;
        ForestLevelsFrame();
        const ForestCounts levels = LastForest;
        std::printf(
            "\nforest of %zu trees at %dx%d: level 0 only %llu triangles; by distance "
            "%llu triangles and %llu impostor points, trees per level %s\n",
            Placements.size(), kWidth, kHeight, static_cast<unsigned long long>(lod0.Triangles),
            static_cast<unsigned long long>(levels.Triangles),
            static_cast<unsigned long long>(levels.Points), ForestLevelsText(levels).c_str());
        const benchsupport::Paired forest =
            benchsupport::RunPaired(ForestLod0Frame, ForestLevelsFrame,
                                    benchsupport::PairClock::Real, kPairSeconds, kForestPairs);
        std::printf("  alternating pairs (%d): level 0 only %.2f ms, by distance %.2f ms real "
                    "(medians)\n",
                    forest.Pairs, forest.MedianA, forest.MedianB);
        benchsupport::PrintTarget("forest frame rate by distance / level 0 only (paired)",
                                  forest.MedianRatio, "x", "at least", kForestTarget);
        const benchsupport::Paired demo = benchsupport::RunPaired(
            DemoFrame, ForestLevelsFrame, benchsupport::PairClock::Real, kPairSeconds, kMinPairs);
        std::printf("  alternating pairs (%d): demo %.2f ms, forest by distance %.2f ms real "
                    "(medians)\n",
                    demo.Pairs, demo.MedianA, demo.MedianB);
        benchsupport::PrintTarget("forest frame rate by distance / demo frame rate (paired)",
                                  demo.MedianRatio, "x", "at least", kForestDemoTarget);
        std::printf("  demo %.1f fps, forest level 0 only %.1f fps, forest by distance %.1f fps\n",
                    kMsPerSecond / demo.MedianA, kMsPerSecond / forest.MedianA,
                    kMsPerSecond / forest.MedianB);
    }
    for (TreeLods& kind : ForestKinds)
        ReleaseTreeLods(kind);
    ReleaseMeshes(DemoTrees);
    return 0;
}
