// Classes, window creation and destruction, showing, geometry, titles and properties.
#include "PlatformTesting.h"
#include "WindowTestSupport.h"

#include <climits>
#include <string>

using namespace wintest;

namespace {

// Index of the first recorded message of a kind, -1 when absent.
int FirstIndex(UINT message) {
    // Log order is the order in which messages were sent, so comparing indices shows which message
    // came first.
    for (std::size_t i = 0; i < Log().size(); ++i)
        if (Log()[i].Message == message) return static_cast<int>(i);
    return -1;
}

class WindowLifecycle : public OffscreenTest {};

TEST_F(WindowLifecycle, ClassRegistrationIsOncePerNameWhateverTheCase) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "OnceOnly";
    // A second registration under the same name fails, and so does the upper-case spelling,
    // because names compare without regard to case.
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    wc.lpszClassName = "ONCEONLY";
    EXPECT_EQ(RegisterClassA(&wc), 0);

    WNDCLASSEXA ex{};
    ex.lpfnWndProc = RecordingProc;
    ex.lpszClassName = "ExtendedRecord";
    ex.cbSize = 40; // neither the 32-bit record size nor ours
    EXPECT_EQ(RegisterClassExA(&ex), 0);
    // WNDCLASSEXA_SIZE_32BIT is one of the accepted cbSize values.
    ex.cbSize = WNDCLASSEXA_SIZE_32BIT;
    EXPECT_NE(RegisterClassExA(&ex), 0);

    WNDCLASSEXA info{};
    // Lookup also ignores case, and it reports the procedure given at registration.
    EXPECT_TRUE(GetClassInfoExA(0, "extendedrecord", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
    EXPECT_FALSE(GetClassInfoExA(0, "NoSuchClass", &info));
    // A class without a name cannot be registered.
    wc.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassA(&wc), 0);
}

TEST_F(WindowLifecycle, CreationSendsCreateAndSizeBeforeReturning) {
    HWND w = MakeWindow(kWindowedStyle, 800, 600);
    ASSERT_NE(w, 0u);
    // Expected order in the log: WM_NCCREATE, then WM_CREATE, then WM_SIZE, all before MakeWindow
    // returns.
    const int create = FirstIndex(WM_CREATE);
    const int size = FirstIndex(WM_SIZE);
    ASSERT_GE(create, 0);
    ASSERT_GT(size, create);
    EXPECT_LT(FirstIndex(WM_NCCREATE), create);
    // The captioned window keeps its outer size at the top-left; the client is smaller.
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(w, &outer));
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 800);
    EXPECT_EQ(outer.bottom, 600);
    EXPECT_LT(client.right, 800);
    EXPECT_LT(client.bottom, 600);
    // The WM_SIZE sent during creation carries the client width in its low word and the height in
    // its high word.
    EXPECT_EQ(LOWORD(Log()[size].LParam), client.right);
    EXPECT_EQ(HIWORD(Log()[size].LParam), client.bottom);
    // The native window is the client area, placed inside the frame.
    int x, y, width, height;
    // The native window's size matches the client rectangle, and its position matches the client
    // origin on screen, not the frame's corner.
    ASSERT_TRUE(win32test::NativeWindowGeometry(w, x, y, width, height));
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(x, origin.x);
    EXPECT_EQ(y, origin.y);
    // A new visible window becomes the foreground window.
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(WindowLifecycle, ShowingAHiddenWindowSendsSizeBeforeReturning) {
    HWND w = MakeWindow(kWindowedStyle & ~WS_VISIBLE);
    ASSERT_NE(w, 0u);
    EXPECT_FALSE(IsWindowVisible(w));
    Log().clear();
    // ShowWindow returns the previous visibility: false here, and true on the second call below.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    RECT client;
    GetClientRect(w, &client);
    auto sizes = Only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].WParam, SIZE_RESTORED);
    // The single WM_SIZE carries SIZE_RESTORED and the client size, and it is sent before
    // ShowWindow returns.
    EXPECT_EQ(sizes[0].LParam,
              MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
}

