// The surfaceless EGL context for baking.
#include "lod/OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace vistral::treekit {
namespace {

constexpr EGLint kColourBits = 8;
constexpr EGLint kDepthBits = 24;

// Writes the failing step and the eglGetError code into error and returns false, so each check in
// Create fails in a single return; every caller reads the code straight after the failing EGL
// call.
bool Fail(const char* what, std::string& error) {
    error =
        std::string("offscreen GL: ") + what + " (EGL error " + std::to_string(eglGetError()) + ")";
    return false;
}

} // namespace

bool OffscreenGl::Create(int width, int height, std::string& error) {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return Fail("no eglGetPlatformDisplayEXT", error);
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return Fail("no surfaceless display", error);
    if (!eglInitialize(display, nullptr, nullptr)) return Fail("eglInitialize", error);
    // Stored only after eglInitialize succeeds, so the destructor's clean-up runs if a later step
    // in Create fails and is skipped if Create failed before this point.
    Display = display;
    // Asks for 8-bit RGBA with a 24-bit depth buffer on a pbuffer surface, renderable with desktop
    // OpenGL.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE,        kColourBits,    EGL_GREEN_SIZE,
        kColourBits,      EGL_BLUE_SIZE,   kColourBits,         EGL_ALPHA_SIZE, kColourBits,
        EGL_DEPTH_SIZE,   kDepthBits,      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // Only one config is requested; a count below 1 means nothing matched these attributes.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return Fail("no pbuffer configuration", error);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    Surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (Surface == EGL_NO_SURFACE) return Fail("eglCreatePbufferSurface", error);
    // Must come before eglCreateContext, because EGL creates the context for the API bound at that
    // moment, and OpenGL ES is bound by default.
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("eglBindAPI", error);
    Context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (Context == EGL_NO_CONTEXT) return Fail("eglCreateContext", error);
    // GL calls made on this thread after Create draw into the pbuffer.
    if (!eglMakeCurrent(display, Surface, Surface, Context)) return Fail("eglMakeCurrent", error);
    return true;
}

OffscreenGl::~OffscreenGl() {
    if (!Display) return;
    // Only this context is released; the display stays initialised for whoever else uses it.
    if (eglGetCurrentContext() == Context)
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (Context != EGL_NO_CONTEXT) eglDestroyContext(Display, Context);
    if (Surface != EGL_NO_SURFACE) eglDestroySurface(Display, Surface);
}

} // namespace vistral::treekit
