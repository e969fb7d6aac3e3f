// The window tree: creation, destruction, showing, geometry, titles, records, regions.
#include "Cp1252.h"
#include "WindowBackend.h"
#include "WindowInternal.h"
#include "WglInternal.h"
#include "win32/Gdi.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kDefaultWidth = 640; // CW_USEDEFAULT sizes of an overlapped window
constexpr int kDefaultHeight = 480;
// Window positions and sizes are kept within what 16-bit message coordinates can carry.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
constexpr std::uint32_t kFreshSurfacePixel = 0xFFF0F0F0; // button face, until painted

// Window rectangle from a position and size given to CreateWindowExA or MoveWindow.
// Out-of-range values are brought into range, so no edge can overflow.
RECT RectFrom(int x, int y, int width, int height) {
    // Clamping the origin to -32768..32767 and the size to 0..32767 keeps right and bottom within
    // int. For example, x = 40000 with width = 100000 gives left 32767 and right 65534, and a
    // negative width gives an empty rectangle.
    x = std::clamp(x, kMinCoordinate, kMaxCoordinate);
    y = std::clamp(y, kMinCoordinate, kMaxCoordinate);
    width = std::clamp(width, 0, kMaxCoordinate);
    height = std::clamp(height, 0, kMaxCoordinate);
    return RECT{x, y, x + width, y + height};
}

// WM_MOVE with the client origin (screen coordinates for a top-level window).
void SendMoveMessage(Window& w) {
    // A child's Outer already holds its position in the parent's client area, which is what
    // WM_MOVE carries. A top-level window instead reports its client origin, which is Outer's
    // corner moved in by the frame insets.
    POINT origin{w.Outer.left, w.Outer.top};
    if (IsTopLevel(w)) origin = ClientOriginOnScreen(w);
    SendMessageA(w.Handle, WM_MOVE, 0, PackPoint(origin.x, origin.y));
}

// Marks a window and its descendants as being destroyed.
void MarkDestroying(Window& w) {
    // The flag is set on the whole subtree before any message goes out. This lets CreateWindowExA
    // refuse new children of a dying parent, and makes DestroyWindow return FALSE if a WM_DESTROY
    // handler calls it again.
    w.Destroying = true;
    for (HWND c : w.Children)
        if (Window* child = FindWindow(c)) MarkDestroying(*child);
}

// WM_DESTROY to the window, then to its children, as the platform does.
void SendDestroyMessages(HWND h) {
    SendMessageA(h, WM_DESTROY, 0, 0);
    // The lookup comes after WM_DESTROY, so a handle no longer in the table ends the walk here. A
    // copy of Children is walked, so changes to the list during the children's messages cannot
    // upset the loop.
    Window* w = FindWindow(h);
    if (!w) return;
    std::vector<HWND> children = w->Children;
    for (HWND c : children)
        SendDestroyMessages(c);
}

// Frees a window and its descendants, children first, after WM_NCDESTROY.
void FreeWindow(HWND h) {
    Window* w = FindWindow(h);
    if (!w) return;
    // Children are freed before their parent, and each one erases itself from this window's
    // Children. That is why a copy is iterated instead of the live list.
    std::vector<HWND> children = w->Children;
    for (HWND c : children)
        FreeWindow(c);
    // WM_NCDESTROY is sent while the record still exists, before any of its resources are released
    // below.
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    WindowState& state = WindowsState();
    // Capture, foreground and focus are cleared so that no shared state keeps naming the freed
    // handle. Dropping the capture also tells the backend to release the pointer.
    if (state.Capture == h) {
        state.Capture = 0;
        BackendCapturePointer(false);
    }
    if (state.Foreground == h) state.Foreground = 0;
    if (state.Focus == h) state.Focus = 0;
    // The window owns its region: SetWindowRgn deletes the one it replaces, and this deletes the
    // last one.
    if (w->Region) DeleteObject(w->Region);
    for (HDC dc : w->OpenDcs)
        GdiDestroyWindowDC(dc);
    // This pairs with the increment in CreateWindowExA, which happens only after the window
    // exists.
    if (w->Class) --w->Class->WindowCount;
    if (Window* parent = FindWindow(w->Parent)) {
        auto& siblings = parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
    }
    WglWindowGone(h);
    if (w->Native) BackendDestroyWindow(*w);
    DiscardMessagesFor(h);
    KillTimersOf(h);
    // The handle leaves the table last, after everything kept under it (OpenGL state, native
    // window, queued messages, timers) has been released.
    state.Windows.Remove(h);
}

