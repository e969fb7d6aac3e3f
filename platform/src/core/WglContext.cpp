// Pixel formats, GL contexts and the buffer swap of top-level windows.
#include "Compositor.h"
#include "WglInternal.h"
#include "WindowBackend.h"
#include "WindowInternal.h"
#include "win32/Wgl.h"

namespace platform {
namespace {

// The one format offered: what every top-level native window is created with.
constexpr int kFormatCount = 1;
constexpr int kOfferedFormat = 1;

// The record behind an HGLRC, which is a handle the Contexts table issued; Native is the backend's
// context, and BackendGlDeleteContext frees it before the record is removed.
struct GlContext {
    void* Native = nullptr;
};

// Current, CurrentDc and CurrentWindow record the last successful wglMakeCurrent. ReleaseCurrent
// clears all three together, so they are either all set or all zero.
struct WglState {
    HandleTable<GlContext> Contexts{HandleKind::GlContext};
    HGLRC Current = 0;
    HDC CurrentDc = 0;
    HWND CurrentWindow = 0;
};

// A function-local static, built on first use and shared by every GL entry point below.
WglState& Wgl() {
    static WglState state;
    return state;
}

// The live top-level window with a native window behind a window DC, or null.
Window* WindowOfDc(HDC dc) {
    if (!dc) return nullptr;
    // Only a DC of a top-level window with a native window qualifies. A child's DC draws into its
    // pixel surface and yields null, as does a window whose destruction has begun.
    Window* w = FindWindow(GdiWindowFromDC(dc));
    return w && IsTopLevel(*w) && w->Native && !w->Destroying ? w : nullptr;
}

// Describes the offered format as the backend obtained it for W.
PIXELFORMATDESCRIPTOR OfferedFormat(const Window& w) {
    // These defaults stand when the backend cannot report the window's format.
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cRedBits = 8;
    pfd.cRedShift = 16;
    pfd.cGreenBits = 8;
    pfd.cGreenShift = 8;
    pfd.cBlueBits = 8;
    pfd.cBlueShift = 0;
    pfd.cAlphaBits = 8;
    pfd.cAlphaShift = 24;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    GlPixelFormat obtained;
    if (BackendPixelFormat(w, obtained)) {
        pfd.cRedBits = static_cast<BYTE>(obtained.RedBits);
        pfd.cGreenBits = static_cast<BYTE>(obtained.GreenBits);
        pfd.cBlueBits = static_cast<BYTE>(obtained.BlueBits);
        pfd.cAlphaBits = static_cast<BYTE>(obtained.AlphaBits);
        // The colour size is the sum of the obtained channels, for example 8+8+8+8 = 32. The
        // shifts keep the defaults above.
        pfd.cColorBits = static_cast<BYTE>(obtained.RedBits + obtained.GreenBits +
                                           obtained.BlueBits + obtained.AlphaBits);
        pfd.cDepthBits = static_cast<BYTE>(obtained.DepthBits);
        pfd.cStencilBits = static_cast<BYTE>(obtained.StencilBits);
    }
    return pfd;
}

// Releases whatever context is current.
void ReleaseCurrent() {
    WglState& s = Wgl();
    // The backend is only called when a context is current, but the recorded state is cleared
    // either way.
    if (s.Current) BackendGlMakeCurrent(nullptr, nullptr);
    s.Current = 0;
    s.CurrentDc = 0;
    s.CurrentWindow = 0;
}

} // namespace

void WglWindowGone(HWND window) {
    // Only a context current on the departing window is released. A context current on another
    // window stays.
    if (Wgl().CurrentWindow == window) ReleaseCurrent();
}

} // namespace platform

using namespace platform;

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    // A null descriptor, or a DC of no usable window, gives 0 (no format).
    if (!descriptor || !WindowOfDc(dc)) return 0;
    // With one format on offer, it is the closest for every request.
    return kOfferedFormat;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    Window* w = WindowOfDc(dc);
    if (!w || format < 1 || format > kFormatCount) return FALSE;
    // A format is set once. Setting the same one again succeeds, and a different one fails.
    if (w->PixelFormat != 0 && w->PixelFormat != format) return FALSE;
    w->PixelFormat = format;
    return TRUE;
}

int GetPixelFormat(HDC dc) {
    Window* w = WindowOfDc(dc);
    return w ? w->PixelFormat : 0;
}

int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* out) {
    const Window* w = WindowOfDc(dc);
    if (!w || format < 1 || format > kFormatCount) return 0;
    // With a null Out the call only reports the format count, and Bytes is not checked.
    if (out) {
        if (bytes < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
        *out = OfferedFormat(*w);
    }
    return kFormatCount;
}

HGLRC wglCreateContext(HDC dc) {
    Window* w = WindowOfDc(dc);
    // SetPixelFormat must have run on the window first.
    if (!w || w->PixelFormat == 0) return 0;
    void* native = BackendGlCreateContext(*w);
    if (!native) return 0;
    auto context = std::make_unique<GlContext>();
    context->Native = native;
    const HGLRC h = Wgl().Contexts.Add(std::move(context));
    // When the table cannot add the record, the native context is deleted and 0 returned.
    if (!h) BackendGlDeleteContext(native);
    return h;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    WglState& s = Wgl();
    // A null context releases the current one, whatever the DC.
    if (context == 0) {
        ReleaseCurrent();
        return TRUE;
    }
    GlContext* c = s.Contexts.Get(context);
    Window* w = WindowOfDc(dc);
    if (!c || !w || w->PixelFormat == 0) return FALSE;
    // State changes only after the backend succeeds. On failure the previous current context stays
    // recorded.
    if (!BackendGlMakeCurrent(w, c->Native)) return FALSE;
    s.Current = context;
    s.CurrentDc = dc;
    s.CurrentWindow = w->Handle;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    WglState& s = Wgl();
    GlContext* c = s.Contexts.Get(context);
    if (!c) return FALSE;
    // Released before deletion, so the backend never holds a deleted context as current.
    if (s.Current == context) ReleaseCurrent();
    BackendGlDeleteContext(c->Native);
    s.Contexts.Remove(context);
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return Wgl().Current;
}

HDC wglGetCurrentDC() {
    return Wgl().CurrentDc;
}

BOOL SwapBuffers(HDC dc) {
    Window* w = WindowOfDc(dc);
    if (!w) return FALSE;
    // Child windows are composited only when the current context is on this window. The swap
    // happens in both cases.
    if (Wgl().Current && Wgl().CurrentWindow == w->Handle) CompositeChildren(*w);
    BackendGlSwap(*w);
    return TRUE;
}
