// The demo's start-up and scene in the current context, as the real program has them
// before its first frame: the viewport and projection, the light at the eye, the lists.
#pragma once

#include "Scene.h"
#include "Vistral.h"

#include <GL/gl.h>

namespace benchsupport {

// Light 0's w: a point light at the eye, as the demo sets it.
constexpr float kEyeLightW = 0.1f;

inline void BuildDemoScene(int width, int height) {
    Width = width;
    Height = height;
    OpenGL_Init(kFarDistance, 0, 0, 0, 0);
    SetGLRefractive();
    SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, kEyeLightW);
    OpenGL_CreateList();
}

} // namespace benchsupport
