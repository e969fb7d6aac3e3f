// Input from the backend becomes queued messages: keys with our own key state, mouse
// messages to the window under the pointer or to the capture holder, window changes.
// Also the capture, focus and pointer services built on that state.
// Two key states are kept: the one of the devices, which follows arriving input
// (the flags inside mouse messages), and the one the thread sees, which
// follows the input messages as they are taken from the queue (GetKeyState, translation).
#include "WindowBackend.h"
#include "WindowInternal.h"
#include "win32/Gdi.h"

#include <array>

namespace platform {
namespace {

// Key state arrays are indexed by virtual-key code, so every entry point rejects codes outside
// 0..255 before indexing.
constexpr int kKeyCount = 256;
// The top bit makes the returned 16-bit state negative while a key is down, and bit 0 carries the
// toggle.
constexpr std::int16_t kKeyDownBit = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kKeyToggledBit = 0x0001;
// Button numbers as the backend reports them; InputMouseButton ignores any other value.
constexpr int kButtonLeft = 1;
constexpr int kButtonMiddle = 2;
constexpr int kButtonRight = 3;

// Mouse buttons are kept in their own flags rather than in KeyDown, and KeyStateIn reads
// VK_LBUTTON, VK_RBUTTON and VK_MBUTTON from these flags.
struct KeyboardState {
    std::array<bool, kKeyCount> KeyDown{};
    std::array<bool, kKeyCount> KeyToggled{};
    bool LeftDown = false;
    bool MiddleDown = false;
    bool RightDown = false;
};

// The inherited fields are the device state, changed as input arrives; Retrieved changes only
// through InputRetrieved.
struct InputState : KeyboardState {
    KeyboardState Retrieved; // as of the last input message taken from the queue
    POINT Pointer{0, 0};     // screen coordinates
};

InputState& Input() {
    static InputState state;
    return state;
}

// The deepest shown, enabled child of W containing client point (X, Y), inside its region.
Window* ChildAt(Window& w, int x, int y) {
    for (auto it = w.Children.rbegin(); it != w.Children.rend(); ++it) {
        Window* c = FindWindow(*it);
        if (!c || !c->Visible || c->Destroying || (c->Style & WS_DISABLED)) continue;
        if (x < c->Outer.left || x >= c->Outer.right || y < c->Outer.top || y >= c->Outer.bottom)
            continue;
        const int wx = x - c->Outer.left;
        const int wy = y - c->Outer.top;
        if (c->Region && !PtInRegion(c->Region, wx, wy)) continue;
        return ChildAt(*c, wx, wy);
    }
    return &w;
}

// Where mouse input at client point (X, Y) of top-level Top goes: capture holder first.
Window* MouseTarget(HWND top, int x, int y) {
    // While a live window holds capture, it gets all mouse input wherever the pointer is.
    if (Window* holder = FindWindow(WindowsState().Capture)) return holder;
    Window* w = FindWindow(top);
    return w ? ChildAt(*w, x, y) : nullptr;
}

// Records the pointer and finds the target with the point in its client coordinates.
Window* LocatePointer(HWND top, int x, int y, POINT& client) {
    // The pointer is recorded even when no target is found. Example: top client origin (100, 200)
    // and x = 5, y = 7 give pointer (105, 207); a target whose client origin is (103, 200) then
    // sees (2, 7).
    Window* w = FindWindow(top);
    if (!w) return nullptr;
    const POINT origin = ClientOriginOnScreen(*w);
    Input().Pointer = POINT{origin.x + x, origin.y + y};
    Window* target = MouseTarget(top, x, y);
    if (!target) return nullptr;
    const POINT targetOrigin = ClientOriginOnScreen(*target);
    client = POINT{Input().Pointer.x - targetOrigin.x, Input().Pointer.y - targetOrigin.y};
    return target;
}

// The window that receives keys of top-level window Top.
HWND KeyTarget(HWND top) {
    // Focus receives keys only if it lies inside this top-level window; otherwise the top-level
    // window itself does.
    HWND focus = WindowsState().Focus;
    Window* focusTop = TopLevelOf(focus);
    return focusTop && focusTop->Handle == top ? focus : top;
}

// Message numbers of a button going down (single or double click) or up.
UINT ButtonMessage(int button, bool down, bool doubleClick) {
    switch (button) {
    case kButtonLeft:
        return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case kButtonRight:
        return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case kButtonMiddle:
        return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default:
        return 0;
    }
}

} // namespace

void InputKey(HWND top, int vk, bool down, bool repeat, bool extended) {
    if (vk <= 0 || vk >= kKeyCount || !FindWindow(top)) return;
    InputState& in = Input();
    // The repeat flag counts as already down, so an autorepeat is marked WAS_DOWN even if the
    // press was never seen.
    const bool wasDown = in.KeyDown[vk] || repeat;
    // The toggle flips only on a fresh press, not on repeats or releases.
    if (down && !in.KeyDown[vk]) in.KeyToggled[vk] = !in.KeyToggled[vk];
    const bool altHeld = in.KeyDown[VK_MENU];
    in.KeyDown[vk] = down;
    // Ctrl is read after this key's update, so pressing Ctrl while Alt is held gives WM_KEYDOWN,
    // not WM_SYSKEYDOWN.
    const bool system = vk == VK_MENU || vk == VK_F10 || (altHeld && !in.KeyDown[VK_CONTROL]);
    LPARAM data = KEYDATA_REPEAT_ONE;
    if (extended) data |= KEYDATA_EXTENDED;
    // WAS_DOWN is set on repeats, on presses of a key already down, and on every release.
    if (wasDown || !down) data |= KEYDATA_WAS_DOWN;
    if (!down) data |= KEYDATA_RELEASED;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostKeyToQueue(KeyTarget(top), message, static_cast<WPARAM>(vk), data);
}

void InputMouseMove(HWND top, int x, int y) {
    POINT client;
    Window* target = LocatePointer(top, x, y, client);
    if (!target) return;
    BackendSetCursor(CursorForWindow(target->Handle));
    PostMotionToQueue(target->Handle, InputKeyFlags(), PackPoint(client.x, client.y));
}

void InputMouseButton(HWND top, int button, bool down, int x, int y, int clicks) {
    InputState& in = Input();
    // The button flag changes before the message is built, so a down message carries its own MK_
    // flag and an up message does not.
    if (button == kButtonLeft)
        in.LeftDown = down;
    else if (button == kButtonRight)
        in.RightDown = down;
    else if (button == kButtonMiddle)
        in.MiddleDown = down;
    else
        return;
    POINT client;
    Window* target = LocatePointer(top, x, y, client);
    if (!target) return;
    // Only even click counts (2, 4, ...) on a class with CS_DBLCLKS give a double-click message; a
    // count of 3 gives a plain down.
    const bool doubleClick = down && clicks >= 2 && clicks % 2 == 0 && target->Class &&
                             (target->Class->Style & CS_DBLCLKS);
    PostInputToQueue(target->Handle, ButtonMessage(button, down, doubleClick), InputKeyFlags(),
                     PackPoint(client.x, client.y));
}

void InputMouseWheel(HWND top, int steps) {
    if (!FindWindow(top)) return;
    // The wheel delta is cut to 16 bits: -1 step gives -120, sent as 0xFF88. The message goes to
    // the key target with the last pointer in screen coordinates.
    const WORD delta = static_cast<WORD>(static_cast<std::int16_t>(steps * WHEEL_DELTA));
    const POINT p = Input().Pointer;
    PostInputToQueue(KeyTarget(top), WM_MOUSEWHEEL,
                     static_cast<WPARAM>(MAKELPARAM(static_cast<WORD>(InputKeyFlags()), delta)),
                     PackPoint(p.x, p.y));
}

void InputWindowClose(HWND h) {
    if (FindWindow(h)) PostToQueue(h, WM_CLOSE, 0, 0);
}

// The Minimized flag and WS_MINIMIZE change together, and a repeated minimize posts nothing.
void InputWindowMinimized(HWND h) {
    Window* w = FindWindow(h);
    if (!w || w->Minimized) return;
    w->Minimized = true;
    w->Style |= WS_MINIMIZE;
    PostSizeMessage(*w);
}

void InputWindowRestored(HWND h) {
    Window* w = FindWindow(h);
    if (!w || !w->Minimized) return;
    w->Minimized = false;
    w->Style &= ~WS_MINIMIZE;
    InvalidateWhole(*w, true);
    PostSizeMessage(*w);
}

void InputWindowResized(HWND h, int width, int height) {
    Window* w = FindWindow(h);
    // Minimized windows and unchanged sizes are ignored. The outer rectangle adds the frame
    // widths, e.g. width 640 with frames of 4 and 4 gives an outer width of 648.
    if (!w || w->Minimized || (width == ClientWidth(*w) && height == ClientHeight(*w))) return;
    w->Outer.right = w->Outer.left + width + w->Frame.Left + w->Frame.Right;
    w->Outer.bottom = w->Outer.top + height + w->Frame.Top + w->Frame.Bottom;
    InvalidateWhole(*w, true);
    PostSizeMessage(*w);
}

// ClientX and ClientY are the new screen position of the client origin. The outer rectangle moves
// by the difference, e.g. from (100, 100) to (110, 95) shifts it by (10, -5).
void InputWindowMoved(HWND h, int clientX, int clientY) {
    Window* w = FindWindow(h);
    if (!w) return;
    const POINT now = ClientOriginOnScreen(*w);
    if (now.x == clientX && now.y == clientY) return;
    const int dx = clientX - now.x;
    const int dy = clientY - now.y;
    w->Outer =
        RECT{w->Outer.left + dx, w->Outer.top + dy, w->Outer.right + dx, w->Outer.bottom + dy};
    PostToQueue(h, WM_MOVE, 0, PackPoint(clientX, clientY));
}

void InputWindowFocus(HWND h, bool gained) {
    WindowState& state = WindowsState();
    if (gained) {
        if (!FindWindow(h)) return;
        state.Foreground = h;
        Window* focusTop = TopLevelOf(state.Focus);
        // Focus moves to H only when it lies outside H, so a focused child keeps focus when its
        // window is reactivated.
        if (!focusTop || focusTop->Handle != h) state.Focus = h;
    } else if (state.Foreground == h) {
        state.Foreground = 0;
    }
}

void InputWindowExposed(HWND h) {
    if (Window* w = FindWindow(h)) InvalidateWhole(*w, true);
}

// Updates the thread-visible state for each input message taken from the queue, so GetKeyState
// matches the messages already processed. Key codes of 256 or more are ignored.
void InputRetrieved(const MSG& msg) {
    KeyboardState& seen = Input().Retrieved;
    const auto key = static_cast<std::size_t>(msg.wParam);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key >= kKeyCount) return;
        if (!seen.KeyDown[key]) seen.KeyToggled[key] = !seen.KeyToggled[key];
        seen.KeyDown[key] = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (key < kKeyCount) seen.KeyDown[key] = false;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        // A double click counts as a button going down.
        seen.LeftDown = msg.message != WM_LBUTTONUP;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        seen.RightDown = msg.message != WM_RBUTTONUP;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        seen.MiddleDown = msg.message != WM_MBUTTONUP;
        break;
    default:
        break;
    }
}

