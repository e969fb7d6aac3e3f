// The wind: a looping animation of a branch skeleton and the skinning that poses a
// captured tree's meshes with it on the CPU.
//
// Each joint turns about one horizontal axis across the wind, through its base, so a
// positive angle bends the branch with the wind. The loop is a gust: calm at its start
// and end (the rest pose, exactly the static tree), the whole crown leaning with the wind
// in a slow sway, and thin branches fluttering faster, each at its own seeded frequency
// and phase. A joint's largest turn over the loop is the strength's bound times how thin
// the branch is against the skeleton's thinnest one, so a thicker branch never turns
// further than a thinner one. A trunk stands in the ground: it never turns.
#pragma once

#include "vistral/treekit/Skeleton.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vistral::treekit {

// Defaults and ranges of the wind's parameters.
constexpr double WIND_DEFAULT_PERIOD = 4.0; // seconds per loop
constexpr double WIND_MAX_PERIOD = 60.0;    // seconds
constexpr double WIND_DEFAULT_RATE = 15.0;  // keys per second
constexpr double WIND_MIN_RATE = 1.0;
constexpr double WIND_MAX_RATE = 60.0;
constexpr double WIND_DEFAULT_STRENGTH = 0.5;  // 0 (calm) to 1
constexpr double WIND_DEFAULT_DIRECTION = 0.0; // degrees
constexpr double WIND_MAX_TURN_RADIANS = 0.25; // a joint's largest turn at strength 1
constexpr std::size_t WIND_MIN_STEPS = 4;      // key intervals per loop, whatever the rate

// What the wind is made from.
struct WindParameters {
    double Period = WIND_DEFAULT_PERIOD;
    double Rate = WIND_DEFAULT_RATE;
    // Where the wind blows to, in degrees counter-clockwise from +X seen from above (+Y):
    // 0 is +X, 90 is -Z.
    double Direction = WIND_DEFAULT_DIRECTION;
    double Strength = WIND_DEFAULT_STRENGTH;
    std::uint64_t Seed = 1;
};

// Why the parameters cannot make a wind ("the wind period must be ..."), or empty when
// they can: period in (0, WIND_MAX_PERIOD] seconds, rate in [WIND_MIN_RATE,
// WIND_MAX_RATE] keys a second, strength in [0, 1], a finite direction.
std::string WindParameterError(const WindParameters& parameters);

// The largest turn, in radians, of any joint at this strength.
double WindAngleBound(double strength);

// One loop of the wind over a skeleton.
struct WindAnimation {
    WindParameters Parameters;
    std::size_t JointCount = 0;
    std::vector<float> Times;         // key times in seconds: 0 first, Period last
    std::array<float, 3> WorldAxis{}; // the horizontal axis across the wind, root frame
    // Per joint: the same axis in the joint's rest frame (unit; glTF's local rotation axis).
    std::vector<std::array<float, 3>> Axes;
    // Turn of each joint at each key, radians: Angles[key * JointCount + joint]. The first
    // and the last key are equal and zero.
    std::vector<float> Angles;

    std::size_t KeyCount() const { return Times.size(); }
    float Angle(std::size_t key, std::size_t joint) const {
        return Angles[key * JointCount + joint];
    }
};

// The wind over the skeleton; deterministic in its parameters and the skeleton. Throws
// std::invalid_argument with WindParameterError's reason when the parameters are bad.
// Keys: max(WIND_MIN_STEPS, round(Period * Rate)) intervals plus the closing key.
WindAnimation BuildWind(const Skeleton& skeleton, const WindParameters& parameters);

// Adds a joint for a drawing of the whole tree in one piece (its impostor): a child of the
// first trunk at the trunk's base, turning at each key by the crown's mean lean, the turn
// about the trunk's foot that moves the branches' midpoints with the wind as far, on
// average over the branches weighted by their lengths, as the branches' own turns move
// them. No frame belongs to it, so BindMesh never binds to it. Returns its index; throws
// std::invalid_argument when the skeleton has no joint or the wind was built for another
// skeleton.
std::size_t AddWholeTreeJoint(Skeleton& skeleton, WindAnimation& wind);

// A joint's turn at one key as a quaternion (x, y, z, w) in its rest frame.
std::array<float, 4> WindTurn(const WindAnimation& wind, std::size_t key, std::size_t joint);
// A joint's glTF rotation keys: its rest rotation followed by the turn, 4 floats (x, y, z,
// w) per key, for an animation channel on the joint's node.
std::vector<float> JointRotationKeys(const Skeleton& skeleton, const WindAnimation& wind,
                                     std::size_t joint);

// Each joint's motion at one moment, ready for skinning: the change of every joint's
// rest-to-posed transform from the identity (a 3x3 column-major linear part, then the
// translation; 12 floats per joint) and whether it moves at all.
struct WindPose {
    std::vector<float> Deltas;
    std::vector<std::uint8_t> Moving;
};

// The pose at `seconds` (any time: the loop repeats; keys are interpolated in angle, as
// glTF's linear rotation sampler does). `pose` keeps its storage from call to call. A
// wind built for another skeleton (another joint count) gives the rest pose.
void PoseWind(const Skeleton& skeleton, const WindAnimation& wind, double seconds, WindPose& pose);
// The rest pose: nothing moves.
void RestPose(const Skeleton& skeleton, WindPose& pose);

// Skins `count` vertices: positions (3 floats each) and, when both are given, normals into
// the caller's arrays, which must not overlap the inputs. The pose and the skin must come
// from the same skeleton. Vertices whose joints do not move are copied unchanged, so the
// rest pose reproduces the captured mesh bit for bit.
void SkinVertices(const WindPose& pose, const SkinWeights& skin, const float* positions,
                  const float* normals, std::size_t count, float* skinnedPositions,
                  float* skinnedNormals);

} // namespace vistral::treekit
