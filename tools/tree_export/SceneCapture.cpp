// The scene and single trees through the capture: the demo's own tables, models and
// texture slots draw; the capture turns the drawing into meshes by material.
#include "SceneCapture.h"

#include "Scene.h"
#include "SceneTable.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace treeexport {
namespace {

using namespace vistral::capture;

// The demo's texture slots and the names its materials get in the files.
struct SlotLabel {
    bool Tga;
    int Slot;
    const char* Name;
};
constexpr SlotLabel kSlotLabels[] = {
    {false, 0, "ground"}, {false, 1, "bark"},  {false, 2, "fruit"},
    {true, 0, "leaf"},    {true, 1, "flower"},
};
constexpr const char* kPlainName = "plain";

// Runs `work` with `folder` as the current folder (the engine reads images by bare name).
template <typename F> void InFolder(const std::filesystem::path& folder, F&& work) {
    std::error_code ec;
    const auto previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(folder, ec);
    work();
    if (!previous.empty()) std::filesystem::current_path(previous, ec);
}

// Progress of a tree build: MatTree runs once before each branch.
std::uint64_t BranchesDrawn = 0;
double BranchesExpected = 1.0;
const Progress* BuildProgress = nullptr;
constexpr double kBuildShare = 0.6; // of the whole export, the rest is replay and writing
constexpr std::uint64_t kProgressEvery = 256;

void CountingBark() {
    MatAlbero();
    ++BranchesDrawn;
    if (BuildProgress && *BuildProgress && BranchesDrawn % kProgressEvery == 0)
        (*BuildProgress)(std::min(1.0, BranchesDrawn / BranchesExpected) * kBuildShare);
}

} // namespace

// Gathers captures into a model: one material per capture material, one image per texture.
class ModelBuilder {
  public:
    explicit ModelBuilder(const std::filesystem::path& assets) : Assets(assets) {}

    void AddNode(const std::string& name, const TGLVector& at, CaptureResult capture) {
        ExportNode node;
        node.Name = name;
        node.Translation = {at.X, at.Y, at.Z};
        node.EmittedVertices = capture.EmittedVertices;
        node.Triangles = capture.Triangles;
        node.Frames = std::move(capture.Frames);
        node.Meshes = MeshesOf(std::move(capture));
        Model.Nodes.push_back(std::move(node));
    }

    std::vector<ExportMesh> MeshesOf(CaptureResult capture) {
        std::vector<ExportMesh> meshes;
        for (CaptureMesh& mesh : capture.Meshes) {
            if (mesh.Indices.empty()) continue;
            const int material = MaterialFor(mesh.Material);
            meshes.push_back(ExportMesh{material, std::move(mesh)});
        }
        return meshes;
    }

    ExportModel& Current() { return Model; }

    // Warns of each demo material whose image did not load.
    void CheckImages() {
        for (const SlotLabel& l : kSlotLabels) {
            if (!Used.count(l.Name)) continue;
            if (Loaded.count(l.Name)) continue;
            Model.Warnings.push_back(std::string("no image for the ") + l.Name + " material in " +
                                     Assets.string() +
                                     " (missing or unreadable); it is exported plain");
        }
    }

    ExportModel Take() { return std::move(Model); }

    // Labels the slot textures as the engine holds them now.
    void ReadSlots() {
        for (const SlotLabel& l : kSlotLabels) {
            const GLuint name = l.Tga ? TextureTGA2[l.Slot].TexID : TextureID2[l.Slot];
            if (name != 0) Labels[name] = l.Name;
            SlotNames.push_back(name);
        }
    }

    // Notes which demo materials the drawing asked for (their slot was bound).
    void NoteWanted(const char* name) { Used.insert(name); }

  private:
    int MaterialFor(const CaptureMaterial& m) {
        for (std::size_t i = 0; i < Keys.size(); ++i)
            if (Keys[i] == m) return static_cast<int>(i);
        ExportMaterial out;
        out.AlphaMask = m.AlphaTest && (m.AlphaFunc == GL_GREATER || m.AlphaFunc == GL_GEQUAL);
        out.AlphaCutoff = out.AlphaMask ? m.AlphaRef : out.AlphaCutoff;
        out.DoubleSided = m.DoubleSided;
        out.Color = m.Color;
        const CaptureTexture* tex = m.Texture ? CaptureFindTexture(m.Texture) : nullptr;
        auto label = Labels.find(m.Texture);
        out.Name = label != Labels.end() ? label->second : kPlainName;
        if (tex && tex->Image.Width > 0) {
            out.Image = ImageFor(m.Texture, *tex, out.Name);
            Loaded.insert(out.Name);
        } else {
            out.Name = kPlainName;
        }
        // Names stay unique: a second "plain" becomes "plain_2".
        std::string base = out.Name;
        for (int n = 2; Names.count(out.Name); ++n)
            out.Name = base + "_" + std::to_string(n);
        Names.insert(out.Name);
        Keys.push_back(m);
        Model.Materials.push_back(out);
        return static_cast<int>(Keys.size() - 1);
    }

