// tree_export: the demo's scene or one tree to .glb, .gltf or .obj.
#include "ForestOutput.h"
#include "LodOutput.h"
#include "SceneCapture.h"
#include "TreeRequest.h"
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
constexpr int kBarWidth = 40;
// The levels of detail and their chain's working copies, against the tree alone.
constexpr double kLodMemoryFactor = 2.5;
constexpr int kMaxKinds = 64;

// "120x80" as a width and depth; false when it is not two positive numbers.
bool ParseArea(const std::string& text, float& width, float& depth) {
    // Splits at the first 'x' only: "120x80" gives width text "120" (3 characters used, matching x
    // = 3) and depth text "80" (2 used, matching 6 - 3 - 1), while "1x2x3" fails because stof
    // reads only the "2" of "2x3".
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // An empty side such as "x80" makes stof throw invalid_argument, and an out-of-range number
    // throws out_of_range; both are caught below and turn into false.
    try {
        std::size_t used = 0;
        width = std::stof(text.substr(0, x), &used);
        // Trailing characters are refused by comparing how many characters stof consumed with the
        // length of the text, so "120ax80" and "120 x80" fail.
        if (used != x) return false;
        depth = std::stof(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    // The finiteness test rejects "inf"; a "nan" side already fails the greater-than-zero
    // comparisons.
    return width > 0.0f && depth > 0.0f && std::isfinite(width) && std::isfinite(depth);
}

// Where the images are looked for when --assets is not given: the installed share
// folder beside the program, else the source tree's assets.
std::filesystem::path DefaultAssets() {
    // The error_code overloads keep a missing /proc or an unreadable link from throwing; any
    // failure simply falls through to the built-in path.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For a program at <prefix>/bin/tree_export this looks in <prefix>/share/vistral/assets.
        const auto installed = exe.parent_path().parent_path() / "share" / "vistral" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    // Returned without checking that the folder exists.
    return TREE_EXPORT_ASSETS_DIR;
}

// A byte count in GiB, for the memory refusals.
std::string GiB(double bytes) {
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    std::ostringstream s;
    // Uses the stream's default formatting, so the value has at most six significant digits.
    s << bytes / kGiB << " GiB";
    return s.str();
}

// Memory the system can still give, from /proc/meminfo (0 when unknown).
double AvailableBytes() {
    // Each record is read as key, number, unit, for example "MemAvailable: 8042112 kB", and the kB
    // figure is scaled to bytes.
    std::ifstream in("/proc/meminfo");
    std::string key;
    double kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024.0;
    // Returned when the file cannot be opened or has no MemAvailable entry; the forest check
    // treats 0 as no limit.
    return 0.0;
}

// A progress bar on stderr when it is a terminal; nothing otherwise.
class ProgressBar {
  public:
    // Whether stderr is a terminal is decided once, so a redirected stderr never receives bar
    // output.
    ProgressBar() : Shown(isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { Done(); }
    void Set(double fraction) {
        if (!Shown) return;
        const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kBarWidth);
        // Redraws only when the number of filled cells changes, so many close fractions produce
        // one write; Last starts at -1 so the first Set(0.0) still draws an empty bar.
        if (filled == Last) return;
        Last = filled;
        // The leading carriage return overwrites the previous bar on the same line; the percentage
        // is the filled cell count scaled to 100, so it moves in steps of 2.5 shown as whole
        // numbers.
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, ' ').c_str(), filled * 100 / kBarWidth);
        std::fflush(stderr);
        Drawn = true;
    }
    // Ends the bar's line only when something was drawn and then forgets it, so a second call,
    // including the destructor's, writes nothing more.
    void Done() {
        if (Drawn) std::fputc('\n', stderr);
        Drawn = false;
    }

  private:
    bool Shown;
    bool Drawn = false;
    int Last = -1;
};

