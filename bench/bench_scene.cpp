// The demo's scene build (five textures from their files, four trees into display lists)
// against issuing the very same GL commands from memory with bare GL calls: the images
// already decoded, the vertices already worked out. The ratio is what the engine, the
// image readers and the tree generator add on top of GL's own work. Real GL (llvmpipe
// through EGL, 800 by 600); prints figures and targets, never fails.
#include "BenchReport.h"
#include "EglContext.h"
#include "GlStream.h"

#include "Scene.h"
#include "PlantsTesting.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using benchsupport::Collector;
using benchsupport::GlStream;
using benchsupport::ReplayNames;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kBuildTarget = 1.15; // scene build over the bare compile, at most
constexpr int kBmpSlots = 3;
constexpr int kTgaSlots = 2;
constexpr double kMinSeconds = 1.0;
constexpr int kRepetitions = 5;
constexpr double kPairSeconds = 6.0;
constexpr int kMinPairs = 30;

// The scene's commands, whole and up to the first tree (the five textures).
GlStream SceneStream;
GlStream TextureStream;

// Forgets the scene's slots and lists as a fresh process has them, deleting their GL objects.
void ClearScene() {
    for (int i = 0; i < kBmpSlots; ++i) {
        if (TextureID2[i] != 0) glDeleteTextures(1, &TextureID2[i]);
        TextureID2[i] = 0;
    }
    for (int i = 0; i < kTgaSlots; ++i) {
        if (TextureTGA2[i].TexID != 0) glDeleteTextures(1, &TextureTGA2[i].TexID);
        TextureTGA2[i] = TGATexture{};
    }
    for (int i = 0; i < kTreeCount; ++i) {
        if (Tree[i] != 0) glDeleteLists(Tree[i], 1);
        Tree[i] = 0;
    }
    PlantsRandomReset();
}

// Steps 5 to 7 of the program's start-up: the GL state the scene is built in.
void StartUpState() {
    Width = kWidth;
    Height = kHeight;
    OpenGL_Init(kFarDistance, 0, 0, 0, 0);
    SetGLRefractive();
    SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, 0.1f);
}

// Records one scene build and cuts the texture part off it.
void RecordScene() {
    ClearScene();
    benchsupport::StartRecording();
    OpenGL_CreateList();
    SceneStream = benchsupport::StopRecording();
    ClearScene();
    benchsupport::StartRecording();
    OpenGL_Texture();
    TextureStream = benchsupport::StopRecording();
    ClearScene();
}

void BM_DemoSceneBuild(benchmark::State& state) {
    for (auto _ : state) {
        OpenGL_CreateList();
        glFinish();
        ClearScene();
    }
}

void BM_BareSceneCompile(benchmark::State& state) {
    ReplayNames made;
    for (auto _ : state) {
        benchsupport::Replay(SceneStream, made);
        glFinish();
        benchsupport::DeleteMade(made);
    }
    state.counters["commands"] = static_cast<double>(SceneStream.Commands.size());
    state.counters["vertices"] = static_cast<double>(benchsupport::CountVertices(SceneStream));
}

void BM_DemoTextures(benchmark::State& state) {
    for (auto _ : state) {
        OpenGL_Texture();
        glFinish();
        ClearScene();
    }
}

void BM_BareTextures(benchmark::State& state) {
    ReplayNames made;
    for (auto _ : state) {
        benchsupport::Replay(TextureStream, made);
        glFinish();
        benchsupport::DeleteMade(made);
    }
}

// Every figure: median of a few repetitions, so a busy neighbour moves it less.
void Options(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->MinTime(kMinSeconds)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_DemoSceneBuild)->Apply(Options);
BENCHMARK(BM_BareSceneCompile)->Apply(Options);
BENCHMARK(BM_DemoTextures)->Apply(Options);
BENCHMARK(BM_BareTextures)->Apply(Options);

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, true, kWidth, kHeight)) return 0;
    if (!benchsupport::EnterAssetsFolder()) return 0;
    StartUpState();
    RecordScene();

    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.Times;
    const auto demo = t.find("BM_DemoSceneBuild");
    const auto bare = t.find("BM_BareSceneCompile");
    std::printf("\nscene build (5 textures, 4 trees, %zu vertices, %zu GL commands)\n",
                benchsupport::CountVertices(SceneStream), SceneStream.Commands.size());
    // What each frame replays from the lists: primitives and the state switches between them.
    std::size_t primitives = 0, switches = 0;
    for (const auto& c : SceneStream.Commands) {
        using benchsupport::Op;
        primitives += c.Kind == Op::Begin;
        switches += c.Kind == Op::Enable || c.Kind == Op::Disable || c.Kind == Op::LightModeli ||
                    c.Kind == Op::AlphaFunc || c.Kind == Op::DepthMask ||
                    c.Kind == Op::BindTexture || c.Kind == Op::Color;
    }
    std::printf("  the lists hold %zu primitives and %zu state switches between them\n", primitives,
                switches);
    if (demo != t.end() && bare != t.end() && bare->second.Cpu > 0) {
        std::printf("  demo  OpenGL_CreateList:   %8.2f ms CPU  %8.2f ms real\n", demo->second.Cpu,
                    demo->second.Real);
        std::printf("  bare  same GL stream:      %8.2f ms CPU  %8.2f ms real\n", bare->second.Cpu,
                    bare->second.Real);
        const auto texDemo = t.find("BM_DemoTextures");
        const auto texBare = t.find("BM_BareTextures");
        if (texDemo != t.end() && texBare != t.end())
            std::printf("  of which the five textures: %.2f ms CPU from files, %.2f ms CPU bare\n",
                        texDemo->second.Cpu, texBare->second.Cpu);
    }
    // The target is judged on alternating pairs, which a busy machine disturbs far less.
    ReplayNames made;
    const benchsupport::Paired pair = benchsupport::RunPaired(
        [] {
            OpenGL_CreateList();
            glFinish();
            ClearScene();
        },
        [&made] {
            benchsupport::Replay(SceneStream, made);
            glFinish();
            benchsupport::DeleteMade(made);
        },
        benchsupport::PairClock::ThreadCpu, kPairSeconds, kMinPairs);
    std::printf("  alternating pairs (%d): demo %.2f ms CPU, bare %.2f ms CPU (medians)\n",
                pair.Pairs, pair.MedianA, pair.MedianB);
    benchsupport::PrintTarget("scene build / bare compile (paired, CPU time)", pair.MedianRatio,
                              "x", "at most", kBuildTarget);
    benchsupport::PrintMachine();
    testsupport::DestroyEglContext();
    benchmark::Shutdown();
    return 0;
}