TEST_F(WindowLifecycle, FullScreenStyleCoversTheScreenInsideItsBorder) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenW, 0);
    ASSERT_GT(screenH, 0);
    HWND w = MakeWindow(kFullScreenStyle, screenW, screenH);
    ASSERT_NE(w, 0u);
    RECT outer, client;
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, screenW);
    EXPECT_EQ(outer.bottom, screenH);
    // The client area is 2 pixels narrower and 2 shorter than the screen-sized outer rectangle,
    // because the border takes them.
    EXPECT_EQ(client.right, screenW - 2);
    EXPECT_EQ(client.bottom, screenH - 2);
    // The display mode is left alone.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screenW);
}

TEST_F(WindowLifecycle, MinimiseSendsZeroSizeAndRestoreTheSizeAgain) {
    HWND w = MakeWindow();
    RECT client;
    GetClientRect(w, &client);
    const LPARAM full =
        MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom));
    Log().clear();
    // Minimise sends WM_SIZE with SIZE_MINIMIZED and a zero size; restore sends SIZE_RESTORED with
    // the earlier client size in full.
    ShowWindow(w, SW_MINIMIZE);
    ShowWindow(w, SW_RESTORE);
    auto sizes = Only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].WParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[0].LParam, 0);
    EXPECT_EQ(sizes[1].WParam, SIZE_RESTORED);
    EXPECT_EQ(sizes[1].LParam, full);
    PumpAll(); // the native echoes of our own requests add nothing
    EXPECT_EQ(Only(WM_SIZE).size(), 2u);
}

TEST_F(WindowLifecycle, CreateFailureFromTheProcedureDestroysTheWindow) {
    // The procedure records every message, returns -1 from WM_CREATE and gives default processing
    // to everything else.
    EnsureClass("RefusesCreation", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        Log().push_back(Seen{h, m, w, l});
        return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
    });
    EXPECT_EQ(
        CreateWindowExA(0, "RefusesCreation", "", kWindowedStyle, 0, 0, 100, 100, 0, 0, 0, nullptr),
        0u);
    // A refusal in WM_CREATE makes CreateWindowExA return 0 after destroying the half-made window,
    // so the handle seen in WM_DESTROY is already dead.
    ASSERT_EQ(Only(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(Only(WM_DESTROY)[0].Window));
    // An unknown class also gives 0, and so does a WS_CHILD window without a parent.
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", kWindowedStyle, 0, 0, 100, 100, 0, 0, 0, nullptr),
        0u);
    EXPECT_EQ(CreateWindowExA(0, "RecordingWindow", "", WS_CHILD, 0, 0, 10, 10, 0, 0, 0, nullptr),
              0u);
}

TEST_F(WindowLifecycle, DestroyDeliversDestroyToWindowThenChildrenAndFailsTheSecondTime) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, 5, 5, 20, 20);
    ASSERT_NE(child, 0u);
    // A message posted before destruction must not survive it.
    PostMessageA(w, WM_USER, 0, 0);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(w));
    auto destroys = Only(WM_DESTROY);
    // WM_DESTROY reaches the parent first and then its child.
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].Window, w);
    EXPECT_EQ(destroys[1].Window, child);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(w));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, 0, WM_USER, WM_USER, PM_REMOVE)); // its messages went with it
    RECT r;
    EXPECT_FALSE(GetClientRect(w, &r));
    // A message sent to a dead handle returns 0.
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
}

