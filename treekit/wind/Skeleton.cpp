// The branch skeleton of a capture: bark tubes found per frame, joints nested by scope,
// and the skin that binds each mesh to them.
#include "vistral/treekit/Skeleton.h"

#include "wind/JointMath.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace vistral::treekit {

namespace {

using namespace detail;
using capture::CaptureMesh;
using capture::CaptureResult;

// A tube vertex's normal lies square to the axis and points away from it.
constexpr double kAxialTolerance = 1e-3;
constexpr double kRadialTolerance = 1e-3;
// A tube must be longer than this share of its radius (a sphere's equator is one ring).
constexpr double kMinTubeSpan = 1e-4;
// Its lowest ring sits at the frame's origin, within this share of its length.
constexpr double kBaseTolerance = 1e-3;
// Bark within this many parent radii of a branch's base (and at most this share of the
// branch) blends into the parent's joint: the part inside the parent's bark and just past it.
constexpr double kBlendParentRadii = 4.0;
constexpr double kBlendMaxShare = 0.3;

// The tube vertices one frame holds, in its own rigid frame.
struct TubeStats {
    std::size_t Count = 0;
    double MinY = std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();
    double MaxRadius = 0.0;
    double BaseRadiusSum = 0.0;
    std::size_t BaseCount = 0;
};

// The vertex's height and distance from the frame's axis when it lies on a tube around
// the axis with its normal pointing straight out; false otherwise.
bool OnTube(const Basis& b, const float* position, const float* normal, double& y, double& radius) {
    const Vec3 p = b.ToLocal({position[0], position[1], position[2]});
    const Vec3 n = b.DirectionToLocal({normal[0], normal[1], normal[2]});
    if (std::abs(n[1]) > kAxialTolerance) return false;
    radius = std::hypot(p[0], p[2]);
    const double nr = std::hypot(n[0], n[2]);
    if (!(radius > 0.0) || !(nr > 0.0)) return false;
    if ((p[0] * n[0] + p[2] * n[2]) / (radius * nr) < 1.0 - kRadialTolerance) return false;
    y = p[1];
    return true;
}

bool IsBark(const TubeStats& t) {
    if (t.Count == 0) return false;
    const double span = t.MaxY - t.MinY;
    if (!(span > kMinTubeSpan * std::max(1.0, t.MaxRadius))) return false;
    return std::abs(t.MinY) <= kBaseTolerance * span;
}

std::array<float, 16> MatrixOf(const Basis& b) {
    std::array<float, 16> m{};
    for (int r = 0; r < 3; ++r) {
        m[0 + r] = static_cast<float>(b.X[r]);
        m[4 + r] = static_cast<float>(b.Y[r]);
        m[8 + r] = static_cast<float>(b.Z[r]);
        m[12 + r] = static_cast<float>(b.Origin[r]);
    }
    m[15] = 1.0f;
    return m;
}

// One influence of a vertex.
void Bind(SkinWeights& skin, std::size_t v, std::size_t slot, std::size_t joint, float weight) {
    skin.Joints[v * SKIN_INFLUENCES + slot] = static_cast<std::uint16_t>(joint);
    skin.Weights[v * SKIN_INFLUENCES + slot] = weight;
}

} // namespace

// Two passes over the vertices: tube statistics per frame, then the base ring's radius of
// the frames that turned out to be bark; then the joints in push order.
Skeleton BuildSkeleton(const CaptureResult& capture) {
    Skeleton out;
    const std::size_t frameCount = capture.Frames.size();
    out.FrameJoint.assign(frameCount, -1);
    if (frameCount == 0) return out;

    std::vector<Basis> bases(frameCount);
    std::vector<std::uint8_t> usable(frameCount, 0);
    for (std::size_t f = 1; f < frameCount; ++f)
        usable[f] = BasisOf(capture.Frames[f].Matrix, bases[f]) ? 1 : 0;

    std::vector<TubeStats> tubes(frameCount);
    for (const CaptureMesh& mesh : capture.Meshes) {
        for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
            const std::uint32_t f = mesh.Frames[v];
            if (f >= frameCount || !usable[f]) continue;
            double y = 0.0;
            double radius = 0.0;
            if (!OnTube(bases[f], &mesh.Positions[3 * v], &mesh.Normals[3 * v], y, radius))
                continue;
            TubeStats& t = tubes[f];
            ++t.Count;
            t.MinY = std::min(t.MinY, y);
            t.MaxY = std::max(t.MaxY, y);
            t.MaxRadius = std::max(t.MaxRadius, radius);
        }
    }
    std::vector<std::uint8_t> bark(frameCount, 0);
    for (std::size_t f = 1; f < frameCount; ++f)
        bark[f] = IsBark(tubes[f]) ? 1 : 0;
    for (const CaptureMesh& mesh : capture.Meshes) {
        for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
            const std::uint32_t f = mesh.Frames[v];
            if (f >= frameCount || !bark[f]) continue;
            double y = 0.0;
            double radius = 0.0;
            if (!OnTube(bases[f], &mesh.Positions[3 * v], &mesh.Normals[3 * v], y, radius))
                continue;
            TubeStats& t = tubes[f];
            if (y - t.MinY > kBaseTolerance * (t.MaxY - t.MinY)) continue;
            t.BaseRadiusSum += radius;
            ++t.BaseCount;
        }
    }

    // lastBark[f]: the latest branch drawn directly in frame f's scope so far.
    std::vector<std::int32_t> lastBark(frameCount, -1);
    for (std::size_t f = 1; f < frameCount; ++f) {
        const std::uint32_t parent = capture.Frames[f].Parent;
        if (parent >= f) continue; // not a push of this capture's stack: belongs nowhere
        const std::int32_t inherited =
            lastBark[parent] >= 0 ? lastBark[parent] : out.FrameJoint[parent];
        if (!bark[f]) {
            out.FrameJoint[f] = inherited;
            continue;
        }
        const TubeStats& t = tubes[f];
        Joint j;
        j.Parent = inherited;
        j.Frame = static_cast<std::uint32_t>(f);
        j.Depth = inherited >= 0 ? out.Joints[inherited].Depth + 1 : 0;
        j.Radius = static_cast<float>(t.BaseRadiusSum / static_cast<double>(t.BaseCount));
        j.Length = static_cast<float>(t.MaxY);
        j.World = MatrixOf(bases[f]);
        const auto index = static_cast<std::int32_t>(out.Joints.size());
        out.Joints.push_back(j);
        out.FrameJoint[f] = index;
        lastBark[parent] = index;
    }
    return out;
}

