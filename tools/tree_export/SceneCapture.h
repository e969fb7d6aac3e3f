// The demo's scene, or one tree, drawn by the engine and the generator into the
// capture and gathered into an ExportModel.
#pragma once

#include "ExportModel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace treeexport {

// One tree's generator arguments; a preset fills them from the demo's table.
struct TreeParams {
    int Preset = 1; // 1..4: the demo tree whose arguments and models are taken
    int Levels = 0;
    int Quality = 0;
    float HeightFactor = 0.0f;
    float Length = 0.0f;
    float Radius = 0.0f;
    bool BaseLeaf = false;
    bool Leaves = true;
    bool Flowers = true;
    bool Fruit = true;
    std::uint32_t Seed = 0; // 0: the stream as the demo starts it
};

// The arguments of demo tree `preset` (1..4), all organs its models give.
TreeParams PresetParams(int preset);

// Called with the fraction done (0..1) while a long build runs.
using Progress = std::function<void(double)>;

// The demo's scene: the ground and the four trees at their places, images from `assets`;
// the generator's stream restarts from seed 0 first, as in the demo.
ExportModel CaptureScene(const std::filesystem::path& assets);
// One tree at the origin, images from `assets`.
ExportModel CaptureTree(const TreeParams& params, const std::filesystem::path& assets,
                        const Progress& progress);

// One captured tree as a model of one node `name` at the origin: a material per capture
// material, named after the demo's texture slot that holds its texture now ("bark",
// "leaf", ...; "plain" without one), and an image per texture the capture holds.
ExportModel ModelOfCapture(vistral::capture::CaptureResult capture, const std::string& name);

class ModelBuilder;

// Several trees gathered into one model with the demo's images loaded once; each
// tree's capture can be reworked (levels, impostor) before its meshes join the model.
class TreeCapture {
  public:
    explicit TreeCapture(const std::filesystem::path& assets);
    ~TreeCapture();
    TreeCapture(const TreeCapture&) = delete;
    TreeCapture& operator=(const TreeCapture&) = delete;

    // One tree at the origin, the generator's stream started from params.Seed.
    vistral::capture::CaptureResult Capture(const TreeParams& params);
    // The capture's meshes with the model's materials and images.
    std::vector<ExportMesh> Meshes(vistral::capture::CaptureResult capture);
    ExportModel& Model();
    // The model, with a warning for each image that did not load.
    ExportModel Take();

  private:
    std::unique_ptr<ModelBuilder> Builder;
};

// Vertices a tree of these arguments emits, estimated from a one-level tree of the
// same arguments (the stream is restarted from params.Seed afterwards).
double EstimateTreeVertices(const TreeParams& params, const std::filesystem::path& assets);

} // namespace treeexport
