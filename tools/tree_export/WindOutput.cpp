// Skeletons, skins and wind for the exported trees, and their glTF form.
#include "WindOutput.h"

#include "GltfParts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace treeexport {
namespace {

using namespace vistral::treekit;

constexpr int kArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kNoTarget = 0; // skins' and animations' data are no vertex attributes
// Joint numbers that fit a byte are written as bytes (glTF's smaller JOINTS_0 type).
constexpr std::size_t kMaxByteJoints = std::numeric_limits<std::uint8_t>::max() + 1;
constexpr const char* kWindAnimation = "Wind";

constexpr const char* kPlacementSuffix = "_root";
constexpr const char* kWholeTreeSuffix = "_whole";

// The skeleton of a node's drawing: the meshes lent to a capture result and given back.
Skeleton NodeSkeleton(ExportNode& node) {
    // The geometry is moved into a temporary capture result so BuildSkeleton can read it without a
    // copy. It is then moved back index by index, which works because the meshes were pushed in
    // node order.
    vistral::capture::CaptureResult drawing;
    drawing.Frames = std::move(node.Frames);
    for (ExportMesh& mesh : node.Meshes)
        drawing.Meshes.push_back(std::move(mesh.Geometry));
    Skeleton skeleton = BuildSkeleton(drawing);
    for (std::size_t i = 0; i < node.Meshes.size(); ++i)
        node.Meshes[i].Geometry = std::move(drawing.Meshes[i]);
    node.Frames = std::move(drawing.Frames);
    return skeleton;
}

std::shared_ptr<const NodeWind> WindOf(Skeleton skeleton, const WindParameters& parameters,
                                       bool wholeTree) {
    // Counts the extra joint that AddWholeTreeJoint adds, so the limit is checked before any wind
    // is built. The message still reports only the branches.
    const std::size_t joints = skeleton.Joints.size() + (wholeTree ? 1 : 0);
    if (joints > MAX_SKIN_JOINTS)
        throw std::invalid_argument("the tree has " + std::to_string(skeleton.Joints.size()) +
                                    " branches; a skin indexes at most " +
                                    std::to_string(MAX_SKIN_JOINTS) + " joints");
    auto wind = std::make_shared<NodeWind>();
    wind->Wind = BuildWind(skeleton, parameters);
    // The skeleton is moved into the result only after the wind and the whole-tree joint have been
    // built from it. Stored as ptrdiff_t so that -1 can mean "no such joint".
    if (wholeTree)
        wind->WholeTree = static_cast<std::ptrdiff_t>(AddWholeTreeJoint(skeleton, wind->Wind));
    wind->Skeleton = std::move(skeleton);
    return wind;
}

void Bind(ExportMesh& mesh, const Skeleton& skeleton) {
    SkinWeights skin = BindMesh(skeleton, mesh.Geometry);
    mesh.Joints = std::move(skin.Joints);
    mesh.Weights = std::move(skin.Weights);
    // AddSkinAttributes reads this count to choose byte or 16-bit joint indices.
    mesh.SkinJoints = skeleton.Joints.size();
}

// Every vertex wholly on the whole tree's joint (the first trunk's when there is none):
// the mesh moves as one piece with it.
void BindInOnePiece(ExportMesh& mesh, const NodeWind& wind) {
    const Skeleton& skeleton = wind.Skeleton;
    // Without a whole-tree joint, scans for the first joint whose Parent is negative, a root. For
    // parents {-1, 0, 0} this is joint 0.
    std::size_t joint = 0;
    if (wind.WholeTree >= 0)
        joint = static_cast<std::size_t>(wind.WholeTree);
    else
        while (joint < skeleton.Joints.size() && skeleton.Joints[joint].Parent >= 0)
            ++joint;
    const std::size_t n = mesh.Geometry.VertexCount();
    // Each vertex has SKIN_INFLUENCES slots. Only the first gets the joint with weight 1; the
    // others stay joint 0 with weight 0 and so add nothing.
    mesh.Joints.assign(n * SKIN_INFLUENCES, 0);
    mesh.Weights.assign(n * SKIN_INFLUENCES, 0.0f);
    for (std::size_t v = 0; v < n; ++v) {
        mesh.Joints[v * SKIN_INFLUENCES] = static_cast<std::uint16_t>(joint);
        mesh.Weights[v * SKIN_INFLUENCES] = 1.0f;
    }
    mesh.SkinJoints = skeleton.Joints.size();
}

// Only translation and rotation are copied; the node's scale is left unset.
void SetTransform(tinygltf::Node& node, const RestTransform& rest) {
    node.translation.assign(rest.Translation.begin(), rest.Translation.end());
    node.rotation.assign(rest.Rotation.begin(), rest.Rotation.end());
}

// What the placements of one tree share in the file.
struct SharedWind {
    int InverseBind = -1;
    int FirstSampler = -1; // the joints' samplers follow it in joint order
};

SharedWind AddSharedWind(tinygltf::Model& m, const NodeWind& w, tinygltf::Animation& wind) {
    SharedWind shared;
    // One 4x4 float matrix per joint. Every placement that shares this NodeWind points its skin at
    // this accessor.
    const std::vector<float> ibm = InverseBindMatrices(w.Skeleton);
    shared.InverseBind =
        AddAccessor(m, AddView(m, ibm.data(), ibm.size() * sizeof(float), kNoTarget),
                    w.Skeleton.Joints.size(), TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT);
    // The loop: one key time accessor for the tree, a rotation sampler per joint.
    const std::vector<float>& times = w.Wind.Times;
    const int input =
        AddAccessor(m, AddView(m, times.data(), times.size() * sizeof(float), kNoTarget),
                    times.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT);
    // glTF requires bounds on an animation input accessor. The times are taken as ascending, so
    // the first and last entries are the bounds.
    m.accessors[input].minValues = {times.front()};
    m.accessors[input].maxValues = {times.back()};
    // Joint j's sampler is FirstSampler + j; AddPlacementSkin relies on this layout when it builds
    // its channels.
    shared.FirstSampler = static_cast<int>(wind.samplers.size());
    for (std::size_t j = 0; j < w.Skeleton.Joints.size(); ++j) {
        const std::vector<float> keys = JointRotationKeys(w.Skeleton, w.Wind, j);
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        // One quaternion per key time, so the output accessor has the same count as the shared
        // input.
        sampler.output =
            AddAccessor(m, AddView(m, keys.data(), keys.size() * sizeof(float), kNoTarget),
                        times.size(), TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT);
        sampler.interpolation = "LINEAR";
        wind.samplers.push_back(sampler);
    }
    return shared;
}

// The joints of the tree placed by node `root`, under it, and their skin; returns the skin.
int AddPlacementSkin(tinygltf::Model& m, const ExportNode& node, int root, const SharedWind& shared,
                     tinygltf::Animation& wind) {
    const NodeWind& w = *node.Wind;
    // Strips the placement suffix: "oak_root" becomes skin "oak", joints "oak_branch3", and the
    // whole-tree joint "oak_whole".
    std::string name = node.Name;
    if (name.ends_with(kPlacementSuffix))
        name.resize(name.size() - std::string(kPlacementSuffix).size());
    // The joints in the skeleton's order (parents first) under the placement.
    const int firstJoint = static_cast<int>(m.nodes.size());
    tinygltf::Skin skin;
    skin.name = name;
    skin.skeleton = root;
    skin.inverseBindMatrices = shared.InverseBind;
    for (std::size_t j = 0; j < w.Skeleton.Joints.size(); ++j) {
        tinygltf::Node joint;
        joint.name = static_cast<std::ptrdiff_t>(j) == w.WholeTree
                         ? name + kWholeTreeSuffix
                         : name + "_branch" + std::to_string(j);
        SetTransform(joint, JointRestTransform(w.Skeleton, j));
        const int parent = w.Skeleton.Joints[j].Parent;
        // The index is taken before push_back. Afterwards nodes are reached by index, since the
        // push may reallocate the vector.
        const int index = static_cast<int>(m.nodes.size());
        m.nodes.push_back(joint);
        // Root joints hang under the placement node; every other joint hangs under its parent's
        // joint node.
        m.nodes[parent < 0 ? root : firstJoint + parent].children.push_back(index);
        skin.joints.push_back(index);
        tinygltf::AnimationChannel channel;
        // This placement reuses the shared sampler of its joint, so placements of one kind sway in
        // step.
        channel.sampler = shared.FirstSampler + static_cast<int>(j);
        channel.target_node = index;
        channel.target_path = "rotation";
        wind.channels.push_back(channel);
    }
    m.skins.push_back(std::move(skin));
    return static_cast<int>(m.skins.size() - 1);
}

} // namespace

