// Input through the backend's real event path: native SDL events pushed into SDL's queue
// come out as posted key and mouse messages with the right codes and coordinates.
#include "WindowTestSupport.h"

using namespace wintest;
using namespace win32test;

namespace {

// Each case gets a visible 400 by 300 window made with the windowed style, and starts from an
// empty log.
class Input : public OffscreenTest {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        window = MakeWindow(kWindowedStyle, 400, 300);
        ASSERT_NE(window, 0u);
        // Key and button states live as long as the process: nothing held from earlier.
        InjectKey(window, kScanLeftShift, false);
        // The left button is released as well, and the pump runs before the log is cleared, so the
        // messages for these releases never reach a case's log.
        InjectMouseButton(window, kButtonLeft, false, 0, 0);
        PumpAll();
        Log().clear();
    }

    // Messages of one kind that reached Window after the pump.
    std::vector<Seen> Pumped(UINT message) {
        // PumpAll runs first, so input injected since the last pump is counted; Only then filters
        // the whole log by message, keeping arrival order.
        PumpAll();
        return Only(message);
    }

    HWND window = 0;
};

// The messages of the recording log from the keyboard and the mouse, in order.
std::vector<UINT> InputSequence() {
    std::vector<UINT> out;
    // WM_KEYDOWN to WM_CHAR takes key-down, key-up and character messages, and WM_MOUSEMOVE to
    // WM_MBUTTONDBLCLK takes motion and button messages; everything else in the log is left out,
    // so order comparisons ignore it.
    for (const Seen& s : Log())
        if ((s.Message >= WM_KEYDOWN && s.Message <= WM_CHAR) ||
            (s.Message >= WM_MOUSEMOVE && s.Message <= WM_MBUTTONDBLCLK))
            out.push_back(s.Message);
    return out;
}

TEST_F(Input, KeysArriveWithVirtualKeyCodes) {
    struct Case {
        int Scancode;
        int VirtualKey;
    };
    // Letters and digits map to their upper-case ASCII codes and the other keys to VK_ constants;
    // left Shift reports as the generic VK_SHIFT.
    const Case cases[] = {{kScanA, 'A'},
                          {kScanZ, 'Z'},
                          {kScan1, '1'},
                          {kScan0, '0'},
                          {kScanEscape, VK_ESCAPE},
                          {kScanReturn, VK_RETURN},
                          {kScanSpace, VK_SPACE},
                          {kScanF1, VK_F1},
                          {kScanF12, VK_F12},
                          {kScanLeft, VK_LEFT},
                          {kScanUp, VK_UP},
                          {kScanRight, VK_RIGHT},
                          {kScanDown, VK_DOWN},
                          {kScanLeftShift, VK_SHIFT}};
    // The log is cleared for each case, so a size of exactly one refers to this key alone; the
    // scancode goes into each failure message to name the case.
    for (const Case& c : cases) {
        Log().clear();
        ASSERT_TRUE(InjectKey(window, c.Scancode, true));
        ASSERT_TRUE(InjectKey(window, c.Scancode, false));
        PumpAll();
        auto downs = Only(WM_KEYDOWN);
        auto ups = Only(WM_KEYUP);
        ASSERT_EQ(downs.size(), 1u) << c.Scancode;
        ASSERT_EQ(ups.size(), 1u) << c.Scancode;
        EXPECT_EQ(downs[0].WParam, static_cast<WPARAM>(c.VirtualKey)) << c.Scancode;
        EXPECT_EQ(ups[0].WParam, static_cast<WPARAM>(c.VirtualKey)) << c.Scancode;
        EXPECT_EQ(downs[0].Window, window);
        // On key-down the released flag in lParam is clear; on key-up both the released and the
        // was-down flags are set.
        EXPECT_EQ(downs[0].LParam & KEYDATA_RELEASED, 0);
        EXPECT_NE(ups[0].LParam & KEYDATA_RELEASED, 0);
        EXPECT_NE(ups[0].LParam & KEYDATA_WAS_DOWN, 0);
    }
}

