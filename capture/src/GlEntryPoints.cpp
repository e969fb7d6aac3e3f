// The GL 1.1 and GLU entry points of the capture, with C linkage. Each updates the
// capture (see Capture.h) and, unless recording only, forwards to the real library.
#include "CaptureState.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace vistral::capture;
using namespace vistral::capture::detail;

constexpr const char* kGlLibrary = "libGL.so.1";
constexpr const char* kGluLibrary = "libGLU.so.1";

// The real library's handle, opened on first use; a missing library stops the program,
// since the caller asked for real GL and nothing sensible can be drawn without it.
void* Library(const char* file) {
    // RTLD_LOCAL keeps the real library's symbols out of the global lookup, so later references to
    // gl* names still resolve to the entry points in this file rather than to the library's own.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "capture: cannot load %s: %s\n", file, dlerror());
        std::abort();
    }
    return handle;
}

// Picks the library by name prefix: "gluPerspective" goes to libGLU, "glBegin" to libGL. Each
// handle is a function-local static, so each library is opened at most once, and only when a call
// is actually forwarded. In CaptureMode::Record no library is ever loaded, which is why recording
// needs no driver. A missing symbol aborts just as a missing library does.
void* RealSymbol(const char* name) {
    static void* gl = nullptr;
    static void* glu = nullptr;
    const bool isGlu = std::strncmp(name, "glu", 3) == 0;
    void*& handle = isGlu ? glu : gl;
    if (handle == nullptr) handle = Library(isGlu ? kGluLibrary : kGlLibrary);
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "capture: %s has no %s\n", isGlu ? kGluLibrary : kGlLibrary, name);
        std::abort();
    }
    return symbol;
}

// The real entry point `name`, looked up once per call site.
#define REAL(name) (reinterpret_cast<decltype(&::name)>(Real##name()))
// Defines one Real<name> function per entry point. Its static local runs dlsym only on the first
// forwarded call of that name and returns the cached pointer afterwards.
#define DECLARE_REAL(name)                                                                         \
    void* Real##name() {                                                                           \
        static void* symbol = RealSymbol(#name);                                                   \
        return symbol;                                                                             \
    }

// Real GL sees the call before the capture's Dispatch does. The do/while(0) wrapper makes the
// macro a single statement, so it stays correct under an unbraced if.
#define FORWARD(name, ...)                                                                         \
    do {                                                                                           \
        if (Forwarding()) REAL(name)(__VA_ARGS__);                                                 \
    } while (0)

// Unused float arguments stay 0. For example, TexCoord fills only F[0] and F[1], and the enum or
// name goes in U.
void Do(OpKind kind, std::uint32_t u = 0, float a = 0, float b = 0, float c = 0, float d = 0) {
    Dispatch(Op{kind, u, {a, b, c, d}});
}

// Whether a call comes from GLU's own work rather than from the program.
bool FromGlu() {
    return S().InsideGlu;
}

// clang-format off
#define GL_ENTRY_POINTS(X)                                                                         \
    X(glBegin) X(glEnd) X(glVertex3f) X(glNormal3f) X(glTexCoord2f) X(glColor4f) X(glRotatef)      \
    X(glTranslatef) X(glScalef) X(glPushMatrix) X(glPopMatrix) X(glLoadIdentity) X(glMatrixMode)   \
    X(glBindTexture) X(glEnable) X(glDisable) X(glCallList) X(glAlphaFunc) X(glFrontFace)         \
    X(glLightModeli) X(glNewList) X(glEndList) X(glGenLists) X(glDeleteLists) X(glIsList)         \
    X(glGenTextures) X(glDeleteTextures) X(glIsTexture) X(glTexImage2D) X(glTexParameteri)        \
    X(glPixelStorei) X(glGetIntegerv) X(glLightfv) X(glHint) X(glDepthFunc) X(glClear)            \
    X(glViewport) X(glOrtho) X(glDepthMask) X(glCullFace) X(glClearDepth) X(glClearColor)         \
    X(glBlendFunc) X(gluPerspective) X(gluBuild2DMipmaps)
// clang-format on

