// The GL window life cycle on SDL's offscreen driver: classes, window, pixel format,
// context, deletion, the class settings and the fatal start-up paths.
#include "WindowFixture.h"
#include "WindowDetail.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using windowtest::DrainMessages;
using windowtest::kRequestBits;
using windowtest::kRequestHeight;
using windowtest::kRequestWidth;
using windowtest::kTitle;

// What the window looked like when the client's menu procedure ran (after creation,
// before the pixel format and context).
struct Snapshot {
    // Called stays false if the menu procedure never ran, so the ASSERT on it tells a missing call
    // apart from a state that was simply zero.
    bool Called = false;
    bool Active = false;
    bool WindowExists = false;
    std::int32_t Width = 0, Height = 0;
    // Holds what wglGetCurrentContext returned inside the menu step; 0 there shows no context was
    // current yet.
    HGLRC Context = 0;
};
// A global because the menu procedure is a plain function pointer with no argument; SetUp clears
// it before each test so an earlier run leaves no mark.
Snapshot gAtMenuBar;

// Copies the engine globals at the moment creation calls the menu procedure, so the test can
// compare them with the values left once creation has finished.
void RecordStateAtMenuBar() {
    gAtMenuBar.Called = true;
    gAtMenuBar.Active = Active;
    gAtMenuBar.WindowExists = IsWindow(HWindow);
    gAtMenuBar.Width = Width;
    gAtMenuBar.Height = Height;
    gAtMenuBar.Context = wglGetCurrentContext();
}

// A client menu procedure that leaves a mark on stderr, to show it ran before a fatal end.
void MarkMenuStep() {
    // Written to stderr so EXPECT_EXIT can match it, in order, before the error text the fatal
    // path prints.
    std::fputs("passo del menu\n", stderr);
}

// A client menu procedure that wrecks the window before the context is made.
void DestroyWindowAtMenuBar() {
    // With the window gone here, the later pixel format and context steps work on a dead window,
    // which drives creation into its context failure path.
    DestroyWindow(HWindow);
}

// A temporary folder for files the tests write.
class TempDir {
  public:
    TempDir() {
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/glwindow_test_XXXXXX";
        Path = mkdtemp(pattern);
    }
    // remove_all deletes the folder together with every file the test wrote into it.
    ~TempDir() { fs::remove_all(Path); }
    std::string Path;
};

// Appends the low bytes of value, lowest first: PutLE(out, 0x1234, 2) pushes 0x34 then 0x12.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes a 16 by 16, 32 bits per pixel cursor file (an opaque red square).
void WriteCursorFile(const std::string& path) {
    constexpr int kSide = 16;
    // 16 * 16 pixels * 4 bytes gives 1024 bytes of colour data.
    constexpr std::uint32_t kXorBytes = kSide * kSide * 4;
    constexpr std::uint32_t kAndBytes = kSide * 4; // 1 bit a pixel, rows padded to 32 bits
    // 40 + 1024 + 64 = 1128 bytes, the size written into the directory entry below.
    constexpr std::uint32_t kImageBytes = 40 + kXorBytes + kAndBytes;
    std::vector<std::uint8_t> f;
    PutLE(f, 0, 2);           // reserved
    PutLE(f, 2, 2);           // type: cursor
    PutLE(f, 1, 2);           // one image
    f.push_back(kSide);       // width
    f.push_back(kSide);       // height
    f.push_back(0);           // colours
    f.push_back(0);           // reserved
    PutLE(f, 1, 2);           // hot spot x
    PutLE(f, 1, 2);           // hot spot y
    PutLE(f, kImageBytes, 4); // image size
    // 22 is the 6-byte header plus one 16-byte directory entry, so the image starts right after
    // the directory.
    PutLE(f, 22, 4);          // image offset
    PutLE(f, 40, 4);          // BITMAPINFOHEADER
    PutLE(f, kSide, 4);
    PutLE(f, kSide * 2, 4); // height counts the mask too
    // Then come planes, bits per pixel, no compression and the size of both bitmaps; the four
    // zeros after them leave the resolution and palette counts unset.
    PutLE(f, 1, 2);
    PutLE(f, 32, 2);
    PutLE(f, 0, 4);
    PutLE(f, kXorBytes + kAndBytes, 4);
    PutLE(f, 0, 4);
    PutLE(f, 0, 4);
    PutLE(f, 0, 4);
    PutLE(f, 0, 4);
    // Every pixel has the same value, so the bottom-up row order of the bitmap does not matter.
    for (int i = 0; i < kSide * kSide; ++i)
        PutLE(f, 0xFFFF0000u, 4); // BGRA red, opaque
    // An all-zero AND mask leaves every pixel to be drawn from the colour data.
    for (std::uint32_t i = 0; i < kAndBytes; ++i)
        f.push_back(0);
    // The temporary stream is flushed and closed at the end of this statement, before the caller
    // registers a class with the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

// The registered record of a class.
WNDCLASSEXA ClassInfo(const char* name) {
    // cbSize must be set before GetClassInfoExA, which fails without it.
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    // A failed lookup is reported with the class name, but the zeroed record is still returned, so
    // the callers' field checks fail as well.
    EXPECT_TRUE(GetClassInfoExA(0, name, &info)) << name;
    return info;
}

// Base fixture for the life cycle tests and for the class settings and fatal path fixtures below.
class LifeCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Driver choice and engine reset come before any window call, so each test starts from the
        // engine's default state.
        windowtest::UseOffscreenDriverByDefault();
        windowtest::ResetEngineState();
        gAtMenuBar = {};
    }
    void TearDown() override {
        // Deletes only a window that still exists; tests that deleted it already, or whose window
        // never came to be, skip this.
        if (HWindow != 0 && IsWindow(HWindow)) DeleteOGLWindow();
        DrainMessages();
        windowtest::UnregisterEngineClasses();
        windowtest::ResetEngineState();
    }
    // The demo's way in.
    void CreateDemoWindow(bool fullScreen = false) {
        // The class settings must come before CreateOGLWindow, which registers the classes with
        // them; these give the arrow cursor and the application icon checked further down.
        OGLWindowSetting(ARROW, "", GENERIC, "");
        // ASSERT inside a void helper returns only from the helper, so a test goes on running
        // after a failed creation.
        ASSERT_TRUE(
            CreateOGLWindow(kTitle, kRequestWidth, kRequestHeight, kRequestBits, fullScreen));
    }
};

