// SDL2 backend: video start-up, native windows, pointer, cursors, icons and GL contexts.
#include "SdlInternal.h"
#include "WindowBackend.h"
#include "win32/Gdi.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace platform {
namespace {

// The key under which a native window remembers its window handle.
constexpr const char* kHandleKey = "win32.hwnd";
// The key under which a frame window remembers the window whose frame it shows.
constexpr const char* kFrameKey = "win32.frame";

// The visual every top-level window asks for first, and the plainer one it falls back to.
constexpr GlPixelFormat kFullVisual{8, 8, 8, 8, 24, 8};
constexpr GlPixelFormat kPlainVisual{8, 8, 8, 0, 16, 0};

struct SdlBackend {
    bool VideoStarted = false;
    bool GlobalPointer = false; // the driver tracks the system pointer (x11)
    // The pixel format each native window obtained, read back once it has a context.
    std::map<const SDL_Window*, GlPixelFormat> Formats;
};

SdlBackend& Backend() {
    static SdlBackend backend;
    return backend;
}

SDL_Window* Native(const Window& w) {
    return static_cast<SDL_Window*>(w.Native);
}

SDL_Window* FrameOf(const Window& w) {
    return static_cast<SDL_Window*>(w.NativeFrame);
}

// Fills a frame window with the frame colour; the client window above hides the middle.
void PaintFrame(SDL_Window* frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(frame);
    if (!surface) return;
    const DWORD c = GetSysColor(COLOR_WINDOWFRAME); // 0x00BBGGRR
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, static_cast<Uint8>(c), static_cast<Uint8>(c >> 8),
                            static_cast<Uint8>(c >> 16)));
    SDL_UpdateWindowSurface(frame);
}

// Moves and sizes a frame window to the window's outer rectangle.
void PlaceFrame(const Window& w) {
    SDL_Window* frame = FrameOf(w);
    if (!frame) return;
    SDL_SetWindowPosition(frame, w.Outer.left, w.Outer.top);
    SDL_SetWindowSize(frame, std::max(1, static_cast<int>(w.Outer.right - w.Outer.left)),
                      std::max(1, static_cast<int>(w.Outer.bottom - w.Outer.top)));
}

// A frame window for a window whose own frame no window manager draws, or null.
SDL_Window* CreateFrame(const Window& w, Uint32 clientFlags) {
    const bool ownFrame =
        w.Frame.Left > 0 || w.Frame.Top > 0 || w.Frame.Right > 0 || w.Frame.Bottom > 0;
    if (!(clientFlags & SDL_WINDOW_BORDERLESS) || !ownFrame) return nullptr;
    SDL_Window* frame = SDL_CreateWindow(
        "", w.Outer.left, w.Outer.top, std::max(1, static_cast<int>(w.Outer.right - w.Outer.left)),
        std::max(1, static_cast<int>(w.Outer.bottom - w.Outer.top)),
        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    if (frame)
        SDL_SetWindowData(frame, kFrameKey,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(w.Handle)));
    return frame;
}

// Asks for the visual of a new top-level window.
void RequestVisual(const GlPixelFormat& format) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.RedBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.GreenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.BlueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.AlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.DepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.StencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Replaces a requested size with what the current context reports, when it can tell.
void ReadBack(SDL_GLattr attribute, int& bits) {
    int value = 0;
    if (SDL_GL_GetAttribute(attribute, &value) == 0 && value >= 0) bits = value;
}

