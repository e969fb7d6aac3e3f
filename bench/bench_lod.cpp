// Cost of the real-time steps on the demo's four trees, captured once: building the
// chain of levels (1, 0.5, 0.2) for each tree, and baking its impostor (8 views of
// 256 pixels on llvmpipe through EGL). Figures only; no targets, never fails.
#include "BenchReport.h"
#include "EglContext.h"

#include "Scene.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "CaptureTesting.h"
#include "PlantsTesting.h"
#include "vistral/Capture.h"
#include "vistral/treekit/Impostor.h"
#include "vistral/treekit/Lod.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vistral;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint64_t kSeed = 1;

std::vector<capture::CaptureResult> Trees;

// The scene's trees through the capture, as tree_export takes them.
void CaptureTrees() {
    PlantsRandomReset();
    capture::CaptureReset();
    capture::CaptureBegin(capture::CaptureMode::Record);
    OpenGL_CreateList();
    capture::CaptureEnd();
    for (int i = 0; i < kTreeCount; ++i) {
        capture::CaptureBegin(capture::CaptureMode::Record);
        capture::CaptureReplayList(Tree[i]);
        Trees.push_back(capture::CaptureEnd());
    }
}

void BM_BuildLodChain(benchmark::State& state) {
    const capture::CaptureResult& tree = Trees.at(static_cast<std::size_t>(state.range(0)));
    std::uint64_t triangles = 0;
    for (auto _ : state) {
        const auto chain = treekit::BuildLodChain(tree, treekit::kDefaultLodRatios, kSeed);
        triangles = chain.back().Triangles;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["tris0"] = static_cast<double>(tree.Triangles);
    state.counters["trisLast"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildLodChain)->DenseRange(0, kTreeCount - 1)->Unit(benchmark::kMillisecond);

void BM_BakeImpostor(benchmark::State& state) {
    const capture::CaptureResult& tree = Trees.at(static_cast<std::size_t>(state.range(0)));
    treekit::ImpostorOptions options;
    options.UseCurrentContext = true; // the benchmark's own context, as the studio bakes
    for (auto _ : state) {
        treekit::Impostor impostor;
        std::string error;
        if (!treekit::BakeImpostor(tree, options, impostor, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(impostor.Atlas.Rgba.data());
    }
}
BENCHMARK(BM_BakeImpostor)->DenseRange(0, kTreeCount - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, false, kWidth, kHeight)) return 0;
    if (!benchsupport::EnterAssetsFolder()) return 0;
    CaptureTrees();
    benchsupport::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchsupport::PrintMachine();
    testsupport::DestroyEglContext();
    benchmark::Shutdown();
    return 0;
}