TEST_F(LifeCycleTest, CreationFillsTheStateAndLeavesACurrentContext) {
    CreateDemoWindow();
    EXPECT_EQ(SetTitleName, kTitle) << "the caller's text is kept, not copied";
    EXPECT_EQ(Bits, kRequestBits);
    EXPECT_FALSE(FullScreen);
    EXPECT_TRUE(Active);
    EXPECT_NE(HWindow, 0u);
    EXPECT_NE(DCWindow, 0u);
    EXPECT_NE(RCWindow, 0u);
    EXPECT_EQ(HStatus, 0u) << "no status bar unless asked";
    EXPECT_EQ(windowtest::WindowTitle(HWindow), kTitle);
    EXPECT_EQ(wglGetCurrentContext(), RCWindow);
    EXPECT_EQ(wglGetCurrentDC(), DCWindow);
    // A nonzero index shows a pixel format was set on the device context.
    EXPECT_NE(GetPixelFormat(DCWindow), 0);
    // The context is real GL.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(DCWindow));
}

TEST_F(LifeCycleTest, WindowedRequestIsTheOuterSizeAtTheTopLeftCorner) {
    CreateDemoWindow();
    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(HWindow, &outer));
    // The request is the outer rectangle at the origin; the frame takes its share, so the client
    // size WM_SIZE stores is smaller.
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, kRequestWidth);
    EXPECT_EQ(outer.bottom, kRequestHeight);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(HWindow, &client));
    EXPECT_EQ(Width, client.right) << "WM_SIZE stored the client size";
    EXPECT_EQ(Height, client.bottom);
    EXPECT_LT(Width, kRequestWidth);
    EXPECT_LT(Height, kRequestHeight);
    // The whole style word is compared, so any bit added or missing fails the test.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(HWindow, GWL_STYLE)), 0x96CA0000u);
}

TEST_F(LifeCycleTest, CreateAndSizeReachTheProcedureBeforeTheContextExists) {
    ShowMenuBar = true;
    // The procedure is installed before creation so that it runs inside CreateOGLWindow.
    CreateMenuBar = RecordStateAtMenuBar;
    CreateDemoWindow();
    ASSERT_TRUE(gAtMenuBar.Called);
    EXPECT_TRUE(gAtMenuBar.WindowExists);
    EXPECT_TRUE(gAtMenuBar.Active) << "WM_CREATE came during creation";
    EXPECT_EQ(gAtMenuBar.Width, Width) << "WM_SIZE came during creation";
    EXPECT_EQ(gAtMenuBar.Height, Height);
    // Smaller than the request shows WM_SIZE reported the client area, not the outer size.
    EXPECT_LT(gAtMenuBar.Width, kRequestWidth);
    EXPECT_EQ(gAtMenuBar.Context, 0u) << "the context comes after the menu step";
}

