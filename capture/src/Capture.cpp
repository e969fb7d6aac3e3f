// The capture proper: matrix stack, primitives into welded triangles, display lists,
// texture images, and the public calls of Capture.h.
#include "CaptureState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistral::capture {
namespace detail {
namespace {

// Used only by Rotation to turn glRotate's degrees into radians.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0;
// GL's minimum nesting of glCallList inside replayed lists.
constexpr int kMaxListNesting = 64;
// Bytes per texel of a captured image (kRgba) and of an RGB upload (kRgb); kOpaque is the alpha
// given to texels of formats that carry none.
constexpr int kRgba = 4;
constexpr int kRgb = 3;
constexpr std::uint8_t kOpaque = 255;

// clang-format off
constexpr Matrix kIdentity = {1, 0, 0, 0,
                              0, 1, 0, 0,
                              0, 0, 1, 0,
                              0, 0, 0, 1};
// clang-format on

// a * b, column-major.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    // Element (row, col) is the sum over k of a(row, k) * b(k, col), with element (row, col)
    // stored at col * 4 + row. MultModelview passes the current modelview as `a`, so a newly
    // issued transform acts on vertices before the earlier ones, as in GL. Example: glTranslate
    // then glScale scales a vertex first, then translates it.
    Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    return r;
}

// The matrix of glRotate: angle in degrees about the normalised axis.
Matrix Rotation(double angle, double x, double y, double z) {
    // A zero-length axis gives the identity, so the division below never sees zero.
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0) return kIdentity;
    x /= len;
    y /= len;
    z /= len;
    // Example: angle 90 about (0, 0, 1) gives c = 0, s = 1, t = 1, so column 0 becomes (0, 1, 0):
    // the x axis turns onto y.
    const double a = angle * kPi / kDegrees;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    // clang-format off
    return {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,
            x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
            x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
            0,                 0,                 0,                 1};
    // clang-format on
}

// The offset goes into elements 12 to 14, the fourth column in column-major storage.
Matrix Translation(double x, double y, double z) {
    Matrix m = kIdentity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// The factors go on the diagonal, elements 0, 5 and 10.
Matrix Scaling(double x, double y, double z) {
    Matrix m = kIdentity;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Inverse transpose of the upper 3x3 (as a 4x4 with the 3x3 in its corner).
Matrix NormalMatrixOf(const Matrix& m) {
    // a to i are the upper 3x3 read row by row: a, b, c is row 0, taken from columns 0, 1 and 2.
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const double G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const double det = a * A + b * B + c * C;
    const double inv = det != 0.0 ? 1.0 / det : 0.0;
    // Transpose of the inverse is the cofactor matrix over the determinant.
    Matrix n{};
    // Cofactor (row i, col j) is stored at j * 4 + i. Example: a uniform scale by 2 has cofactors
    // 4 on the diagonal and det 8, so n is 0.5 times the identity. The length change is then
    // undone when EmitVertex normalises.
    n[0] = A * inv;
    n[4] = B * inv;
    n[8] = C * inv;
    n[1] = D * inv;
    n[5] = E * inv;
    n[9] = F * inv;
    n[2] = G * inv;
    n[6] = H * inv;
    n[10] = I * inv;
    n[15] = 1.0;
    return n;
}

// Only filled modes. For points and lines, Begin makes no mesh, EmitVertex keeps no vertex and
// FlushPrimitive discards the primitive.
bool TriangleMode(GLenum mode) {
    switch (mode) {
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON:
        return true;
    default:
        return false;
    }
}

// With GL_ALPHA_TEST off, the function and reference are reset to GL_ALWAYS and 0, so meshes that
// differ only in an unused alpha setting share a mesh. A bound texture counts only while
// GL_TEXTURE_2D is on.
CaptureMaterial CurrentMaterial() {
    const State& s = S();
    CaptureMaterial m;
    m.Texture = s.Texture2D ? s.BoundTexture : 0;
    m.AlphaTest = s.AlphaTest;
    m.AlphaFunc = s.AlphaTest ? s.AlphaFunc : GL_ALWAYS;
    m.AlphaRef = s.AlphaTest ? s.AlphaRef : 0.0f;
    m.DoubleSided = !s.CullFace;
    m.TwoSideLighting = s.TwoSide;
    m.Color = s.Color;
    return m;
}

// Index of the mesh of the current material, made on first use.
std::size_t MeshFor(const CaptureMaterial& material) {
    // A linear search with operator==, so every field, colour included, must match. Welds grows in
    // step with Meshes, so a mesh and its weld table share an index.
    State& s = S();
    auto& meshes = s.Result.Meshes;
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].Material == material) return i;
    meshes.emplace_back();
    meshes.back().Material = material;
    s.Welds.emplace_back();
    return meshes.size() - 1;
}

