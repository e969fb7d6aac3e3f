// The studio's wind: settings, status text and the live skinning into vertex buffers.
#include "StudioWind.h"

#include <cstdio>
#include <stdexcept>

namespace studio {
namespace {

using namespace vistral::capture;
using namespace vistral::treekit;

constexpr double kTenth = 0.1;

// Skeleton, skins and animation for the meshes on screen (the animation alone when
// `rebind` is false); false with the reason when they cannot be made.
bool Prepare(LiveWind& live, const WindSettings& wind, const CaptureResult& meshes, bool rebind,
             std::string& error) {
    try {
        if (rebind) {
            live.Bones = BuildSkeleton(meshes);
            live.Skins.clear();
            for (const CaptureMesh& m : meshes.Meshes)
                live.Skins.push_back(BindMesh(live.Bones, m));
        }
        live.Animation = BuildWind(live.Bones, WindParametersFor(wind));
    } catch (const std::exception& e) {
        error = std::string("no wind on this tree: ") + e.what();
        return false;
    }
    live.Built = wind;
    return true;
}

// Positions and normals of every uploaded mesh, posed by `pose` (the rest pose copies them).
void Skin(LiveWind& live, const CaptureResult& meshes, std::vector<GpuMesh>& gpu) {
    for (const GpuMesh& g : gpu) {
        if (g.Source >= meshes.Meshes.size() || g.Source >= live.Skins.size()) continue;
        const CaptureMesh& m = meshes.Meshes[g.Source];
        const std::size_t count = m.VertexCount();
        live.Positions.resize(count * 3);
        live.Normals.resize(count * 3);
        SkinVertices(live.Pose, live.Skins[g.Source], m.Positions.data(), m.Normals.data(), count,
                     live.Positions.data(), live.Normals.data());
        UpdateMeshVertices(g, live.Positions.data(), live.Normals.data(), m.TexCoords.data(),
                           count);
    }
}

} // namespace

bool ApplyWindAction(Action action, WindSettings& wind) {
    const WindSettings before = wind;
    switch (action) {
    case Action::Wind:
        wind.On = !wind.On;
        break;
    case Action::WindDirDown:
        wind.Direction = (wind.Direction + kFullCircle - kWindDirectionStep) % kFullCircle;
        break;
    case Action::WindDirUp:
        wind.Direction = (wind.Direction + kWindDirectionStep) % kFullCircle;
        break;
    case Action::WindWeaker:
        if (wind.Strength > 0) --wind.Strength;
        break;
    case Action::WindStronger:
        if (wind.Strength < kWindStrengthSteps) ++wind.Strength;
        break;
    default:
        break;
    }
    return !(wind == before);
}

WindParameters WindParametersFor(const WindSettings& wind) {
    WindParameters p;
    p.Direction = wind.Direction;
    p.Strength = wind.Strength * kTenth;
    return p;
}

std::string WindText(const WindSettings& wind) {
    char text[64];
    std::snprintf(text, sizeof text, "wind %s  dir %d  str %d.%d", wind.On ? "on" : "off",
                  wind.Direction, wind.Strength / kWindStrengthSteps,
                  wind.Strength % kWindStrengthSteps);
    return text;
}

void ForgetTree(LiveWind& live) {
    live.Ready = false;
    live.Failed = false;
    live.Moved = false;
}

std::string BlowWind(LiveWind& live, const WindSettings& wind, const CaptureResult& meshes,
                     std::vector<GpuMesh>& gpu, double now) {
    if (!wind.On) {
        live.Blowing = false;
        if (live.Moved) {
            RestPose(live.Bones, live.Pose);
            Skin(live, meshes, gpu);
            live.Moved = false;
        }
        return {};
    }
    if (!live.Blowing) {
        live.Blowing = true;
        live.Start = now;
    }
    if (live.Failed) return {};
    std::string error;
    const bool retune =
        live.Built.Direction != wind.Direction || live.Built.Strength != wind.Strength;
    if (!live.Ready || retune) {
        if (!Prepare(live, wind, meshes, !live.Ready, error)) {
            live.Failed = true;
            return error;
        }
        live.Ready = true;
    }
    PoseWind(live.Bones, live.Animation, now - live.Start, live.Pose);
    Skin(live, meshes, gpu);
    live.Moved = true;
    return {};
}

} // namespace studio