TEST_F(LifeCycleTest, CreateWindowFlagsChangeTheWindowedStyleOnly) {
    // The expected word differs from the default windowed one by exactly the WS_MAXIMIZEBOX bit,
    // so the flag is ORed in.
    CREATE_WINDOW_FLAGS = static_cast<std::int32_t>(WS_MAXIMIZEBOX);
    CreateDemoWindow();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(HWindow, GWL_STYLE)), 0x96CB0000u);
}

TEST_F(LifeCycleTest, FullScreenCoversTheScreenWithABorderAndNoCaption) {
    // The same flag is set here to show full screen drops it: the expected style lacks that bit.
    CREATE_WINDOW_FLAGS = static_cast<std::int32_t>(WS_MAXIMIZEBOX);
    CreateDemoWindow(true);
    EXPECT_TRUE(FullScreen);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(HWindow, GWL_STYLE)), 0x96880000u)
        << "CREATE_WINDOW_FLAGS is not applied in full screen";
    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(HWindow, &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(outer.bottom, GetSystemMetrics(SM_CYSCREEN));
    RECT client = {};
    ASSERT_TRUE(GetClientRect(HWindow, &client));
    EXPECT_EQ(Width, client.right);
    EXPECT_EQ(Height, client.bottom);
    // The border takes part of the screen, so the client width stays below the screen width.
    EXPECT_LT(Width, GetSystemMetrics(SM_CXSCREEN)) << "the client area lies inside the border";
}

