// tree_export: the demo's scene or one tree to .glb, .gltf or .obj.
#include "SceneCapture.h"
#include "WindOutput.h"
#include "Writers.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace treeexport;

constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxLevels = 20; // beyond this the branch count alone overflows any memory
constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 255;
// Peak memory per vertex the generator emits: display list, capture with its weld
// table, the model and the file's buffer (measured on a level-5 tree, with margin).
constexpr double kBytesPerVertex = 400.0;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr int kBarWidth = 40;

// Where the images are looked for when --assets is not given: the installed share
// folder beside the program, else the source tree's assets.
std::filesystem::path DefaultAssets() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "vistral" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return TREE_EXPORT_ASSETS_DIR;
}

// Memory the system can still give, from /proc/meminfo (0 when unknown).
double AvailableBytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    double kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024.0;
    return 0.0;
}

// A progress bar on stderr when it is a terminal; nothing otherwise.
class ProgressBar {
  public:
    ProgressBar() : Shown(isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { Done(); }
    void Set(double fraction) {
        if (!Shown) return;
        const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kBarWidth);
        if (filled == Last) return;
        Last = filled;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, ' ').c_str(), filled * 100 / kBarWidth);
        std::fflush(stderr);
        Drawn = true;
    }
    void Done() {
        if (Drawn) std::fputc('\n', stderr);
        Drawn = false;
    }

  private:
    bool Shown;
    bool Drawn = false;
    int Last = -1;
};

int UsageError(const CLI::App& app, const std::string& reason) {
    std::cerr << app.help() << "\ntree_export: " << reason << "\n";
    return kExitUsage;
}