POINT InputLastPointer() {
    return Input().Pointer;
}

// Built from the device state, not the retrieved one, so posted messages reflect input as it
// arrived.
WPARAM InputKeyFlags() {
    const InputState& in = Input();
    WPARAM flags = 0;
    if (in.LeftDown) flags |= MK_LBUTTON;
    if (in.RightDown) flags |= MK_RBUTTON;
    if (in.MiddleDown) flags |= MK_MBUTTON;
    if (in.KeyDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (in.KeyDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

} // namespace platform

using namespace platform;

namespace {

// For example, a key that is down and toggled gives 0x8001, which reads as negative.
std::int16_t KeyStateIn(const KeyboardState& in, int vk) {
    if (vk < 0 || vk >= kKeyCount) return 0;
    bool down = in.KeyDown[vk];
    if (vk == VK_LBUTTON) down = in.LeftDown;
    if (vk == VK_RBUTTON) down = in.RightDown;
    if (vk == VK_MBUTTON) down = in.MiddleDown;
    std::int16_t state = 0;
    if (down) state |= kKeyDownBit;
    if (in.KeyToggled[vk]) state |= kKeyToggledBit;
    return state;
}

} // namespace

std::int16_t GetKeyState(int vk) {
    return KeyStateIn(Input().Retrieved, vk);
}

namespace platform {

bool KeyDownOnDevice(int vk) {
    return (KeyStateIn(Input(), vk) & kKeyDownBit) != 0;
}

} // namespace platform

HWND SetCapture(HWND h) {
    WindowState& state = WindowsState();
    const HWND previous = state.Capture;
    Window* w = FindWindow(h);
    // On a missing or dying window, capture is left as it was and the current holder is returned.
    if (!w || w->Destroying) return previous;
    state.Capture = h;
    BackendCapturePointer(true);
    // The old holder learns of the change after the state is updated, with the new holder in
    // lParam; it is not told when it recaptures itself.
    if (previous && previous != h)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(h));
    return previous;
}

BOOL ReleaseCapture() {
    WindowState& state = WindowsState();
    const HWND previous = state.Capture;
    // With nothing captured, nothing is sent and the call still succeeds.
    if (!previous) return TRUE;
    state.Capture = 0;
    BackendCapturePointer(false);
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    // A handle that is no longer live reads as 0, but the stored capture is not cleared here.
    return FindWindow(WindowsState().Capture) ? WindowsState().Capture : 0;
}

BOOL GetCursorPos(POINT* p) {
    if (!p) return FALSE;
    // The backend's global position is preferred; otherwise the last recorded pointer is used.
    if (!BackendGlobalPointer(*p)) *p = Input().Pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Input().Pointer = POINT{x, y};
    BackendWarpPointer(x, y);
    return TRUE;
}

HWND GetForegroundWindow() {
    const HWND h = WindowsState().Foreground;
    return FindWindow(h) ? h : 0;
}

BOOL SetForegroundWindow(HWND h) {
    // A child handle is accepted and its top-level window is activated.
    Window* w = TopLevelOf(h);
    if (!w) return FALSE;
    InputWindowFocus(w->Handle, true);
    return TRUE;
}
