// Inline builds for small trees, a forked child for large ones.
#include "TreeBuilder.h"

#include "TreeCapture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace studio {
namespace {

constexpr std::size_t kReadChunk = 1 << 18;
// Child exit codes.
constexpr int kChildWriteFailed = 3;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of `bytes`; false when the pipe closed.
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

} // namespace

TreeBuilder::~TreeBuilder() {
    StopChild();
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
    int fds[2];
    if (pipe(fds) != 0) return;
    ChildStart = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        const int saved = errno;
        close(fds[0]);
        close(fds[1]);
        errno = saved;
        return;
    }
    if (pid == 0) {
        // The child: record the tree (no GL is reached), send it, and leave without
        // running any of the parent's exit handlers (its window and GL belong to the parent).
        close(fds[0]);
        const std::vector<std::uint8_t> bytes = EncodeMeshes(CaptureTreeMeshes(settings));
        _exit(WriteAll(fds[1], bytes) ? 0 : kChildWriteFailed);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    Child = pid;
    Pipe = fds[0];
    ChildSettings = settings;
    Received.clear();
}

std::optional<BuiltTree> TreeBuilder::PollChild() {
    std::uint8_t chunk[kReadChunk];
    for (;;) {
        const ssize_t n = read(Pipe, chunk, sizeof chunk);
        if (n > 0) {
            Received.insert(Received.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt; // nothing more yet: the child is still at work
        break;                          // end of the stream: the child is done
    }
    close(Pipe);
    Pipe = -1;
    int status = 0;
    waitpid(Child, &status, 0);
    Child = -1;

    BuiltTree built;
    built.Settings = ChildSettings;
    built.Milliseconds = NowMs() - ChildStart;
    if (WIFSIGNALED(status)) {
        built.Error = std::string("the build stopped: ") + strsignal(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        built.Error = "the build failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    } else if (!DecodeMeshes(Received, built.Meshes)) {
        built.Error = "the build sent an incomplete tree";
    }
    Received.clear();
    Received.shrink_to_fit();
    return built;
}

void TreeBuilder::StopChild() {
    if (!Busy()) return;
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    close(Pipe);
    Pipe = -1;
    Child = -1;
    Received.clear();
    // The stopped settings may be asked for again later.
    LastStarted.reset();
}

} // namespace studio