std::shared_ptr<const NodeWind> BuildNodeWind(const vistral::capture::CaptureResult& tree,
                                              const WindParameters& parameters, bool wholeTree) {
    Skeleton skeleton = BuildSkeleton(tree);
    // BuildSkeleton returning no joints means nothing could be bound, so the request is refused
    // here rather than producing an empty skin.
    if (skeleton.Joints.empty())
        throw std::invalid_argument("the tree cannot take the wind: no branch was drawn");
    return WindOf(std::move(skeleton), parameters, wholeTree);
}

bool HasOnePieceLevel(const ExportModel& model, const std::vector<int>& sets) {
    return std::any_of(sets.begin(), sets.end(),
                       [&model](int set) { return model.Shared[set].Impostor; });
}

void BindLevels(ExportModel& model, const std::vector<int>& sets, const NodeWind& wind) {
    for (int set : sets)
        for (ExportMesh& mesh : model.Shared[set].Meshes) {
            // The impostor's vertices cannot follow branches, so the whole mesh rides one joint.
            if (model.Shared[set].Impostor)
                BindInOnePiece(mesh, wind);
            else
                Bind(mesh, wind.Skeleton);
        }
}

void AddWind(ExportModel& model, const WindParameters& parameters) {
    // The count is fixed before the loop, so the placement nodes appended inside it are never
    // visited.
    const std::size_t count = model.Nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (model.Nodes[i].Meshes.empty()) continue;
        Skeleton skeleton = NodeSkeleton(model.Nodes[i]);
        // A drawing without branches, such as the ground, gets no skin and keeps its translation.
        if (skeleton.Joints.empty()) continue;
        for (ExportMesh& mesh : model.Nodes[i].Meshes)
            Bind(mesh, skeleton);
        ExportNode placement;
        placement.Name = model.Nodes[i].Name + kPlacementSuffix;
        placement.Translation = model.Nodes[i].Translation;
        placement.Wind = WindOf(std::move(skeleton), parameters, false);
        // The skinned mesh node loses its transform and the placement node carries the tree's
        // place instead.
        model.Nodes[i].Translation = {0.0f, 0.0f, 0.0f};
        // This holds the placement's index in model.Nodes, not a glTF skin index; AddSkins maps it
        // through skinOf.
        model.Nodes[i].Skin = static_cast<int>(model.Nodes.size());
        model.Nodes.push_back(std::move(placement));
    }
}

