// The studio's frame with the wind on against the same frame with it off, for the demo's
// four trees (captured once, one mesh per material over all four), in alternating pairs on
// real GL (llvmpipe through EGL, 800 by 600, glFinish inside each frame). The windy frame
// poses the wind, skins every vertex on the CPU and uploads the buffers before drawing;
// the still frame draws buffers of its own that the wind never touches. Then the forest
// view by distance (100 trees of 4 kinds) with the wind on against off, in alternating
// pairs: the windy frame poses each kind and skins each of its levels some tree takes,
// once, and turns each impostor; the still frame draws the same buffers as they are.
// Prints figures, and PASS or MISS beside the target; never fails.
#include "BenchReport.h"
#include "DemoScene.h"
#include "EglContext.h"

#include "Scene.h"
#include "StudioForest.h"
#include "StudioLod.h"
#include "StudioView.h"
#include "StudioWind.h"
#include "TreeCapture.h"
#include "TreeMeshes.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

using namespace studio;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPairSeconds = 8.0;
constexpr int kMinPairs = 30;
constexpr double kFrameSeconds = 1.0 / 60.0; // the wind's clock advances as at 60 fps
constexpr double kRatioTarget = 1.15;        // wind-on frame time over wind-off, at most
// The forest's frames take hundreds of milliseconds under llvmpipe: fewer pairs.
constexpr int kForestPairs = 10;

vistral::capture::CaptureResult Captured;
std::vector<GpuMesh> Still;
std::vector<GpuMesh> Windy;
WindSettings Blowing;
LiveWind Live;
double Clock = 0.0;

std::array<TreeLods, kForestKinds> ForestKinds;
std::array<LiveWind, kForestKinds> ForestWinds;
std::vector<vistral::treekit::ForestPlacement> Placements;
double ForestClock = 0.0;
ForestCounts LastForest;

std::array<const TreeLods*, kForestKinds> Kinds() {
    return {&ForestKinds[0], &ForestKinds[1], &ForestKinds[2], &ForestKinds[3]};
}

void StillFrame() {
    DrawStudioFrame({DrawItem{&Still, TGLVector{0.0f, 0.0f, 0.0f}}});
    glFinish();
}

void WindyFrame() {
    Clock += kFrameSeconds;
    BlowWind(Live, Blowing, Captured, Windy, Clock);
    DrawStudioFrame({DrawItem{&Windy, TGLVector{0.0f, 0.0f, 0.0f}}});
    glFinish();
}

void BM_StillFrame(benchmark::State& state) {
    for (auto _ : state)
        StillFrame();
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_WindyFrame(benchmark::State& state) {
    for (auto _ : state)
        WindyFrame();
}
BENCHMARK(BM_WindyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The wind's own share of a windy frame: pose, skinning and upload without the drawing.
void BM_WindOnly(benchmark::State& state) {
    for (auto _ : state) {
        Clock += kFrameSeconds;
        BlowWind(Live, Blowing, Captured, Windy, Clock);
        glFinish();
    }
}
BENCHMARK(BM_WindOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void StillForestFrame() {
    LastForest = DrawForestFrame(Placements, Kinds(), kByDistance);
    glFinish();
}

void WindyForestFrame() {
    ForestClock += kFrameSeconds;
    for (std::size_t k = 0; k < kForestKinds; ++k)
        PoseTreeWind(ForestWinds[k], Blowing, ForestKinds[k].Chain[0], ForestClock);
    LastForest =
        DrawForestFrame(Placements, Kinds(), kByDistance,
                        {&ForestWinds[0], &ForestWinds[1], &ForestWinds[2], &ForestWinds[3]});
    glFinish();
}

// The forest of preset 1, seed 1, as the studio shows it: its kinds' levels, each kind's
// wind seeded from its seed, the trees placed.
bool BuildForest() {
    const auto kinds = ForestKindSettings(PresetSettings(1, 1));
    for (std::size_t k = 0; k < kForestKinds; ++k) {
        const std::string error =
            BuildTreeLods(CaptureTreeMeshes(kinds[k]), kinds[k].Seed, ForestKinds[k]);
        if (!error.empty()) std::printf("forest kind %zu: %s\n", k, error.c_str());
        if (ForestKinds[k].Chain.empty()) return false;
        ForestWinds[k].Seed = kinds[k].Seed;
    }
    std::string error;
    if (!vistral::treekit::PlaceForest(StudioForestRequest(1), Placements, error)) {
        std::printf("forest not placed: %s\n", error.c_str());
        return false;
    }
    return true;
}

// What one windy forest frame skinned: levels and their vertices.
void PrintForestSkinning() {
    WindyForestFrame();
    int levels = 0;
    std::size_t vertices = 0;
    for (std::size_t k = 0; k < kForestKinds; ++k)
        for (std::size_t l = 0; l < ForestWinds[k].Levels.size(); ++l)
            if (ForestWinds[k].Levels[l].SkinnedPose == ForestWinds[k].PoseCount) {
                ++levels;
                vertices += ForestKinds[k].Chain[l].VertexCount();
            }
    std::printf("\nthe forest by distance (%s trees at LOD0/LOD1/LOD2/impostor, %llu triangles): "
                "%d kind levels skinned a frame, %zu vertices\n",
                ForestLevelsText(LastForest).c_str(),
                static_cast<unsigned long long>(LastForest.Triangles), levels, vertices);
}

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, true, kWidth, kHeight)) return 0;
    if (!benchsupport::EnterAssetsFolder()) return 0;
    benchsupport::BuildDemoScene(kWidth, kHeight);
    Captured = CaptureDemoTrees();
    Still = UploadMeshes(Captured);
    Windy = UploadMeshes(Captured);
    Blowing.On = true;
    const std::string error = BlowWind(Live, Blowing, Captured, Windy, Clock);
    if (!error.empty()) std::printf("%s\n", error.c_str());

    benchsupport::PrintMachine();
    benchsupport::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nthe four trees: %zu vertices, %zu triangles, %zu joints, %zu draw calls\n",
                Captured.VertexCount(), static_cast<std::size_t>(Captured.Triangles),
                Live.WholeTree, Windy.size());
    const benchsupport::Paired pair = benchsupport::RunPaired(
        WindyFrame, StillFrame, benchsupport::PairClock::Real, kPairSeconds, kMinPairs);
    std::printf("  alternating pairs (%d): wind on %.2f ms, wind off %.2f ms real (medians)\n",
                pair.Pairs, pair.MedianA, pair.MedianB);
    benchsupport::PrintTarget("wind-on frame / wind-off frame (paired, real time)",
                              pair.MedianRatio, "x", "at most", kRatioTarget);
    if (BuildForest()) {
        PrintForestSkinning();
        const benchsupport::Paired forest =
            benchsupport::RunPaired(WindyForestFrame, StillForestFrame,
                                    benchsupport::PairClock::Real, kPairSeconds, kForestPairs);
        std::printf("  alternating pairs (%d): forest wind on %.2f ms, wind off %.2f ms real "
                    "(medians), ratio %.3f x\n",
                    forest.Pairs, forest.MedianA, forest.MedianB, forest.MedianRatio);
    }
    for (TreeLods& kind : ForestKinds)
        ReleaseTreeLods(kind);
    ReleaseMeshes(Still);
    ReleaseMeshes(Windy);
    return 0;
}
