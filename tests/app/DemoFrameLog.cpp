// Loaded into the real demo with LD_PRELOAD by the end-to-end test, so the test sees every
// frame the program presents: before each buffer swap it appends the frame's number and a
// checksum of the back buffer to the file named by DEMO_FRAME_LOG. It only reads pixels;
// the program draws and behaves as without it.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct SDL_Window;

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr int kViewportValues = 4;

using SwapFunction = void (*)(SDL_Window*);

// FNV-1a over the bytes.
std::uint64_t Checksum(const std::vector<unsigned char>& bytes) {
    std::uint64_t h = kFnvOffset;
    for (unsigned char b : bytes)
        h = (h ^ b) * kFnvPrime;
    return h;
}

// The back buffer inside the viewport the frame was drawn with.
std::uint64_t BackBufferChecksum() {
    GLint viewport[kViewportValues] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return 0;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(viewport[2]) *
                                      static_cast<std::size_t>(viewport[3]) * 4);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return Checksum(pixels);
}

std::FILE* LogFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("DEMO_FRAME_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static long frame = 0;
    if (std::FILE* log = LogFile()) {
        std::fprintf(log, "%ld %016llx\n", ++frame,
                     static_cast<unsigned long long>(BackBufferChecksum()));
        std::fflush(log);
    }
    if (real) real(window);
}