TEST_F(Input, AutoRepeatDeliversFurtherKeyDownsAndKeyStateFollows) {
    // A pump after each injection keeps the three presses apart as separate messages; the later
    // two are passed as repeats.
    InjectKey(window, kScanZ, true);
    PumpAll();
    InjectKey(window, kScanZ, true, true);
    PumpAll();
    InjectKey(window, kScanZ, true, true);
    auto downs = Pumped(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    // Only the first press has the was-down flag clear.
    EXPECT_EQ(downs[0].LParam & KEYDATA_WAS_DOWN, 0);
    EXPECT_NE(downs[1].LParam & KEYDATA_WAS_DOWN, 0);
    // The high bit 0x8000 of GetKeyState is set while the key counts as down.
    EXPECT_NE(GetKeyState('Z') & 0x8000, 0);
    InjectKey(window, kScanZ, false);
    PumpAll();
    EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
}

// Repeats that come faster than the queue is read wait as one message with their count;
// released before it is read, the key needs no repeat any more.
TEST_F(Input, WaitingAutoRepeatsAddUpInOneMessageThatTheReleaseDrops) {
    constexpr int kRepeats = 40;
    // No pump runs between the 40 repeats, so all of them wait in the queue together.
    InjectKey(window, kScanZ, true);
    for (int i = 0; i < kRepeats; ++i)
        InjectKey(window, kScanZ, true, true);
    auto downs = Pumped(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    // The low 16 bits of lParam hold the repeat count: 1 for the first press and 40 for the merged
    // repeats.
    EXPECT_EQ(downs[0].LParam & 0xFFFF, 1);
    EXPECT_EQ(downs[0].LParam & KEYDATA_WAS_DOWN, 0);
    EXPECT_EQ(downs[1].LParam & 0xFFFF, kRepeats);
    EXPECT_NE(downs[1].LParam & KEYDATA_WAS_DOWN, 0);

    // Z is still down from the first half, so every Z press here is a repeat.
    Log().clear();
    InjectKey(window, kScanZ, true, true);
    InjectKey(window, kScanA, true);
    InjectKey(window, kScanZ, true, true); // behind another key: a message of its own
    InjectKey(window, kScanZ, true, true);
    InjectKey(window, kScanZ, false);
    InjectKey(window, kScanA, false);
    PumpAll();
    // The two Z repeats queued behind A merge into one waiting message, and the Z release drops
    // it. Only Z's first repeat and A's press reach the window, each followed by a WM_CHAR, then
    // the two releases.
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_CHAR,  WM_KEYDOWN,
                                        WM_CHAR,    WM_KEYUP, WM_KEYUP};
    EXPECT_EQ(InputSequence(), expected);
    downs = Only(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].WParam, static_cast<WPARAM>('Z'));
    EXPECT_EQ(downs[1].WParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
}

TEST_F(Input, MouseMessagesCarryClientCoordinatesAndButtonFlags) {
    // Shift goes down between the first motion and the button press, so the first move carries no
    // flags and every later message carries MK_SHIFT.
    InjectMouseMotion(window, 10, 20);
    InjectKey(window, kScanLeftShift, true);
    InjectMouseButton(window, kButtonLeft, true, 11, 21);
    InjectMouseMotion(window, 15, 25);
    InjectMouseButton(window, kButtonLeft, false, 15, 25);
    InjectMouseButton(window, kButtonRight, true, 16, 26);
    InjectMouseButton(window, kButtonRight, false, 16, 26);
    PumpAll();
    struct Expected {
        UINT Message;
        int X;
        int Y;
        WPARAM Flags;
    };
    // The button flags in wParam show the state after the event: the left press and the drag carry
    // MK_LBUTTON, and the left release no longer does.
    const Expected expected[] = {
        {WM_MOUSEMOVE, 10, 20, 0},
        {WM_LBUTTONDOWN, 11, 21, MK_LBUTTON | MK_SHIFT},
        {WM_MOUSEMOVE, 15, 25, MK_LBUTTON | MK_SHIFT},
        {WM_LBUTTONUP, 15, 25, MK_SHIFT},
        {WM_RBUTTONDOWN, 16, 26, MK_RBUTTON | MK_SHIFT},
        {WM_RBUTTONUP, 16, 26, MK_SHIFT},
    };
    std::vector<Seen> mouse;
    for (const Seen& s : Log())
        if (s.Message >= WM_MOUSEMOVE && s.Message <= WM_MBUTTONDBLCLK) mouse.push_back(s);
    ASSERT_EQ(mouse.size(), std::size(expected));
    for (std::size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].Message, expected[i].Message) << i;
        EXPECT_EQ(GET_X_LPARAM(mouse[i].LParam), expected[i].X) << i;
        EXPECT_EQ(GET_Y_LPARAM(mouse[i].LParam), expected[i].Y) << i;
        EXPECT_EQ(mouse[i].WParam, expected[i].Flags) << i;
        EXPECT_EQ(mouse[i].Window, window);
    }
    // The pointer in screen coordinates follows the input.
    POINT origin{0, 0}, pointer;
    // The last event was at client point (16, 26), so on screen the cursor should sit that far
    // from the client origin.
    ClientToScreen(window, &origin);
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, origin.x + 16);
    EXPECT_EQ(pointer.y, origin.y + 26);
}

