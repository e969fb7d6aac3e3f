// The studio's frame, with the camera and ground of the demo.
#include "StudioView.h"

#include "SceneTable.h"
#include "Vistral.h"

#include <GL/gl.h>

namespace studio {
namespace {

// As the demo (far distance and clear colour from Scene.h): eye drop, the two zoom distances,
// the tilt and the mouse speed.
constexpr char kZoomKey = 'Z';
constexpr float kEyeDrop = -2.0f;
constexpr float kFarView = -30.0f;
constexpr float kNearView = -15.0f;
constexpr float kTilt = 35.0f;
constexpr int kMouseSpeed = 2;

} // namespace

void DrawStudioFrame(const std::vector<DrawItem>& items) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Projection and GL defaults from the current window size, every frame.
    OpenGL_I2D(kClear, kClear, kClear, kClear);
    OpenGL_Init(kFarDistance, kClear, kClear, kClear, kClear);
    glTranslatef(0.0f, kEyeDrop, SetGLKey(kZoomKey) ? kNearView : kFarView);
    glRotatef(kTilt, 1.0f, 0.0f, 0.0f);
    SetGLMouseMove(GL_M0, kMouseSpeed);
    DrawGround();
    for (const DrawItem& item : items) {
        glPushMatrix();
        glTranslatef(item.At.X, item.At.Y, item.At.Z);
        DrawMeshes(*item.Meshes);
        glPopMatrix();
    }
}

} // namespace studio