// Adopts the window manager's frame once the window is on screen, keeping the outer size.
void AdoptManagerFrame(Window& w) {
    // When the backend cannot report the manager's insets, or they equal Frame, nothing changes.
    // Otherwise the new Frame changes the client size derived from Outer, and BackendPlaceWindow
    // applies the rectangle again.
    FrameInsets reported;
    if (!BackendFrameInsets(w, reported)) return;
    if (reported.Left == w.Frame.Left && reported.Top == w.Frame.Top &&
        reported.Right == w.Frame.Right && reported.Bottom == w.Frame.Bottom)
        return;
    w.Frame = reported;
    BackendPlaceWindow(w);
}

// Shows a hidden window: native window, WM_SHOWWINDOW, a fresh paint and WM_SIZE.
void ShowHidden(Window& w, bool activate) {
    w.Visible = true;
    if (w.Native) {
        BackendShowWindow(w, true);
        AdoptManagerFrame(w);
    }
    HWND h = w.Handle;
    // WM_SHOWWINDOW goes out after the native window appears. Its handler may destroy the window,
    // hence the fresh lookup and the early return.
    SendMessageA(h, WM_SHOWWINDOW, TRUE, 0);
    Window* again = FindWindow(h);
    if (!again) return;
    InvalidateWhole(*again, true);
    // Only an activating show of a top-level window takes foreground and focus.
    if (IsTopLevel(*again) && activate) {
        WindowsState().Foreground = h;
        WindowsState().Focus = h;
    }
    // WM_SIZE comes last, so its client size already reflects any frame adopted from the window
    // manager.
    SendSizeMessage(*again);
}

} // namespace

WindowState& WindowsState() {
    // A function-local static creates one shared table on first use.
    static WindowState state;
    return state;
}

Window* FindWindow(HWND handle) {
    return WindowsState().Windows.Get(handle);
}

bool IsTopLevel(const Window& w) {
    return (w.Style & WS_CHILD) == 0;
}

// Walks Parent links until a window without WS_CHILD is found. It returns null if the chain
// reaches a handle not in the table.
Window* TopLevelOf(HWND handle) {
    Window* w = FindWindow(handle);
    while (w && !IsTopLevel(*w))
        w = FindWindow(w->Parent);
    return w;
}

// Outer includes the frame, so the client width is the outer width minus the left and right
// insets, never below zero. For example, Outer 0..640 with insets 4 and 4 gives 632. A minimized
// window reports 0.
int ClientWidth(const Window& w) {
    if (w.Minimized) return 0;
    return std::max(0,
                    static_cast<int>(w.Outer.right - w.Outer.left) - w.Frame.Left - w.Frame.Right);
}

int ClientHeight(const Window& w) {
    if (w.Minimized) return 0;
    return std::max(0,
                    static_cast<int>(w.Outer.bottom - w.Outer.top) - w.Frame.Top - w.Frame.Bottom);
}

// A top-level Outer is in screen coordinates, so the frame insets are added to it. A child's Outer
// is relative to its parent's client area, so the parent's origin is added recursively. For
// example, a child at (10,20) in a top-level at (100,50) with left 4 and top 23 gives (114,93).
POINT ClientOriginOnScreen(const Window& w) {
    if (IsTopLevel(w)) return POINT{w.Outer.left + w.Frame.Left, w.Outer.top + w.Frame.Top};
    POINT p{w.Outer.left, w.Outer.top};
    // A child whose parent is missing keeps its own Outer corner.
    if (const Window* parent = FindWindow(w.Parent)) {
        POINT o = ClientOriginOnScreen(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// Each edge gets the sum of the widths of the border bits present. The caption height is added to
// the top only when every bit of WS_CAPTION is set.
FrameInsets OwnFrameFor(DWORD style) {
    FrameInsets f;
    int side = 0;
    if (style & WS_BORDER) side += kBorderWidth;
    if (style & WS_DLGFRAME) side += kDialogFrameWidth;
    if (style & WS_THICKFRAME) side += kSizingFrameWidth;
    f.Left = f.Right = f.Bottom = f.Top = side;
    if ((style & WS_CAPTION) == WS_CAPTION) f.Top += kCaptionHeight;
    return f;
}

// The window and each ancestor up to the top level must be visible and not minimized. A chain that
// ends at a missing parent counts as not shown.
bool IsShownOnScreen(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!p->Visible || p->Minimized) return false;
        if (IsTopLevel(*p)) return true;
        p = FindWindow(p->Parent);
    }
    return false;
}

void ResizeSurface(Window& w) {
    // Only child windows keep a pixel surface here.
    if (IsTopLevel(w)) return;
    const int width = ClientWidth(w);
    const int height = ClientHeight(w);
    // The surface is reallocated only when the client size changes. It is refilled with
    // kFreshSurfacePixel, and the whole window is invalidated so the new pixels get painted.
    if (w.Surface.Width == width && w.Surface.Height == height) return;
    w.Surface.Width = width;
    w.Surface.Height = height;
    w.Surface.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            kFreshSurfacePixel);
    InvalidateWhole(w, true);
}