TEST_F(WindowLifecycle, DefaultProcessingOfCloseDestroysTheWindow) {
    HWND w = MakeWindow();
    PostMessageA(w, WM_CLOSE, 0, 0);
    PumpAll();
    EXPECT_EQ(Only(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowLifecycle, TitlesInCodePage1252ReachTheNativeWindowAsUtf8) {
    // Titles are single-byte code page text: the byte \xE8 reaches the native window as the two
    // UTF-8 bytes \xC3\xA8, and \x80 as three bytes.
    HWND w = MakeWindow(kWindowedStyle, 320, 240, "Perch\xE8");
    EXPECT_EQ(win32test::NativeWindowTitle(w), "Perch\xC3\xA8");
    EXPECT_TRUE(SetWindowTextA(w, "Citt\xE8 \x80 - FPS [60]"));
    EXPECT_EQ(win32test::NativeWindowTitle(w), "Citt\xC3\xA8 \xE2\x82\xAC - FPS [60]");
    char buffer[8];
    // The 8-byte buffer holds 7 bytes plus the terminator, so the text is cut after "Citt\xE8
    // \x80" and 7 is returned.
    EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Citt\xE8 \x80");
}

TEST_F(WindowLifecycle, PropertiesReadZeroWhenAbsent) {
    HWND w = MakeWindow();
    // A missing property reads as 0, and property names compare without regard to case.
    EXPECT_EQ(GetPropA(w, "HOVERMODEBYTE"), 0u);
    EXPECT_TRUE(SetPropA(w, "HOVERMODEBYTE", 3));
    EXPECT_EQ(GetPropA(w, "hovermodebyte"), 3u);
    // RemovePropA returns the removed value, and 0 once the property is gone.
    EXPECT_EQ(RemovePropA(w, "HOVERMODEBYTE"), 3u);
    EXPECT_EQ(GetPropA(w, "HOVERMODEBYTE"), 0u);
    EXPECT_EQ(RemovePropA(w, "HOVERMODEBYTE"), 0u);
    EXPECT_FALSE(SetPropA(0, "X", 1));
    // A handle that names no window also reads 0.
    EXPECT_EQ(GetPropA(0x01000000u | 99, "X"), 0u);
}

TEST_F(WindowLifecycle, DefaultAndHostileSizesGiveSaneRectangles) {
    struct Case {
        const char* Name;
        DWORD Style;
        bool Child;
        int X, Y, Width, Height;
        RECT Outer; // the window rectangle, relative to the parent's client area for a child
    };
    constexpr DWORD kOverlapped = WS_CAPTION | WS_SYSMENU;
    constexpr int kDef = CW_USEDEFAULT;
    // clang-format off
    const Case cases[] = {
        {"pop-up, default size",     WS_POPUP,    false, kDef, kDef, kDef, kDef, {0, 0, 0, 0}},
        {"overlapped, default size", kOverlapped, false, kDef, kDef, kDef, kDef, {0, 0, 640, 480}},
        {"child, default size",      WS_CHILD,    true,  kDef, kDef, kDef, kDef, {0, 0, 0, 0}},
        {"negative size",            WS_POPUP,    false, 5, 6, -40, INT_MIN,     {5, 6, 5, 6}},
        {"far corner",               WS_CHILD,    true,  INT_MAX, INT_MAX, INT_MAX, 7,
         {32767, 32767, 65534, 32774}},
        {"far negative corner",      WS_CHILD,    true,  INT_MIN + 1, -70000, 10, 10,
         {-32768, -32768, -32758, -32758}},
    };
    // clang-format on
    HWND parent = MakeWindow();
    EnsureClass("RecordingWindow");
    for (const Case& c : cases) {
        HWND w = CreateWindowExA(0, "RecordingWindow", "", c.Style, c.X, c.Y, c.Width, c.Height,
                                 c.Child ? parent : 0, 0, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(w, 0u) << c.Name;
        RECT r;
        ASSERT_TRUE(GetWindowRect(w, &r)) << c.Name;
        POINT origin{0, 0};
        // Child rectangles are compared relative to the parent's client origin; top-level
        // rectangles are compared as they are.
        if (c.Child) ClientToScreen(parent, &origin);
        EXPECT_EQ(r.left - origin.x, c.Outer.left) << c.Name;
        EXPECT_EQ(r.top - origin.y, c.Outer.top) << c.Name;
        EXPECT_EQ(r.right - origin.x, c.Outer.right) << c.Name;
        EXPECT_EQ(r.bottom - origin.y, c.Outer.bottom) << c.Name;
        RECT client;
        ASSERT_TRUE(GetClientRect(w, &client));
        // Every case must leave a client rectangle with no negative width or height.
        EXPECT_GE(client.right, 0) << c.Name;
        EXPECT_GE(client.bottom, 0) << c.Name;
        EXPECT_TRUE(DestroyWindow(w)) << c.Name;
    }
    DestroyWindow(parent);
}

// A destroyed window's handle stays dead however many windows come after it, also once
// the generation count of its slot has gone all the way round.
TEST_F(WindowLifecycle, DestroyedHandleNeverComesBackToLife) {
    // Windows are made and destroyed one after another up to 70000 times. The loop stops at the
    // first revival and stores i + 1, so 0 means no revival happened.
    constexpr int kCycles = 70000;
    HWND parent = MakeWindow();
    HWND first = MakeChild(parent, 0, 0, 1, 1);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(DestroyWindow(first));
    int revived = 0;
    for (int i = 0; i < kCycles && revived == 0; ++i) {
        HWND h = MakeChild(parent, 0, 0, 1, 1);
        ASSERT_NE(h, 0u) << i;
        // A revival is either the same handle value handed out again or the old handle passing
        // IsWindow.
        if (h == first || IsWindow(first)) revived = i + 1;
        ASSERT_TRUE(DestroyWindow(h)) << i;
    }
    EXPECT_EQ(revived, 0) << "the first handle was valid again after " << revived << " windows";
    DestroyWindow(parent);
}

TEST_F(WindowLifecycle, ChildWindowsKnowParentIdAndPlace) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, 10, 20, 30, 40, 30482);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(GetParent(child), w);
    EXPECT_EQ(GetParent(w), 0u);
    EXPECT_EQ(GetDlgCtrlID(child), 30482);
    EXPECT_EQ(GetDlgCtrlID(w), 0);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, origin.x + 10);
    EXPECT_EQ(r.top, origin.y + 20);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 40);
    Log().clear();
    EXPECT_TRUE(MoveWindow(child, 1, 2, 64, 48, FALSE));
    auto sizes = Only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].LParam, MAKELPARAM(64, 48));
    ASSERT_EQ(Only(WM_MOVE).size(), 1u);
    EXPECT_EQ(Only(WM_MOVE)[0].LParam, MAKELPARAM(1, 2));
}

