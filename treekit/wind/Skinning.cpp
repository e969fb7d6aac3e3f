// The wind's pose at a moment and linear blend skinning on the CPU.
#include "vistral/treekit/Wind.h"

#include "wind/JointMath.h"

#include <cmath>
#include <cstring>

namespace vistral::treekit {

namespace {

using namespace detail;

constexpr std::size_t kDeltaFloats = 12; // 3x3 linear part, then the translation
constexpr std::size_t kAffineDoubles = 12;

// A rigid transform in double: column-major 3x3, then the translation.
using Affine = std::array<double, kAffineDoubles>;

// The turn by `angle` about the unit `axis` through `pivot`.
Affine TurnAbout(const Vec3& axis, const Vec3& pivot, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    Affine m{t * x * x + c,
             t * x * y + s * z,
             t * x * z - s * y, // column 0
             t * x * y - s * z,
             t * y * y + c,
             t * y * z + s * x, // column 1
             t * x * z + s * y,
             t * y * z - s * x,
             t * z * z + c, // column 2
             0.0,
             0.0,
             0.0};
    for (int r = 0; r < 3; ++r)
        m[9 + r] = pivot[r] - (m[r] * pivot[0] + m[3 + r] * pivot[1] + m[6 + r] * pivot[2]);
    return m;
}

// a after b.
Affine Compose(const Affine& a, const Affine& b) {
    Affine m{};
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r) {
            double v = a[r] * b[3 * col] + a[3 + r] * b[3 * col + 1] + a[6 + r] * b[3 * col + 2];
            if (col == 3) v += a[9 + r];
            m[3 * col + r] = v;
        }
    return m;
}

void Prepare(std::size_t joints, WindPose& pose) {
    pose.Deltas.assign(joints * kDeltaFloats, 0.0f);
    pose.Moving.assign(joints, 0);
}

} // namespace

void RestPose(const Skeleton& skeleton, WindPose& pose) {
    Prepare(skeleton.Joints.size(), pose);
}

// Each joint's transform is its parent's after its own turn about its rest base: the turn
// of a joint in its rest frame, carried along by its parents, as glTF's node chain does.
void PoseWind(const Skeleton& skeleton, const WindAnimation& wind, double seconds, WindPose& pose) {
    const std::size_t joints = skeleton.Joints.size();
    Prepare(joints, pose);
    const std::size_t keys = wind.KeyCount();
    if (joints == 0 || keys < 2 || wind.JointCount != joints) return;
    const double period = wind.Parameters.Period;
    double t = std::isfinite(seconds) ? std::fmod(seconds, period) : 0.0;
    if (t < 0.0) t += period;
    const std::size_t steps = keys - 1;
    const double at = t / period * static_cast<double>(steps);
    const std::size_t key = std::min(static_cast<std::size_t>(at), steps - 1);
    const double frac = at - static_cast<double>(key);
    const Vec3 axis{wind.WorldAxis[0], wind.WorldAxis[1], wind.WorldAxis[2]};

    std::vector<Affine> posed(joints);
    for (std::size_t j = 0; j < joints; ++j) {
        const Joint& joint = skeleton.Joints[j];
        const bool parentMoves = joint.Parent >= 0 && pose.Moving[joint.Parent];
        const double a0 = wind.Angle(key, j);
        const double angle = frac == 0.0 ? a0 : a0 + (wind.Angle(key + 1, j) - a0) * frac;
        if (angle == 0.0 && !parentMoves) continue;
        pose.Moving[j] = 1;
        Affine m;
        if (angle == 0.0) {
            m = posed[joint.Parent];
        } else {
            const Vec3 base{joint.World[12], joint.World[13], joint.World[14]};
            m = TurnAbout(axis, base, angle);
            if (parentMoves) m = Compose(posed[joint.Parent], m);
        }
        posed[j] = m;
        float* d = &pose.Deltas[j * kDeltaFloats];
        for (std::size_t i = 0; i < kAffineDoubles; ++i)
            d[i] = static_cast<float>(m[i] - ((i == 0 || i == 4 || i == 8) ? 1.0 : 0.0));
    }
}