void SendSizeMessage(Window& w) {
    const WPARAM kind = w.Minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    // The WORD casts keep 16 bits, which fits because RectFrom limits the sizes it makes to 32767.
    SendMessageA(w.Handle, WM_SIZE, kind,
                 MAKELPARAM(static_cast<WORD>(ClientWidth(w)), static_cast<WORD>(ClientHeight(w))));
}

// This matches SendSizeMessage, but the sizes are read now and the message is queued for later
// delivery.
void PostSizeMessage(Window& w) {
    const WPARAM kind = w.Minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    PostToQueue(w.Handle, WM_SIZE, kind,
                MAKELPARAM(static_cast<WORD>(ClientWidth(w)), static_cast<WORD>(ClientHeight(w))));
}

// Sets the title and shows it in a top-level window's caption.
void StoreWindowTitle(Window& w, LPCSTR text) {
    // Null text stores an empty title. Only a window with a native counterpart has its caption
    // updated, converted to UTF-8.
    w.Title = text ? text : "";
    if (w.Native) BackendSetTitle(w, Cp1252ToUtf8(w.Title.c_str()));
}

} // namespace platform

using namespace platform;

// Creates a window, sends the creation messages and shows it for WS_VISIBLE.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    WindowClass* cls = FindClass(className);
    // An unknown class fails before anything is allocated.
    if (!cls) return 0;
    const bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = FindWindow(parent);
    // A child needs a parent that exists and is not being destroyed.
    if (child && (!parentWindow || parentWindow->Destroying)) return 0;
    // Only an overlapped window gets a default size; child and pop-up windows get none.
    const bool overlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
    // CW_USEDEFAULT in x resets both coordinates, whatever y held. CW_USEDEFAULT in width also
    // decides the height: 640x480 for an overlapped window, 0x0 otherwise.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) {
        width = overlapped ? kDefaultWidth : 0;
        height = overlapped ? kDefaultHeight : 0;
    }

    auto record = std::make_unique<Window>();
    record->Class = cls;
    record->Proc = cls->Proc;
    // WS_VISIBLE is withheld so the window stays hidden through its creation messages. It is set
    // and acted on at the end.
    record->Style = style & ~WS_VISIBLE;
    record->ExStyle = exStyle;
    record->Parent = child ? parent : 0;
    // For a child, the menu argument is its control id; top-level windows keep no parent and id 0.
    record->Id = child ? static_cast<int>(menu) : 0;
    record->Instance = instance;
    record->Title = windowName ? windowName : "";
    record->Outer = RectFrom(x, y, width, height);
    // Only top-level windows take frame insets from their style.
    if (!child) record->Frame = OwnFrameFor(style);
    WindowState& state = WindowsState();
    const HWND h = state.Windows.Add(std::move(record));
    // Add takes ownership of the record and returns its handle, or 0 on failure.
    if (!h) return 0;
    Window* w = FindWindow(h);
    w->Handle = h;
    // Only top-level windows get a native window. If that fails, the record is removed before any
    // message is sent or the class count changes.
    if (!child && !BackendCreateWindow(*w)) {
        state.Windows.Remove(h);
        return 0;
    }
    ++cls->WindowCount;
    if (child) {
        parentWindow->Children.push_back(h);
        // The child joins its parent's list and gets a pixel surface of its client size.
        ResizeSurface(*w);
    } else {
        BackendSetTitle(*w, Cp1252ToUtf8(w->Title.c_str()));
    }

    // The fields follow CREATESTRUCTA's member order, which lists height before width and y before
    // x. They hold the arguments after CW_USEDEFAULT handling but before RectFrom clamping, and
    // the style still includes WS_VISIBLE.
    CREATESTRUCTA cs{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    // A WM_NCCREATE result of 0 or a WM_CREATE result of -1 aborts creation. The window is
    // destroyed, with WM_DESTROY and WM_NCDESTROY, and 0 is returned.
    if (!SendMessageA(h, WM_NCCREATE, 0, csParam) || SendMessageA(h, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(h);
        return 0;
    }
    // Any handler may destroy the window, so each later step looks the handle up again.
    w = FindWindow(h);
    if (!w || w->Destroying) return 0;
    SendSizeMessage(*w);
    if ((w = FindWindow(h))) SendMoveMessage(*w);
    if ((style & WS_VISIBLE) && (w = FindWindow(h)) && !w->Visible) {
        w->Style |= WS_VISIBLE;
        ShowHidden(*w, true);
    }
    // Returns 0 if a handler destroyed the window while it was being shown.
    return FindWindow(h) ? h : 0;
}

// Destroys a window and its children; FALSE when it is gone or already going.
BOOL DestroyWindow(HWND h) {
    Window* w = FindWindow(h);
    if (!w || w->Destroying) return FALSE;
    MarkDestroying(*w);
    // The native window is hidden first, so it disappears before any handler runs.
    if (w->Visible && w->Native) BackendShowWindow(*w, false);
    // There are two passes. First, WM_DESTROY goes to the parent and then its children, while
    // every record exists. Then FreeWindow releases children first, each getting WM_NCDESTROY.
    SendDestroyMessages(h);
    FreeWindow(h);
    return TRUE;
}

BOOL IsWindow(HWND h) {
    return FindWindow(h) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND h) {
    Window* w = FindWindow(h);
    return w && IsShownOnScreen(*w) ? TRUE : FALSE;
}

// Shows, hides, minimises or restores a window.
BOOL ShowWindow(HWND h, int command) {
    Window* w = FindWindow(h);
    // Commands outside SW_HIDE..SW_SHOWDEFAULT are rejected. Otherwise the result is the
    // visibility the window had before the call.
    if (!w || command < SW_HIDE || command > SW_SHOWDEFAULT) return FALSE;
    const BOOL wasVisible = w->Visible ? TRUE : FALSE;
    // Hiding sends WM_SHOWWINDOW with FALSE but no WM_SIZE.
    if (command == SW_HIDE) {
        if (!w->Visible) return wasVisible;
        w->Visible = false;
        w->Style &= ~WS_VISIBLE;
        if (w->Native) BackendShowWindow(*w, false);
        SendMessageA(h, WM_SHOWWINDOW, FALSE, 0);
        return wasVisible;
    }
    const bool minimise =
        command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    // For example, SW_SHOWMINNOACTIVE both minimises and leaves activation alone, while
    // SW_SHOWMINIMIZED minimises and activates.
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                          command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
    // A hidden window is shown first, whatever the command.
    if (!w->Visible) {
        w->Style |= WS_VISIBLE;
        ShowHidden(*w, activate);
        if (!(w = FindWindow(h))) return wasVisible;
    }
    if (!IsTopLevel(*w)) return wasVisible; // children do not minimise here
    // Minimising drops the foreground unless the command is SW_SHOWMINIMIZED. WM_SIZE then carries
    // SIZE_MINIMIZED and 0x0, since the client size of a minimized window is 0.
    if (minimise && !w->Minimized) {
        w->Minimized = true;
        w->Style |= WS_MINIMIZE;
        BackendMinimizeWindow(*w);
        if (WindowsState().Foreground == h && command != SW_SHOWMINIMIZED)
            WindowsState().Foreground = 0;
        SendSizeMessage(*w);
    } else if (!minimise && w->Minimized &&
               (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT ||
                command == SW_SHOWMAXIMIZED)) {
        // Only these four commands restore; SW_SHOWMAXIMIZED restores to the normal size. Commands
        // such as SW_SHOW leave a minimized window minimized.
        w->Minimized = false;
        w->Style &= ~WS_MINIMIZE;
        BackendRestoreWindow(*w);
        if (activate) WindowsState().Foreground = h;
        InvalidateWhole(*w, true);
        SendSizeMessage(*w);
    }
    return wasVisible;
}

// Moves and sizes a window; WM_MOVE and WM_SIZE follow at once.
BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FindWindow(h);
    if (!w) return FALSE;
    // A child's x and y are relative to its parent's client area; a top-level window's are screen
    // coordinates.
    w->Outer = RectFrom(x, y, width, height);
    if (w->Native) BackendPlaceWindow(*w);
    ResizeSurface(*w);
    if (repaint) InvalidateWhole(*w, true);
    SendMoveMessage(*w);
    // WM_SIZE follows only if the WM_MOVE handler left the window alive. TRUE is returned either
    // way.
    if ((w = FindWindow(h))) SendSizeMessage(*w);
    return TRUE;
}

