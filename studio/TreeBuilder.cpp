// Inline builds for small trees, a forked child for large ones.
#include "TreeBuilder.h"

#include "TreeCapture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace studio {
namespace {

// Child exit codes.
constexpr int kChildWriteFailed = 3;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of `bytes`; false when the file cannot take them.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the whole file from its start; false on a read error.
bool ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || lseek(fd, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TreeBuilder::~TreeBuilder() {
    StopChild();
}

int TreeBuilder::BusySeconds() const {
    constexpr double kMsPerSecond = 1000.0;
    return Busy() ? static_cast<int>((NowMs() - ChildStart) / kMsPerSecond) : 0;
}

void TreeBuilder::Request(const TreeSettings& settings) {
    Wanted = settings;
}

std::optional<BuiltTree> TreeBuilder::Step() {
    if (Busy()) {
        // A build the user has already moved past is not worth waiting for.
        if (Wanted && !(*Wanted == ChildSettings)) {
            StopChild();
        } else {
            return PollChild();
        }
    }
    if (!Wanted || (LastStarted && *LastStarted == *Wanted)) return std::nullopt;
    const TreeSettings settings = *Wanted;
    LastStarted = settings;
    ++Started;
    if (settings.Levels > InlineLevels) {
        StartChild(settings);
        if (Busy()) return std::nullopt;
        BuiltTree failed;
        failed.Settings = settings;
        failed.Error = std::string("cannot start a build: ") + std::strerror(errno);
        return failed;
    }
    BuiltTree built;
    built.Settings = settings;
    const double start = NowMs();
    built.Meshes = CaptureTreeMeshes(settings);
    built.Milliseconds = NowMs() - start;
    return built;
}

void TreeBuilder::StartChild(const TreeSettings& settings) {
    // The child leaves the meshes in an anonymous file: no pipe to drain frame by frame.
    const int file = memfd_create("tree_studio_build", MFD_CLOEXEC);
    if (file < 0) return;
    ChildStart = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        const int saved = errno;
        close(file);
        errno = saved;
        return;
    }
    if (pid == 0) {
        // The child: record the tree (no GL is reached), leave it in the file, and exit
        // without running any of the parent's exit handlers (the window and GL are the
        // parent's).
        const std::vector<std::uint8_t> bytes = EncodeMeshes(CaptureTreeMeshes(settings));
        _exit(WriteAll(file, bytes) ? 0 : kChildWriteFailed);
    }
    Child = pid;
    Output = file;
    ChildSettings = settings;
}

std::optional<BuiltTree> TreeBuilder::PollChild() {
    int status = 0;
    const pid_t done = waitpid(Child, &status, WNOHANG);
    if (done == 0) return std::nullopt; // still at work
    Child = -1;

    BuiltTree built;
    built.Settings = ChildSettings;
    if (done < 0) {
        built.Error = std::string("the build was lost: ") + std::strerror(errno);
    } else if (WIFSIGNALED(status)) {
        built.Error = std::string("the build stopped: ") + strsignal(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        built.Error = "the build failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    } else {
        std::vector<std::uint8_t> bytes;
        if (!ReadAll(Output, bytes) || !DecodeMeshes(bytes, built.Meshes))
            built.Error = "the build left an incomplete tree";
    }
    close(Output);
    Output = -1;
    built.Milliseconds = NowMs() - ChildStart;
    return built;
}

void TreeBuilder::StopChild() {
    if (!Busy()) return;
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    close(Output);
    Output = -1;
    Child = -1;
    // The stopped settings may be asked for again later.
    LastStarted.reset();
}

} // namespace studio
