// The wind on the CPU, as the studio does it every frame: the demo's four trees captured,
// each with its skeleton, skin and default wind; per frame, the pose at the moment and
// every mesh's positions and normals skinned into buffers. Against it, the plain copy of
// the same buffers that a still frame would need at most, timed in alternating pairs.
// Also the skeleton, skin and keys built once per tree. Never fails.
#include "BenchReport.h"
#include "EglContext.h"

#include "Scene.h"
#include "vistral/Capture.h"
#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace vistral::capture;
using namespace vistral::treekit;

constexpr int kWidth = 64;
constexpr int kHeight = 64;
constexpr double kFrameSeconds = 1.0 / 60.0; // the moment advances as at 60 frames a second
constexpr double kPairSeconds = 3.0;
constexpr int kMinPairs = 200;

// One tree ready for the wind, with its output buffers.
struct WindTree {
    CaptureResult Capture;
    Skeleton Bones;
    std::vector<SkinWeights> Skins;
    WindAnimation Wind;
    WindPose Pose;
    std::vector<std::vector<float>> Positions;
    std::vector<std::vector<float>> Normals;
};
std::vector<WindTree> Trees;
double Moment = 0;

void Prepare(WindTree& t) {
    t.Bones = BuildSkeleton(t.Capture);
    t.Skins.clear();
    for (const CaptureMesh& m : t.Capture.Meshes)
        t.Skins.push_back(BindMesh(t.Bones, m));
    t.Wind = BuildWind(t.Bones, WindParameters{});
}

void CaptureDemoTrees() {
    CaptureBegin(CaptureMode::Record);
    OpenGL_CreateList();
    CaptureEnd();
    Trees.resize(kTreeCount);
    for (int i = 0; i < kTreeCount; ++i) {
        CaptureBegin(CaptureMode::Record);
        CaptureReplayList(Tree[i]);
        WindTree& t = Trees[i];
        t.Capture = CaptureEnd();
        Prepare(t);
        for (const CaptureMesh& m : t.Capture.Meshes) {
            t.Positions.emplace_back(m.Positions.size());
            t.Normals.emplace_back(m.Normals.size());
        }
    }
}

// One frame of wind: pose and skin all four trees.
void SkinFrame() {
    Moment += kFrameSeconds;
    for (WindTree& t : Trees) {
        PoseWind(t.Bones, t.Wind, Moment, t.Pose);
        for (std::size_t i = 0; i < t.Capture.Meshes.size(); ++i) {
            const CaptureMesh& m = t.Capture.Meshes[i];
            SkinVertices(t.Pose, t.Skins[i], m.Positions.data(), m.Normals.data(), m.VertexCount(),
                         t.Positions[i].data(), t.Normals[i].data());
        }
    }
    benchmark::DoNotOptimize(Trees.front().Positions.front().data());
}

// The same buffers filled by a plain copy.
void CopyFrame() {
    for (WindTree& t : Trees)
        for (std::size_t i = 0; i < t.Capture.Meshes.size(); ++i) {
            const CaptureMesh& m = t.Capture.Meshes[i];
            std::memcpy(t.Positions[i].data(), m.Positions.data(), m.Positions.size() * 4);
            std::memcpy(t.Normals[i].data(), m.Normals.data(), m.Normals.size() * 4);
        }
    benchmark::DoNotOptimize(Trees.front().Positions.front().data());
}

void BM_WindSkinFourTrees(benchmark::State& state) {
    for (auto _ : state)
        SkinFrame();
}
void BM_WindPoseFourTrees(benchmark::State& state) {
    for (auto _ : state) {
        Moment += kFrameSeconds;
        for (WindTree& t : Trees)
            PoseWind(t.Bones, t.Wind, Moment, t.Pose);
    }
}
void BM_CopyFourTrees(benchmark::State& state) {
    for (auto _ : state)
        CopyFrame();
}
void BM_WindBuildFourTrees(benchmark::State& state) {
    for (auto _ : state)
        for (WindTree& t : Trees)
            Prepare(t);
}

BENCHMARK(BM_WindSkinFourTrees)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_WindPoseFourTrees)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_CopyFourTrees)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_WindBuildFourTrees)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    if (!benchsupport::StartBenchmarks(argc, argv, true, kWidth, kHeight)) return 0;
    CaptureDemoTrees();
    std::size_t vertices = 0;
    std::size_t joints = 0;
    for (const WindTree& t : Trees) {
        vertices += t.Capture.VertexCount();
        joints += t.Bones.Joints.size();
    }
    std::printf("the demo's four trees: %zu vertices, %zu joints, %zu keys a loop\n", vertices,
                joints, Trees.front().Wind.KeyCount());

    benchsupport::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const benchsupport::Paired pair = benchsupport::RunPaired(
        SkinFrame, CopyFrame, benchsupport::PairClock::ThreadCpu, kPairSeconds, kMinPairs);
    std::printf("\nalternating pairs (%d): wind pose + skinning %.3f ms, plain copy %.3f ms "
                "(CPU, medians); ratio %.2f\n",
                pair.Pairs, pair.MedianA, pair.MedianB, pair.MedianRatio);
    std::printf("wind skinning: %.1f Mvertices/s; %.1f%% of a 60 fps frame's budget\n",
                static_cast<double>(vertices) / pair.MedianA / 1e3,
                pair.MedianA / (kFrameSeconds * 1e3) * 100.0);
    benchsupport::PrintMachine();
    testsupport::DestroyEglContext();
    benchmark::Shutdown();
    return 0;
}
