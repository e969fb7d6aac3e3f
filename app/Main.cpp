// The tree generator demo: asks for full screen, opens the GL window, builds the
// scene once and draws it until the window is closed or Escape is pressed.
#include "Scene.h"
#include "Startup.h"

#include "Vistral.h"
#include "Win32.h"

#include <GL/gl.h>

// Start-up, the frame loop while the window is active, then an orderly shutdown.
int main() {
    StartDemo(MessageBoxA);
    do {
        glClear(GL_COLOR_BUFFER_BIT);
        SetGLMsg();
        OpenGL_Draw();
        SwapBuffers(DCWindow);
    } while (Active);
    DeleteOGLWindow();
    return 0;
}