// The raw bit pattern: 0.0f and -0.0f get different keys, and so never weld.
std::uint32_t Bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Multiply-xorshift over the key as four 64-bit words: the four multiplies are independent,
// where a word-by-word hash waits on each multiply in turn. Only the slot order depends on
// it; which vertices weld depends on the bit patterns alone.
std::uint64_t HashOf(const WeldKey& k) {
    // Each pair of 32-bit key words, k[2i] low and k[2i+1] high, makes one of four 64-bit words,
    // which are mixed and summed.
    constexpr std::array<std::uint64_t, 4> kMul{0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                                0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull};
    constexpr int kShift = 32;
    constexpr int kFold = 29;
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < kMul.size(); ++i) {
        const std::uint64_t w = (static_cast<std::uint64_t>(k[2 * i + 1]) << kShift) | k[2 * i];
        h += (w ^ (w >> kFold)) * kMul[i];
    }
    // The final fold brings high bits down, because a slot is picked from the low bits only (hash
    // & mask).
    return h ^ (h >> kFold);
}

// Bytes are compared, matching the bit-pattern key, so welding needs exact equality of position,
// normal and texture coordinate.
bool SameVertex(const CaptureMesh& mesh, std::uint32_t i, const PendingVertex& v) {
    return std::memcmp(&mesh.Positions[i * 3], v.Position.data(), sizeof v.Position) == 0 &&
           std::memcmp(&mesh.Normals[i * 3], v.Normal.data(), sizeof v.Normal) == 0 &&
           std::memcmp(&mesh.TexCoords[i * 2], v.TexCoord.data(), sizeof v.TexCoord) == 0;
}

// A power of two, and doubling keeps it one, so `& (size - 1)` works as the modulo.
constexpr std::size_t kFirstWeldSlots = 1024;

// Doubles the table, placing every slot again by its kept hash.
void GrowWeld(WeldTable& t) {
    // An empty table starts at 1024 slots. A slot holds a vertex index plus 1, with 0 meaning
    // empty. Slots are re-placed by linear probing from the kept hashes, so the mesh is not read
    // again.
    const std::size_t size = t.Slots.empty() ? kFirstWeldSlots : t.Slots.size() * 2;
    std::vector<std::uint32_t> slots(size, 0);
    std::vector<std::uint64_t> hashes(size, 0);
    for (std::size_t i = 0; i < t.Slots.size(); ++i) {
        if (t.Slots[i] == 0) continue;
        std::size_t at = t.Hashes[i] & (size - 1);
        while (slots[at] != 0)
            at = (at + 1) & (size - 1);
        slots[at] = t.Slots[i];
        hashes[at] = t.Hashes[i];
    }
    t.Slots.swap(slots);
    t.Hashes.swap(hashes);
}

// The mesh index of a pending vertex, welding it with a bit-for-bit equal one.
std::uint32_t Weld(CaptureMesh& mesh, WeldTable& t, const PendingVertex& v) {
    // Growth happens before the lookup, so load stays at most half and the probe loop always meets
    // an empty slot. Example: 1024 slots grow once Used reaches 512, even when the vertex turns
    // out to be a duplicate. The first call grows the empty table.
    if ((t.Used + 1) * 2 > t.Slots.size()) GrowWeld(t);
    const WeldKey key{Bits(v.Position[0]), Bits(v.Position[1]), Bits(v.Position[2]),
                      Bits(v.Normal[0]),   Bits(v.Normal[1]),   Bits(v.Normal[2]),
                      Bits(v.TexCoord[0]), Bits(v.TexCoord[1])};
    const std::uint64_t hash = HashOf(key);
    const std::size_t mask = t.Slots.size() - 1;
    std::size_t at = hash & mask;
    // The stored hash is compared before the vertex data, so most probe steps avoid the memcmp.
    while (t.Slots[at] != 0) {
        const std::uint32_t index = t.Slots[at] - 1;
        if (t.Hashes[at] == hash && SameVertex(mesh, index, v)) return index;
        at = (at + 1) & mask;
    }
    // The new vertex takes the next mesh index and is stored as index + 1, keeping 0 free for
    // empty.
    const auto index = static_cast<std::uint32_t>(mesh.VertexCount());
    t.Slots[at] = index + 1;
    t.Hashes[at] = hash;
    ++t.Used;
    // push_back per component: a ranged insert of three floats costs several times more.
    for (float c : v.Position)
        mesh.Positions.push_back(c);
    for (float c : v.Normal)
        mesh.Normals.push_back(c);
    for (float c : v.TexCoord)
        mesh.TexCoords.push_back(c);
    mesh.Frames.push_back(v.Frame);
    return index;
}