namespace {

// out = in + D in (+ the translation for a point).
inline void AddDelta(const float* d, const float* in, float* out) {
    out[0] = in[0] + (d[0] * in[0] + d[3] * in[1] + d[6] * in[2] + d[9]);
    out[1] = in[1] + (d[1] * in[0] + d[4] * in[1] + d[7] * in[2] + d[10]);
    out[2] = in[2] + (d[2] * in[0] + d[5] * in[1] + d[8] * in[2] + d[11]);
}
inline void AddLinearDelta(const float* d, const float* in, float* out) {
    out[0] = in[0] + (d[0] * in[0] + d[3] * in[1] + d[6] * in[2]);
    out[1] = in[1] + (d[1] * in[0] + d[4] * in[1] + d[7] * in[2]);
    out[2] = in[2] + (d[2] * in[0] + d[5] * in[1] + d[8] * in[2]);
}

} // namespace

// v + sum of w * (S - I) v: a vertex whose joints rest keeps its exact input. Most
// vertices follow one joint, whose rigid turn keeps a normal's length; a blended normal
// is given its length back.
void SkinVertices(const WindPose& pose, const SkinWeights& skin, const float* positions,
                  const float* normals, std::size_t count, float* skinnedPositions,
                  float* skinnedNormals) {
    const bool withNormals = normals != nullptr && skinnedNormals != nullptr;
    const std::uint16_t* joints = skin.Joints.data();
    const float* weights = skin.Weights.data();
    const float* deltas = pose.Deltas.data();
    const std::uint8_t* moving = pose.Moving.data();
    for (std::size_t v = 0; v < count; ++v) {
        const std::uint16_t* jv = joints + v * SKIN_INFLUENCES;
        const float* wv = weights + v * SKIN_INFLUENCES;
        const float* p = positions + 3 * v;
        float* out = skinnedPositions + 3 * v;
        const float* n = withNormals ? normals + 3 * v : nullptr;
        float* on = withNormals ? skinnedNormals + 3 * v : nullptr;
        std::size_t influences = 1;
        bool moves = moving[jv[0]] != 0;
        for (; influences < SKIN_INFLUENCES && wv[influences] != 0.0f; ++influences)
            moves = moves || moving[jv[influences]] != 0;
        if (!moves) {
            std::memcpy(out, p, 3 * sizeof(float));
            if (n) std::memcpy(on, n, 3 * sizeof(float));
            continue;
        }
        if (influences == 1) {
            const float* d = deltas + jv[0] * kDeltaFloats;
            AddDelta(d, p, out);
            if (n) AddLinearDelta(d, n, on);
            continue;
        }
        float dp[3] = {0.0f, 0.0f, 0.0f};
        float dn[3] = {0.0f, 0.0f, 0.0f};
        for (std::size_t i = 0; i < influences; ++i) {
            const float w = wv[i];
            const float* d = deltas + jv[i] * kDeltaFloats;
            for (int r = 0; r < 3; ++r)
                dp[r] += w * (d[r] * p[0] + d[3 + r] * p[1] + d[6 + r] * p[2] + d[9 + r]);
            if (n)
                for (int r = 0; r < 3; ++r)
                    dn[r] += w * (d[r] * n[0] + d[3 + r] * n[1] + d[6 + r] * n[2]);
        }
        for (int r = 0; r < 3; ++r)
            out[r] = p[r] + dp[r];
        if (n) {
            const float m[3] = {n[0] + dn[0], n[1] + dn[1], n[2] + dn[2]};
            const float before = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            const float after = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
            const float k = after > 0.0f ? std::sqrt(before / after) : 1.0f;
            for (int r = 0; r < 3; ++r)
                on[r] = m[r] * k;
        }
    }
}

} // namespace vistral::treekit
