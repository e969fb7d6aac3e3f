// The demo's start-up run with a question box of the test's own: what the box is asked,
// how its answer picks full screen or a window, and that the whole start-up then opens
// the window and builds the scene (SDL's offscreen driver, real GL through EGL).
#include "SceneFolder.h"

#include "Scene.h"
#include "Startup.h"
#include "Vistral.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr UINT kQuestionStyle = 0x24; // Yes and No buttons, question-mark icon

struct BoxCall {
    int Count = 0;
    HWND Owner = 1;
    std::string Text;
    std::string Caption;
    UINT Type = 0;
    bool WindowExisted = false;
};
BoxCall gCall;
int gAnswer = 0;

int FakeBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ++gCall.Count;
    gCall.Owner = owner;
    gCall.Text = text ? text : "(null)";
    gCall.Caption = caption ? caption : "(null)";
    gCall.Type = type;
    gCall.WindowExisted = HWindow != 0;
    return gAnswer;
}

TEST(AskFullScreen, AsksYesOrNoAndOnlyNoGivesAWindow) {
    struct Case {
        const char* Name;
        int Answer;
        bool FullScreen;
    };
    const Case cases[] = {
        {"failed box", 0, true},
        {"Yes", IDYES, true},
        {"No", IDNO, false},
        {"OK, which a Yes/No box never gives", IDOK, true},
    };
    for (const Case& c : cases) {
        gCall = {};
        gAnswer = c.Answer;
        FullScreen = !c.FullScreen;
        AskFullScreen(FakeBox);
        EXPECT_EQ(FullScreen, c.FullScreen) << c.Name;
        EXPECT_EQ(gCall.Count, 1) << c.Name;
        EXPECT_EQ(gCall.Owner, 0u) << c.Name;
        EXPECT_EQ(gCall.Text, "Settare lo schermo intero?  ") << c.Name;
        EXPECT_EQ(gCall.Caption, "Video!") << c.Name;
        EXPECT_EQ(gCall.Type, kQuestionStyle) << c.Name;
    }
}

TEST(StartDemo, AFailedBoxOpensTheWindowFullScreenWithTheSceneBuilt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    scenetest::SceneFolder folder(scenetest::ALL_IMAGES);
    scenetest::ResetSceneState();
    gCall = {};
    gAnswer = 0;
    FullScreen = false;
    StartDemo(FakeBox);
    EXPECT_EQ(gCall.Count, 1);
    EXPECT_FALSE(gCall.WindowExisted); // the question comes first
    EXPECT_TRUE(FullScreen);
    ASSERT_NE(HWindow, 0u);
    EXPECT_TRUE(Active);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(HWindow, &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(outer.bottom, GetSystemMetrics(SM_CYSCREEN));
    for (int i = 0; i < kTreeCount; ++i)
        EXPECT_NE(Tree[i], 0u) << i;
    DeleteOGLWindow();
}

} // namespace
