// Builds the tree the settings ask for, at most one build started per frame, without
// stopping the window for large trees.
//
// Small trees (up to kInlineLevels) are built in the frame that asks for them: they take
// a few tens of milliseconds; the next level takes five times as long. Larger ones are built by a
// child process: the generator and the capture are single-threaded code over process-wide state
// (the capture tracks GL state on every call, the main thread's drawing included), so no thread can
// run them beside the drawing; a forked copy of the process can, and hands back the meshes in an
// anonymous file while the window keeps drawing the old tree. A build that a newer request makes
// useless is stopped.
#pragma once

#include "StudioControls.h"

#include "vistral/Capture.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace studio {

constexpr int kInlineLevels = 3;

// A finished build: its settings, the meshes (empty with Error set when it failed) and
// the milliseconds from its start to its end.
struct BuiltTree {
    TreeSettings Settings;
    vistral::capture::CaptureResult Meshes;
    double Milliseconds = 0.0;
    std::string Error;
};

class TreeBuilder {
  public:
    TreeBuilder() = default;
    ~TreeBuilder();
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // The settings the next build should use; only the latest request counts.
    void Request(const TreeSettings& settings);
    // Once per frame: collects a finished build, or starts the wanted one when none
    // runs (building it at once when it is small). Returns a build that finished.
    std::optional<BuiltTree> Step();
    // True while a build runs in the child process.
    bool Busy() const { return Child > 0; }
    // The running child's process id, -1 when none runs.
    pid_t ChildProcess() const { return Child; }
    // Whole seconds the running build has taken so far (0 when none runs).
    int BusySeconds() const;
    // Builds started since construction (inline or in the child).
    std::uint64_t BuildsStarted() const { return Started; }
    // Force every build inline or every one into a child (tests); default: by levels.
    void SetInlineLevels(int levels) { InlineLevels = levels; }

  private:
    void StartChild(const TreeSettings& settings);
    std::optional<BuiltTree> PollChild();
    void StopChild();

    std::optional<TreeSettings> Wanted;
    std::optional<TreeSettings> LastStarted;
    int InlineLevels = kInlineLevels;
    std::uint64_t Started = 0;

    pid_t Child = -1;
    int Output = -1; // the anonymous file the child writes the meshes into
    TreeSettings ChildSettings;
    double ChildStart = 0.0;
};

} // namespace studio