void AddSkinAttributes(tinygltf::Model& m, const ExportMesh& mesh, tinygltf::Primitive& p) {
    const std::size_t n = mesh.Geometry.VertexCount();
    // For example, 200 joints fit in bytes, while 300 joints use unsigned shorts. When bytes are
    // used, each index is below 256, so narrowing keeps its value.
    if (mesh.SkinJoints <= kMaxByteJoints) {
        std::vector<std::uint8_t> bytes(mesh.Joints.begin(), mesh.Joints.end());
        p.attributes["JOINTS_0"] =
            AddAccessor(m, AddView(m, bytes.data(), bytes.size(), kArrayBuffer), n,
                        TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    } else {
        p.attributes["JOINTS_0"] =
            AddAccessor(m,
                        AddView(m, mesh.Joints.data(), mesh.Joints.size() * sizeof(std::uint16_t),
                                kArrayBuffer),
                        n, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    }
    p.attributes["WEIGHTS_0"] = AddAccessor(
        m, AddView(m, mesh.Weights.data(), mesh.Weights.size() * sizeof(float), kArrayBuffer), n,
        TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT);
}

void AddSkins(tinygltf::Model& m, const ExportModel& model, tinygltf::Animation& wind) {
    // The map is keyed by the NodeWind pointer. The first placement of a kind writes the matrices
    // and samplers, and later placements of that kind reuse them.
    std::map<const NodeWind*, SharedWind> shared;
    std::vector<int> skinOf(model.Nodes.size(), -1);
    for (std::size_t i = 0; i < model.Nodes.size(); ++i) {
        const ExportNode& node = model.Nodes[i];
        if (!node.Wind) continue;
        auto it = shared.find(node.Wind.get());
        if (it == shared.end())
            it = shared.emplace(node.Wind.get(), AddSharedWind(m, *node.Wind, wind)).first;
        // Node index i is the glTF node index because the model's nodes sit at their own indices
        // in m.nodes.
        skinOf[i] = AddPlacementSkin(m, node, static_cast<int>(i), it->second, wind);
    }
    for (std::size_t i = 0; i < model.Nodes.size(); ++i)
        if (model.Nodes[i].Skin >= 0) m.nodes[i].skin = skinOf[model.Nodes[i].Skin];
    // The animation is named only when some joint was animated.
    if (!wind.channels.empty()) wind.name = kWindAnimation;
}

} // namespace treeexport