// Turns the finished primitive into triangles of its mesh.
void FlushPrimitive() {
    State& s = S();
    const auto& p = s.Pending;
    const std::size_t n = p.size();
    // Points, lines and primitives of fewer than three vertices leave nothing behind.
    if (!TriangleMode(s.BeginMode) || n < 3) {
        s.Pending.clear();
        return;
    }
    CaptureMesh& mesh = s.Result.Meshes[s.BeginMesh];
    auto& weld = s.Welds[s.BeginMesh];
    std::vector<std::uint32_t>& idx = s.PendingIndices; // kept between primitives
    idx.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        idx[i] = Weld(mesh, weld, p[i]);
    mesh.EmittedVertices += n;
    // With GL_CW in force, swapping b and c reverses each triangle, so every stored triangle is
    // counter-clockwise.
    const bool clockwise = s.FrontFace == GL_CW;
    auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
        if (clockwise) std::swap(b, c);
        mesh.Indices.push_back(idx[a]);
        mesh.Indices.push_back(idx[b]);
        mesh.Indices.push_back(idx[c]);
        ++s.Result.Triangles;
    };
    switch (s.BeginMode) {
    case GL_TRIANGLES:
        for (std::size_t i = 0; i + 2 < n; i += 3)
            tri(i, i + 1, i + 2);
        break;
    // Odd triangles swap their first two vertices to keep one winding. Example: n = 4 gives (0, 1,
    // 2) then (2, 1, 3).
    case GL_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < n; ++i)
            if (i % 2 == 0)
                tri(i, i + 1, i + 2);
            else
                tri(i + 1, i, i + 2);
        break;
    case GL_TRIANGLE_FAN:
    // Fanned from vertex 0. Example: n = 5 gives (0, 1, 2), (0, 2, 3), (0, 3, 4).
    case GL_POLYGON:
        for (std::size_t i = 1; i + 1 < n; ++i)
            tri(0, i, i + 1);
        break;
    case GL_QUADS:
        // Each quad is split along its diagonal from i to i + 2.
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            tri(i, i + 1, i + 2);
            tri(i, i + 2, i + 3);
        }
        break;
    case GL_QUAD_STRIP:
        // Pairs i, i + 1 and i + 2, i + 3 bound one quad, in the order i, i + 1, i + 3, i + 2.
        // Example: n = 6 gives (0, 1, 3), (0, 3, 2), (2, 3, 5), (2, 5, 4).
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            tri(i, i + 1, i + 3);
            tri(i, i + 3, i + 2);
        }
        break;
    default:
        break;
    }
    s.Pending.clear();
}

// Only the modelview is tracked: transforms in other matrix modes are ignored. The dirty flag
// makes the next vertex recompute the normal matrix.
void MultModelview(const Matrix& m) {
    State& s = S();
    if (s.MatrixMode != GL_MODELVIEW) return;
    s.Modelview.back() = Multiply(s.Modelview.back(), m);
    s.NormalMatrixDirty = true;
}

