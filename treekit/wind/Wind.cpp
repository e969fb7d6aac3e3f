// The wind's keys: a seeded gust over one loop, a turn per joint per key.
#include "vistral/treekit/Wind.h"

#include "wind/JointMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace vistral::treekit {

namespace {

using namespace detail;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerTurn = 360.0;
// The whole crown sways about once in this many seconds.
constexpr double kSwaySeconds = 4.0;
// Thin branches flutter between these frequencies (the thinnest up to the top one).
constexpr double kFlutterMinHz = 1.5;
constexpr double kFlutterMaxHz = 3.0;
// At most this share of the thinnest branch's lean is flutter; thicker ones flutter less.
constexpr double kFlutterShare = 0.5;
// A cycle needs this many key intervals to stay a wave rather than noise.
constexpr std::size_t kStepsPerCycle = 4;

// SplitMix64: a small, fully specified generator, so a seed gives the same wind anywhere.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A number in [0, 1) from a seed and two indices.
double Unit(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
    constexpr double kTwoTo53 = 9007199254740992.0;
    return static_cast<double>(Mix(Mix(Mix(seed) ^ a) ^ b) >> 11) / kTwoTo53;
}

// The reason, with the range's limits and the value given.
std::string Reason(const char* what, double low, double high, double value) {
    char text[160];
    std::snprintf(text, sizeof text, what, low, high, value);
    return text;
}

// The root-frame axis across the wind: a positive turn about it takes +Y towards the wind.
Vec3 AxisAcross(double directionDegrees) {
    const double a = std::fmod(directionDegrees, kDegreesPerTurn) * kTwoPi / kDegreesPerTurn;
    const Vec3 to{std::cos(a), 0.0, -std::sin(a)};
    return Cross({0.0, 1.0, 0.0}, to);
}

} // namespace

std::string WindParameterError(const WindParameters& p) {
    if (!std::isfinite(p.Period) || p.Period <= 0.0 || p.Period > WIND_MAX_PERIOD)
        return Reason("the wind period must be more than %g and at most %g seconds, not %g", 0.0,
                      WIND_MAX_PERIOD, p.Period);
    if (!std::isfinite(p.Rate) || p.Rate < WIND_MIN_RATE || p.Rate > WIND_MAX_RATE)
        return Reason("the wind rate must be from %g to %g keys a second, not %g", WIND_MIN_RATE,
                      WIND_MAX_RATE, p.Rate);
    if (!std::isfinite(p.Strength) || p.Strength < 0.0 || p.Strength > 1.0)
        return Reason("the wind strength must be from %g to %g, not %g", 0.0, 1.0, p.Strength);
    if (!std::isfinite(p.Direction))
        return Reason("the wind direction must be a finite number of degrees (%g to %g is one "
                      "turn), not %g",
                      0.0, kDegreesPerTurn, p.Direction);
    return {};
}

double WindAngleBound(double strength) {
    return strength * WIND_MAX_TURN_RADIANS;
}

// Each joint leans by sway * (1 - m + m * flutter): the sway, (1 - cos) / 2 over whole
// cycles, is zero at both ends of the loop and common to the tree; the flutter, a sine of
// the joint's own whole number of cycles and phase, only modulates it, so every joint
// leans with the wind and rests at the loop's ends. Each joint's keys are then scaled so
// that its largest turn is exactly its reach, which falls with its thickness.
WindAnimation BuildWind(const Skeleton& skeleton, const WindParameters& parameters) {
    if (const std::string error = WindParameterError(parameters); !error.empty())
        throw std::invalid_argument(error);
    WindAnimation w;
    w.Parameters = parameters;
    const std::size_t joints = skeleton.Joints.size();
    w.JointCount = joints;

    const auto rounded = std::llround(parameters.Period * parameters.Rate);
    const std::size_t steps =
        std::max<std::size_t>(WIND_MIN_STEPS, static_cast<std::size_t>(rounded));
    w.Times.resize(steps + 1);
    for (std::size_t k = 0; k <= steps; ++k)
        w.Times[k] = static_cast<float>(parameters.Period * static_cast<double>(k) /
                                        static_cast<double>(steps));

    const Vec3 axis = AxisAcross(parameters.Direction);
    for (int i = 0; i < 3; ++i)
        w.WorldAxis[i] = static_cast<float>(axis[i]);
    w.Axes.resize(joints);
    for (std::size_t j = 0; j < joints; ++j) {
        const Basis b = BasisOfRigid(skeleton.Joints[j].World);
        Vec3 local = b.DirectionToLocal(axis);
        local = Scale(local, 1.0 / Length(local));
        for (int i = 0; i < 3; ++i)
            w.Axes[j][i] = static_cast<float>(local[i]);
    }

    double thinnest = std::numeric_limits<double>::infinity();
    for (const Joint& j : skeleton.Joints)
        if (j.Radius > 0.0f) thinnest = std::min(thinnest, static_cast<double>(j.Radius));

    const std::size_t maxCycles = std::max<std::size_t>(1, steps / kStepsPerCycle);
    const auto cycles = [&](double seconds) {
        const auto n = static_cast<std::size_t>(std::max(1.0, std::round(seconds)));
        return std::min(n, maxCycles);
    };
    const std::size_t sway = cycles(parameters.Period / kSwaySeconds);

    // Phases spread evenly over the joints in a seeded order, so no two share one.
    std::vector<std::size_t> order(joints);
    for (std::size_t j = 0; j < joints; ++j)
        order[j] = j;
    for (std::size_t j = joints; j > 1; --j) {
        const auto pick =
            static_cast<std::size_t>(Unit(parameters.Seed, 0, j) * static_cast<double>(j));
        std::swap(order[j - 1], order[std::min(pick, j - 1)]);
    }

    w.Angles.assign((steps + 1) * joints, 0.0f);
    std::vector<double> lean(steps);
    const double bound = WindAngleBound(parameters.Strength);
    for (std::size_t j = 0; j < joints; ++j) {
        const Joint& joint = skeleton.Joints[j];
        if (joint.Parent < 0 || bound == 0.0) continue; // a trunk stands still
        const double thinness =
            joint.Radius > 0.0f ? thinnest / static_cast<double>(joint.Radius) : 1.0;
        const double reach = bound * thinness;
        const double share = kFlutterShare * thinness;
        const double hz =
            kFlutterMinHz + (kFlutterMaxHz - kFlutterMinHz) * Unit(parameters.Seed, 1, j);
        std::size_t flutter = cycles(parameters.Period * hz * (0.5 + 0.5 * thinness));
        if (flutter <= sway && sway < maxCycles) flutter = sway + 1;
        const double phase =
            kTwoPi * (static_cast<double>(order[j]) + 0.5) / static_cast<double>(joints);
        double largest = 0.0;
        for (std::size_t k = 0; k < steps; ++k) {
            const double x = static_cast<double>(k) / static_cast<double>(steps);
            const double gust = (1.0 - std::cos(kTwoPi * static_cast<double>(sway) * x)) / 2.0;
            const double wave = std::sin(kTwoPi * static_cast<double>(flutter) * x + phase);
            lean[k] = gust * (1.0 - share + share * wave);
            largest = std::max(largest, std::abs(lean[k]));
        }
        if (!(largest > 0.0)) continue;
        for (std::size_t k = 0; k < steps; ++k)
            w.Angles[k * joints + j] = static_cast<float>(reach * (lean[k] / largest));
        w.Angles[steps * joints + j] = w.Angles[j]; // the loop closes on its first key
    }
    return w;
}

