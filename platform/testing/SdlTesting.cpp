// Test entry points: native SDL events pushed into SDL's queue, native views.
#include "Compositor.h"
#include "SdlInternal.h"
#include "WindowBackend.h"
#include "PlatformTesting.h"

#include <SDL.h>

namespace win32test {
namespace {

// The native window id of a top-level window, 0 when there is none.
Uint32 NativeId(HWND window) {
    SDL_Window* native = platform::BackendSdlWindow(window);
    // 0 stands for "no native window"; every Inject function checks it before building an event,
    // so handles without a top-level window push nothing.
    return native ? SDL_GetWindowID(native) : 0;
}

bool Push(SDL_Event& e) {
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error; only the first counts as success.
    return SDL_PushEvent(&e) == 1;
}

} // namespace

bool InjectKey(HWND window, int scancode, bool down, bool repeat) {
    const Uint32 id = NativeId(window);
    // Scancode 0 is SDL's unknown key and SDL_NUM_SCANCODES is one past the last, so a call such
    // as kScanA (4) passes while 0 or a negative number pushes nothing and returns false.
    if (!id || scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The keycode comes from the current keyboard layout, so the same scancode can name different
    // keys on different layouts.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return Push(e);
}

bool InjectMouseMotion(HWND window, int x, int y) {
    const Uint32 id = NativeId(window);
    if (!id) return false;
    // Value-initialising leaves relative motion and button state at zero, so the event reports a
    // plain move with no buttons held.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool InjectMouseButton(HWND window, int button, bool down, int x, int y, int clicks) {
    const Uint32 id = NativeId(window);
    if (!id) return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The click count lets a test make a double click by passing 2 on the second press.
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool InjectMouseWheel(HWND window, int steps) {
    const Uint32 id = NativeId(window);
    if (!id) return false;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    // Only vertical steps are set; the horizontal amount stays zero.
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

bool InjectWindowEvent(HWND window, WindowEvent event, int a, int b) {
    const Uint32 id = NativeId(window);
    if (!id) return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    // data1 and data2 carry the size for Resized and the origin for Moved; the other events leave
    // them at the default 0.
    e.window.data1 = a;
    e.window.data2 = b;
    switch (event) {
    case WindowEvent::Close:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case WindowEvent::Minimized:
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case WindowEvent::Restored:
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case WindowEvent::Resized:
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        break;
    case WindowEvent::Moved:
        e.window.event = SDL_WINDOWEVENT_MOVED;
        break;
    case WindowEvent::FocusGained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case WindowEvent::FocusLost:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    }
    return Push(e);
}

bool InjectFocusLossWithHeldKeys(HWND window, const std::vector<int>& heldScancodes) {
    const Uint32 id = NativeId(window);
    if (!id) return false;
    // The events are collected before any is pushed, so a bad scancode anywhere in the list
    // returns false with nothing queued.
    std::vector<SDL_Event> events;
    for (int scancode : heldScancodes) {
        if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        events.push_back(e);
    }
    // The focus loss is queued after every release, in the order the backend itself gives them.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = id;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events.push_back(lost);
    for (SDL_Event& e : events)
        if (!Push(e)) return false;
    return true;
}

std::string NativeWindowTitle(HWND window) {
    SDL_Window* native = platform::BackendSdlWindow(window);
    return native ? SDL_GetWindowTitle(native) : std::string();
}

bool NativeWindowGeometry(HWND window, int& x, int& y, int& width, int& height) {
    SDL_Window* native = platform::BackendSdlWindow(window);
    if (!native) return false;
    // These are the client window's position and size; a separate frame window, if any, is not
    // read.
    SDL_GetWindowPosition(native, &x, &y);
    SDL_GetWindowSize(native, &width, &height);
    return true;
}

void CompositeChildrenNow(HWND window) {
    // A handle with no top-level window does nothing.
    if (platform::Window* w = platform::TopLevelOf(window)) platform::CompositeChildren(*w);
}

bool KeyDownOnDevice(int virtualKey) {
    return platform::KeyDownOnDevice(virtualKey);
}

std::string VideoDriverName() {
    // Before video starts the driver name is null, so SDL_WasInit is checked first and null
    // becomes an empty string.
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

} // namespace win32test
