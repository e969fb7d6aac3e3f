// The studio's wind: settings, status text and the live skinning into vertex buffers.
#include "StudioWind.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace studio {
namespace {

using namespace vistral::capture;
using namespace vistral::treekit;

// Turns the settings' whole tenths into the animation's strength: a Strength of 5 becomes 0.5, and
// 10 becomes 1.0.
constexpr double kTenth = 0.1;

// Pose.Deltas holds twelve floats per joint, three per column. Columns 0 to 2 are the linear part
// and column 3 is the translation, so WholeTreeTurn reads index column * 3 + row.
constexpr std::size_t kDeltaFloats = 12; // a joint's pose: 3x3 linear part, then translation
constexpr std::size_t kMatrixFloats = 16;

// The animation for `wind` over the branches, and the whole tree's joint after them;
// the skeleton first when `rebuild`. False with the reason when they cannot be made.
bool Prepare(LiveWind& live, const WindSettings& wind, const CaptureResult& tree, bool rebuild,
             std::string& error) {
    // An exception from the skeleton or animation builders, or from the checks below, ends up here
    // and becomes the returned reason. live.Built is then left as it was.
    try {
        if (rebuild) {
            live.Bones = BuildSkeleton(tree);
            // Level bindings refer to the old skeleton, so a new skeleton drops them. Each level
            // binds again when it next sways.
            live.Levels.clear();
            if (live.Bones.Joints.empty()) throw std::invalid_argument("no branch was drawn");
            // Every branch's joint must fit a skin's 16-bit joint numbers.
            if (live.Bones.Joints.size() > MAX_SKIN_JOINTS)
                throw std::invalid_argument("it has " + std::to_string(live.Bones.Joints.size()) +
                                            " branches; a skin indexes at most " +
                                            std::to_string(MAX_SKIN_JOINTS) + " joints");
            // Recorded before the whole tree's joint is added, so it is both the branch count and
            // that joint's index.
            live.WholeTree = live.Bones.Joints.size();
        }
        // The whole tree's joint follows the animation it is made from.
        live.Bones.Joints.resize(live.WholeTree);
        WindParameters parameters = WindParametersFor(wind);
        // The seed comes from LiveWind and not from the settings, so the flutter stays the same
        // across retunes.
        parameters.Seed = live.Seed;
        live.Animation = BuildWind(live.Bones, parameters);
        AddWholeTreeJoint(live.Bones, live.Animation);
    } catch (const std::exception& e) {
        error = std::string("no wind on this tree: ") + e.what();
        return false;
    }
    // Recorded only on success. PoseTreeWind compares it with the current settings to decide
    // whether to retune.
    live.Built = wind;
    return true;
}

// The level's meshes bound to the skeleton; a mesh that cannot be bound stays unbound
// (no skin) and still.
void Bind(LiveWind& live, LevelWind& level, const CaptureResult& meshes) {
    // Skins stays indexed by capture mesh, one entry per mesh, so Skin can look up a mesh by
    // GpuMesh::Source.
    level.Skins.clear();
    for (const CaptureMesh& m : meshes.Meshes) {
        try {
            level.Skins.push_back(BindMesh(live.Bones, m));
        } catch (const std::exception&) {
            // The empty entry keeps later meshes at their own index.
            level.Skins.emplace_back();
        }
    }
    // Set even when some meshes failed to bind. Those meshes are not tried again until the levels
    // are cleared.
    level.Bound = true;
}

// Positions and normals of every uploaded mesh of a level, posed by the frame's pose (the
// rest pose copies them).
void Skin(LiveWind& live, const LevelWind& level, const CaptureResult& meshes,
          const std::vector<GpuMesh>& gpu) {
    for (const GpuMesh& g : gpu) {
        // Source indexes the capture's meshes, not the uploaded list, because meshes without
        // indices are never uploaded. It is therefore checked against both arrays.
        if (g.Source >= meshes.Meshes.size() || g.Source >= level.Skins.size()) continue;
        const CaptureMesh& m = meshes.Meshes[g.Source];
        const std::size_t count = m.VertexCount();
        // When the skin's vertex count differs from the mesh's, the buffer is left as it is.
        if (level.Skins[g.Source].VertexCount() != count) continue;
        // LiveWind's scratch arrays are shared by every mesh and are resized to each one in turn.
        live.Positions.resize(count * 3);
        live.Normals.resize(count * 3);
        SkinVertices(live.Pose, level.Skins[g.Source], m.Positions.data(), m.Normals.data(), count,
                     live.Positions.data(), live.Normals.data());
        // Texture coordinates go back unchanged because the whole interleaved vertex is rewritten.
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
        // Adding a full circle keeps the operand non-negative. From 0, a step down gives (0 + 360
        // - 15) % 360 = 345; a step up from 345 gives 0.
        wind.Direction = (wind.Direction + kFullCircle - kWindDirectionStep) % kFullCircle;
        break;
    case Action::WindDirUp:
        wind.Direction = (wind.Direction + kWindDirectionStep) % kFullCircle;
        break;
    case Action::WindWeaker:
        if (wind.Strength > 0) --wind.Strength;
        break;
    case Action::WindStronger:
        // Strength is held to 0..kWindStrengthSteps, so a key pressed at either end changes
        // nothing and the function returns false.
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
    // Tenths split into whole and fraction: Strength 5 prints "0.5" and 10 prints "1.0".
    std::snprintf(text, sizeof text, "wind %s  dir %d  str %d.%d", wind.On ? "on" : "off",
                  wind.Direction, wind.Strength / kWindStrengthSteps,
                  wind.Strength % kWindStrengthSteps);
    return text;
}

double WindSeconds(WindClock& clock, const WindSettings& wind, double now) {
    if (!wind.On) {
        clock.Blowing = false;
        return 0.0;
    }
    // The first call after the wind turns on stamps the start and returns 0. Turning the wind off
    // clears Blowing, so the time restarts from 0.
    if (!clock.Blowing) {
        clock.Blowing = true;
        clock.Start = now;
    }
    return now - clock.Start;
}

void ForgetTree(LiveWind& live) {
    // With Ready false, the next pose builds a new skeleton. Failed is cleared so the new tree
    // gets its own try; Built and Clock are kept.
    live.Ready = false;
    live.Failed = false;
    live.PoseMoves = false;
    live.Levels.clear();
}

std::string PoseTreeWind(LiveWind& live, const WindSettings& wind, const CaptureResult& tree,
                         double seconds) {
    // Counted on every call, even with the wind off, so SwayLevel sees a new pose each frame.
    ++live.PoseCount;
    live.PoseMoves = false;
    if (!wind.On || live.Failed) {
        // The rest pose is set only when a skeleton exists. SwayLevel then skins it once into any
        // level that moved.
        if (live.Ready) RestPose(live.Bones, live.Pose);
        return {};
    }
    std::string error;
    const bool retune =
        live.Built.Direction != wind.Direction || live.Built.Strength != wind.Strength;
    if (!live.Ready || retune) {
        // The skeleton is rebuilt only when not Ready. A change of direction or strength rebuilds
        // just the animation.
        if (!Prepare(live, wind, tree, !live.Ready, error)) {
            // Failed stops further attempts. The reason is returned on this call alone, and the
            // tree stays still until ForgetTree.
            live.Failed = true;
            if (live.Ready) RestPose(live.Bones, live.Pose);
            return error;
        }
        live.Ready = true;
    }
    PoseWind(live.Bones, live.Animation, seconds, live.Pose);
    live.PoseMoves =
        std::find(live.Pose.Moving.begin(), live.Pose.Moving.end(), 1) != live.Pose.Moving.end();
    return {};
}

bool SwayLevel(LiveWind& live, std::size_t level, const CaptureResult& meshes,
               const std::vector<GpuMesh>& gpu) {
    if (!live.Ready) return false;
    if (live.Levels.size() <= level) live.Levels.resize(level + 1);
    LevelWind& l = live.Levels[level];
    // Skips a second skin with the same pose, and skips a level at rest while nothing moves.
    // Example: the wind goes off after a moving frame, so PoseMoves is false but Moved is true.
    // The level is skinned once with the rest pose and Moved becomes false, so later frames skip
    // it.
    if (l.SkinnedPose == live.PoseCount || (!live.PoseMoves && !l.Moved)) return false;
    // Binding waits for the first skin, so a level that never moves is never bound.
    if (!l.Bound) Bind(live, l, meshes);
    Skin(live, l, meshes, gpu);
    l.SkinnedPose = live.PoseCount;
    l.Moved = live.PoseMoves;
    ++l.Skinnings;
    return true;
}

bool WholeTreeTurn(const LiveWind& live, std::array<float, 16>& turn) {
    // False unless the whole tree's joint is present in this pose and moves.
    if (!live.Ready || !live.PoseMoves || live.WholeTree >= live.Pose.Moving.size() ||
        !live.Pose.Moving[live.WholeTree])
        return false;
    // The pose holds the turn less the identity.
    const float* d = &live.Pose.Deltas[live.WholeTree * kDeltaFloats];
    turn.fill(0.0f);
    // Columns 0 to 2 get the identity's 1 added on the diagonal. Column 3 takes the translation
    // unchanged, since row never reaches 3, so all-zero deltas give the identity.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            turn[column * 4 + row] = d[column * 3 + row] + (column == row ? 1.0f : 0.0f);
    turn[kMatrixFloats - 1] = 1.0f;
    return true;
}

std::string BlowWind(LiveWind& live, const WindSettings& wind, const CaptureResult& meshes,
                     std::vector<GpuMesh>& gpu, double now) {
    const double seconds = WindSeconds(live.Clock, wind, now);
    std::string error = PoseTreeWind(live, wind, meshes, seconds);
    // Only level 0 is swayed here; other levels need their own SwayLevel calls.
    SwayLevel(live, 0, meshes, gpu);
    return error;
}

} // namespace studio