TEST_F(Input, CapturedMotionOutsideTheWindowArrivesAsNegativeCoordinates) {
    HWND child = MakeChild(window, 100, 100, 50, 50);
    PumpAll();
    Log().clear();
    // SetCapture returns the previous capture, which is none here.
    EXPECT_EQ(SetCapture(window), 0u);
    EXPECT_EQ(GetCapture(), window);
    InjectMouseMotion(window, -30, -7);
    // This pump keeps the move from merging with the next one, which is why two moves are
    // expected.
    PumpAll();
    InjectMouseMotion(window, 120, 120); // over the child, but the capture holds
    auto moves = Pumped(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].Window, window);
    EXPECT_EQ(GET_X_LPARAM(moves[0].LParam), -30);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].LParam), -7);
    EXPECT_EQ(moves[1].Window, window);

    // A captured child gets coordinates in its own client area, also left of and above it.
    Log().clear();
    SetCapture(child);
    // The child sits at (100, 100) in the parent's client area, so (90, 95) becomes (90 - 100, 95
    // - 100) = (-10, -5) in the child's.
    InjectMouseMotion(window, 90, 95);
    moves = Pumped(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].Window, child);
    EXPECT_EQ(GET_X_LPARAM(moves[0].LParam), -10);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].LParam), -5);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(Input, MouseGoesToTheChildUnderThePointerInsideItsRegion) {
    HWND child = MakeChild(window, 100, 100, 50, 50);
    // The region is given in child coordinates: 0 to 25 across covers the left half of the
    // 50-pixel-wide child.
    ASSERT_NE(SetWindowRgn(child, CreateRectRgn(0, 0, 25, 50), FALSE), 0); // left half only
    PumpAll();
    Log().clear();
    // In the child this point is (10, 30), which lies within x 0 to 25.
    InjectMouseMotion(window, 110, 130); // inside the region
    // In the child this point has x 40, past 25, so the window itself gets it with its own
    // coordinates.
    InjectMouseMotion(window, 140, 130); // inside the child, outside its region
    // This pump keeps the next move, which is also bound for the window, from merging with this
    // one.
    PumpAll();
    InjectMouseMotion(window, 50, 50); // elsewhere
    auto moves = Pumped(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].Window, child);
    EXPECT_EQ(GET_X_LPARAM(moves[0].LParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].LParam), 30);
    EXPECT_EQ(moves[1].Window, window);
    EXPECT_EQ(GET_X_LPARAM(moves[1].LParam), 140);
    EXPECT_EQ(moves[2].Window, window);
}

// One step of the engine's pump: look without removing, then take, translate, dispatch.
bool PumpOneStep() {
    MSG msg;
    // PM_NOREMOVE only looks, so an empty queue returns false instead of blocking in GetMessageA.
    // A WM_CHAR posted by TranslateMessage is picked up by a later step.
    if (!PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE)) return false;
    GetMessageA(&msg, 0, 0, 0);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

TEST_F(Input, MotionBurstWaitsAsOneMessageWithTheLatestPositionAndButtons) {
    constexpr int kMotions = 100;
    // Trace: the move to (5, 5), the press at (10, 10), then 100 moves ending at (110, 60), since
    // 10 + 100 / 2 = 60. After that come the release and two moves. Moves that wait back to back
    // merge into the latest one, which leaves five messages.
    InjectMouseMotion(window, 5, 5);
    InjectMouseButton(window, kButtonLeft, true, 10, 10);
    for (int i = 1; i <= kMotions; ++i)
        InjectMouseMotion(window, 10 + i, 10 + i / 2);
    InjectMouseButton(window, kButtonLeft, false, 10 + kMotions, 10 + kMotions / 2);
    InjectMouseMotion(window, 200, 100);
    InjectMouseMotion(window, 201, 101);
    // The engine's pump takes one message per frame: a drag waits as three messages.
    int steps = 0;
    while (PumpOneStep())
        ++steps;
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP,
                                        WM_MOUSEMOVE};
    EXPECT_EQ(InputSequence(), expected);
    // steps counts dispatches, so it equals five only if each burst waited as a single message.
    EXPECT_EQ(steps, static_cast<int>(expected.size()));
    const auto moves = Only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].LParam), 5);
    EXPECT_EQ(moves[0].WParam, 0u);
    EXPECT_EQ(GET_X_LPARAM(moves[1].LParam), 10 + kMotions);
    EXPECT_EQ(GET_Y_LPARAM(moves[1].LParam), 10 + kMotions / 2);
    // The merged drag keeps the button state of its last move, MK_LBUTTON, because the release
    // comes after it.
    EXPECT_EQ(moves[1].WParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GET_X_LPARAM(moves[2].LParam), 201);
    EXPECT_EQ(GET_Y_LPARAM(moves[2].LParam), 101);
    EXPECT_EQ(moves[2].WParam, 0u);
}

