// The studio's frame, with the camera and ground of the demo.
#include "StudioView.h"

#include "SceneTable.h"
#include "Vistral.h"

#include <GL/gl.h>

namespace studio {
namespace {

// As the demo (clear colour and far distance from Scene.h): the zoom key and the mouse speed.
constexpr char kZoomKey = 'Z';
constexpr int kMouseSpeed = 2;

} // namespace

void BeginStudioFrame(const StudioCamera& camera) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Projection and GL defaults from the current window size, every frame.
    OpenGL_I2D(kClear, kClear, kClear, kClear);
    OpenGL_Init(camera.FarDistance, kClear, kClear, kClear, kClear);
    glTranslatef(0.0f, camera.EyeDrop, SetGLKey(kZoomKey) ? camera.NearView : camera.FarView);
    glRotatef(camera.Tilt, 1.0f, 0.0f, 0.0f);
    SetGLMouseMove(GL_M0, kMouseSpeed);
}

void DrawStudioFrame(const std::vector<DrawItem>& items) {
    BeginStudioFrame(StudioCamera{});
    DrawGround();
    for (const DrawItem& item : items) {
        glPushMatrix();
        glTranslatef(item.At.X, item.At.Y, item.At.Z);
        DrawMeshes(*item.Meshes);
        glPopMatrix();
    }
}

} // namespace studio