// Every vertex inside glBegin/glEnd adds to the result's total, points and lines included. A
// mesh's own count grows only when FlushPrimitive emits triangles.
void EmitVertex(float x, float y, float z) {
    State& s = S();
    ++s.Result.EmittedVertices;
    if (!TriangleMode(s.BeginMode)) return;
    const Matrix& m = s.Modelview.back();
    // The inverse transpose is computed at most once per modelview change, not once per vertex.
    if (s.NormalMatrixDirty) {
        s.NormalMatrix = NormalMatrixOf(m);
        s.NormalMatrixDirty = false;
    }
    const Matrix& nm = s.NormalMatrix;
    PendingVertex v;
    for (int r = 0; r < 3; ++r)
        v.Position[r] = static_cast<float>(m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
    std::array<double, 3> n{};
    const auto& sn = s.Normal;
    for (int r = 0; r < 3; ++r)
        n[r] = nm[r] * sn[0] + nm[4 + r] * sn[1] + nm[8 + r] * sn[2];
    // A zero normal, or one zeroed by a singular matrix, is kept as is rather than divided by
    // zero.
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int r = 0; r < 3; ++r)
        v.Normal[r] = static_cast<float>(len > 0.0 ? n[r] / len : n[r]);
    v.TexCoord = s.TexCoord;
    // The innermost frame at emission. If the vertex later welds with an earlier one, the earlier
    // vertex's frame stays in mesh.Frames.
    v.Frame = s.FrameStack.back();
    s.Pending.push_back(v);
}

// Unknown lists are ignored. The nesting cap stops endless recursion, including a list that calls
// itself. Ops go straight to Apply, not Dispatch, so a replay is never copied into a list being
// compiled.
void CallList(GLuint list) {
    State& s = S();
    auto it = s.Lists.find(list);
    if (it == s.Lists.end() || s.ListNesting >= kMaxListNesting) return;
    ++s.ListNesting;
    // The list may not grow while it runs (no glNewList inside a list), so a copy is not needed.
    it->second.ForEach([](const Op& op) { Apply(op); });
    --s.ListNesting;
}

// Only these three capabilities shape a material; any other is ignored.
void SetCap(GLenum cap, bool on) {
    State& s = S();
    switch (cap) {
    case GL_TEXTURE_2D:
        s.Texture2D = on;
        break;
    case GL_ALPHA_TEST:
        s.AlphaTest = on;
        break;
    case GL_CULL_FACE:
        s.CullFace = on;
        break;
    default:
        break;
    }
}

// Components of an upload format with 8-bit channels; 0 when not supported.
int Components(GLenum format) {
    // Bytes per texel for GL_UNSIGNED_BYTE data, the only type RecordUpload accepts.
    switch (format) {
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    default:
        return 0;
    }
}

// One texel of the upload as RGBA.
void ToRgba(GLenum format, const std::uint8_t* in, std::uint8_t* out) {
    // Luminance is copied to all three colour channels, GL_RED leaves green and blue at 0, and
    // GL_ALPHA gives black with the texel's alpha.
    constexpr std::uint8_t kFull = 255;
    switch (format) {
    case GL_RGB:
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = kFull;
        break;
    case GL_BGR:
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = kFull;
        break;
    case GL_RGBA:
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
        break;
    case GL_BGRA:
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        break;
    case GL_LUMINANCE:
        out[0] = out[1] = out[2] = in[0], out[3] = kFull;
        break;
    case GL_RED:
        out[0] = in[0], out[1] = out[2] = 0, out[3] = kFull;
        break;
    case GL_ALPHA:
        out[0] = out[1] = out[2] = 0, out[3] = in[0];
        break;
    case GL_LUMINANCE_ALPHA:
        out[0] = out[1] = out[2] = in[0], out[3] = in[1];
        break;
    default:
        break;
    }
}

// One row of the upload as RGBA: the format is chosen once per row, not per texel.
void RowToRgba(GLenum format, const std::uint8_t* in, int width, std::uint8_t* out) {
    // RGBA rows are copied whole and RGB has its own loop; other formats go texel by texel through
    // ToRgba.
    const auto each = [&](int comps) {
        for (int x = 0; x < width; ++x)
            ToRgba(format, in + static_cast<std::size_t>(x) * comps, out + x * kRgba);
    };
    switch (format) {
    case GL_RGBA:
        std::memcpy(out, in, static_cast<std::size_t>(width) * kRgba);
        break;
    case GL_RGB:
        for (int x = 0; x < width; ++x, in += kRgb, out += kRgba)
            out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = kOpaque;
        break;
    default:
        each(Components(format));
        break;
    }
}

} // namespace

// Namespace-scope storage, so the state lives for the whole program, capturing or not.
State TheState;