std::string GiB(double bytes) {
    std::ostringstream s;
    s.precision(3);
    s << bytes / kGiB << " GiB";
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the demo's scene or one of its trees as glTF 2.0 (.glb, .gltf) or OBJ "
                 "(.obj); the format follows FILE's extension."};
    app.name("tree_export");
    app.require_subcommand(1);
    std::string assets;
    bool stats = false;
    std::string file;
    bool windOn = false;
    vistral::treekit::WindParameters wind;
    // What both commands take.
    auto common = [&](CLI::App* command) {
        command->add_option("FILE", file, "Output file: .glb, .gltf or .obj")->required();
        command
            ->add_option("--assets", assets,
                         "Folder of the demo's images (default: the demo's assets)")
            ->check(CLI::ExistingDirectory);
        command->add_flag("--stats", stats,
                          "Print each node's vertex, triangle and material counts");
        CLI::Option* windFlag = command->add_flag(
            "--wind", windOn, "A skinned mesh with a looping \"Wind\" animation (.glb, .gltf)");
        command->add_option("--wind-period", wind.Period, "Seconds per loop of the wind")
            ->capture_default_str()
            ->needs(windFlag);
        command->add_option("--wind-rate", wind.Rate, "Animation keys per second")
            ->capture_default_str()
            ->needs(windFlag);
        command
            ->add_option("--wind-direction", wind.Direction,
                         "Where the wind blows to, degrees counter-clockwise from +X seen from "
                         "above")
            ->capture_default_str()
            ->needs(windFlag);
        command->add_option("--wind-strength", wind.Strength, "0 (calm) to 1 (a gale)")
            ->capture_default_str()
            ->needs(windFlag);
    };
    CLI::App* scene = app.add_subcommand("scene", "The demo's scene: four trees on the ground");
    common(scene);
    CLI::App* tree = app.add_subcommand("tree", "One tree (the demo's first unless --preset)");
    common(tree);
    int preset = 1;
    std::optional<int> levels, quality;
    std::optional<float> height, length, radius;
    std::optional<std::uint32_t> seed;
    bool baseLeaf = false, noLeaves = false, noFlowers = false, noFruit = false;
    tree->add_option("--preset", preset, "The demo tree (1 to 4) whose arguments are taken")
        ->check(CLI::Range(1, 4));
    tree->add_option("--levels", levels, "Levels of branches (NumLevel)")
        ->check(CLI::Range(0, kMaxLevels));
    tree->add_option("--quality", quality, "Columns around each branch")
        ->check(CLI::Range(kMinQuality, kMaxQuality));
    tree->add_option("--height-factor", height, "Height factor of the branches (H)")
        ->check(CLI::PositiveNumber);
    tree->add_option("--length", length, "Trunk length (Len)")->check(CLI::PositiveNumber);
    tree->add_option("--radius", radius, "Trunk radius")->check(CLI::PositiveNumber);
    tree->add_flag("--base-leaf", baseLeaf, "Leaves on the inner levels too (BaseLeaf)");
    tree->add_flag("--no-leaves", noLeaves, "Leave the leaves out");
    tree->add_flag("--no-flowers", noFlowers, "Leave the flowers out");
    tree->add_flag("--no-fruit", noFruit, "Leave the fruit out");
    tree->add_option("--seed", seed,
                     "Seed of the generator's random stream (default 0, as the demo)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        if (scene->parsed())
            std::cout << scene->help();
        else if (tree->parsed())
            std::cout << tree->help();
        else
            std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        CLI::App* failed = scene->parsed() ? scene : tree->parsed() ? tree : &app;
        return UsageError(*failed, e.what());
    }
    CLI::App* used = scene->parsed() ? scene : tree;

    Format format;
    if (!FormatFor(file, format))
        return UsageError(*used, "FILE must end in .glb, .gltf or .obj: " + file);
    if (windOn) {
        if (format == Format::Obj)
            return UsageError(*used, "--wind needs a .glb or .gltf FILE: " + file);
        const std::string reason = vistral::treekit::WindParameterError(wind);
        if (!reason.empty()) return UsageError(*used, reason);
        wind.Seed = used == tree ? seed.value_or(0) : 0;
    }
    const std::filesystem::path assetsDir =
        assets.empty() ? DefaultAssets() : std::filesystem::path(assets);
    const std::filesystem::path destination = std::filesystem::absolute(file);

    ProgressBar bar;
    ExportModel model;
    if (used == scene) {
        bar.Set(0.0);
        model = CaptureScene(assetsDir);
    } else {
        TreeParams p = PresetParams(preset);
        if (levels) p.Levels = *levels;
        if (quality) p.Quality = *quality;
        if (height) p.HeightFactor = *height;
        if (length) p.Length = *length;
        if (radius) p.Radius = *radius;
        if (baseLeaf) p.BaseLeaf = true;
        if (noLeaves) p.Leaves = false;
        if (noFlowers) p.Flowers = false;
        if (noFruit) p.Fruit = false;
        p.Seed = seed.value_or(0);
        const double vertices = EstimateTreeVertices(p, assetsDir);
        const double need = vertices * kBytesPerVertex;
        const double have = AvailableBytes();
        if (!std::isfinite(need) || (have > 0 && need > have)) {
            std::cerr << "tree_export: the tree is too large: about " << vertices << " vertices, "
                      << GiB(need) << " of memory estimated, " << GiB(have) << " available\n";
            return kExitUsage;
        }
        model = CaptureTree(p, assetsDir, [&bar](double f) { bar.Set(f); });
    }
    if (windOn) {
        try {
            AddWind(model, wind);
        } catch (const std::invalid_argument& e) {
            bar.Done();
            std::cerr << "tree_export: " << e.what() << "\n";
            return kExitUsage;
        }
    }
    bar.Set(0.7);
    for (const std::string& w : model.Warnings)
        std::cerr << "tree_export: warning: " << w << "\n";

    std::string error;
    if (!WriteModel(model, destination, error)) {
        bar.Done();
        std::cerr << "tree_export: " << error << "\n";
        return kExitWriteFailed;
    }
    bar.Set(1.0);
    bar.Done();
    if (stats)
        for (const ExportNode& node : model.Nodes) {
            std::size_t welded = 0;
            for (const ExportMesh& m : node.Meshes)
                welded += m.Geometry.VertexCount();
            std::cout << node.Name << ": " << node.EmittedVertices << " vertices drawn, " << welded
                      << " welded, " << node.Triangles << " triangles, " << node.Meshes.size()
                      << " materials";
            if (node.Wind) std::cout << ", " << node.Wind->Skeleton.Joints.size() << " branches";
            std::cout << "\n";
        }
    return 0;
}
