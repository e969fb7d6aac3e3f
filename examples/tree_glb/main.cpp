// One fractal tree written to a binary glTF (.glb) file, with no window and no GL driver:
// the capture records the generator's GL calls as triangle meshes, one per material,
// and this program writes them out.
//
//   tree_glb out.glb [seed]
#include "Tavrel_SimplePlants_Ext1.h"
#include "Vistral.h"
#include "vistral/Capture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace cap = vistral::capture;

// These values are passed unchanged to Tree3AdvancedFractal3D in main.
constexpr int kQuality = 10;
constexpr int kLevels = 4;
constexpr float kHeight = 0.5f;
constexpr float kLength = 2.5f;
constexpr float kRadius = 0.15f;

// Bark and leaves differ by colour, so the capture gives each its own mesh and material.
void Bark() {
    glColor3f(0.45f, 0.3f, 0.18f);
}

void Leaf() {
    glColor3f(0.2f, 0.55f, 0.15f);
    // Culling is enabled again after the quad, so calls drawn after a leaf see it on again.
    glDisable(GL_CULL_FACE); // seen from both sides: a double-sided material
    glBegin(GL_QUADS);
    // The leaf is a unit quad facing +z, 1 wide and centred on x = 0, standing from y = 0 to y =
    // 1.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 1.0f, 0.0f);
    glVertex3f(-0.5f, 1.0f, 0.0f);
    glEnd();
    glEnable(GL_CULL_FACE);
}

// glTF constants.
constexpr std::uint32_t kGlbMagic = 0x46546C67; // "glTF"
constexpr std::uint32_t kGlbVersion = 2;
// These are chunk types of the GLB container, glTF component types (float, unsigned int) and
// buffer-view targets (vertex data, index data).
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// The binary chunk and the JSON arrays that describe its pieces.
struct Glb {
    // Each add makes exactly one view and one accessor, so accessor i always refers to buffer view
    // i.
    std::vector<std::uint8_t> bin;
    std::ostringstream views, accessors;
    int viewCount = 0;
    int accessorCount = 0;

    // Appends Count elements of Bytes each as a new buffer view and accessor; returns
    // the accessor's index.
    int add(const void* data, std::size_t bytes, int target, int component, std::size_t count,
            const char* type, const std::string& bounds = "") {
        // Each view starts at a multiple of 4 bytes, as glTF requires for float and uint32 data. A
        // 14-byte chunk grows to 16 with two zero bytes.
        bin.resize((bin.size() + 3) & ~std::size_t{3}, 0);
        const std::size_t offset = bin.size();
        bin.insert(bin.end(), static_cast<const std::uint8_t*>(data),
                   static_cast<const std::uint8_t*>(data) + bytes);
        // A comma goes before every element but the first, so the streams can be pasted straight
        // into JSON arrays.
        views << (viewCount ? "," : "") << "{\"buffer\":0,\"byteOffset\":" << offset
              << ",\"byteLength\":" << bytes << ",\"target\":" << target << "}";
        accessors << (accessorCount ? "," : "") << "{\"bufferView\":" << viewCount
                  << ",\"componentType\":" << component << ",\"count\":" << count << ",\"type\":\""
                  << type << "\"" << bounds << "}";
        ++viewCount;
        return accessorCount++;
    }
};

