// The capture's process-wide state and the operations the GL entry points apply to it.
#pragma once

#include "vistral/Capture.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace vistral::capture::detail {

using Matrix = std::array<double, 16>;

// One call kept in a display list compiled while capturing.
enum class OpKind : std::uint8_t {
    Begin,
    End,
    Vertex,
    Normal,
    TexCoord,
    Color,
    Rotate,
    Translate,
    Scale,
    Push,
    Pop,
    LoadIdentity,
    MatrixMode,
    BindTexture,
    Enable,
    Disable,
    CallList,
    AlphaFunc,
    FrontFace,
    LightModelTwoSide
};

struct Op {
    OpKind Kind;
    std::uint32_t U = 0;      // enums, names
    std::array<float, 4> F{}; // scalar arguments
};

// A vertex of the primitive under way, already in the root frame.
struct PendingVertex {
    std::array<float, 3> Position;
    std::array<float, 3> Normal;
    std::array<float, 2> TexCoord;
    std::uint32_t Frame;
};

// Bit pattern of a welded vertex: position, normal, texture coordinate.
using WeldKey = std::array<std::uint32_t, 8>;

// Vertex indices of one mesh by their bit pattern: open addressing over a power-of-two
// table of indices (the keys live in the mesh itself), kept at most half full.
struct WeldTable {
    std::vector<std::uint32_t> Slots;  // vertex index + 1; 0 is empty
    std::vector<std::uint64_t> Hashes; // full hash of each slot's vertex
    std::size_t Used = 0;
};

struct State {
    bool Capturing = false;
    CaptureMode Mode = CaptureMode::Record;
    bool InsideGlu = false; // GLU's own GL calls are not uploads of the program

    // Tracked GL state, kept whether capturing or not.
    GLenum MatrixMode = GL_MODELVIEW;
    GLuint BoundTexture = 0;
    bool Texture2D = false;
    bool AlphaTest = false;
    bool CullFace = false;
    bool TwoSide = false;
    GLenum AlphaFunc = GL_ALWAYS;
    float AlphaRef = 0.0f;
    GLenum FrontFace = GL_CCW;
    std::array<float, 4> Color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 3> Normal{0.0f, 0.0f, 1.0f};
    std::array<float, 2> TexCoord{0.0f, 0.0f};
    GLint UnpackAlignment = 4;
    GLint UnpackRowLength = 0;
    GLint UnpackSkipRows = 0;
    GLint UnpackSkipPixels = 0;

    // Texture objects and names.
    std::map<GLuint, CaptureTexture> Textures;
    std::set<GLuint> TextureNames; // generated, bound or not
    GLuint NextTexture = 1;
    GLuint NextList = 1;
    std::set<GLuint> ListNames;

    // Display lists compiled while capturing.
    std::map<GLuint, std::vector<Op>> Lists;
    GLuint Compiling = 0;
    GLenum CompileMode = 0;
    int ListNesting = 0;

    // Capture proper.
    std::vector<Matrix> Modelview;
    std::vector<std::uint32_t> FrameStack;
    Matrix NormalMatrix{};
    bool NormalMatrixDirty = true;
    bool InBegin = false;
    GLenum BeginMode = 0;
    std::size_t BeginMesh = 0;
    std::vector<PendingVertex> Pending;
    CaptureResult Result;
    std::vector<WeldTable> Welds;
    std::vector<Op>* CompileTarget = nullptr; // the list being compiled, while capturing
};

State& S();

// Whether a call reaches the real GL: always when not capturing, and while capturing
// only in CaptureMode::RecordAndForward.
inline bool Forwarding() {
    return !S().Capturing || S().Mode == CaptureMode::RecordAndForward;
}

// Stores the op into the list being compiled and/or applies it, as GL would.
void Dispatch(const Op& op);
// Applies one op to the tracked state and, when capturing, to the capture.
void Apply(const Op& op);
// Records a level-0 texture upload for the bound texture.
void RecordUpload(GLint width, GLint height, GLenum format, GLenum type, const void* pixels,
                  bool mipmapped);
// Defined beside the entry points and called by CaptureBegin, so that any program
// using the capture's calls links the entry points from the static library too.
void LinkEntryPoints();
// Makes sure a texture object exists for `name` (binding creates it).
CaptureTexture& TextureObject(GLuint name);

} // namespace vistral::capture::detail