HWND GetParent(HWND h) {
    Window* w = FindWindow(h);
    return w ? w->Parent : 0;
}

int GetDlgCtrlID(HWND h) {
    Window* w = FindWindow(h);
    // Top-level windows report 0.
    return w && !IsTopLevel(*w) ? w->Id : 0;
}

// The title goes through WM_SETTEXT, so that controls can take it as their text.
BOOL SetWindowTextA(HWND h, LPCSTR text) {
    if (!FindWindow(h)) return FALSE;
    // The result is the handler's. The stored title changes only through what the window procedure
    // does with WM_SETTEXT.
    return SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND h, LPSTR text, int count) {
    Window* w = FindWindow(h);
    if (!w || !text || count <= 0) return 0;
    // At most count-1 bytes are copied and the buffer is always terminated. For example, the title
    // "Hello" with count 4 gives "Hel" and returns 3.
    const std::size_t n = std::min(w->Title.size(), static_cast<std::size_t>(count - 1));
    std::memcpy(text, w->Title.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetClientRect(HWND h, RECT* rect) {
    Window* w = FindWindow(h);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* rect) {
    Window* w = FindWindow(h);
    if (!w || !rect) return FALSE;
    // A top-level Outer is already in screen coordinates. A child's rectangle is moved to its
    // client origin, which for a child is its outer corner.
    if (IsTopLevel(*w)) {
        *rect = w->Outer;
        return TRUE;
    }
    POINT o = ClientOriginOnScreen(*w);
    *rect = RECT{o.x, o.y, o.x + (w->Outer.right - w->Outer.left),
                 o.y + (w->Outer.bottom - w->Outer.top)};
    return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
    Window* w = FindWindow(h);
    if (!w || !p) return FALSE;
    // ScreenToClient subtracts the same origin, so the two functions undo each other.
    POINT o = ClientOriginOnScreen(*w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
    Window* w = FindWindow(h);
    if (!w || !p) return FALSE;
    POINT o = ClientOriginOnScreen(*w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

// The third argument is ignored, and child styles leave the rectangle unchanged. For example, a
// client rectangle 0,0,100,100 with insets left 4, top 23, right 4 and bottom 4 becomes
// -4,-23,104,104.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    if (style & WS_CHILD) return TRUE;
    FrameInsets f = OwnFrameFor(style);
    rect->left -= f.Left;
    rect->top -= f.Top;
    rect->right += f.Right;
    rect->bottom += f.Bottom;
    return TRUE;
}

std::intptr_t GetWindowLongPtrA(HWND h, int index) {
    Window* w = FindWindow(h);
    if (!w) return 0;
    // Unknown indexes and a missing window both give 0, which callers cannot tell apart from a
    // stored 0.
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<std::intptr_t>(w->Proc);
    case GWL_HINSTANCE:
        return w->Instance;
    case GWL_HWNDPARENT:
        return w->Parent;
    case GWL_ID:
        return w->Id;
    case GWL_STYLE:
        return static_cast<std::intptr_t>(w->Style);
    case GWL_EXSTYLE:
        return static_cast<std::intptr_t>(w->ExStyle);
    case GWL_USERDATA:
        return w->UserData;
    default:
        return 0;
    }
}

std::intptr_t SetWindowLongPtrA(HWND h, int index, std::intptr_t value) {
    Window* w = FindWindow(h);
    if (!w) return 0;
    // The old value is read before the change. Only WNDPROC, ID and USERDATA are writable; other
    // indexes return 0 and change nothing.
    std::intptr_t old = GetWindowLongPtrA(h, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null window procedure is refused.
        if (!value) return 0;
        w->Proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_ID:
        w->Id = static_cast<int>(value);
        break;
    case GWL_USERDATA:
        w->UserData = value;
        break;
    default:
        return 0;
    }
    return old;
}

// The window takes the region; the one it had before is deleted.
int SetWindowRgn(HWND h, HRGN region, BOOL redraw) {
    Window* w = FindWindow(h);
    if (!w) return 0;
    // Setting the region the window already holds keeps it. Any other region replaces the old one,
    // which is deleted, so the caller gives the region up.
    if (w->Region && w->Region != region) DeleteObject(w->Region);
    w->Region = region;
    if (redraw) InvalidateWhole(*w, true);
    return 1;
}