// The value is written byte by byte, low byte first, so the file is little-endian on any host.
void put32(std::ofstream& out, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

// Mesh i of the file gets material i and node i, all indexed by `written`. A captured mesh left
// with no triangles is skipped without advancing that count. Returns false when nothing is kept or
// the stream fails.
bool writeGlb(const cap::CaptureResult& result, const char* path) {
    Glb glb;
    std::ostringstream meshes, materials;
    int written = 0;
    for (const cap::CaptureMesh& mesh : result.Meshes) {
        // Sphere poles and branch tips give triangles with two corners at one place: no
        // area, so they are left out (readers would otherwise make lines of them).
        const auto samePlace = [&mesh](std::uint32_t a, std::uint32_t b) {
            // Exact float equality of all three coordinates; nearly coincident corners still pass.
            return std::equal(&mesh.Positions[3 * a], &mesh.Positions[3 * a] + 3,
                              &mesh.Positions[3 * b]);
        };
        std::vector<std::uint32_t> indices;
        // The bound i + 2 < size ignores a trailing incomplete triangle.
        for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
            const std::uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1],
                                c = mesh.Indices[i + 2];
            if (!samePlace(a, b) && !samePlace(b, c) && !samePlace(a, c))
                indices.insert(indices.end(), {a, b, c});
        }
        if (indices.empty()) continue;
        float lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::numeric_limits<float>::max();
            hi[axis] = std::numeric_limits<float>::lowest();
        }
        // Positions are packed x, y, z, so i % 3 is the axis. The bounds cover every vertex,
        // including those used only by dropped triangles, because the whole position array is
        // written.
        for (std::size_t i = 0; i < mesh.Positions.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], mesh.Positions[i]);
            hi[i % 3] = std::max(hi[i % 3], mesh.Positions[i]);
        }
        std::ostringstream bounds;
        bounds << ",\"min\":[" << lo[0] << "," << lo[1] << "," << lo[2] << "],\"max\":[" << hi[0]
               << "," << hi[1] << "," << hi[2] << "]";
        // Positions and normals are written whole and only the index list is filtered, so vertices
        // of dropped triangles remain, unreferenced.
        const int position =
            glb.add(mesh.Positions.data(), mesh.Positions.size() * sizeof(float), kArrayBuffer,
                    kFloat, mesh.VertexCount(), "VEC3", bounds.str());
        const int normal = glb.add(mesh.Normals.data(), mesh.Normals.size() * sizeof(float),
                                   kArrayBuffer, kFloat, mesh.VertexCount(), "VEC3");
        const int index = glb.add(indices.data(), indices.size() * sizeof(std::uint32_t),
                                  kElementArrayBuffer, kUnsignedInt, indices.size(), "SCALAR");
        const auto& c = mesh.Material.Color;
        // metallicFactor is set to 0 because glTF's default of 1 would render the captured colours
        // as metal.
        materials << (written ? "," : "") << "{\"pbrMetallicRoughness\":{\"baseColorFactor\":["
                  << c[0] << "," << c[1] << "," << c[2] << "," << c[3]
                  << "],\"metallicFactor\":0},\"doubleSided\":"
                  << (mesh.Material.DoubleSided ? "true" : "false") << "}";
        meshes << (written ? "," : "")
               << "{\"primitives\":[{\"attributes\":{\"POSITION\":" << position
               << ",\"NORMAL\":" << normal << "},\"indices\":" << index
               << ",\"material\":" << written << "}]}";
        ++written;
    }
    if (written == 0) return false;
    // The buffer's byteLength uses this padded size, which is also the length of the binary chunk.
    glb.bin.resize((glb.bin.size() + 3) & ~std::size_t{3}, 0);

    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Vistral tree_glb example\"},"
         << "\"scene\":0,\"scenes\":[{\"nodes\":[";
    for (int i = 0; i < written; ++i)
        json << (i ? "," : "") << i;
    json << "]}],\"nodes\":[";
    for (int i = 0; i < written; ++i)
        json << (i ? "," : "") << "{\"mesh\":" << i << "}";
    json << "],\"meshes\":[" << meshes.str() << "],\"materials\":[" << materials.str()
         << "],\"accessors\":[" << glb.accessors.str() << "],\"bufferViews\":[" << glb.views.str()
         << "],\"buffers\":[{\"byteLength\":" << glb.bin.size() << "}]}";
    std::string text = json.str();
    // The JSON chunk must be padded to 4 bytes with spaces, not zeros.
    text.resize((text.size() + 3) & ~std::size_t{3}, ' ');

    std::ofstream out(path, std::ios::binary);
    put32(out, kGlbMagic);
    put32(out, kGlbVersion);
    // The total is the 12-byte header plus two 8-byte chunk headers plus both chunks. With 1000
    // bytes of JSON and 2048 of binary, that is 12 + 8 + 1000 + 8 + 2048 = 3076.
    put32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + glb.bin.size()));
    put32(out, static_cast<std::uint32_t>(text.size()));
    put32(out, kChunkJson);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    put32(out, static_cast<std::uint32_t>(glb.bin.size()));
    put32(out, kChunkBin);
    out.write(reinterpret_cast<const char*>(glb.bin.data()),
              static_cast<std::streamsize>(glb.bin.size()));
    out.close();
    // After close, the stream's state reflects any failure to open, write or flush.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s out.glb [seed]\n", argv[0]);
        return 2;
    }
    // A seed that strtoul cannot parse becomes 0.
    if (argc == 3) PlantsRandomSeed(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));

    // Record only: no GL context is needed, the capture answers GL itself. The tree is
    // compiled into a display list, which glCallList replays into the capture.
    cap::CaptureBegin(cap::CaptureMode::Record);
    std::uint32_t tree = 0;
    Tree3AdvancedFractal3D(tree, Leaf, ProcNull, ProcNull, Bark, kQuality, kLevels, kHeight,
                           kLength, kRadius, false);
    glCallList(tree);
    const cap::CaptureResult result = cap::CaptureEnd();

    if (!writeGlb(result, argv[1])) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    // %zu matches the size_t counts, and the triangle total is cast to fit %llu.
    std::printf("%s: %zu meshes, %zu vertices, %llu triangles\n", argv[1], result.Meshes.size(),
                result.VertexCount(), static_cast<unsigned long long>(result.Triangles));
    return 0;
}