    int ImageFor(GLuint name, const CaptureTexture& tex, const std::string& label) {
        auto it = Images.find(name);
        if (it != Images.end()) return it->second;
        ExportImage img;
        img.Name = label;
        img.Width = tex.Image.Width;
        img.Height = tex.Image.Height;
        img.MinFilter = tex.MinFilter;
        img.MagFilter = tex.MagFilter;
        img.WrapS = tex.WrapS;
        img.WrapT = tex.WrapT;
        // GL's row 0 is the image's bottom: flip to PNG's top-first order.
        const std::size_t row = static_cast<std::size_t>(img.Width) * 4;
        img.Rgba.resize(row * img.Height);
        for (int y = 0; y < img.Height; ++y)
            std::copy_n(&tex.Image.Rgba[(img.Height - 1 - y) * row], row, &img.Rgba[y * row]);
        Model.Images.push_back(std::move(img));
        Images[name] = static_cast<int>(Model.Images.size() - 1);
        return Images[name];
    }

    std::filesystem::path Assets;
    ExportModel Model;
    std::vector<CaptureMaterial> Keys;
    std::map<GLuint, std::string> Labels;
    std::map<GLuint, int> Images;
    std::set<std::string> Names;
    std::set<std::string> Used;
    std::set<std::string> Loaded;
    std::vector<GLuint> SlotNames;
};

