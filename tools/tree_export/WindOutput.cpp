// Skeletons, skins and wind for the exported trees, and their glTF form.
#include "WindOutput.h"

#include "GltfParts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace treeexport {
namespace {

using namespace vistral::treekit;

constexpr int kArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kNoTarget = 0; // skins' and animations' data are no vertex attributes
// Joint numbers that fit a byte are written as bytes (glTF's smaller JOINTS_0 type).
constexpr std::size_t kMaxByteJoints = std::numeric_limits<std::uint8_t>::max() + 1;
constexpr const char* kWindAnimation = "Wind";

// The skeleton of a node's drawing: the meshes lent to a capture result and given back.
Skeleton NodeSkeleton(ExportNode& node) {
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

int AddJointsAttribute(tinygltf::Model& m, const SkinWeights& skin, std::size_t jointCount) {
    const std::size_t n = skin.VertexCount();
    if (jointCount <= kMaxByteJoints) {
        std::vector<std::uint8_t> bytes(skin.Joints.begin(), skin.Joints.end());
        return AddAccessor(m, AddView(m, bytes.data(), bytes.size(), kArrayBuffer), n,
                           TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    }
    return AddAccessor(m, AddView(m, skin.Joints.data(), skin.Joints.size() * 2, kArrayBuffer), n,
                       TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
}

void SetTransform(tinygltf::Node& node, const RestTransform& rest) {
    node.translation.assign(rest.Translation.begin(), rest.Translation.end());
    node.rotation.assign(rest.Rotation.begin(), rest.Rotation.end());
}

} // namespace

void AddWind(ExportModel& model, const WindParameters& parameters) {
    for (ExportNode& node : model.Nodes) {
        if (node.Meshes.empty()) continue;
        auto wind = std::make_shared<NodeWind>();
        wind->Skeleton = NodeSkeleton(node);
        if (wind->Skeleton.Joints.empty()) continue;
        for (const ExportMesh& mesh : node.Meshes)
            wind->Skins.push_back(BindMesh(wind->Skeleton, mesh.Geometry));
        wind->Wind = BuildWind(wind->Skeleton, parameters);
        node.Wind = std::move(wind);
    }
}

tinygltf::Node PlacementNode(const ExportNode& node) {
    tinygltf::Node placement;
    placement.name = node.Name + "_root";
    if (node.Translation != std::array<float, 3>{0.0f, 0.0f, 0.0f})
        placement.translation.assign(node.Translation.begin(), node.Translation.end());
    return placement;
}

void AddSkinnedNode(tinygltf::Model& m, const ExportNode& node, int root,
                    std::vector<int>& sceneNodes, tinygltf::Animation& wind) {
    const NodeWind& w = *node.Wind;
    const std::size_t jointCount = w.Skeleton.Joints.size();

    // The joints in the skeleton's order (parents first) under the placement.
    const int firstJoint = static_cast<int>(m.nodes.size());
    tinygltf::Skin skin;
    skin.name = node.Name;
    skin.skeleton = root;
    for (std::size_t j = 0; j < jointCount; ++j) {
        tinygltf::Node joint;
        joint.name = node.Name + "_branch" + std::to_string(j);
        SetTransform(joint, JointRestTransform(w.Skeleton, j));
        const int parent = w.Skeleton.Joints[j].Parent;
        const int index = static_cast<int>(m.nodes.size());
        m.nodes.push_back(joint);
        m.nodes[parent < 0 ? root : firstJoint + parent].children.push_back(index);
        skin.joints.push_back(index);
    }
    const std::vector<float> ibm = InverseBindMatrices(w.Skeleton);
    skin.inverseBindMatrices =
        AddAccessor(m, AddView(m, ibm.data(), ibm.size() * sizeof(float), kNoTarget), jointCount,
                    TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT);
    m.skins.push_back(skin);

    tinygltf::Mesh mesh;
    mesh.name = node.Name;
    for (std::size_t i = 0; i < node.Meshes.size(); ++i) {
        tinygltf::Primitive p = AddPrimitive(m, node.Meshes[i]);
        const SkinWeights& s = w.Skins[i];
        p.attributes["JOINTS_0"] = AddJointsAttribute(m, s, jointCount);
        p.attributes["WEIGHTS_0"] = AddAccessor(
            m, AddView(m, s.Weights.data(), s.Weights.size() * sizeof(float), kArrayBuffer),
            s.VertexCount(), TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT);
        mesh.primitives.push_back(std::move(p));
    }
    m.meshes.push_back(std::move(mesh));
    tinygltf::Node skinned;
    skinned.name = node.Name;
    skinned.mesh = static_cast<int>(m.meshes.size() - 1);
    skinned.skin = static_cast<int>(m.skins.size() - 1);
    m.nodes.push_back(skinned);
    sceneNodes.push_back(static_cast<int>(m.nodes.size() - 1));

    // The loop: one key time accessor for the tree, a rotation sampler per joint.
    wind.name = kWindAnimation;
    const std::vector<float>& times = w.Wind.Times;
    const int input =
        AddAccessor(m, AddView(m, times.data(), times.size() * sizeof(float), kNoTarget),
                    times.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT);
    m.accessors[input].minValues = {times.front()};
    m.accessors[input].maxValues = {times.back()};
    for (std::size_t j = 0; j < jointCount; ++j) {
        const std::vector<float> keys = JointRotationKeys(w.Skeleton, w.Wind, j);
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output =
            AddAccessor(m, AddView(m, keys.data(), keys.size() * sizeof(float), kNoTarget),
                        times.size(), TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT);
        sampler.interpolation = "LINEAR";
        wind.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = static_cast<int>(wind.samplers.size() - 1);
        channel.target_node = firstJoint + static_cast<int>(j);
        channel.target_path = "rotation";
        wind.channels.push_back(channel);
    }
}

} // namespace treeexport
