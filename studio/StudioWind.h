// The wind in the studio: its settings and keys, and the trees on screen played live,
// each level drawn posed and skinned on the CPU into its vertex buffers, the impostor
// turned in one piece.
#pragma once

#include "StudioControls.h"
#include "TreeMeshes.h"

#include "vistral/Capture.h"
#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace studio {

// A key turns the wind by this many degrees; strength goes in tenths from calm to full.
constexpr int kWindDirectionStep = 15;
constexpr int kFullCircle = 360;
constexpr int kWindStrengthSteps = 10;
constexpr int kWindDefaultStrength = 5; // tenths

// What the user asked of the wind.
struct WindSettings {
    bool On = false;
    int Direction = 0;                   // degrees in [0, 360), counter-clockwise from +X
    int Strength = kWindDefaultStrength; // tenths, 0 (calm) to kWindStrengthSteps

    friend bool operator==(const WindSettings&, const WindSettings&) = default;
};

// Applies a wind action; true when the wind settings changed. Other actions change nothing.
bool ApplyWindAction(Action action, WindSettings& wind);
// The wind animation's parameters for these settings (default period, rate and seed).
vistral::treekit::WindParameters WindParametersFor(const WindSettings& wind);
// The status bar's wind part: "wind on  dir 15  str 0.5" (direction in degrees, strength).
std::string WindText(const WindSettings& wind);

// The wind's clock: when it was last turned on.
struct WindClock {
    bool Blowing = false;
    double Start = 0.0; // seconds
};
// The seconds since the wind was turned on, at clock `now` in seconds (0 while it is off;
// turning it on starts the loop again).
double WindSeconds(WindClock& clock, const WindSettings& wind, double now);

// One level of a tree in the wind: its meshes' binding to the tree's skeleton (made the
// first time the wind moves the level) and what its vertex buffers hold.
struct LevelWind {
    bool Bound = false;
    std::vector<vistral::treekit::SkinWeights> Skins; // per capture mesh of the level
    bool Moved = false;            // the buffers hold a posed tree, not the rest pose
    std::uint64_t SkinnedPose = 0; // the pose they were last skinned with
    std::uint64_t Skinnings = 0;   // how often they were skinned, all told
};

// The wind over one tree and its levels: skeleton (the branches, then the joint that
// turns the whole tree as one piece) and animation, built once per tree (the animation
// again when direction or strength change), the frame's pose and the levels' bindings.
struct LiveWind {
    bool Ready = false;     // skeleton and animation belong to the tree
    bool Failed = false;    // this tree cannot take the wind (no bark, too many joints)
    std::uint64_t Seed = 1; // of the flutter
    WindSettings Built;     // direction and strength the animation was made with
    vistral::treekit::Skeleton Bones;
    std::size_t WholeTree = 0; // the whole tree's joint, after the branches'
    vistral::treekit::WindAnimation Animation;
    vistral::treekit::WindPose Pose;
    bool PoseMoves = false;      // some joint moves in the frame's pose
    std::uint64_t PoseCount = 0; // poses made so far: one a frame
    std::vector<LevelWind> Levels;
    WindClock Clock; // BlowWind's
    std::vector<float> Positions;
    std::vector<float> Normals;
};

// A new tree, or new levels of it, went on screen (their buffers at rest): the wind is
// built again when it blows.
void ForgetTree(LiveWind& live);

// The frame's pose of the tree whose level 0 is `tree`: while the wind is on, the
// animation at `seconds` since it was turned on (skeleton and animation made first when
// needed); once it is off, the rest pose. Returns why the wind cannot blow on this tree,
// once, and empty otherwise; such a tree stays still.
std::string PoseTreeWind(LiveWind& live, const WindSettings& wind,
                         const vistral::capture::CaptureResult& tree, double seconds);
// Skins level `level` (its capture `meshes`, uploaded as `gpu`) into its vertex buffers
// with the frame's pose, at most once per pose; a level whose buffers are at rest is left
// alone while nothing moves. True when it was skinned.
bool SwayLevel(LiveWind& live, std::size_t level, const vistral::capture::CaptureResult& meshes,
               const std::vector<GpuMesh>& gpu);
// The whole tree's turn about its foot in the frame's pose, column-major for
// glMultMatrixf in the tree's own frame; false (and `turn` untouched) while it rests.
bool WholeTreeTurn(const LiveWind& live, std::array<float, 16>& turn);

// One frame of wind for one level alone (`gpu` uploaded from `meshes`, which is level
// 0) at clock `now` in seconds: PoseTreeWind at the time since the wind was turned on,
// then SwayLevel.
std::string BlowWind(LiveWind& live, const WindSettings& wind,
                     const vistral::capture::CaptureResult& meshes, std::vector<GpuMesh>& gpu,
                     double now);

} // namespace studio
