// Drawing captured trees (a level, an impostor) with plain GL 1.1, in the demo's
// light, for the impostor bake, the studio and the tests. Outside a capture the
// capture library passes these calls on to the real libGL.
#pragma once

#include "vistral/Capture.h"

#include <GL/gl.h>

#include <map>

namespace vistral::treekit {

// A result made ready to draw in the current GL context: its textures uploaded and its
// triangles compiled into one display list.
struct LodDrawable {
    std::map<GLuint, GLuint> Textures; // captured name -> name in this context
    GLuint List = 0;
    bool Unlit = false; // drawn without lighting (an impostor's baked colours)
};

// Uploads and compiles `tree` in the current context. `unlit` draws it with lighting off.
LodDrawable UploadLodDrawable(const capture::CaptureResult& tree, bool unlit = false);
// Frees what UploadLodDrawable made (the context must still be current).
void ReleaseLodDrawable(LodDrawable& drawable);
// Draws it at the current modelview.
void DrawLodDrawable(const LodDrawable& drawable);

// Sets the switches a captured material stands for, as the engine set them when it drew
// it: `texture` (a name in the current context; 0 for none), alpha test, culling,
// two-sided lighting and the colour.
void ApplyCapturedMaterial(const capture::CaptureMaterial& material, GLuint texture);

// The demo's fixed GL state: depth test (less or equal), back faces culled, normalised
// normals, local viewer, and light 0 with the engine's colours at the eye. The light's
// position is taken through the current modelview: call it with the identity loaded.
void SetUpDemoLighting();

} // namespace vistral::treekit