namespace {

// The state the demo draws its trees in: culling on (the entry point's set-up and the
// ground's quad leave it so), colour white, two-sided lighting and alpha test off.
void TreeDrawingState() {
    SetGLRefractive();
    SetGLSpriteOff();
    TwoSideOff();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

constexpr TGLVector kOrigin{0.0f, 0.0f, 0.0f};

} // namespace

TreeParams PresetParams(int preset) {
    const SceneTreeShape& s = SceneTreeShapes[preset - 1];
    TreeParams p;
    p.Preset = preset;
    p.Levels = s.NumLevel;
    p.Quality = kSceneTreeQuality;
    p.HeightFactor = s.H;
    p.Length = s.Len;
    p.Radius = s.Radius;
    p.BaseLeaf = s.BaseLeaf;
    p.Leaves = s.Leaf != ProcNull;
    p.Flowers = s.Flower != ProcNull;
    p.Fruit = s.Fruit != ProcNull;
    return p;
}

ExportModel CaptureScene(const std::filesystem::path& assets) {
    ModelBuilder builder(assets);
    PlantsRandomSeed(0); // the stream as the demo starts it, whatever ran before
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    InFolder(assets, [] { OpenGL_CreateList(); });
    CaptureEnd();
    builder.ReadSlots();

    CaptureBegin(CaptureMode::Record);
    DrawGround();
    builder.AddNode("ground", kOrigin, CaptureEnd());
    builder.NoteWanted("ground");
    for (int i = 0; i < kTreeCount; ++i) {
        CaptureBegin(CaptureMode::Record);
        TreeDrawingState();
        CaptureReplayList(Tree[i]);
        builder.AddNode("tree" + std::to_string(i + 1), SceneTreePositions[i], CaptureEnd());
        const SceneTreeShape& s = SceneTreeShapes[i];
        builder.NoteWanted("bark");
        if (s.Leaf != ProcNull) builder.NoteWanted("leaf");
        if (s.Flower != ProcNull) builder.NoteWanted("flower");
        if (s.Fruit != ProcNull) builder.NoteWanted("fruit");
    }
    builder.CheckImages();
    return builder.Take();
}

namespace {

// Builds one tree into a capture-side display list; returns its name.
std::uint32_t BuildTree(const TreeParams& p) {
    const SceneTreeShape& s = SceneTreeShapes[p.Preset - 1];
    std::uint32_t list = 0;
    PlantsRandomSeed(p.Seed);
    BranchesDrawn = 0;
    Tree3AdvancedFractal3D(list, p.Leaves ? s.Leaf : ProcNull, p.Flowers ? s.Flower : ProcNull,
                           p.Fruit ? s.Fruit : ProcNull, CountingBark, p.Quality, p.Levels,
                           p.HeightFactor, p.Length, p.Radius, p.BaseLeaf);
    return list;
}

// Models a preset leaves out cannot be asked for: a flag only removes.
TreeParams WithPresetModels(TreeParams p) {
    const SceneTreeShape& s = SceneTreeShapes[p.Preset - 1];
    p.Leaves = p.Leaves && s.Leaf != ProcNull;
    p.Flowers = p.Flowers && s.Flower != ProcNull;
    p.Fruit = p.Fruit && s.Fruit != ProcNull;
    return p;
}

} // namespace

double EstimateTreeVertices(const TreeParams& params, const std::filesystem::path& assets) {
    (void)assets;
    TreeParams probe = WithPresetModels(params);
    probe.Levels = std::min(params.Levels, 1);
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    const std::uint32_t list = BuildTree(probe);
    const std::uint64_t branches = BranchesDrawn;
    CaptureEnd();
    CaptureBegin(CaptureMode::Record);
    CaptureReplayList(list);
    const CaptureResult r = CaptureEnd();
    glDeleteLists(list, 1);
    PlantsRandomSeed(params.Seed);
    if (branches == 0) return static_cast<double>(r.EmittedVertices);
    const double perBranch = static_cast<double>(r.EmittedVertices) / branches;
    // Every branch has the same number of children: the probe's branches less its trunk.
    const double children = probe.Levels > 0 ? static_cast<double>(branches - 1) : 0.0;
    double total = 0.0;
    double level = 1.0;
    for (int d = 0; d <= params.Levels && std::isfinite(total); ++d, level *= children)
        total += level;
    BranchesExpected = std::isfinite(total) ? total : 1.0;
    return total * perBranch;
}

ExportModel CaptureTree(const TreeParams& params, const std::filesystem::path& assets,
                        const Progress& progress) {
    ModelBuilder builder(assets);
    const TreeParams p = WithPresetModels(params);
    CaptureBegin(CaptureMode::Record);
    InFolder(assets, [] { OpenGL_Texture(); });
    builder.ReadSlots();
    TreeDrawingState();
    BuildProgress = &progress;
    const std::uint32_t list = BuildTree(p);
    BuildProgress = nullptr;
    CaptureEnd();
    if (progress) progress(kBuildShare);

    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    CaptureReplayList(list);
    builder.AddNode("tree", kOrigin, CaptureEnd());
    glDeleteLists(list, 1);
    builder.NoteWanted("bark");
    if (p.Leaves) builder.NoteWanted("leaf");
    if (p.Flowers) builder.NoteWanted("flower");
    if (p.Fruit) builder.NoteWanted("fruit");
    builder.CheckImages();
    return builder.Take();
}

ExportModel ModelOfCapture(CaptureResult capture, const std::string& name) {
    ModelBuilder builder({});
    builder.ReadSlots();
    builder.AddNode(name, kOrigin, std::move(capture));
    return builder.Take();
}

TreeCapture::TreeCapture(const std::filesystem::path& assets)
    : Builder(std::make_unique<ModelBuilder>(assets)) {
    CaptureBegin(CaptureMode::Record);
    InFolder(assets, [] { OpenGL_Texture(); });
    Builder->ReadSlots();
    CaptureEnd();
}

TreeCapture::~TreeCapture() = default;

CaptureResult TreeCapture::Capture(const TreeParams& params) {
    const TreeParams p = WithPresetModels(params);
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    const std::uint32_t list = BuildTree(p);
    CaptureEnd();
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    CaptureReplayList(list);
    CaptureResult tree = CaptureEnd();
    glDeleteLists(list, 1);
    Builder->NoteWanted("bark");
    if (p.Leaves) Builder->NoteWanted("leaf");
    if (p.Flowers) Builder->NoteWanted("flower");
    if (p.Fruit) Builder->NoteWanted("fruit");
    return tree;
}

std::vector<ExportMesh> TreeCapture::Meshes(CaptureResult capture) {
    return Builder->MeshesOf(std::move(capture));
}

ExportModel& TreeCapture::Model() {
    return Builder->Current();
}

ExportModel TreeCapture::Take() {
    Builder->CheckImages();
    return Builder->Take();
}

} // namespace treeexport
