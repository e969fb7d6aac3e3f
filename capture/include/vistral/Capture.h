// The GL capture: the GL 1.1 and GLU calls that the engine, the tree generator and the
// demo's models issue, turned into indexed triangle meshes grouped by material.
//
// The library defines those entry points itself, with C linkage and the prototypes of
// <GL/gl.h> and <GL/glu.h>. A program links it in place of libGL (or before libGL, so
// that its definitions win and any other entry point still comes from libGL). Each call
// goes one of two ways (a program that calls CaptureBegin gets all of the library's entry
// points whatever its link order; link the capture as target `capture`):
//   - not capturing: forwarded to the real libGL / libGLU, loaded with dlopen on first
//     use, so a program can draw with real GL as if the capture were not there;
//   - capturing: recorded. With CaptureMode::Record nothing reaches GL (no context is
//     needed: names, queries and errors are answered by the capture itself); with
//     CaptureMode::RecordAndForward every call is also forwarded, so a running program
//     can capture a tree while it builds and shows it.
//
// What is recorded: the modelview stack (starting from the identity at CaptureBegin),
// glBegin/glEnd with their vertices, normals, texture coordinates and colour, texture
// binds and uploads, GL_TEXTURE_2D, GL_ALPHA_TEST (with glAlphaFunc), GL_CULL_FACE,
// glFrontFace, two-sided lighting, and display lists compiled while capturing, which
// are replayed into the capture by glCallList (or CaptureReplayList). Vertices are taken
// to the capture's root frame (the modelview at CaptureBegin is the identity), normals
// through the inverse transpose and normalised. GL_TRIANGLES, _STRIP, _FAN, GL_QUADS,
// GL_QUAD_STRIP and GL_POLYGON become triangles whose front faces are counter-clockwise
// (reversed where glFrontFace(GL_CW) was in force); points and lines are dropped.
// Vertices equal in position, normal and texture coordinate are welded within a mesh.
//
// Texture images are kept whenever they are uploaded through glTexImage2D (level 0) or
// gluBuild2DMipmaps, capturing or not, so a capture can name the images of textures that
// were loaded before it began. Not thread-safe: one GL thread, as GL itself.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// What follows is the library's interface: the only names a shared build exports.
#pragma GCC visibility push(default)

namespace vistral::capture {

// How calls are handled while capturing.
enum class CaptureMode {
    Record,          // recorded only; GL is never reached
    RecordAndForward // recorded and forwarded to the real libGL
};

// A texture image as uploaded, converted to 8-bit RGBA. Rows are in upload order:
// row 0 is the one GL samples at t = 0 (the first row of the data handed to GL).
struct CaptureImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // Width * Height * 4 bytes
};

// A texture object as the capture knows it.
struct CaptureTexture {
    CaptureImage Image;     // empty when no image was uploaded
    bool Mipmapped = false; // built with gluBuild2DMipmaps
    GLint MinFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint MagFilter = GL_LINEAR;
    GLint WrapS = GL_REPEAT;
    GLint WrapT = GL_REPEAT;
};

// The state a primitive was drawn with; meshes are grouped by it.
struct CaptureMaterial {
    GLuint Texture = 0;           // bound 2D texture when GL_TEXTURE_2D was on, else 0
    bool AlphaTest = false;       // GL_ALPHA_TEST on
    GLenum AlphaFunc = GL_ALWAYS; // with its function and reference value
    float AlphaRef = 0.0f;
    bool DoubleSided = false;                           // GL_CULL_FACE off: both faces are drawn
    bool TwoSideLighting = false;                       // GL_LIGHT_MODEL_TWO_SIDE on
    std::array<float, 4> Color{1.0f, 1.0f, 1.0f, 1.0f}; // current colour at glBegin

    friend bool operator==(const CaptureMaterial&, const CaptureMaterial&) = default;
};

// A matrix frame: the root (index 0) or one glPushMatrix of the modelview stack while
// capturing. Each branch of a tree pushes its own frame, so the frames of a tree are its
// branch skeleton.
struct CaptureFrame {
    std::uint32_t Parent = 0;       // enclosing frame (the root is its own parent)
    std::uint32_t Depth = 0;        // push depth below the root
    std::array<float, 16> Matrix{}; // column-major modelview at the push, in the root frame
};

// The triangles of one material.
struct CaptureMesh {
    CaptureMaterial Material;
    std::vector<float> Positions;       // x, y, z per vertex, in the root frame
    std::vector<float> Normals;         // unit x, y, z per vertex
    std::vector<float> TexCoords;       // s, t per vertex (GL's convention)
    std::vector<std::uint32_t> Frames;  // per vertex: innermost frame of its first emission
    std::vector<std::uint32_t> Indices; // three per triangle, counter-clockwise front
    std::uint64_t EmittedVertices = 0;  // glVertex calls before welding

    std::size_t VertexCount() const { return Positions.size() / 3; }
    std::size_t TriangleCount() const { return Indices.size() / 3; }
};

// Everything one capture saw.
struct CaptureResult {
    std::vector<CaptureMesh> Meshes;           // one per material, in order of first use
    std::vector<CaptureFrame> Frames;          // index 0 is the root
    std::map<GLuint, CaptureTexture> Textures; // every texture a mesh uses
    std::uint64_t EmittedVertices = 0;         // glVertex calls inside glBegin/glEnd
    std::uint64_t Triangles = 0;               // triangles over all meshes

    std::size_t VertexCount() const; // welded vertices over all meshes
};

// Starts capturing with an identity modelview and an empty result. The GL state the
// capture tracks (bound texture, switches, colour, front face) carries over from before.
// Capturing again while capturing starts over.
void CaptureBegin(CaptureMode mode = CaptureMode::Record);
// Stops capturing and hands over what was recorded (empty when not capturing).
CaptureResult CaptureEnd();
// True between CaptureBegin and CaptureEnd.
bool CaptureActive();
// Replays display list `list`, compiled while capturing, into the capture without
// forwarding it to GL. False when not capturing or when the list is unknown.
bool CaptureReplayList(GLuint list);
// The texture object `name` as the capture knows it; null when it never saw it.
const CaptureTexture* CaptureFindTexture(GLuint name);

} // namespace vistral::capture

#pragma GCC visibility pop
