// The wind in the studio: its settings and keys, and the tree on screen played live,
// posed and skinned on the CPU into its vertex buffers each frame.
#pragma once

#include "StudioControls.h"
#include "TreeMeshes.h"

#include "vistral/Capture.h"
#include "vistral/treekit/Skeleton.h"
#include "vistral/treekit/Wind.h"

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

// The wind over the tree on screen: skeleton, skins and animation, built once per tree
// (the animation again when direction or strength change), and the frame's scratch.
struct LiveWind {
    bool Ready = false;  // skeleton and skins belong to the meshes on screen
    bool Failed = false; // this tree cannot take the wind (no bark, too many joints)
    bool Moved = false;  // the buffers hold a posed tree, not the rest pose
    bool Blowing = false;
    double Start = 0.0; // the clock when the wind last started, seconds
    WindSettings Built; // direction and strength the animation was made with
    vistral::treekit::Skeleton Bones;
    std::vector<vistral::treekit::SkinWeights> Skins; // per capture mesh
    vistral::treekit::WindAnimation Animation;
    vistral::treekit::WindPose Pose;
    std::vector<float> Positions;
    std::vector<float> Normals;
};

// A new tree went on screen (its buffers at rest): the wind is built again when it blows.
void ForgetTree(LiveWind& live);

// One frame of wind for the meshes on screen (`gpu` uploaded from `meshes`) at clock
// `now` in seconds. While the wind is on, poses the animation at the time since it was
// turned on and skins every mesh into its vertex buffer; once it is off, puts the rest
// pose back and leaves the buffers alone. Returns why the wind cannot blow on this
// tree, once, and empty otherwise; such a tree stays still.
std::string BlowWind(LiveWind& live, const WindSettings& wind,
                     const vistral::capture::CaptureResult& meshes, std::vector<GpuMesh>& gpu,
                     double now);

} // namespace studio