// Prints the help of the given command before the reason, and every usage refusal exits with 2.
int UsageError(const CLI::App& app, const std::string& reason) {
    std::cerr << app.help() << "\ntree_export: " << reason << "\n";
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the demo's scene or one of its trees as glTF 2.0 (.glb, .gltf) or OBJ "
                 "(.obj); the format follows FILE's extension."};
    app.name("tree_export");
    // Exactly one of scene, tree or forest must be named; this is what lets `used` below fall back
    // to forest.
    app.require_subcommand(1);
    std::string assets;
    bool stats = false;
    std::string file;
    bool windOn = false;
    vistral::treekit::WindParameters wind;
    // What every command takes.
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
    // Kept as optionals so that only the values actually given replace the preset's.
    std::optional<int> levels, quality;
    std::optional<float> height, length, radius;
    std::optional<std::uint32_t> seed;
    bool baseLeaf = false, noLeaves = false, noFlowers = false, noFruit = false;
    tree->add_option("--preset", preset, "The demo tree (1 to 4) whose arguments are taken")
        ->check(CLI::Range(kMinTreePreset, kMaxTreePreset));
    tree->add_option("--levels", levels, "Levels of branches (NumLevel)")
        ->check(CLI::Range(0, kMaxTreeLevels));
    tree->add_option("--quality", quality, "Columns around each branch")
        ->check(CLI::Range(kMinTreeQuality, kMaxTreeQuality));
    tree->add_option("--height-factor", height, "Height factor of the branches (H)")
        ->check(CLI::PositiveNumber & CLI::Range(0.0f, kMaxTreeShape));
    tree->add_option("--length", length, "Trunk length (Len)")
        ->check(CLI::PositiveNumber & CLI::Range(0.0f, kMaxTreeShape));
    tree->add_option("--radius", radius, "Trunk radius")
        ->check(CLI::PositiveNumber & CLI::Range(0.0f, kMaxTreeShape));
    tree->add_flag("--base-leaf", baseLeaf, "Leaves on the inner levels too (BaseLeaf)");
    tree->add_flag("--no-leaves", noLeaves, "Leave the leaves out");
    tree->add_flag("--no-flowers", noFlowers, "Leave the flowers out");
    tree->add_flag("--no-fruit", noFruit, "Leave the fruit out");
    tree->add_option("--seed", seed,
                     "Seed of the generator's random stream (default 0, as the demo)");

    CLI::App* forest = app.add_subcommand(
        "forest", "Trees of a few kinds scattered on the ground by Poisson-disk sampling");
    common(forest);
    vistral::treekit::ForestRequest request;
    std::string area = "120x120";
    ForestOptions forestOptions;
    forest->add_option("--count", request.Count, "Trees placed (default 200)")
        ->check(CLI::Range(std::size_t{1}, vistral::treekit::kForestMaxCount));
    forest->add_option("--kinds", request.Kinds, "Distinct trees (default 6)")
        ->check(CLI::Range(1, kMaxKinds));
    forest->add_option("--area", area,
                       "Ground area WIDTHxDEPTH, centred on the origin "
                       "(default 120x120)");
    forest->add_option("--seed", request.Seed, "Seed of the placements and kinds (default 1)");
    forest->add_flag("--instancing", forestOptions.Instancing,
                     "EXT_mesh_gpu_instancing in cells of at most 64 trees instead of a node "
                     "per tree");
    forest->add_option("--levels", forestOptions.Levels, "Levels of branches of every kind")
        ->check(CLI::Range(0, kMaxTreeLevels));

    LodOptions lods;
    // The level-of-detail options exist only on tree and forest; the scene has none, and their
    // check below is skipped for it.
    for (CLI::App* command : {tree, forest}) {
        command
            ->add_option("--lods", lods.Levels,
                         "Levels of detail (1 to 4, default 1); the fourth is an impostor")
            ->check(CLI::Range(1, vistral::treekit::kMaxLodLevels));
        command
            ->add_option("--lod-ratios", lods.Ratios,
                         "Share of the triangles each mesh level keeps (default 1,0.5,0.2)")
            ->delimiter(',');
        command->add_flag("--lod-extension", lods.Extension,
                          "MSFT_lod on the levels' nodes too (glTF)");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        if (scene->parsed())
            std::cout << scene->help();
        else if (tree->parsed())
            std::cout << tree->help();
        else if (forest->parsed())
            std::cout << forest->help();
        else
            std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // A parse error shows the help of the subcommand it happened in, or the top-level help
        // when no subcommand was reached.
        CLI::App* failed = scene->parsed()    ? scene
                           : tree->parsed()   ? tree
                           : forest->parsed() ? forest
                                              : &app;
        return UsageError(*failed, e.what());
    }
    CLI::App* used = scene->parsed() ? scene : tree->parsed() ? tree : forest;

    Format format;
    if (!FormatFor(file, format))
        return UsageError(*used, "FILE must end in .glb, .gltf or .obj: " + file);
    if (windOn) {
        if (format == Format::Obj)
            return UsageError(*used, "--wind needs a .glb or .gltf FILE: " + file);
        const std::string reason = vistral::treekit::WindParameterError(wind);
        if (!reason.empty()) return UsageError(*used, reason);
        // Instances of one mesh share their node's pose; skins cannot be instanced.
        if (forestOptions.Instancing)
            return UsageError(*used, "--wind cannot go with --instancing: "
                                     "EXT_mesh_gpu_instancing carries no skins");
        // Only the tree command ties the wind to its --seed (default 0); the scene and forest
        // always use seed 0.
        wind.Seed = used == tree ? seed.value_or(0) : 0;
        // Only the forest carries the wind through its options; the tree and the scene read `wind`
        // directly further down.
        if (used == forest) forestOptions.Wind = wind;
    }
    const std::filesystem::path assetsDir =
        assets.empty() ? DefaultAssets() : std::filesystem::path(assets);
    // Made absolute before any work, so the later write uses the path as it stood relative to the
    // starting directory.
    const std::filesystem::path destination = std::filesystem::absolute(file);
    if (used != scene) {
        const std::string reason = CheckLodOptions(lods);
        if (!reason.empty()) return UsageError(*used, reason);
    }
    if (used == forest) {
        if (!ParseArea(area, request.Width, request.Depth))
            return UsageError(*used, "--area must be WIDTHxDEPTH, two positive numbers: " + area);
        // The spacing comes from the kinds' crowns once they are built; everything else
        // is checked first.
        vistral::treekit::ForestRequest early = request;
        // Stands in for the spacing that is known only after the kinds are built: a 120x120 area
        // gives a radius of 120 and a single tree, so that check covers the area and seed without
        // refusing for crowding.
        early.Radius = std::sqrt(request.Width * request.Depth);
        early.Count = 1;
        std::string reason = vistral::treekit::CheckForestRequest(early);
        if (!reason.empty()) return UsageError(*used, reason);
        // The original request is stored, not `early`, so the forest builder gets the real count
        // and no preset radius.
        forestOptions.Request = request;
    }

    ProgressBar bar;
    ExportModel model;
    if (used == forest) {
        // Sums, over the kinds, the estimated vertices times the bytes per vertex, multiplied by
        // 2.5 when there is more than one level; a 2 GiB estimate becomes 5 GiB with --lods 2.
        double need = 0.0;
        for (const TreeParams& p : ForestKinds(forestOptions))
            need += EstimateTreeVertices(p, assetsDir) * kBytesPerTreeVertex *
                    (lods.Levels > 1 ? kLodMemoryFactor : 1.0);
        const double have = AvailableBytes();
        // An infinite or NaN estimate is always refused; an unknown amount of free memory lets any
        // finite estimate through.
        if (!std::isfinite(need) || (have > 0 && need > have)) {
            std::cerr << "tree_export: the forest's kinds are too large: " << GiB(need)
                      << " of memory estimated, " << GiB(have) << " available\n";
            return kExitUsage;
        }
        bar.Set(0.0);
        TreeCapture capture(assetsDir);
        std::vector<vistral::treekit::ForestPlacement> placements;
        bool refused = false;
        std::string error;
        if (!BuildForest(capture, forestOptions, lods, placements, refused, error)) {
            bar.Done();
            // `refused` separates requests the builder rejects (exit 2 with help) from failures
            // while building (exit 1 without help).
            if (refused) return UsageError(*used, error);
            std::cerr << "tree_export: " << error << "\n";
            return kExitWriteFailed;
        }
        model = capture.Take();
    } else if (used == scene) {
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
        std::string reason;
        // With several levels the budget handed to the check is the free memory divided by 2.5,
        // matching the factor applied to the forest's estimate.
        switch (CheckTreeRequest(p, AvailableBytes() / (lods.Levels > 1 ? kLodMemoryFactor : 1.0),
                                 reason)) {
        case TreeVerdict::Accepted:
            break;
        case TreeVerdict::BadValue:
            return UsageError(*used, reason);
        case TreeVerdict::TooLarge:
            std::cerr << "tree_export: " << reason << "\n";
            return kExitUsage;
        }
        if (lods.Levels == 1) {
            // With one level the capture reports its own progress; the path with levels only marks
            // 0.3 once the whole tree is captured.
            model = CaptureTree(p, assetsDir, [&bar](double f) { bar.Set(f); });
        } else {
            TreeCapture capture(assetsDir);
            const vistral::capture::CaptureResult whole = capture.Capture(p);
            bar.Set(0.3);
            std::vector<int> sets;
            std::string error;
            if (!AddTreeLevels(capture, whole, lods, "tree", p.Seed, sets, error)) {
                bar.Done();
                std::cerr << "tree_export: " << error << "\n";
                return kExitWriteFailed;
            }
            ExportNode node;
            node.Name = "tree";
            if (windOn) {
                try {
                    // Throws invalid_argument for wind it cannot build, which exits with 2.
                    node.Wind = BuildNodeWind(whole, wind, HasOnePieceLevel(capture.Model(), sets));
                } catch (const std::invalid_argument& e) {
                    bar.Done();
                    std::cerr << "tree_export: " << e.what() << "\n";
                    return kExitUsage;
                }
                // Has to come before AddLodNode, which takes the node by move and with it the wind
                // used here.
                BindLevels(capture.Model(), sets, *node.Wind);
            }
            AddLodNode(capture.Model(), std::move(node), sets, lods);
            model = capture.Take();
        }
    }
    // The scene's trees and a tree without levels take the wind as captured.
    if (windOn && used != forest && lods.Levels == 1) {
        try {
            AddWind(model, wind);
        } catch (const std::invalid_argument& e) {
            bar.Done();
            std::cerr << "tree_export: " << e.what() << "\n";
            return kExitUsage;
        }
    }
    // Warnings are printed after the bar reaches 0.7, so the first warning can land on the bar's
    // line.
    bar.Set(0.7);
    for (const std::string& w : model.Warnings)
        std::cerr << "tree_export: warning: " << w << "\n";

    std::string error;
    // A write failure exits with 1, the same code as a failed build.
    if (!WriteModel(model, destination, error)) {
        bar.Done();
        std::cerr << "tree_export: " << error << "\n";
        return kExitWriteFailed;
    }
    bar.Set(1.0);
    bar.Done();
    if (stats)
        for (const ExportNode& node : model.Nodes) {
            // A node with a shared index draws that set's meshes; otherwise its own, which for a
            // level-of-detail parent or a wind root are usually none and print zero counts.
            const std::vector<ExportMesh>& meshes =
                node.Shared >= 0 ? model.Shared[node.Shared].Meshes : node.Meshes;
            std::size_t welded = 0;
            for (const ExportMesh& m : meshes)
                welded += m.Geometry.VertexCount();
            std::cout << node.Name << ": " << node.EmittedVertices << " vertices drawn, " << welded
                      << " welded, " << node.Triangles << " triangles, " << meshes.size()
                      << " materials";
            // Counts one branch per joint of the node's skeleton.
            if (node.Wind) std::cout << ", " << node.Wind->Skeleton.Joints.size() << " branches";
            std::cout << "\n";
        }
    return 0;
}
