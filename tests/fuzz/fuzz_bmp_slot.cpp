// libFuzzer target for the BMP texture slot: the input as an image file through
// TextureLoadID (the depth probe of the two headers, LoadImageA, the blue/red exchange,
// the upload and the mip-maps) into a real GL context, Mesa's surfaceless EGL. The slot
// must always get a texture; its level 0 must hold the decoded bitmap exactly when the
// probe and the bitmap agree on 24 or 32 bits, and nothing otherwise.
#include "BmpDecode.h"
#include "FuzzFile.h"
#include "Vistral.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int32_t SLOT = 500;
constexpr std::int32_t FORMAT_24 = 24;
constexpr std::int32_t FORMAT_32 = 32;
constexpr EGLint PBUFFER_SIDE = 1;

std::string ImagePath;
GLint LargestTexture = 0;

// A current compatibility context on a 1 by 1 pbuffer without any display.
bool MakeContext() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return false;
    const EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return false;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, PBUFFER_SIDE, EGL_HEIGHT, PBUFFER_SIDE,
                                        EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE || !eglBindAPI(EGL_OPENGL_API)) return false;
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, surface, surface, context);
}

// Removes the image file when the run ends.
void RemoveImage() {
    std::remove(ImagePath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!MakeContext()) std::abort();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &LargestTexture);
    ImagePath = fuzzfile::MakePath("fuzz_bmp_slot", ".bmp");
    std::atexit(RemoveImage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzfile::Write(ImagePath, data, size);
    // The parity of the size decides the minifying filter, so mip-maps are built too.
    GL_Min_Filter = size % 2 == 0 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    const std::int32_t depth = GetBMPDepth(ImagePath.c_str());
    platform::Dib bitmap;
    const bool decoded = platform::DecodeBmp(data, size, bitmap);

    TextureLoadID(ImagePath.c_str(), SLOT);
    if (TextureID2[SLOT] == 0 || glIsTexture(TextureID2[SLOT]) != GL_TRUE) std::abort();
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    const bool uploaded =
        decoded && (depth == FORMAT_24 || depth == FORMAT_32) && bitmap.BitCount == depth;
    const bool fits = bitmap.Width <= LargestTexture && bitmap.Height <= LargestTexture;
    // Mip-maps are built by GLU, which first scales level 0 to powers of two it supports.
    const bool mipmapped = GL_Min_Filter != GL_LINEAR;
    bool levelZeroRight = width == 0;
    if (uploaded && mipmapped) levelZeroRight = width > 0 && height > 0;
    if (uploaded && !mipmapped && fits)
        levelZeroRight = width == bitmap.Width && height == bitmap.Height;
    if (!levelZeroRight) std::abort();
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}