TEST_F(LifeCycleTest, ClassesAreRegisteredWithTheirRecords) {
    CreateDemoWindow();
    const WNDCLASSEXA gl = ClassInfo(GLWINDOW_CLASS_NAME);
    EXPECT_EQ(gl.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(gl.lpfnWndProc, GLWndProc);
    EXPECT_EQ(gl.cbClsExtra, 0);
    EXPECT_EQ(gl.cbWndExtra, 0);
    EXPECT_EQ(gl.hInstance, GetModuleHandleA(nullptr));
    EXPECT_EQ(gl.hIcon, LoadIconA(0, IDI_APPLICATION));
    EXPECT_EQ(gl.hCursor, LoadCursorA(0, IDC_ARROW));
    EXPECT_EQ(gl.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(gl.lpszMenuName, nullptr);

    const WNDCLASSEXA button = ClassInfo(IMAGEBUTTON_CLASS_NAME);
    EXPECT_EQ(button.style, 0u);
    EXPECT_EQ(button.lpfnWndProc, HoverButtonHandler);
    EXPECT_EQ(button.hCursor, LoadCursorA(0, IDC_ARROW));
    EXPECT_EQ(button.hIcon, LoadIconA(0, IDI_APPLICATION));
    EXPECT_EQ(button.hbrBackground, GetStockObject(NULL_BRUSH));
    // WindowClassEx still holds the last record registered, the button one, after creation.
    EXPECT_EQ(WindowClassEx.lpfnWndProc, HoverButtonHandler);
    EXPECT_EQ(WindowClassEx.hbrBackground, GetStockObject(NULL_BRUSH));
}

TEST_F(LifeCycleTest, DeleteReleasesContextAndWindowAndKeepsTheHandles) {
    CreateDemoWindow();
    // The handles are copied first so the checks can tell whether DeleteOGLWindow cleared the
    // globals; it leaves them as they were.
    const HWND window = HWindow;
    const HDC dc = DCWindow;
    const HGLRC context = RCWindow;
    DeleteOGLWindow();
    EXPECT_EQ(wglGetCurrentContext(), 0u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(Active) << "DestroyWindow delivered WM_DESTROY";
    // A second delete fails, which shows the context was deleted and not only made non-current.
    EXPECT_FALSE(wglDeleteContext(context)) << "the context is gone already";
    EXPECT_EQ(HWindow, window);
    EXPECT_EQ(DCWindow, dc);
    EXPECT_EQ(RCWindow, context);
    // The classes stay registered.
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExA(0, GLWINDOW_CLASS_NAME, &info));
}

TEST_F(LifeCycleTest, DeleteAfterEscapeDestroysTheWindowThatEscapeOnlyDeactivated) {
    CreateDemoWindow();
    // Earlier messages are drained so the posted Escape key is what SetGLMsg handles.
    DrainMessages();
    ASSERT_TRUE(PostMessageA(HWindow, WM_KEYDOWN, VK_ESCAPE, 0));
    SetGLMsg();
    // Escape clears Active but the window survives, so the delete that follows still has a live
    // window to destroy.
    ASSERT_FALSE(Active);
    ASSERT_TRUE(IsWindow(HWindow));
    DeleteOGLWindow();
    EXPECT_FALSE(IsWindow(HWindow));
    EXPECT_FALSE(Active);
}

TEST(PixelFormatRequest, EveryDepthFieldAsksForTheBitsAndTheFlagsAreOred) {
    struct Case {
        std::int32_t Bits, ExtraFlags;
        DWORD Flags;
    };
    // Each case gives the bits, the extra flags and the expected dwFlags: PFD_STEREO adds its bit
    // to 0x1065, while passing 0x1065 again leaves it unchanged, so the flags are ORed, not added.
    const Case cases[] = {{32, 0, 0x1065},
                          {16, 0, 0x1065},
                          {0, 0, 0x1065},
                          {255, 0, 0x1065},
                          {32, static_cast<std::int32_t>(PFD_STEREO), 0x1067},
                          {24, 0x1065, 0x1065}};
    for (const Case& c : cases) {
        const PIXELFORMATDESCRIPTOR pfd =
            vistral::detail::GLWindowPixelFormat(c.Bits, c.ExtraFlags);
        // Every depth field takes the low byte of Bits: 255 fits, and 0 gives zero in each of
        // them.
        const BYTE bits = static_cast<BYTE>(c.Bits);
        // 40 is the size of the descriptor structure, which the function fills in.
        EXPECT_EQ(pfd.nSize, 40);
        EXPECT_EQ(pfd.nVersion, 1);
        EXPECT_EQ(pfd.dwFlags, c.Flags);
        EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(pfd.cColorBits, bits);
        EXPECT_EQ(pfd.cAlphaBits, bits);
        EXPECT_EQ(pfd.cAccumBits, bits);
        EXPECT_EQ(pfd.cDepthBits, bits);
        EXPECT_EQ(pfd.cStencilBits, bits);
        EXPECT_EQ(pfd.cAuxBuffers, bits);
        EXPECT_EQ(pfd.iLayerType, 1) << "the overlay-plane value, as always asked";
        // Every other field is zero.
        const BYTE others[] = {pfd.cRedBits,       pfd.cRedShift,       pfd.cGreenBits,
                               pfd.cGreenShift,    pfd.cBlueBits,       pfd.cBlueShift,
                               pfd.cAlphaShift,    pfd.cAccumRedBits,   pfd.cAccumGreenBits,
                               pfd.cAccumBlueBits, pfd.cAccumAlphaBits, pfd.bReserved};
        for (BYTE b : others)
            EXPECT_EQ(b, 0);
        EXPECT_EQ(pfd.dwLayerMask, 0u);
        EXPECT_EQ(pfd.dwVisibleMask, 0u);
        EXPECT_EQ(pfd.dwDamageMask, 0u);
    }
}

TEST(PixelFormatRequestDeath, BitsOutsideAByteStopWithARangeError) {
    // 256 and -1 lie one step past each end of the 0 to 255 range of a byte field.
    EXPECT_DEATH(vistral::detail::GLWindowPixelFormat(256, 0), "range error");
    EXPECT_DEATH(vistral::detail::GLWindowPixelFormat(-1, 0), "range error");
}

class ClassSettingsTest : public LifeCycleTest {
  protected:
    // Registers the classes with the given kinds and returns the "GLWindow" record.
    WNDCLASSEXA RegisterWith(std::int32_t cursor, const char* cursorFile, std::int32_t icon,
                             const char* iconFile) {
        // Only the settings and the registration run here; no window is made.
        OGLWindowSetting(cursor, cursorFile, icon, iconFile);
        EXPECT_TRUE(WindowRegister()) << "cursor " << cursor << " icon " << icon;
        const WNDCLASSEXA info = ClassInfo(GLWINDOW_CLASS_NAME);
        // Unregistering after the read lets the next case register the same class name again,
        // since registering a class that already exists fails.
        windowtest::UnregisterEngineClasses();
        return info;
    }
};

TEST_F(ClassSettingsTest, EachCursorKindLoadsItsSystemCursorOthersGiveNull) {
    struct Case {
        std::int32_t Kind;
        WORD Resource; // 0: a null cursor
    };
    // Each kind maps to a system cursor resource number; 0, 17, -1 and 1000 match no kind and must
    // give a null cursor.
    const Case cases[] = {
        {ARROW, 32512},    {IBEAM, 32513},
        {WAIT, 32514},     {CROSS, 32515},
        {UPARROW, 32516},  {SIZE, 32640},
        {SIZENWSE, 32642}, {SIZENESW, 32643},
        {SIZEWE, 32644},   {SIZENS, 32645},
        {SIZEALL, 32646},  {NOCURSOR, 32648},
        {HAND, 32649},     {APPSTARTING, 32650},
        {HELP, 32651},     {0, 0},
        {17, 0},           {-1, 0},
        {1000, 0},
    };
    for (const Case& c : cases) {
        const WNDCLASSEXA info = RegisterWith(c.Kind, "", GENERIC, "");
        // The expected cursor is loaded from the system, and the nonzero check stops a failed load
        // from matching a null hCursor by chance.
        const HCURSOR expected = c.Resource ? LoadCursorA(0, MAKEINTRESOURCEA(c.Resource)) : 0;
        if (c.Resource) {
            EXPECT_NE(expected, 0u) << "kind " << c.Kind;
        }
        EXPECT_EQ(info.hCursor, expected) << "kind " << c.Kind;
    }
}

TEST_F(ClassSettingsTest, IconKindsLoadTheApplicationIconOrAFileOthersGiveNull) {
    TempDir dir;
    const std::string file = dir.Path + "/freccia.cur";
    WriteCursorFile(file);
    EXPECT_EQ(RegisterWith(ARROW, "", GENERIC, "").hIcon, LoadIconA(0, IDI_APPLICATION));
    // FILEICON is given the cursor file written above; a nonzero hIcon shows the file was loaded.
    EXPECT_NE(RegisterWith(ARROW, "", FILEICON, file.c_str()).hIcon, 0u);
    // A missing file and a folder path each give a null icon while registration still succeeds.
    EXPECT_EQ(RegisterWith(ARROW, "", FILEICON, (dir.Path + "/manca.ico").c_str()).hIcon, 0u);
    EXPECT_EQ(RegisterWith(ARROW, "", FILEICON, dir.Path.c_str()).hIcon, 0u) << "a folder";
    // 0 and 3 match no icon kind and give a null icon.
    EXPECT_EQ(RegisterWith(ARROW, "", 0, "").hIcon, 0u);
    EXPECT_EQ(RegisterWith(ARROW, "", 3, "").hIcon, 0u);
}

TEST_F(ClassSettingsTest, CursorFileKindLoadsTheFileAMissingFileGivesNull) {
    TempDir dir;
    const std::string file = dir.Path + "/freccia.cur";
    WriteCursorFile(file);
    EXPECT_NE(RegisterWith(FILECURSOR, file.c_str(), GENERIC, "").hCursor, 0u);
    EXPECT_EQ(RegisterWith(FILECURSOR, (dir.Path + "/manca.cur").c_str(), GENERIC, "").hCursor, 0u);
}

TEST_F(ClassSettingsTest, SettingStoresTheChoiceAndResetsTheEngineSwitches) {
    const char* cursorFile = "a.cur";
    const char* iconFile = "b.ico";
    // Each switch is set away from the value OGLWindowSetting gives it, so the checks below show
    // the call reset them.
    FogOnOff = false;
    GLVert3FRemove = true;
    GLVert3FEnableEdit = true;
    ObjNull = 77;
    OGLWindowSetting(CROSS, cursorFile, FILEICON, iconFile);
    EXPECT_EQ(SetTypeCursor, CROSS);
    // A pointer compare: the setting keeps the caller's string rather than a copy.
    EXPECT_EQ(CursorFile, cursorFile);
    EXPECT_EQ(SetTypeIcon, FILEICON);
    EXPECT_EQ(IconFile, iconFile);
    EXPECT_TRUE(FogOnOff);
    EXPECT_FALSE(GLVert3FRemove);
    EXPECT_FALSE(GLVert3FEnableEdit);
    EXPECT_EQ(ObjNull, 0u) << "no context is current before the window exists";
}

TEST_F(ClassSettingsTest, SettingWithAContextMakesAnEmptyList) {
    // With a current context, the setting makes ObjNull a GL display list.
    CreateDemoWindow();
    OGLWindowSetting(ARROW, "", GENERIC, "");
    EXPECT_NE(ObjNull, 0u);
    EXPECT_TRUE(glIsList(ObjNull));
}

TEST_F(ClassSettingsTest, SettingInFreeLookTakesTheTimeAndCentresTheCursor) {
    MouseFree = true;
    // 640 and 481 give a centre of 320 and 240; the odd height shows the halving rounds down, as
    // 481 / 2 = 240.
    Width = 640;
    Height = 481;
    Start = 0;
    const DWORD before = GetTickCount();
    OGLWindowSetting(ARROW, "", GENERIC, "");
    const DWORD after = GetTickCount();
    // Start lies between ticks read before and after the call, so the call itself took it.
    EXPECT_GE(Start, before);
    EXPECT_LE(Start, after);
    POINT cursor = {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 320);
    EXPECT_EQ(cursor.y, 240);
}

// The fatal paths end the process normally after showing their text under "Error"; with
// no display to show a box the platform writes "caption: text" to stderr, in UTF-8 (so
// the text's 0xE8 reads as C3 A8 there). The display is taken away for these tests, so
// that in a desktop session no real box waits for an answer.
class FatalPathTest : public LifeCycleTest {
  protected:
    void SetUp() override {
        // Both display variables are saved and removed before the base SetUp, so the driver and
        // any message box in the test see no display.
        for (Saved& s : saved_) {
            const char* value = std::getenv(s.Name);
            s.Set = value != nullptr;
            if (value) s.Value = value;
            unsetenv(s.Name);
        }
        LifeCycleTest::SetUp();
    }
    void TearDown() override {
        LifeCycleTest::TearDown();
        // Only variables that were set before are restored; those that were absent stay unset.
        for (const Saved& s : saved_)
            if (s.Set) setenv(s.Name, s.Value.c_str(), 1);
    }

  private:
    struct Saved {
        const char* Name;
        bool Set = false;
        std::string Value;
    };
    // Set records whether the variable existed, since an empty Value alone cannot tell an unset
    // variable from an empty one.
    Saved saved_[2] = {{"DISPLAY", false, {}}, {"WAYLAND_DISPLAY", false, {}}};
};

TEST_F(FatalPathTest, SecondWindowInOneProcessEndsWithTheRegistrationMessage) {
    // The threadsafe style runs the test again in a fresh process up to the death statement,
    // rather than forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first window registers the classes; the second CreateOGLWindow then fails to register
    // them again and exits.
    CreateDemoWindow();
    EXPECT_EXIT(CreateOGLWindow(kTitle, kRequestWidth, kRequestHeight, kRequestBits, false),
                ::testing::ExitedWithCode(0),
                "Error: Errore di registro per la rispettiva applicazione!");
}

TEST_F(FatalPathTest, WindowFailureEndsWithTheCreationMessageAfterTheMenuStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child style without a parent: the window system refuses the window.
    CREATE_WINDOW_FLAGS = static_cast<std::int32_t>(WS_CHILD);
    ShowMenuBar = true;
    CreateMenuBar = MarkMenuStep;
    // The status bar is asked for as well, and the expected output still runs straight from the
    // menu mark to the error text.
    ShowStatusBar = true;
    EXPECT_EXIT(CreateDemoWindow(), ::testing::ExitedWithCode(0),
                "passo del menu\nError: Impossibile creare la finestra per la rispettiva "
                "applicazione!");
}

TEST_F(FatalPathTest, ContextFailureEndsWithTheInitialisationMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShowMenuBar = true;
    // The menu step destroys the window, so the context set-up that follows fails and shows the
    // initialisation message.
    CreateMenuBar = DestroyWindowAtMenuBar;
    EXPECT_EXIT(CreateDemoWindow(), ::testing::ExitedWithCode(0),
                "Error: la rispettiva applicazione non \xC3\xA8 stata inizilizata!");
}

TEST_F(FatalPathTest, ThrowErrorShowsTheTextAndEndsWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 shows ThrowError ends the process with a normal exit rather than an abort.
    EXPECT_EXIT(ThrowError("Messaggio di prova"), ::testing::ExitedWithCode(0),
                "Error: Messaggio di prova");
}

} // namespace