TEST_F(Input, TypedCharacterComesBeforeInputAlreadyWaiting) {
    // Z tapped, then Shift+Z typed, all before the first pump step.
    InjectKey(window, kScanZ, true);
    InjectKey(window, kScanZ, false);
    InjectKey(window, kScanLeftShift, true);
    InjectKey(window, kScanZ, true);
    InjectKey(window, kScanZ, false);
    InjectKey(window, kScanLeftShift, false);
    // Each step translates one key-down, and its WM_CHAR goes ahead of the key-up that is already
    // waiting. The expected order shows this: WM_CHAR directly follows the WM_KEYDOWN of each
    // character key.
    while (PumpOneStep()) {
    }
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN,
                                        WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP};
    EXPECT_EQ(InputSequence(), expected);
    const auto chars = Only(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    // The first Z is typed before Shift goes down, so its character is lower case.
    EXPECT_EQ(chars[0].WParam, static_cast<WPARAM>('z'));
    EXPECT_EQ(chars[1].WParam, static_cast<WPARAM>('Z')); // Shift as it was at the key's turn
}

TEST_F(Input, KeyStateFollowsTheMessagesTakenNotTheMessagesWaiting) {
    InjectKey(window, kScanLeftShift, true);
    InjectKey(window, kScanZ, true);
    MSG msg;
    // Queued input counts as down on the device as soon as it has arrived, before any message is
    // taken.
    ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE)); // both keys have arrived
    EXPECT_TRUE(KeyDownOnDevice(VK_SHIFT));
    EXPECT_TRUE(KeyDownOnDevice('Z'));
    // GetKeyState still reports up, because it changes only as messages are taken from the queue.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    ASSERT_TRUE(PumpOneStep()); // Shift
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
    ASSERT_TRUE(PumpOneStep()); // Z
    EXPECT_NE(GetKeyState('Z') & 0x8000, 0);
    InjectKey(window, kScanZ, false);
    InjectKey(window, kScanLeftShift, false);
    PumpAll();
    EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(Input, KeysHeldWhenTheFocusGoesStayDownUntilTheirRelease) {
    InjectKey(window, kScanZ, true);
    InjectKey(window, kScanLeftShift, true);
    PumpAll();
    // The focus goes away while Z and Shift are reported as held.
    ASSERT_TRUE(InjectFocusLossWithHeldKeys(window, {kScanZ, kScanLeftShift}));
    PumpAll();
    EXPECT_EQ(GetForegroundWindow(), 0u);
    // No WM_KEYUP is made up on focus loss, and GetKeyState keeps both keys down.
    EXPECT_TRUE(Only(WM_KEYUP).empty());
    EXPECT_NE(GetKeyState('Z') & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);

    // Back in the focus, the real releases arrive and are passed on, each once.
    InjectWindowEvent(window, WindowEvent::FocusGained);
    InjectKey(window, kScanZ, false);
    InjectKey(window, kScanLeftShift, false);
    // Exactly two ups, in release order, show that the releases were neither dropped nor doubled.
    const auto ups = Pumped(WM_KEYUP);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].WParam, static_cast<WPARAM>('Z'));
    EXPECT_EQ(ups[1].WParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
}

TEST_F(Input, NativeWindowEventsBecomePostedMessages) {
    RECT client;
    GetClientRect(window, &client);
    // Expected: WM_SIZE with SIZE_MINIMIZED and zero size, then the restored size equal to the
    // client rectangle; the repeated minimise adds no message.
    InjectWindowEvent(window, WindowEvent::Minimized);
    InjectWindowEvent(window, WindowEvent::Minimized); // already minimised: nothing new
    InjectWindowEvent(window, WindowEvent::Restored);
    auto sizes = Pumped(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].WParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[0].LParam, 0);
    EXPECT_EQ(sizes[1].LParam,
              MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));

    InjectWindowEvent(window, WindowEvent::FocusLost);
    PumpAll();
    EXPECT_EQ(GetForegroundWindow(), 0u);
    InjectWindowEvent(window, WindowEvent::FocusGained);
    PumpAll();
    EXPECT_EQ(GetForegroundWindow(), window);

    // Closing by the window manager is a close request: default processing destroys.
    Log().clear();
    InjectWindowEvent(window, WindowEvent::Close);
    MSG msg;
    // The close event is posted as WM_CLOSE instead of destroying at once; dispatching it to
    // default processing then sends WM_DESTROY.
    ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    DispatchMessageA(&msg);
    EXPECT_EQ(Only(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Input, SetCursorPosIsReportedInScreenCoordinates) {
    // No window is involved: (400, 300) is read back unchanged in screen coordinates.
    EXPECT_TRUE(SetCursorPos(400, 300));
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
}

} // namespace