TEST_F(WindowLifecycle, DeviceContextsDoNotOutliveTheirWindow) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, 0, 0, 10, 10);
    // The DC comes from the child, so releasing it through the parent fails with 0.
    HDC dc = GetDC(child);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(ReleaseDC(w, dc), 0); // not that window's
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT r{0, 0, 10, 10};
    EXPECT_NE(FillRect(dc, &r, brush), 0);
    DestroyWindow(child);
    EXPECT_EQ(FillRect(dc, &r, brush), 0); // the surface is gone, and so is the DC
    EXPECT_EQ(ReleaseDC(child, dc), 0);
    DeleteObject(brush);
    HDC screen = GetDC(0);
    // The screen DC from GetDC(0) is released with a result of 1.
    EXPECT_EQ(ReleaseDC(0, screen), 1);
}

TEST_F(WindowLifecycle, WindowRegionIsOwnedByTheWindow) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, 0, 0, 10, 10);
    HRGN first = CreateRectRgn(0, 0, 5, 5);
    HRGN second = CreateRectRgn(0, 0, 2, 2);
    // SetWindowRgn takes the region over: replacing it deletes the first region, and destroying
    // the window deletes the second.
    EXPECT_NE(SetWindowRgn(child, first, FALSE), 0);
    EXPECT_NE(SetWindowRgn(child, second, FALSE), 0);
    EXPECT_FALSE(PtInRegion(first, 1, 1)); // replaced regions are deleted
    EXPECT_TRUE(PtInRegion(second, 1, 1));
    DestroyWindow(child);
    EXPECT_FALSE(PtInRegion(second, 1, 1));
}

TEST_F(WindowLifecycle, InstanceAndSystemMetrics) {
    EXPECT_NE(GetModuleHandleA(nullptr), 0u);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024); // the offscreen driver's desktop
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT r{0, 0, 800, 600};
    // For the windowed style, AdjustWindowRect grows an 800 by 600 client to 806 by 622: 6 pixels
    // of frame across and 22 down.
    AdjustWindowRect(&r, kWindowedStyle, FALSE);
    EXPECT_EQ(r.right - r.left, 806);
    EXPECT_EQ(r.bottom - r.top, 622);
}

} // namespace
