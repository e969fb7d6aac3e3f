// What the SDL backend files share among themselves (and the test support, which pushes
// native events).
#pragma once

#include "win32/Types.h"

#include <SDL.h>

namespace platform {

// The native window of a top-level window handle (children give their top-level's).
SDL_Window* BackendSdlWindow(HWND window);

// The window handle a native window belongs to (0 for none of ours).
HWND HandleOfNative(Uint32 windowId);
// Whether a native window only shows another window's frame (its input is not ours).
bool IsFrameNative(Uint32 windowId);
// A frame window's own events: repainting, and its window kept above it.
void TranslateFrameEvent(const SDL_WindowEvent& e);
// Translates one SDL event into posted messages.
void TranslateEvent(const SDL_Event& e);

} // namespace platform
