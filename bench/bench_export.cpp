// Cost of exporting with tree_export's own code: the demo's scene to .glb, and preset 1
// at NumLevel 3, 4 and 5 to .glb (build through the capture, weld, write, move into
// place): time, vertices per second and file bytes per vertex. Beside them, the demo's
// own display-list compile of its four trees on real GL (llvmpipe), which the scene
// export should beat. Prints figures and target lines; never fails.
//
// The capture stands in for libGL here: while not capturing it passes every call
// through to the real library, so the demo's compile runs on real GL as in the demo,
// plus one forwarding call per GL call.
#include "BenchReport.h"
#include "EglContext.h"

#include "SceneCapture.h"
#include "WindOutput.h"
#include "Writers.h"

#include "Scene.h"
#include "SceneTable.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPeerLevel = 3;
constexpr double kMsPerSecond = 1000.0;
// The wind's export against the static one: preset 1 at this level, alternating pairs.
constexpr int kWindLevel = 4;
constexpr double kWindPairSeconds = 20.0;
constexpr int kWindMinPairs = 5;
constexpr double kWindTarget = 1.5;

fs::path OutFolder;

// Emitted vertices and file bytes of the last export of each benchmark.
struct Figures {
    double Vertices = 0;
    double Bytes = 0;
};
std::map<std::string, Figures> Last;

void Report(benchmark::State& state, const std::string& name, const treeexport::ExportModel& model,
            const fs::path& file) {
    double vertices = 0;
    for (const auto& n : model.Nodes)
        vertices += static_cast<double>(n.EmittedVertices);
    const double bytes = static_cast<double>(fs::file_size(file));
    Last[name] = Figures{vertices, bytes};
    state.counters["vertices"] = vertices;
    state.counters["vertices/s"] =
        benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/vertex"] = bytes / vertices;
}

void BM_ExportScene(benchmark::State& state) {
    const fs::path file = OutFolder / "scene.glb";
    treeexport::ExportModel model;
    for (auto _ : state) {
        model = treeexport::CaptureScene(benchsupport::AssetsFolder());
        std::string error;
        if (!treeexport::WriteModel(model, file, error)) state.SkipWithError(error.c_str());
    }
    Report(state, "BM_ExportScene", model, file);
}

void BM_ExportTree(benchmark::State& state) {
    treeexport::TreeParams p = treeexport::PresetParams(1);
    p.Levels = static_cast<int>(state.range(0));
    const fs::path file = OutFolder / "tree.glb";
    treeexport::ExportModel model;
    for (auto _ : state) {
        model = treeexport::CaptureTree(p, benchsupport::AssetsFolder(), {});
        std::string error;
        if (!treeexport::WriteModel(model, file, error)) state.SkipWithError(error.c_str());
    }
    Report(state, "BM_ExportTree/" + std::to_string(state.range(0)), model, file);
}

// One export of preset 1 at kWindLevel, in the wind or not.
void ExportPresetOne(bool wind) {
    treeexport::TreeParams p = treeexport::PresetParams(1);
    p.Levels = kWindLevel;
    treeexport::ExportModel model = treeexport::CaptureTree(p, benchsupport::AssetsFolder(), {});
    if (wind) treeexport::AddWind(model, vistral::treekit::WindParameters{});
    std::string error;
    if (!treeexport::WriteModel(model, OutFolder / (wind ? "wind.glb" : "still.glb"), error))
        std::fprintf(stderr, "bench_export: %s\n", error.c_str());
}

// The demo's four trees compiled into display lists on real GL, textures loaded once.
void BM_DemoCompileLists(benchmark::State& state) {
    for (auto _ : state) {
        PlantsRandomSeed(0);
        for (int i = 0; i < kTreeCount; ++i) {
            const SceneTreeShape& s = SceneTreeShapes[i];
            Tree3AdvancedFractal3D(Tree[i], s.Leaf, s.Flower, s.Fruit, MatAlbero, kSceneTreeQuality,
                                   s.NumLevel, s.H, s.Len, s.Radius, s.BaseLeaf);
        }
        glFinish();
        state.PauseTiming();
        for (int i = 0; i < kTreeCount; ++i)
            glDeleteLists(Tree[i], 1);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ExportScene)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExportTree)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DemoCompileLists)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, false, kWidth, kHeight)) return 0;
    if (!benchsupport::EnterAssetsFolder()) return 0;
    std::string pattern = (fs::temp_directory_path() / "bench_export_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    OutFolder = pattern;
    OpenGL_Texture(); // the demo's compile binds loaded images, as in the demo

    benchsupport::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\nexport              ms CPU     ms real    vertices   Mvertices/s   bytes/vertex\n");
    for (const auto& [name, f] : Last) {
        const auto t = reporter.Times.find(name);
        if (t == reporter.Times.end()) continue;
        std::printf("%-16s  %10.3f  %10.3f  %10.0f  %12.2f  %13.2f\n", name.c_str(), t->second.Cpu,
                    t->second.Real, f.Vertices, f.Vertices / t->second.Cpu * kMsPerSecond / 1e6,
                    f.Bytes / f.Vertices);
    }
    const auto scene = reporter.Times.find("BM_ExportScene");
    const auto demo = reporter.Times.find("BM_DemoCompileLists");
    if (scene != reporter.Times.end() && demo != reporter.Times.end())
        benchsupport::PrintTarget("scene export over the demo's list compile (real time)",
                                  scene->second.Real / demo->second.Real, "x", "at most", 1.0);
    const benchsupport::Paired wind = benchsupport::RunPaired(
        [] { ExportPresetOne(true); }, [] { ExportPresetOne(false); },
        benchsupport::PairClock::ThreadCpu, kWindPairSeconds, kWindMinPairs);
    std::printf("\nalternating pairs (%d), preset 1 at level %d: --wind %.1f ms, static %.1f ms "
                "(CPU, medians)\n",
                wind.Pairs, kWindLevel, wind.MedianA, wind.MedianB);
    benchsupport::PrintTarget("tree export --wind over static (paired, CPU time)", wind.MedianRatio,
                              "x", "at most", kWindTarget);
    // One line for bench/peer/compare_export.sh: vertices and CPU seconds of one export.
    const std::string peerName = "BM_ExportTree/" + std::to_string(kPeerLevel);
    const auto peer = reporter.Times.find(peerName);
    if (peer != reporter.Times.end())
        std::printf("peer-input vertices=%.0f seconds=%.9f\n", Last[peerName].Vertices,
                    peer->second.Cpu / kMsPerSecond);
    benchsupport::PrintMachine();
    std::error_code ec;
    fs::remove_all(OutFolder, ec);
    testsupport::DestroyEglContext();
    benchmark::Shutdown();
    return 0;
}
