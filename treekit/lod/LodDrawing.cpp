// Captured trees drawn with plain GL: textures uploaded as captured, triangles in a
// display list, each material's switches set before its triangles.
#include "vistral/treekit/LodDrawing.h"

#include <GL/glu.h>

namespace vistral::treekit {
namespace {

using capture::CaptureMaterial;
using capture::CaptureMesh;

// The engine's light: ambient, diffuse and specular colours, and the eye-space position
// the demo gives light 0 (a point at the eye).
constexpr GLfloat kAmbientLight[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// Full-white diffuse and specular over a half-grey ambient; the w of 0.1 is non-zero, so light 0
// is positional, not directional.
constexpr GLfloat kDiffuseLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kSpecularLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kLightPosition[4] = {0.0f, 0.0f, 0.0f, 0.1f};

// Creates one texture object and sets its filters and wrap modes from the capture before any
// pixels; an image with zero width or height leaves the object without pixels, yet its name is
// still returned and kept.
GLuint UploadTexture(const capture::CaptureTexture& texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.MinFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.MagFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture.WrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture.WrapT);
    const capture::CaptureImage& image = texture.Image;
    if (image.Width > 0 && image.Height > 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A mipmapped texture gets every level built by GLU from the one captured image; otherwise
        // only level 0 is loaded.
        if (texture.Mipmapped)
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, image.Width, image.Height, GL_RGBA,
                              GL_UNSIGNED_BYTE, image.Rgba.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.Width, image.Height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.Rgba.data());
    }
    return name;
}

// One material's switches, with its texture as uploaded into this context.
void ApplyMaterial(const CaptureMaterial& m, const LodDrawable& drawable) {
    // Captured texture 0, or a captured name with no uploaded entry, draws untextured, because
    // ApplyCapturedMaterial takes 0 as no texture.
    const auto texture = drawable.Textures.find(m.Texture);
    ApplyCapturedMaterial(m, m.Texture != 0 && texture != drawable.Textures.end() ? texture->second
                                                                                  : 0);
}

// Immediate-mode triangles, three indices each, with normal, texture coordinate and position read
// at strides of 3, 2 and 3 floats; it runs while the list is compiling, so the values are recorded
// into the display list.
void DrawMesh(const CaptureMesh& mesh) {
    glBegin(GL_TRIANGLES);
    for (std::uint32_t v : mesh.Indices) {
        glNormal3fv(&mesh.Normals[v * 3]);
        glTexCoord2fv(&mesh.TexCoords[v * 2]);
        glVertex3fv(&mesh.Positions[v * 3]);
    }
    glEnd();
}

} // namespace

// Each switch is set on both branches, so a mesh never inherits texture, alpha test, culling or
// two-side lighting from the mesh drawn before it.
void ApplyCapturedMaterial(const CaptureMaterial& m, GLuint texture) {
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (m.AlphaTest) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(m.AlphaFunc, m.AlphaRef);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (m.DoubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m.TwoSideLighting ? GL_TRUE : GL_FALSE);
    glColor4f(m.Color[0], m.Color[1], m.Color[2], m.Color[3]);
}

LodDrawable UploadLodDrawable(const capture::CaptureResult& tree, bool unlit) {
    LodDrawable drawable;
    drawable.Unlit = unlit;
    // Textures are uploaded before the list is opened, so the list records only the binds, not the
    // pixel uploads.
    for (const auto& [name, texture] : tree.Textures)
        drawable.Textures[name] = UploadTexture(texture);
    drawable.List = glGenLists(1);
    glNewList(drawable.List, GL_COMPILE);
    // The push and pop are inside the list, so each call restores the caller's enables, lighting,
    // colour, current and texture state, including the lighting an unlit drawable turns off.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT |
                 GL_TEXTURE_BIT);
    if (unlit) glDisable(GL_LIGHTING);
    for (const CaptureMesh& mesh : tree.Meshes) {
        ApplyMaterial(mesh.Material, drawable);
        DrawMesh(mesh);
    }
    glPopAttrib();
    glEndList();
    return drawable;
}

void ReleaseLodDrawable(LodDrawable& drawable) {
    // The names belong to the context they were made in, so this must run with that context
    // current.
    if (drawable.List != 0) glDeleteLists(drawable.List, 1);
    for (const auto& [captured, name] : drawable.Textures)
        glDeleteTextures(1, &name);
    drawable = {};
}

void DrawLodDrawable(const LodDrawable& drawable) {
    if (drawable.List != 0) glCallList(drawable.List);
}

// Depth test with LEQUAL, back faces culled with counter-clockwise fronts, normals renormalised
// after transforms, and specular taken from the true eye direction.
void SetUpDemoLighting() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbientLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuseLight);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kSpecularLight);
    glEnable(GL_LIGHT0);
    // GL transforms the position by the modelview matrix current at this call, so it is in eye
    // space only when that matrix is identity.
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
}

} // namespace vistral::treekit