// SDL's shape for each system cursor; the rest (the arrow, the icon and help) show the arrow.
struct SystemCursorShape {
    int Id;
    SDL_SystemCursor Shape;
};
constexpr SystemCursorShape kSystemCursorShapes[] = {
    {OCR_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},       {OCR_WAIT, SDL_SYSTEM_CURSOR_WAIT},
    {OCR_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},   {OCR_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},
    {OCR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {OCR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
    {OCR_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},     {OCR_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
    {OCR_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},   {OCR_NO, SDL_SYSTEM_CURSOR_NO},
    {OCR_HAND, SDL_SYSTEM_CURSOR_HAND},         {OCR_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
};

// SDL's system cursor for a system cursor number.
SDL_SystemCursor SystemCursorFor(int id) {
    for (const SystemCursorShape& entry : kSystemCursorShapes)
        if (entry.Id == id) return entry.Shape;
    return SDL_SYSTEM_CURSOR_ARROW;
}

// A surface over an image's pixels (no copy); the caller frees it.
SDL_Surface* SurfaceOf(const CursorImage& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.Pixels.data()),
                                              image.Width, image.Height, 32, image.Width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

} // namespace

bool BackendStartVideo() {
    SdlBackend& b = Backend();
    if (b.VideoStarted) return true;
    // Ctrl+C must still end the program; clicks into an inactive window count.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Frame windows are painted through plain window surfaces: no renderer, no GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a display SDL falls back to a driver nobody can see or answer; such a
    // driver is used only when asked for by name (SDL_VIDEODRIVER), as tests do.
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !(requested && *requested)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display available");
        return false;
    }
    b.VideoStarted = true;
    b.GlobalPointer = driver && std::strcmp(driver, "x11") == 0;
    return true;
}

bool BackendCreateWindow(Window& w) {
    if (!BackendStartVideo()) return false;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if ((w.Style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    if (w.Style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    const POINT origin = ClientOriginOnScreen(w);
    const int width = std::max(1, ClientWidth(w));
    const int height = std::max(1, ClientHeight(w));
    GlPixelFormat format = kFullVisual;
    RequestVisual(format);
    SDL_Window* native = SDL_CreateWindow("", origin.x, origin.y, width, height, flags);
    if (!native) {
        format = kPlainVisual; // a plainer visual rather than no window
        RequestVisual(format);
        native = SDL_CreateWindow("", origin.x, origin.y, width, height, flags);
    }
    if (!native) return false;
    Backend().Formats[native] = format;
    SDL_SetWindowData(native, kHandleKey,
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(w.Handle)));
    w.Native = native;
    w.NativeFrame = CreateFrame(w, flags);
    if (w.Class) {
        CursorImage* icon = FindCursorImage(w.Class->Icon);
        if (icon) BackendSetIcon(w, *icon);
    }
    return true;
}

void BackendDestroyWindow(Window& w) {
    if (SDL_Window* frame = FrameOf(w)) SDL_DestroyWindow(frame);
    w.NativeFrame = nullptr;
    if (!w.Native) return;
    Backend().Formats.erase(Native(w));
    SDL_DestroyWindow(Native(w));
    w.Native = nullptr;
}

void BackendShowWindow(Window& w, bool show) {
    if (!w.Native) return;
    SDL_Window* frame = FrameOf(w);
    if (show) {
        // The frame first, so the window comes above it.
        if (frame) {
            SDL_ShowWindow(frame);
            PaintFrame(frame);
        }
        SDL_ShowWindow(Native(w));
    } else {
        SDL_HideWindow(Native(w));
        if (frame) SDL_HideWindow(frame);
    }
}

void BackendMinimizeWindow(Window& w) {
    if (!w.Native) return;
    SDL_MinimizeWindow(Native(w));
    if (SDL_Window* frame = FrameOf(w)) SDL_HideWindow(frame);
}

void BackendRestoreWindow(Window& w) {
    if (!w.Native) return;
    if (SDL_Window* frame = FrameOf(w)) {
        SDL_ShowWindow(frame);
        PaintFrame(frame);
    }
    SDL_RestoreWindow(Native(w));
    SDL_RaiseWindow(Native(w));
}

void BackendPlaceWindow(Window& w) {
    if (!w.Native) return;
    const POINT origin = ClientOriginOnScreen(w);
    SDL_SetWindowPosition(Native(w), origin.x, origin.y);
    SDL_SetWindowSize(Native(w), std::max(1, ClientWidth(w)), std::max(1, ClientHeight(w)));
    PlaceFrame(w);
}

bool BackendFrameInsets(const Window& w, FrameInsets& out) {
    if (!w.Native || (SDL_GetWindowFlags(Native(w)) & SDL_WINDOW_BORDERLESS)) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(Native(w), &top, &left, &bottom, &right) != 0) return false;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return false;
    out = FrameInsets{left, top, right, bottom};
    return true;
}

void BackendSetTitle(Window& w, const std::string& utf8) {
    if (w.Native) SDL_SetWindowTitle(Native(w), utf8.c_str());
}

bool BackendPixelFormat(const Window& w, GlPixelFormat& out) {
    const auto found = Backend().Formats.find(Native(w));
    if (!w.Native || found == Backend().Formats.end()) return false;
    out = found->second;
    return true;
}

SDL_Window* BackendSdlWindow(HWND window) {
    Window* top = TopLevelOf(window);
    return top ? Native(*top) : nullptr;
}

HWND HandleOfNative(Uint32 windowId) {
    SDL_Window* native = SDL_GetWindowFromID(windowId);
    if (!native) return 0;
    return static_cast<HWND>(
        reinterpret_cast<std::uintptr_t>(SDL_GetWindowData(native, kHandleKey)));
}

bool IsFrameNative(Uint32 windowId) {
    SDL_Window* native = SDL_GetWindowFromID(windowId);
    return native && SDL_GetWindowData(native, kFrameKey) != nullptr;
}

void TranslateFrameEvent(const SDL_WindowEvent& e) {
    SDL_Window* frame = SDL_GetWindowFromID(e.windowID);
    if (!frame) return;
    if (e.event == SDL_WINDOWEVENT_EXPOSED) PaintFrame(frame);
    // A click on the frame must not leave the frame above its window.
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        const auto h = static_cast<HWND>(
            reinterpret_cast<std::uintptr_t>(SDL_GetWindowData(frame, kFrameKey)));
        if (SDL_Window* client = BackendSdlWindow(h)) SDL_RaiseWindow(client);
    }
}

bool BackendScreenSize(int& width, int& height) {
    if (!BackendStartVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool BackendGlobalPointer(POINT& out) {
    if (!Backend().VideoStarted || !Backend().GlobalPointer) return false;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    out = POINT{x, y};
    return true;
}

bool BackendWarpPointer(int x, int y) {
    if (!Backend().VideoStarted || !Backend().GlobalPointer) return false;
    return SDL_WarpMouseGlobal(x, y) == 0;
}

void BackendCapturePointer(bool capture) {
    if (Backend().VideoStarted) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void BackendSetCursor(CursorImage* cursor) {
    if (!Backend().VideoStarted) return;
    if (!cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    if (!cursor->Native) {
        if (!cursor->Pixels.empty()) {
            SDL_Surface* surface = SurfaceOf(*cursor);
            if (surface) {
                cursor->Native = SDL_CreateColorCursor(surface, cursor->HotX, cursor->HotY);
                SDL_FreeSurface(surface);
            }
        } else {
            cursor->Native = SDL_CreateSystemCursor(SystemCursorFor(cursor->SystemId));
        }
    }
    SDL_Cursor* native = static_cast<SDL_Cursor*>(cursor->Native);
    if (native && SDL_GetCursor() != native) SDL_SetCursor(native);
}

void BackendReleaseCursor(CursorImage& cursor) {
    if (!cursor.Native) return;
    if (SDL_GetCursor() == cursor.Native) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor.Native));
    cursor.Native = nullptr;
}

void BackendSetIcon(Window& w, const CursorImage& icon) {
    if (!w.Native || icon.Pixels.empty()) return;
    SDL_Surface* surface = SurfaceOf(icon);
    if (!surface) return;
    SDL_SetWindowIcon(Native(w), surface);
    SDL_FreeSurface(surface);
}

void* BackendGlCreateContext(Window& w) {
    if (!w.Native) return nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(Native(w));
    if (context) {
        // No vsync: frames go as fast as drawing allows (this fails under Xvfb, harmlessly).
        SDL_GL_SetSwapInterval(0);
        // The buffers the context really got, which may be larger than asked for.
        GlPixelFormat& format = Backend().Formats[Native(w)];
        ReadBack(SDL_GL_RED_SIZE, format.RedBits);
        ReadBack(SDL_GL_GREEN_SIZE, format.GreenBits);
        ReadBack(SDL_GL_BLUE_SIZE, format.BlueBits);
        ReadBack(SDL_GL_ALPHA_SIZE, format.AlphaBits);
        ReadBack(SDL_GL_DEPTH_SIZE, format.DepthBits);
        ReadBack(SDL_GL_STENCIL_SIZE, format.StencilBits);
        SDL_GL_MakeCurrent(previousWindow, previous); // creating must not switch contexts
    }
    return context;
}

bool BackendGlMakeCurrent(Window* w, void* context) {
    if (!Backend().VideoStarted) return context == nullptr;
    return SDL_GL_MakeCurrent(w ? Native(*w) : nullptr, context) == 0;
}

void BackendGlDeleteContext(void* context) {
    if (context) SDL_GL_DeleteContext(context);
}

void BackendGlSwap(Window& w) {
    if (w.Native) SDL_GL_SwapWindow(Native(w));
}

void* BackendGlProc(const char* name) {
    if (!Backend().VideoStarted) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

} // namespace platform