GL_ENTRY_POINTS(DECLARE_REAL)

} // namespace

// An empty body is enough. The call from CaptureBegin forces this object file, and with it every
// entry point below, into the link.
void vistral::capture::detail::LinkEntryPoints() {}

extern "C" {

// Every entry point below follows the same order: forward to real GL first, then update the
// tracked state or the capture through Dispatch.
void GLAPIENTRY glBegin(GLenum mode) {
    FORWARD(glBegin, mode);
    Do(OpKind::Begin, mode);
}
void GLAPIENTRY glEnd(void) {
    FORWARD(glEnd);
    Do(OpKind::End);
}
void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(glVertex3f, x, y, z);
    Do(OpKind::Vertex, 0, x, y, z);
}
void GLAPIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(glNormal3f, x, y, z);
    Do(OpKind::Normal, 0, x, y, z);
}
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    FORWARD(glTexCoord2f, s, t);
    Do(OpKind::TexCoord, 0, s, t);
}
void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    FORWARD(glColor4f, r, g, b, a);
    Do(OpKind::Color, 0, r, g, b, a);
}
void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(glRotatef, angle, x, y, z);
    Do(OpKind::Rotate, 0, angle, x, y, z);
}
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(glTranslatef, x, y, z);
    Do(OpKind::Translate, 0, x, y, z);
}
void GLAPIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(glScalef, x, y, z);
    Do(OpKind::Scale, 0, x, y, z);
}
void GLAPIENTRY glPushMatrix(void) {
    FORWARD(glPushMatrix);
    Do(OpKind::Push);
}
void GLAPIENTRY glPopMatrix(void) {
    FORWARD(glPopMatrix);
    Do(OpKind::Pop);
}
void GLAPIENTRY glLoadIdentity(void) {
    FORWARD(glLoadIdentity);
    Do(OpKind::LoadIdentity);
}
void GLAPIENTRY glMatrixMode(GLenum mode) {
    FORWARD(glMatrixMode, mode);
    Do(OpKind::MatrixMode, mode);
}
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    FORWARD(glBindTexture, target, texture);
    // Only 2D bindings made by the program are tracked. The bindings GLU makes inside
    // gluBuild2DMipmaps would otherwise move BoundTexture away from the program's texture.
    if (target == GL_TEXTURE_2D && !FromGlu()) Do(OpKind::BindTexture, texture);
}
void GLAPIENTRY glEnable(GLenum cap) {
    FORWARD(glEnable, cap);
    Do(OpKind::Enable, cap);
}
void GLAPIENTRY glDisable(GLenum cap) {
    FORWARD(glDisable, cap);
    Do(OpKind::Disable, cap);
}
void GLAPIENTRY glCallList(GLuint list) {
    FORWARD(glCallList, list);
    Do(OpKind::CallList, list);
}
void GLAPIENTRY glAlphaFunc(GLenum func, GLclampf ref) {
    FORWARD(glAlphaFunc, func, ref);
    // The function goes in U and the reference value in F[0].
    Do(OpKind::AlphaFunc, func, ref);
}
void GLAPIENTRY glFrontFace(GLenum mode) {
    FORWARD(glFrontFace, mode);
    Do(OpKind::FrontFace, mode);
}
void GLAPIENTRY glLightModeli(GLenum pname, GLint param) {
    FORWARD(glLightModeli, pname, param);
    // Two-sided lighting is the only light-model setting kept. Any nonzero param becomes 1.0f, and
    // zero becomes 0.0f.
    if (pname == GL_LIGHT_MODEL_TWO_SIDE)
        Do(OpKind::LightModelTwoSide, 0, static_cast<float>(param != 0));
}

