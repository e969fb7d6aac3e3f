// Trees into the capture, and the meshes to bytes and back.
#include "TreeCapture.h"

#include "Scene.h"
#include "SceneTable.h"
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"

#include <GL/gl.h>

#include <cstring>
#include <type_traits>

namespace studio {
namespace {

using namespace vistral::capture;

// The state the demo's trees are drawn in: culling on, colour white, two-sided lighting
// and alpha test off (what the ground's quad and the set-up leave).
void TreeDrawingState() {
    // Called before each capture pass, so the build and the replay start from the same GL state.
    SetGLRefractive();
    SetGLSpriteOff();
    TwoSideOff();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Builds one tree into a list the capture keeps; returns its name.
std::uint32_t BuildList(const TreeSettings& s) {
    // Preset counts from 1: Preset 1 picks SceneTreeShapes[0].
    const SceneTreeShape& shape = SceneTreeShapes[s.Preset - 1];
    std::uint32_t list = 0;
    // The generator fills `list` through its first argument. A part whose setting is off gets
    // ProcNull in place of its model.
    Tree3AdvancedFractal3D(list, s.Leaves ? MdlFoglieAlbero : ProcNull,
                           s.Flowers ? MdlFioreAlbero : ProcNull,
                           s.Fruit ? MdlFruttoAlbero : ProcNull, MatAlbero, kSceneTreeQuality,
                           s.Levels, shape.H, shape.Len, shape.Radius, s.BaseLeaf);
    return list;
}

// ---- Byte stream ------------------------------------------------------------------------
constexpr std::uint32_t kMagic = 0x54534D32; // "TSM2"

// Copies the value's bytes as they lie in memory, in host byte order. DecodeMeshes must read back
// the same types in the same order on the same kind of machine.
template <typename T> void Put(std::vector<std::uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T> void PutVector(std::vector<std::uint8_t>& out, const std::vector<T>& v) {
    // The element count, not the byte count, comes first. A vector of six floats writes the count
    // 6 as eight bytes, then 24 bytes of data.
    Put<std::uint64_t>(out, v.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(v.data());
    out.insert(out.end(), bytes, bytes + v.size() * sizeof(T));
}

class Reader {
  public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : Bytes(bytes) {}
    template <typename T> bool Get(T& value) {
        // At never passes the buffer's size, so the subtraction cannot wrap. A short buffer
        // returns false and leaves At unchanged.
        if (Bytes.size() - At < sizeof(T)) return false;
        std::memcpy(&value, Bytes.data() + At, sizeof(T));
        At += sizeof(T);
        return true;
    }
    template <typename T> bool GetVector(std::vector<T>& v) {
        std::uint64_t n = 0;
        // The count is compared with the number of whole elements left instead of being multiplied
        // by the size, so a huge count cannot overflow. With 10 bytes left, a float vector takes
        // at most 2 elements.
        if (!Get(n) || n > (Bytes.size() - At) / sizeof(T)) return false;
        v.resize(n);
        std::memcpy(v.data(), Bytes.data() + At, n * sizeof(T));
        At += n * sizeof(T);
        return true;
    }
    bool AtEnd() const { return At == Bytes.size(); }

  private:
    // Holds only a reference, so the buffer must outlive the Reader.
    const std::vector<std::uint8_t>& Bytes;
    std::size_t At = 0;
};

} // namespace

CaptureResult CaptureTreeMeshes(const TreeSettings& settings) {
    // The first pass records the generator building its list, and its result is discarded.
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    // Restarting the stream from the seed makes the same settings give the same tree.
    PlantsRandomSeed(settings.Seed);
    const std::uint32_t list = BuildList(settings);
    CaptureEnd();

    // The second pass replays the finished list and returns the meshes it draws.
    CaptureBegin(CaptureMode::Record);
    TreeDrawingState();
    CaptureReplayList(list);
    glDeleteLists(list, 1); // while capturing: the capture's own list goes, GL is not reached
    return CaptureEnd();
}

CaptureResult CaptureDemoTrees() {
    // The demo's stream from its start, in the demo's build order.
    PlantsRandomSeed(0);
    std::array<std::uint32_t, kTreeCount> lists{};
    CaptureBegin(CaptureMode::Record);
    for (int i = 0; i < kTreeCount; ++i) {
        const SceneTreeShape& s = SceneTreeShapes[i];
        TreeDrawingState();
        Tree3AdvancedFractal3D(lists[i], s.Leaf, s.Flower, s.Fruit, MatAlbero, kSceneTreeQuality,
                               s.NumLevel, s.H, s.Len, s.Radius, s.BaseLeaf);
    }
    CaptureEnd();

    CaptureBegin(CaptureMode::Record);
    for (int i = 0; i < kTreeCount; ++i) {
        TreeDrawingState();
        // Each tree is replayed under its own translation, and the matrix is restored before the
        // next tree.
        glPushMatrix();
        glTranslatef(SceneTreePositions[i].X, SceneTreePositions[i].Y, SceneTreePositions[i].Z);
        CaptureReplayList(lists[i]);
        glPopMatrix();
        glDeleteLists(lists[i], 1);
    }
    return CaptureEnd();
}

std::vector<std::uint8_t> EncodeMeshes(const CaptureResult& result) {
    std::vector<std::uint8_t> out;
    // The field order here must match DecodeMeshes read for read.
    Put(out, kMagic);
    Put<std::uint64_t>(out, result.Meshes.size());
    Put(out, result.EmittedVertices);
    Put(out, result.Triangles);
    for (const CaptureMesh& m : result.Meshes) {
        Put(out, m.Material.Texture);
        // Each flag is written as one byte and read back as true when non-zero.
        Put<std::uint8_t>(out, m.Material.AlphaTest);
        Put(out, m.Material.AlphaFunc);
        Put(out, m.Material.AlphaRef);
        Put<std::uint8_t>(out, m.Material.DoubleSided);
        Put<std::uint8_t>(out, m.Material.TwoSideLighting);
        Put(out, m.Material.Color);
        PutVector(out, m.Positions);
        PutVector(out, m.Normals);
        PutVector(out, m.TexCoords);
        PutVector(out, m.Indices);
        PutVector(out, m.Frames);
        Put(out, m.EmittedVertices);
    }
    PutVector(out, result.Frames);
    return out;
}

bool DecodeMeshes(const std::vector<std::uint8_t>& bytes, CaptureResult& result) {
    Reader in(bytes);
    std::uint32_t magic = 0;
    std::uint64_t count = 0;
    // Decoding fills a local result and moves it into `result` only at the end, so a failed decode
    // leaves `result` as it was.
    CaptureResult r;
    if (!in.Get(magic) || magic != kMagic || !in.Get(count) || !in.Get(r.EmittedVertices) ||
        !in.Get(r.Triangles))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        CaptureMesh m;
        std::uint8_t alpha = 0, doubleSided = 0, twoSide = 0;
        if (!in.Get(m.Material.Texture) || !in.Get(alpha) || !in.Get(m.Material.AlphaFunc) ||
            !in.Get(m.Material.AlphaRef) || !in.Get(doubleSided) || !in.Get(twoSide) ||
            !in.Get(m.Material.Color) || !in.GetVector(m.Positions) || !in.GetVector(m.Normals) ||
            !in.GetVector(m.TexCoords) || !in.GetVector(m.Indices) || !in.GetVector(m.Frames) ||
            !in.Get(m.EmittedVertices))
            return false;
        m.Material.AlphaTest = alpha != 0;
        m.Material.DoubleSided = doubleSided != 0;
        m.Material.TwoSideLighting = twoSide != 0;
        // Example: 9 position floats make 3 vertices. Normals must then hold 9 floats and
        // TexCoords 6, Indices must be a multiple of 3 with each index below 3, and Frames must be
        // empty or hold 3.
        const std::size_t vertices = m.Positions.size() / 3;
        // Every array must describe the same vertices, and every index name one of them.
        if (m.Positions.size() % 3 != 0 || m.Normals.size() != vertices * 3 ||
            m.TexCoords.size() != vertices * 2 || m.Indices.size() % 3 != 0 ||
            (!m.Frames.empty() && m.Frames.size() != vertices))
            return false;
        for (std::uint32_t index : m.Indices)
            if (index >= vertices) return false;
        r.Meshes.push_back(std::move(m));
    }
    // The result's frames come last in the stream, so vertex frames can be checked only after they
    // are read. Leftover bytes also fail the decode.
    if (!in.GetVector(r.Frames) || !in.AtEnd()) return false;
    // Every vertex's frame must be one of the result's frames.
    for (const CaptureMesh& m : r.Meshes)
        for (std::uint32_t frame : m.Frames)
            if (frame >= r.Frames.size()) return false;
    result = std::move(r);
    return true;
}

} // namespace studio