std::size_t AddWholeTreeJoint(Skeleton& skeleton, WindAnimation& wind) {
    const std::size_t joints = skeleton.Joints.size();
    if (joints == 0 || wind.JointCount != joints || wind.Axes.size() != joints)
        throw std::invalid_argument("the whole tree's joint needs a skeleton and its own wind");
    std::size_t trunk = 0;
    while (trunk < joints && skeleton.Joints[trunk].Parent >= 0)
        ++trunk;
    if (trunk == joints) throw std::invalid_argument("the skeleton has no trunk");

    // A small turn t of joint a moves a point h above a's base by about t * h with the
    // wind. Each branch's midpoint moves by the sum of that over the joints from its trunk
    // to itself; the whole tree's turn about the trunk's foot moves it by T * (its height
    // above the foot). T is chosen so the two agree on average over the branches, each
    // weighted by its length.
    const auto baseHeight = [&](std::size_t j) {
        return static_cast<double>(skeleton.Joints[j].World[13]);
    };
    const auto midHeight = [&](std::size_t j) {
        const Joint& b = skeleton.Joints[j];
        return baseHeight(j) + 0.5 * static_cast<double>(b.Length) * b.World[5];
    };
    const double foot = baseHeight(trunk);
    double reach = 0.0;
    for (std::size_t j = 0; j < joints; ++j)
        reach += skeleton.Joints[j].Length * (midHeight(j) - foot);

    const std::size_t keys = wind.KeyCount();
    std::vector<float> angles(keys * (joints + 1));
    for (std::size_t k = 0; k < keys; ++k) {
        double shift = 0.0;
        for (std::size_t j = 0; j < joints; ++j) {
            angles[k * (joints + 1) + j] = wind.Angle(k, j);
            double moved = 0.0;
            for (std::int32_t a = static_cast<std::int32_t>(j); a >= 0;
                 a = skeleton.Joints[a].Parent)
                moved += wind.Angle(k, a) * (midHeight(j) - baseHeight(a));
            shift += skeleton.Joints[j].Length * moved;
        }
        angles[k * (joints + 1) + joints] = reach > 0.0 ? static_cast<float>(shift / reach) : 0.0f;
    }
    // The loop still closes on its first key.
    angles[(keys - 1) * (joints + 1) + joints] = angles[joints];

    Joint whole = skeleton.Joints[trunk];
    whole.Parent = static_cast<std::int32_t>(trunk);
    whole.Depth = skeleton.Joints[trunk].Depth + 1;
    skeleton.Joints.push_back(whole);
    wind.Axes.push_back(wind.Axes[trunk]);
    wind.Angles = std::move(angles);
    wind.JointCount = joints + 1;
    return joints;
}

std::array<float, 4> WindTurn(const WindAnimation& wind, std::size_t key, std::size_t joint) {
    const auto& a = wind.Axes.at(joint);
    const Quat q = QuatOfTurn({a[0], a[1], a[2]}, wind.Angle(key, joint));
    return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
            static_cast<float>(q[3])};
}

std::vector<float> JointRotationKeys(const Skeleton& skeleton, const WindAnimation& wind,
                                     std::size_t joint) {
    const RestTransform rest = JointRestTransform(skeleton, joint);
    const Quat r{rest.Rotation[0], rest.Rotation[1], rest.Rotation[2], rest.Rotation[3]};
    const auto& a = wind.Axes.at(joint);
    std::vector<float> out;
    out.reserve(wind.KeyCount() * 4);
    for (std::size_t k = 0; k < wind.KeyCount(); ++k) {
        const Quat q = Multiply(r, QuatOfTurn({a[0], a[1], a[2]}, wind.Angle(k, joint)));
        for (double c : q)
            out.push_back(static_cast<float>(c));
    }
    return out;
}

} // namespace vistral::treekit