void GLAPIENTRY glNewList(GLuint list, GLenum mode) {
    FORWARD(glNewList, list, mode);
    State& s = S();
    // Compiling only starts while capturing, for a nonzero name, and when no list is already being
    // compiled. A glNewList made while another list is compiling is ignored on the capture side.
    if (!s.Capturing || list == 0 || s.Compiling != 0) return;
    s.Compiling = list;
    s.CompileMode = mode;
    // operator[] creates the entry if needed, and clear() drops the ops of any earlier compile of
    // the same name, so recompiling replaces the list. The pointer stays valid while other lists
    // are inserted, because std::map never moves its nodes.
    s.CompileTarget = &s.Lists[list];
    s.CompileTarget->clear();
}
void GLAPIENTRY glEndList(void) {
    FORWARD(glEndList);
    // From here on, ops are applied again rather than stored.
    S().Compiling = 0;
    S().CompileTarget = nullptr;
}
GLuint GLAPIENTRY glGenLists(GLsizei range) {
    // Only the recording path reserves names in ListNames.
    if (Forwarding()) return REAL(glGenLists)(range);
    State& s = S();
    // A non-positive range returns 0, which GL callers treat as failure; no names are reserved.
    if (range <= 0) return 0;
    const GLuint first = s.NextList;
    for (GLsizei i = 0; i < range; ++i)
        s.ListNames.insert(first + i);
    // Names are sequential. With NextList 1, a range of 3 returns 1, reserves 1, 2 and 3, and
    // leaves NextList at 4.
    s.NextList += range;
    return first;
}
void GLAPIENTRY glDeleteLists(GLuint list, GLsizei range) {
    FORWARD(glDeleteLists, list, range);
    for (GLsizei i = 0; i < range; ++i) {
        // The list being compiled is skipped, so its op vector, which CompileTarget points into,
        // is never erased.
        if (list + i == S().Compiling) continue; // GL deletes it once compiled; keep it whole
        S().Lists.erase(list + i);
        S().ListNames.erase(list + i);
    }
}
GLboolean GLAPIENTRY glIsList(GLuint list) {
    if (Forwarding()) return REAL(glIsList)(list);
    // Only lists compiled while capturing count, so a name returned by glGenLists answers GL_FALSE
    // until a list is compiled into it.
    return S().Lists.count(list) != 0 ? GL_TRUE : GL_FALSE;
}

void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    State& s = S();
    if (Forwarding()) {
        REAL(glGenTextures)(n, textures);
    } else {
        for (GLsizei i = 0; i < n; ++i) {
            // Names already known, including ones bound without being generated, are skipped. With
            // TextureNames {1,2,5}, NextTexture 1 and n 2, this yields 3 and 4 and leaves
            // NextTexture at 5.
            while (s.TextureNames.count(s.NextTexture) != 0)
                ++s.NextTexture;
            textures[i] = s.NextTexture++;
        }
    }
    // Runs on both paths, so names handed out by real GL are tracked as well.
    for (GLsizei i = 0; i < n; ++i)
        s.TextureNames.insert(textures[i]);
}
void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    FORWARD(glDeleteTextures, n, textures);
    State& s = S();
    for (GLsizei i = 0; i < n; ++i) {
        s.Textures.erase(textures[i]);
        s.TextureNames.erase(textures[i]);
        // Resetting the binding keeps later parameter calls and uploads from recreating the
        // deleted object through TextureObject.
        if (s.BoundTexture == textures[i]) s.BoundTexture = 0;
    }
}
GLboolean GLAPIENTRY glIsTexture(GLuint texture) {
    if (Forwarding()) return REAL(glIsTexture)(texture);
    // Name 0 is never a texture, even if TextureObject has made an entry for it.
    return texture != 0 && S().Textures.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}
