// One fractal tree in the engine's window. Drag with the left mouse button to turn it,
// with the right one to move nearer or farther; Escape or closing the window quits.
//
//   tree_window [frames]
//
// With a frame count the program also ends after drawing that many frames.
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"
#include "Win32.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kTitle = "Vistral - one tree";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kColourBits = 32;
constexpr double kFarDistance = 100.0;
constexpr double kSkyR = 0.55, kSkyG = 0.7, kSkyB = 0.9, kSkyA = 0.0;
constexpr int kMouseSpeed = 2;

// The tree: branch columns, levels, and the trunk's height, length and radius.
constexpr int kQuality = 10;
constexpr int kLevels = 4;
constexpr float kHeight = 0.5f;
constexpr float kLength = 2.5f;
constexpr float kRadius = 0.15f;

// Where the camera starts: below the tree's middle, some way back, tilted down a little.
constexpr float kEyeDrop = -3.0f;
constexpr float kDistance = -14.0f;
constexpr float kTilt = 10.0f;

// Plain colours instead of textures: GL_COLOR_MATERIAL lets glColor drive the lighting.
void Bark() {
    glColor3f(0.45f, 0.3f, 0.18f);
}

// A leaf: a two-sided square in the local XY plane, which the generator scales.
void Leaf() {
    glColor3f(0.2f, 0.55f, 0.15f);
    TwoSideOn();
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 1.0f, 0.0f);
    glVertex3f(-0.5f, 1.0f, 0.0f);
    glEnd();
    glEnable(GL_CULL_FACE);
    TwoSideOff();
}

} // namespace

int main(int argc, char** argv) {
    long frames = 0; // 0: until Escape or close
    if (argc > 1) {
        char* end = nullptr;
        frames = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || frames < 1) {
            std::fprintf(stderr, "usage: %s [frames]\n", argv[0]);
            return 2;
        }
    }

    OGLWindowSetting(ARROW, "", GENERIC, "");
    CreateOGLWindow(kTitle, kWindowWidth, kWindowHeight, kColourBits,
                    false); // fails only by ending the program
    OpenGL_Init(kFarDistance, kSkyA, kSkyR, kSkyG, kSkyB);
    SetGLRefractive();
    SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, 1.0f); // at the eye
    glEnable(GL_COLOR_MATERIAL);

    std::uint32_t tree = 0;
    Tree3AdvancedFractal3D(tree, Leaf, ProcNull, ProcNull, Bark, kQuality, kLevels, kHeight,
                           kLength, kRadius, false);

    long drawn = 0;
    do {
        SetGLMsg();
        OpenGL_Init(kFarDistance, kSkyA, kSkyR, kSkyG, kSkyB); // follows the window's size
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTranslatef(0.0f, kEyeDrop, kDistance);
        glRotatef(kTilt, 1.0f, 0.0f, 0.0f);
        SetGLMouseMove(GL_M0, kMouseSpeed);
        glCallList(tree);
        SwapBuffers(DCWindow);
        ++drawn;
    } while (Active && (frames == 0 || drawn < frames));

    std::printf("%ld frames, tree list %u\n", drawn, tree);
    DeleteOGLWindow();
    return 0;
}