// Registers the name, and std::map::operator[] makes a default CaptureTexture the first time a
// name is seen.
CaptureTexture& TextureObject(GLuint name) {
    S().TextureNames.insert(name);
    return S().Textures[name];
}

// The upload goes to whatever texture is bound, 0 included. The image is cleared first, so an
// unsupported upload leaves an empty image but still sets Mipmapped.
void RecordUpload(GLint width, GLint height, GLenum format, GLenum type, const void* pixels,
                  bool mipmapped) {
    State& s = S();
    CaptureTexture& t = TextureObject(s.BoundTexture);
    t.Mipmapped = mipmapped;
    t.Image = CaptureImage{};
    const int comps = Components(format);
    if (width <= 0 || height <= 0 || pixels == nullptr || type != GL_UNSIGNED_BYTE || comps == 0)
        return;
    // GL's unpack rules apply: rows are padded to the alignment. Example: width 3 RGB at alignment
    // 4 gives 9 bytes rounded up to a 12-byte stride.
    const std::size_t rowTexels = s.UnpackRowLength > 0 ? s.UnpackRowLength : width;
    const std::size_t align = s.UnpackAlignment > 0 ? s.UnpackAlignment : 1;
    const std::size_t stride = (rowTexels * comps + align - 1) / align * align;
    const auto* base = static_cast<const std::uint8_t*>(pixels) + s.UnpackSkipRows * stride +
                       static_cast<std::size_t>(s.UnpackSkipPixels) * comps;
    t.Image.Width = width;
    t.Image.Height = height;
    t.Image.Rgba.resize(static_cast<std::size_t>(width) * height * kRgba);
    for (int y = 0; y < height; ++y)
        RowToRgba(format, base + y * stride, width,
                  &t.Image.Rgba[static_cast<std::size_t>(y) * width * kRgba]);
}

// Colour, normal, texture coordinate, binding, switches and front face are tracked whether
// capturing or not, so they carry into a later CaptureBegin. Geometry, matrices and list calls
// count only while capturing.
void Apply(const Op& op) {
    State& s = S();
    const bool capturing = s.Capturing;
    switch (op.Kind) {
    case OpKind::Begin:
        s.InBegin = true;
        // A mesh is chosen only for triangle modes, from the material in force at glBegin.
        s.BeginMode = op.U;
        s.Pending.clear();
        if (capturing && TriangleMode(op.U)) s.BeginMesh = MeshFor(CurrentMaterial());
        break;
    case OpKind::End:
        // A glEnd without a glBegin is ignored.
        if (capturing && s.InBegin) FlushPrimitive();
        s.InBegin = false;
        break;
    case OpKind::Vertex:
        if (capturing && s.InBegin) EmitVertex(op.F[0], op.F[1], op.F[2]);
        break;
    case OpKind::Normal:
        s.Normal = {op.F[0], op.F[1], op.F[2]};
        break;
    case OpKind::TexCoord:
        s.TexCoord = {op.F[0], op.F[1]};
        break;
    case OpKind::Color:
        s.Color = op.F;
        break;
    case OpKind::Rotate:
        if (capturing) MultModelview(Rotation(op.F[0], op.F[1], op.F[2], op.F[3]));
        break;
    case OpKind::Translate:
        if (capturing) MultModelview(Translation(op.F[0], op.F[1], op.F[2]));
        break;
    case OpKind::Scale:
        if (capturing) MultModelview(Scaling(op.F[0], op.F[1], op.F[2]));
        break;
    case OpKind::Push:
        // The frame keeps the matrix as it was at the push. Its depth is the stack size before the
        // push, so a push from the root gets depth 1.
        if (capturing && s.MatrixMode == GL_MODELVIEW) {
            CaptureFrame f;
            f.Parent = s.FrameStack.back();
            f.Depth = static_cast<std::uint32_t>(s.FrameStack.size());
            for (int i = 0; i < 16; ++i)
                f.Matrix[i] = static_cast<float>(s.Modelview.back()[i]);
            s.Result.Frames.push_back(f);
            s.FrameStack.push_back(static_cast<std::uint32_t>(s.Result.Frames.size() - 1));
            s.Modelview.push_back(s.Modelview.back());
        }
        break;
    case OpKind::Pop:
        // The root is never popped. Popped frames stay in Result.Frames; only the stack shrinks.
        if (capturing && s.MatrixMode == GL_MODELVIEW && s.Modelview.size() > 1) {
            s.Modelview.pop_back();
            s.FrameStack.pop_back();
            s.NormalMatrixDirty = true;
        }
        break;
    case OpKind::LoadIdentity:
        if (capturing && s.MatrixMode == GL_MODELVIEW) {
            s.Modelview.back() = kIdentity;
            s.NormalMatrixDirty = true;
        }
        break;
    case OpKind::MatrixMode:
        s.MatrixMode = op.U;
        break;
    case OpKind::BindTexture:
        s.BoundTexture = op.U;
        // Nonzero names get an entry at bind time, so CaptureFindTexture knows them before any
        // upload.
        if (op.U != 0) TextureObject(op.U);
        break;
    case OpKind::Enable:
        SetCap(op.U, true);
        break;
    case OpKind::Disable:
        SetCap(op.U, false);
        break;
    case OpKind::CallList:
        if (capturing) CallList(op.U);
        break;
    case OpKind::AlphaFunc:
        s.AlphaFunc = op.U;
        s.AlphaRef = op.F[0];
        break;
    case OpKind::FrontFace:
        s.FrontFace = op.U;
        break;
    case OpKind::LightModelTwoSide:
        // Any nonzero parameter counts as on.
        s.TwoSide = op.F[0] != 0.0f;
        break;
    }
}