void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels) {
    FORWARD(glTexImage2D, target, level, internalFormat, width, height, border, format, type,
            pixels);
    // Only the base level of a 2D image counts. Images GLU uploads while building mipmaps are left
    // to gluBuild2DMipmaps below, which records the program's own image once.
    if (target == GL_TEXTURE_2D && level == 0 && !FromGlu())
        RecordUpload(width, height, format, type, pixels, false);
}
void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    FORWARD(glTexParameteri, target, pname, param);
    if (target != GL_TEXTURE_2D || FromGlu()) return;
    // TextureObject creates the object if needed, so parameters set with nothing bound land on
    // name 0.
    CaptureTexture& t = TextureObject(S().BoundTexture);
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
        t.MinFilter = param;
        break;
    case GL_TEXTURE_MAG_FILTER:
        t.MagFilter = param;
        break;
    case GL_TEXTURE_WRAP_S:
        t.WrapS = param;
        break;
    case GL_TEXTURE_WRAP_T:
        t.WrapT = param;
        break;
    default:
        break;
    }
}
void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) {
    FORWARD(glPixelStorei, pname, param);
    // The unpack parameters are kept even when forwarding, so glGetIntegerv below can answer from
    // them in Record mode.
    if (FromGlu()) return;
    State& s = S();
    switch (pname) {
    case GL_UNPACK_ALIGNMENT:
        s.UnpackAlignment = param;
        break;
    case GL_UNPACK_ROW_LENGTH:
        s.UnpackRowLength = param;
        break;
    case GL_UNPACK_SKIP_ROWS:
        s.UnpackSkipRows = param;
        break;
    case GL_UNPACK_SKIP_PIXELS:
        s.UnpackSkipPixels = param;
        break;
    default:
        break;
    }
}
void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    // In Record mode no real GL exists, so queries are answered from the tracked state.
    if (Forwarding()) {
        REAL(glGetIntegerv)(pname, params);
        return;
    }
    constexpr int kViewportValues = 4;
    const State& s = S();
    switch (pname) {
    case GL_UNPACK_ALIGNMENT:
        params[0] = s.UnpackAlignment;
        break;
    case GL_UNPACK_ROW_LENGTH:
        params[0] = s.UnpackRowLength;
        break;
    case GL_MATRIX_MODE:
        params[0] = static_cast<GLint>(s.MatrixMode);
        break;
    case GL_TEXTURE_BINDING_2D:
        params[0] = static_cast<GLint>(s.BoundTexture);
        break;
    // The viewport is not tracked, so it reads as four zeros, and the caller's buffer must hold
    // four values. Every other query writes one value, 0 when it is unknown.
    case GL_VIEWPORT:
        for (int i = 0; i < kViewportValues; ++i)
            params[i] = 0;
        break;
    default:
        params[0] = 0;
        break;
    }
}

// Calls that change nothing the capture keeps: forwarded, or dropped when recording only.
void GLAPIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    FORWARD(glLightfv, light, pname, params);
}
void GLAPIENTRY glHint(GLenum target, GLenum mode) {
    FORWARD(glHint, target, mode);
}
void GLAPIENTRY glDepthFunc(GLenum func) {
    FORWARD(glDepthFunc, func);
}
void GLAPIENTRY glClear(GLbitfield mask) {
    FORWARD(glClear, mask);
}
void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    FORWARD(glViewport, x, y, width, height);
}
void GLAPIENTRY glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    FORWARD(glOrtho, l, r, b, t, n, f);
}
void GLAPIENTRY glDepthMask(GLboolean flag) {
    FORWARD(glDepthMask, flag);
}
void GLAPIENTRY glCullFace(GLenum mode) {
    FORWARD(glCullFace, mode);
}
void GLAPIENTRY glClearDepth(GLclampd depth) {
    FORWARD(glClearDepth, depth);
}
void GLAPIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    FORWARD(glClearColor, r, g, b, a);
}
void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    FORWARD(glBlendFunc, sfactor, dfactor);
}
void GLAPIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    FORWARD(gluPerspective, fovy, aspect, zNear, zFar);
}

GLint GLAPIENTRY gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                                   GLenum format, GLenum type, const void* data) {
    // In Record mode GLU is not called and 0 is returned, which is what gluBuild2DMipmaps returns
    // on success.
    GLint result = 0;
    if (Forwarding()) {
        // GLU uploads every level through glTexImage2D, which may reach these entry
        // points: only the program's own image counts.
        S().InsideGlu = true;
        result = REAL(gluBuild2DMipmaps)(target, components, width, height, format, type, data);
        S().InsideGlu = false;
    }
    // The upload is recorded whether or not GLU ran, after InsideGlu has been cleared, and is
    // flagged as mipmapped.
    if (target == GL_TEXTURE_2D) RecordUpload(width, height, format, type, data, true);
    return result;
}

} // extern "C"
