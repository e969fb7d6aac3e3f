// The studio's frame with the wind on against the same frame with it off, for the demo's
// four trees (captured once, one mesh per material over all four), in alternating pairs on
// real GL (llvmpipe through EGL, 800 by 600, glFinish inside each frame). The windy frame
// poses the wind, skins every vertex on the CPU and uploads the buffers before drawing;
// the still frame draws buffers of its own that the wind never touches.
// Prints figures and PASS or MISS beside the target; never fails.
#include "BenchReport.h"
#include "DemoScene.h"
#include "EglContext.h"

#include "Scene.h"
#include "StudioView.h"
#include "StudioWind.h"
#include "TreeCapture.h"
#include "TreeMeshes.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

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

vistral::capture::CaptureResult Captured;
std::vector<GpuMesh> Still;
std::vector<GpuMesh> Windy;
WindSettings Blowing;
LiveWind Live;
double Clock = 0.0;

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
                Live.Bones.Joints.size(), Windy.size());
    const benchsupport::Paired pair = benchsupport::RunPaired(
        WindyFrame, StillFrame, benchsupport::PairClock::Real, kPairSeconds, kMinPairs);
    std::printf("  alternating pairs (%d): wind on %.2f ms, wind off %.2f ms real (medians)\n",
                pair.Pairs, pair.MedianA, pair.MedianB);
    benchsupport::PrintTarget("wind-on frame / wind-off frame (paired, real time)",
                              pair.MedianRatio, "x", "at most", kRatioTarget);
    ReleaseMeshes(Still);
    ReleaseMeshes(Windy);
    return 0;
}