// While a list is compiled, ops are appended to it. With GL_COMPILE they stop there; with
// GL_COMPILE_AND_EXECUTE they are also applied.
void Dispatch(const Op& op) {
    State& s = S();
    if (s.CompileTarget != nullptr) {
        s.CompileTarget->push_back(op);
        if (s.CompileMode != GL_COMPILE_AND_EXECUTE) return;
    }
    Apply(op);
}

} // namespace detail

using namespace detail;

// The sum of welded vertices over all meshes, after duplicates were merged.
std::size_t CaptureResult::VertexCount() const {
    std::size_t n = 0;
    for (const CaptureMesh& m : Meshes)
        n += m.VertexCount();
    return n;
}

// The result starts with one root frame that has an identity matrix, parent 0 and depth 0.
// Clearing Welds keeps it in step with the empty Meshes. A list being compiled stops receiving
// ops.
void CaptureBegin(CaptureMode mode) {
    LinkEntryPoints();
    State& s = S();
    s.Capturing = true;
    s.Mode = mode;
    s.Result = CaptureResult{};
    s.Result.Frames.push_back(CaptureFrame{0, 0, {}});
    for (int i = 0; i < 16; ++i)
        s.Result.Frames[0].Matrix[i] = static_cast<float>(kIdentity[i]);
    s.Welds.clear();
    s.Modelview.assign(1, kIdentity);
    s.FrameStack.assign(1, 0);
    s.NormalMatrixDirty = true;
    s.InBegin = false;
    s.Pending.clear();
    s.Compiling = 0;
    s.CompileTarget = nullptr;
}

// The result is moved out and replaced with a fresh one. Entries are copied only for nonzero
// textures that some mesh uses and that the capture has seen.
CaptureResult CaptureEnd() {
    State& s = S();
    if (!s.Capturing) return {};
    s.Capturing = false;
    s.Compiling = 0;
    s.CompileTarget = nullptr;
    CaptureResult out = std::move(s.Result);
    s.Result = CaptureResult{};
    s.Welds.clear();
    for (const CaptureMesh& m : out.Meshes)
        if (m.Material.Texture != 0) {
            auto it = s.Textures.find(m.Material.Texture);
            if (it != s.Textures.end() && !out.Textures.count(it->first))
                out.Textures[it->first] = it->second;
        }
    return out;
}

bool CaptureActive() {
    return S().Capturing;
}

// Goes through Apply rather than Dispatch, so the replay is not compiled into a list. The list
// check is repeated here only to report false.
bool CaptureReplayList(GLuint list) {
    State& s = S();
    if (!s.Capturing || s.Lists.find(list) == s.Lists.end()) return false;
    Apply(Op{OpKind::CallList, list, {}});
    return true;
}

// Works whether capturing or not. The pointer stays valid while the entry remains in the std::map.
const CaptureTexture* CaptureFindTexture(GLuint name) {
    auto it = S().Textures.find(name);
    return it == S().Textures.end() ? nullptr : &it->second;
}

} // namespace vistral::capture