SkinWeights BindMesh(const Skeleton& skeleton, const CaptureMesh& mesh) {
    const std::size_t count = mesh.VertexCount();
    SkinWeights skin;
    skin.Joints.assign(count * SKIN_INFLUENCES, 0);
    skin.Weights.assign(count * SKIN_INFLUENCES, 0.0f);
    if (count == 0) return skin;
    if (skeleton.Joints.empty())
        throw std::invalid_argument("the mesh cannot be skinned: no branch was captured");
    if (skeleton.Joints.size() > MAX_SKIN_JOINTS)
        throw std::invalid_argument("the skeleton has " + std::to_string(skeleton.Joints.size()) +
                                    " joints; a skin indexes at most " +
                                    std::to_string(MAX_SKIN_JOINTS));

    for (std::size_t v = 0; v < count; ++v) {
        const std::uint32_t f = mesh.Frames[v];
        const std::int32_t j = f < skeleton.FrameJoint.size() ? skeleton.FrameJoint[f] : -1;
        if (j < 0) {
            Bind(skin, v, 0, 0, 1.0f);
            ++skin.Unbound;
            continue;
        }
        const Joint& joint = skeleton.Joints[j];
        if (joint.Frame != f || joint.Parent < 0) {
            Bind(skin, v, 0, static_cast<std::size_t>(j), 1.0f);
            continue;
        }
        // Bark: how far up its own branch, against the blend length.
        const Joint& parent = skeleton.Joints[joint.Parent];
        const double blend = std::min(kBlendParentRadii * parent.Radius,
                                      kBlendMaxShare * static_cast<double>(joint.Length));
        const Basis b = BasisOfRigid(joint.World);
        const double y = b.ToLocal(
            {mesh.Positions[3 * v], mesh.Positions[3 * v + 1], mesh.Positions[3 * v + 2]})[1];
        const double s = blend > 0.0 ? std::clamp(y / blend, 0.0, 1.0) : 1.0;
        const auto own = static_cast<float>(s * s * (3.0 - 2.0 * s)); // smoothstep
        const float inherited = 1.0f - own;
        if (inherited == 0.0f) {
            Bind(skin, v, 0, static_cast<std::size_t>(j), 1.0f);
        } else if (own == 0.0f) {
            Bind(skin, v, 0, static_cast<std::size_t>(joint.Parent), 1.0f);
        } else if (own >= inherited) {
            Bind(skin, v, 0, static_cast<std::size_t>(j), own);
            Bind(skin, v, 1, static_cast<std::size_t>(joint.Parent), inherited);
        } else {
            Bind(skin, v, 0, static_cast<std::size_t>(joint.Parent), inherited);
            Bind(skin, v, 1, static_cast<std::size_t>(j), own);
        }
    }
    return skin;
}

RestTransform JointRestTransform(const Skeleton& skeleton, std::size_t joint) {
    const Joint& j = skeleton.Joints.at(joint);
    const Basis b = BasisOfRigid(j.World);
    Basis p; // the root frame for a trunk
    if (j.Parent >= 0) p = BasisOfRigid(skeleton.Joints[j.Parent].World);
    const Vec3 t = p.ToLocal(b.Origin);
    const Quat q =
        QuatOfAxes(p.DirectionToLocal(b.X), p.DirectionToLocal(b.Y), p.DirectionToLocal(b.Z));
    RestTransform out;
    for (int i = 0; i < 3; ++i)
        out.Translation[i] = static_cast<float>(t[i]);
    for (int i = 0; i < 4; ++i)
        out.Rotation[i] = static_cast<float>(q[i]);
    return out;
}

// The inverse of a rigid frame: the transposed axes and the origin taken back through them.
std::vector<float> InverseBindMatrices(const Skeleton& skeleton) {
    std::vector<float> out;
    out.reserve(skeleton.Joints.size() * 16);
    for (const Joint& j : skeleton.Joints) {
        const Basis b = BasisOfRigid(j.World);
        const Vec3 t = b.ToLocal({0.0, 0.0, 0.0});
        const float m[16] = {static_cast<float>(b.X[0]), static_cast<float>(b.Y[0]),
                             static_cast<float>(b.Z[0]), 0.0f,
                             static_cast<float>(b.X[1]), static_cast<float>(b.Y[1]),
                             static_cast<float>(b.Z[1]), 0.0f,
                             static_cast<float>(b.X[2]), static_cast<float>(b.Y[2]),
                             static_cast<float>(b.Z[2]), 0.0f,
                             static_cast<float>(t[0]),   static_cast<float>(t[1]),
                             static_cast<float>(t[2]),   1.0f};
        out.insert(out.end(), m, m + 16);
    }
    return out;
}

} // namespace vistral::treekit
