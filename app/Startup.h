// The demo's start-up: the full-screen question, the GL window, the GL state and the
// scene, in the order the program runs them. Split from the entry point so that a test
// can run it with a question box of its own.
#pragma once

#include "Win32.h"

// A question box with MessageBoxA's arguments and result.
using QuestionBox = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Asks "Settare lo schermo intero?  " under "Video!" with Yes and No and sets
// FullScreen: every answer but No, a failed box (0) among them, counts as Yes.
void AskFullScreen(QuestionBox box);

// The whole start-up: the question through Box, then the window (800 by 600 client
// request, 32 colour bits), the GL state, the light at the eye and the scene.
void StartDemo(QuestionBox box);
