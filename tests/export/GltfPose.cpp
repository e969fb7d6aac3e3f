// CPU skinning of a glTF model read with tinygltf, for the drawer and the pictures.
#include "GltfPose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace exporttest {
namespace {

using Mat4 = std::array<double, 16>; // column-major
constexpr int kMat4 = 16;
// Near a cosine of 1 the slerp weights divide by a sine close to 0, so a plain linear blend is
// used instead.
constexpr double kSlerpLinear = 0.9995; // above this cosine a straight blend is exact enough

// The pointer is writable, so PoseSkins changes the model's buffer data in place.
template <typename T> T* Data(tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    auto& v = m.bufferViews[a.bufferView];
    return reinterpret_cast<T*>(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

// Column-major: element (row, c) sits at c*4 + row, and r = a·b.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

// A node's full matrix, when it has one, is used as it stands; otherwise the matrix is built from
// translation, the quaternion q and scale, with a missing rotation as the identity.
Mat4 Local(const tinygltf::Node& n, const std::vector<double>& q) {
    if (n.matrix.size() == kMat4) {
        Mat4 r;
        std::copy(n.matrix.begin(), n.matrix.end(), r.begin());
        return r;
    }
    const double x = q.size() == 4 ? q[0] : 0, y = q.size() == 4 ? q[1] : 0,
                 z = q.size() == 4 ? q[2] : 0, w = q.size() == 4 ? q[3] : 1;
    // The rotation matrix of the quaternion (x, y, z, w), written column by column; it is exact
    // only for a unit quaternion.
    Mat4 r{1 - 2 * (y * y + z * z),
           2 * (x * y + z * w),
           2 * (x * z - y * w),
           0,
           2 * (x * y - z * w),
           1 - 2 * (x * x + z * z),
           2 * (y * z + x * w),
           0,
           2 * (x * z + y * w),
           2 * (y * z - x * w),
           1 - 2 * (x * x + y * y),
           0,
           0,
           0,
           0,
           1};
    const std::vector<double> s = n.scale.size() == 3 ? n.scale : std::vector<double>{1, 1, 1};
    // Scaling column c by s[c] gives R·S, so the scale acts before the rotation.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 4 + row] *= s[c];
    if (n.translation.size() == 3)
        for (int k = 0; k < 3; ++k)
            r[12 + k] = n.translation[k];
    return r;
}

std::vector<double> Slerp(const float* a, const float* b, double t) {
    double cosine = 0;
    for (int k = 0; k < 4; ++k)
        cosine += a[k] * b[k];
    // If the dot product is negative, b is negated, so the blend takes the shorter way round; q
    // and -q are the same rotation.
    const double sign = cosine < 0 ? -1.0 : 1.0;
    cosine *= sign;
    double wa = 1 - t, wb = t;
    if (cosine < kSlerpLinear) {
        const double angle = std::acos(cosine);
        wa = std::sin((1 - t) * angle) / std::sin(angle);
        wb = std::sin(t * angle) / std::sin(angle);
    }
    std::vector<double> q(4);
    double length = 0;
    for (int k = 0; k < 4; ++k) {
        q[k] = wa * a[k] + wb * sign * b[k];
        length += q[k] * q[k];
    }
    // Renormalising keeps the result a unit quaternion, which the linear-blend branch would not
    // give on its own.
    for (double& c : q)
        c /= std::sqrt(length);
    return q;
}

// Applies the channels at `seconds` to the nodes' own transforms.
void Animate(tinygltf::Model& m, double seconds) {
    for (const auto& a : m.animations)
        for (const auto& c : a.channels) {
            const auto& s = a.samplers[c.sampler];
            const std::size_t keys = m.accessors[s.input].count;
            const float* times = Data<float>(m, s.input);
            const float* values = Data<float>(m, s.output);
            // Rotations have four components; every other path is read with three.
            const std::size_t width = c.target_path == "rotation" ? 4 : 3;
            std::size_t k = 0;
            // k stops at the last key whose successor starts at or before seconds, but never
            // beyond keys - 2: for times 0, 1, 2 and 1.5 seconds, k = 1, next = 2, t = 0.5.
            while (k + 2 < keys && times[k + 1] <= seconds)
                ++k;
            const std::size_t next = std::min(k + 1, keys - 1);
            const double span = times[next] - times[k];
            // Before the first key t is clamped to 0 and after the last to 1, so the end values
            // hold; with a single key, next = k and t = 0.
            const double t = span > 0 ? std::clamp((seconds - times[k]) / span, 0.0, 1.0) : 0.0;
            const float* a0 = values + k * width;
            const float* a1 = values + next * width;
            std::vector<double> v(width);
            if (width == 4)
                v = Slerp(a0, a1, t);
            else
                for (std::size_t i = 0; i < width; ++i)
                    v[i] = a0[i] + (a1[i] - a0[i]) * t;
            // The value replaces the node's own rotation, translation or scale; any path other
            // than the first two is written to scale.
            tinygltf::Node& n = m.nodes[c.target_node];
            (c.target_path == "rotation"      ? n.rotation
             : c.target_path == "translation" ? n.translation
                                              : n.scale) = v;
        }
}

} // namespace

void PoseSkins(tinygltf::Model& m, double seconds) {
    Animate(m, seconds);
    // Each node's parent is taken from the children lists; roots keep -1.
    std::vector<int> parent(m.nodes.size(), -1);
    for (std::size_t n = 0; n < m.nodes.size(); ++n)
        for (int c : m.nodes[n].children)
            parent[c] = static_cast<int>(n);
    std::vector<Mat4> world(m.nodes.size());
    std::vector<bool> done(m.nodes.size(), false);
    // Parents before children, whatever the node order.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            if (done[n]) continue;
            if (parent[n] >= 0 && !done[parent[n]]) {
                more = true;
                continue;
            }
            // The rotation passed in is the node's own, including what Animate has set.
            const Mat4 local = Local(m.nodes[n], m.nodes[n].rotation);
            world[n] = parent[n] < 0 ? local : Multiply(world[parent[n]], local);
            done[n] = true;
        }
    }
    for (tinygltf::Node& node : m.nodes) {
        if (node.skin < 0 || node.mesh < 0) continue;
        const tinygltf::Skin& skin = m.skins[node.skin];
        // Each joint has 16 floats of inverse bind matrix, in the skin's joint order.
        const float* ibm = Data<float>(m, skin.inverseBindMatrices);
        std::vector<Mat4> joint(skin.joints.size());
        for (std::size_t j = 0; j < joint.size(); ++j) {
            Mat4 inverse;
            std::copy_n(ibm + j * kMat4, kMat4, inverse.begin());
            // The joint matrix takes a vertex from bind space to the joint's current world
            // placement.
            joint[j] = Multiply(world[skin.joints[j]], inverse);
        }
        for (const tinygltf::Primitive& p : m.meshes[node.mesh].primitives) {
            const int ja = p.attributes.at("JOINTS_0");
            // Joint indices are read as unsigned bytes for that type and as unsigned shorts for
            // any other.
            const bool bytes =
                m.accessors[ja].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
            const float* weights = Data<float>(m, p.attributes.at("WEIGHTS_0"));
            float* pos = Data<float>(m, p.attributes.at("POSITION"));
            float* nor = Data<float>(m, p.attributes.at("NORMAL"));
            const std::size_t count = m.accessors[p.attributes.at("POSITION")].count;
            for (std::size_t i = 0; i < count; ++i) {
                // The vertex's matrix is the weighted sum of its four joint matrices.
                Mat4 s{};
                for (int k = 0; k < 4; ++k) {
                    const std::size_t slot = i * 4 + k;
                    const std::size_t j =
                        bytes ? Data<std::uint8_t>(m, ja)[slot] : Data<std::uint16_t>(m, ja)[slot];
                    for (int e = 0; e < kMat4; ++e)
                        s[e] += weights[slot] * joint[j][e];
                }
                const double v[3] = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
                const double w[3] = {nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]};
                for (int r = 0; r < 3; ++r) {
                    pos[i * 3 + r] = static_cast<float>(s[r] * v[0] + s[4 + r] * v[1] +
                                                        s[8 + r] * v[2] + s[12 + r]);
                    // Normals take only the upper 3×3 of the blended matrix, without the
                    // translation.
                    nor[i * 3 + r] =
                        static_cast<float>(s[r] * w[0] + s[4 + r] * w[1] + s[8 + r] * w[2]);
                }
            }
        }
        // Clearing the skin makes a later PoseSkins call skip this node, so its vertices are not
        // skinned twice.
        node.skin = -1;
    }
}

std::vector<LoopMoment> LoopMoments(const tinygltf::Model& model) {
    // The loop's length is the largest time in the first animation's first sampler input, taken
    // from the accessor's max.
    const double period = model.accessors[model.animations.at(0).samplers.at(0).input].maxValues[0];
    return {{"rest", 0.0, true},
            {"start", 0.0, true},
            {"end", period, true},
            {"middle", period / 2, false}};
}

std::vector<tinygltf::Model> PoseAtMoments(const tinygltf::Model& model,
                                           const std::vector<LoopMoment>& moments) {
    std::vector<tinygltf::Model> posed;
    for (const LoopMoment& at : moments) {
        posed.push_back(model);
        // "rest" drops the animations, so Animate changes nothing and the skin is applied with the
        // nodes' transforms as stored.
        if (at.Name == std::string("rest")) posed.back().animations.clear();
        // Each moment poses its own copy of the model, so the input and the other poses are left
        // unchanged.
        PoseSkins(posed.back(), at.Seconds);
    }
    return posed;
}

} // namespace exporttest
