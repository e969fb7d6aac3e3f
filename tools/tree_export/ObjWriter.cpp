// Wavefront OBJ with its material library: one object per node, one group per material,
// node translations applied (OBJ has no transforms), images as PNG files beside it.
#include "Writers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace treeexport {
namespace {

// Buffered text output with shortest round-trip numbers.
class TextFile {
  public:
    // A failed fopen leaves File null: Put and Number still buffer, Flush then discards the
    // buffer, and Ok and Close report the failure.
    explicit TextFile(const std::filesystem::path& path)
        : File(std::fopen(path.c_str(), "wb"), std::fclose) {}
    bool Ok() const { return File != nullptr && !Failed; }
    void Put(std::string_view s) {
        Buffer.append(s);
        // The buffer is flushed only after it passes kFlushAt (1 << 20, so 1048576 bytes), so most
        // writes are memory appends. Number and Integer never flush, so the buffer can run past
        // the limit until the next Put.
        if (Buffer.size() > kFlushAt) Flush();
    }
    void Number(double v) {
        char tmp[32];
        // Values are narrowed to float before formatting, so to_chars prints the shortest text
        // that reads back to the same float, not the same double; 0.1 prints as "0.1".
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<float>(v));
        Buffer.append(tmp, r.ptr);
    }
    void Integer(std::uint64_t v) {
        char tmp[24];
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        Buffer.append(tmp, r.ptr);
    }
    bool Close() {
        Flush();
        if (!File) return false;
        // release hands the FILE to fclose, so the unique_ptr deleter does not close it a second
        // time.
        const bool closed = std::fclose(File.release()) == 0;
        return closed && !Failed;
    }

  private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    void Flush() {
        // A short fwrite sets Failed, and Failed stays set. The buffer is cleared either way, so
        // output continues and the error only shows in Ok or Close.
        if (File && !Buffer.empty() &&
            std::fwrite(Buffer.data(), 1, Buffer.size(), File.get()) != Buffer.size())
            Failed = true;
        Buffer.clear();
    }
    std::unique_ptr<FILE, int (*)(FILE*)> File;
    std::string Buffer;
    bool Failed = false;
};

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short fwrite, so the handle is always closed. An empty vector
    // writes zero bytes and counts as written.
    return std::fclose(f) == 0 && written;
}

// A node's meshes where the file draws them: the node's frame (and instance) taken to
// the root, as OBJ has no transforms.
struct ObjPlacement {
    const ExportNode* Node = nullptr;
    const std::vector<ExportMesh>* Meshes = nullptr;
    std::string Name;
    // Indices 0-8 hold the three columns of the linear part; indices 9-11 hold the translation.
    std::array<double, 12> World{}; // column-major 3x4: linear part, then translation
    // When this is false, WriteObjGeometry skips the matrix product and adds only the translation.
    bool Linear = false;            // the linear part is not the identity
};

using Affine = std::array<double, 12>;
constexpr Affine kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

Affine Trs(const std::array<float, 3>& t, const std::array<float, 4>& q,
           const std::array<float, 3>& s) {
    // q is read as (x, y, z, w) with w last, and r is the rotation matrix stored column by column.
    // The quaternion (0, 0, 0, 1) gives the identity.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    Affine a{};
    // Column c of the rotation is scaled by s[c], which gives R*S: scale first, then rotation,
    // then the translation stored at 9-11.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            a[c * 3 + k] = r[c * 3 + k] * s[c];
    for (int k = 0; k < 3; ++k)
        a[9 + k] = t[k];
    return a;
}

// The result is outer*inner, so inner is applied first.
Affine Compose(const Affine& outer, const Affine& inner) {
    Affine a{};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) {
            // Only the translation column (c == 3) picks up outer's translation, because the
            // linear columns are directions. For example, outer translation (1,0,0) with inner
            // translation (0,2,0), both linear parts identity, gives (1,2,0).
            double v = c == 3 ? outer[9 + k] : 0.0;
            for (int j = 0; j < 3; ++j)
                v += outer[j * 3 + k] * inner[c * 3 + j];
            a[c * 3 + k] = v;
        }
    return a;
}

bool IsLinearIdentity(const Affine& a) {
    // The comparison is exact, so a rotation that only nearly cancels counts as non-identity and
    // takes the full multiply path.
    return std::equal(a.begin(), a.begin() + 9, kIdentity.begin());
}

// Every node that draws meshes, from the roots down, instances expanded.
std::vector<ObjPlacement> PlaceNodes(const ExportModel& model) {
    // Any node listed as someone's child is not a root. Every index in Children must be a valid
    // index into Nodes.
    std::vector<bool> child(model.Nodes.size(), false);
    for (const ExportNode& n : model.Nodes)
        for (int c : n.Children)
            child[c] = true;
    std::vector<ObjPlacement> placed;
    std::vector<std::pair<int, Affine>> stack;
    // Roots are pushed in reverse so the stack pops them in their original order. Children are
    // pushed the same way below, which yields a depth-first preorder.
    for (std::size_t i = model.Nodes.size(); i-- > 0;)
        if (!child[i]) stack.emplace_back(static_cast<int>(i), kIdentity);
    while (!stack.empty()) {
        // The pair is copied out because pop_back destroys the element.
        const auto [index, parent] = stack.back();
        stack.pop_back();
        const ExportNode& node = model.Nodes[index];
        // A root without rotation or scale keeps the translation alone, as always.
        Affine world = Compose(parent, Trs(node.Translation, node.Rotation, node.Scale));
        // When neither the parent nor the composed result has rotation or scale, world is rebuilt
        // by plain addition. Its linear part is then exactly kIdentity and its translation is the
        // parent's plus the node's.
        if (IsLinearIdentity(parent) && IsLinearIdentity(world)) {
            world = kIdentity;
            for (int k = 0; k < 3; ++k)
                world[9 + k] = parent[9 + k] + node.Translation[k];
        }
        // A node with Shared >= 0 draws the shared entry's meshes, and its own Meshes are ignored.
        const std::vector<ExportMesh>* meshes =
            node.Shared >= 0 ? &model.Shared[node.Shared].Meshes : &node.Meshes;
        if (!meshes->empty()) {
            // A node without instances is placed once under its own name. A node with instances
            // places only the instances, with 1-based suffixes: "tree" with two instances gives
            // "tree_1" and "tree_2".
            if (node.Instances.empty())
                placed.push_back({&node, meshes, node.Name, world, !IsLinearIdentity(world)});
            for (std::size_t i = 0; i < node.Instances.size(); ++i) {
                const ExportInstance& in = node.Instances[i];
                const Affine at = Compose(world, Trs(in.Translation, in.Rotation, in.Scale));
                placed.push_back({&node, meshes, node.Name + "_" + std::to_string(i + 1), at,
                                  !IsLinearIdentity(at)});
            }
        }
        for (std::size_t c = node.Children.size(); c-- > 0;)
            stack.emplace_back(node.Children[c], world);
    }
    return placed;
}

// Only placements whose node's Lod equals level are written. Each file numbers its vertices on its
// own.
bool WriteObjGeometry(const ExportModel& model, const std::vector<ObjPlacement>& placed, int level,
                      const std::filesystem::path& path, const std::string& mtlName) {
    TextFile obj(path);
    obj.Put("# tree_export: Y up, right-handed\nmtllib ");
    obj.Put(mtlName);
    obj.Put("\n");
    // Adding the preceding vertex count maps mesh-local indices to file indices. After a
    // 100-vertex mesh, the next mesh's index 0 becomes 101.
    std::uint64_t base = 1; // OBJ indices start at 1 and run over the whole file
    for (const ObjPlacement& at : placed) {
        if (at.Node->Lod != level) continue;
        const Affine& m = at.World;
        obj.Put("o ");
        obj.Put(at.Name);
        obj.Put("\n");
        for (const ExportMesh& mesh : *at.Meshes) {
            const auto& g = mesh.Geometry;
            const std::size_t n = g.VertexCount();
            for (std::size_t i = 0; i < n; ++i) {
                obj.Put("v ");
                const float* p = &g.Positions[i * 3];
                for (int k = 0; k < 3; ++k) {
                    // The linear path applies the full 3x4 matrix: x' = m0*px + m3*py + m6*pz +
                    // m9.
                    obj.Number(at.Linear
                                   ? m[k] * p[0] + m[3 + k] * p[1] + m[6 + k] * p[2] + m[9 + k]
                                   : static_cast<double>(p[k]) + m[9 + k]);
                    obj.Put(k < 2 ? " " : "\n");
                }
            }
            // OBJ's v runs up from the image's bottom row, as GL's t does.
            for (std::size_t i = 0; i < n; ++i) {
                obj.Put("vt ");
                obj.Number(g.TexCoords[i * 2]);
                obj.Put(" ");
                obj.Number(g.TexCoords[i * 2 + 1]);
                obj.Put("\n");
            }
            for (std::size_t i = 0; i < n; ++i) {
                obj.Put("vn ");
                const float* v = &g.Normals[i * 3];
                double nv[3] = {v[0], v[1], v[2]};
                // Without a linear part, normals are written unchanged, because a translation does
                // not move directions.
                if (at.Linear) {
                    // Rotation and uniform scale: the linear part, normalised again.
                    double len = 0.0;
                    for (int k = 0; k < 3; ++k) {
                        nv[k] = m[k] * v[0] + m[3 + k] * v[1] + m[6 + k] * v[2];
                        len += nv[k] * nv[k];
                    }
                    len = std::sqrt(len);
                    for (double& c : nv)
                        c = len > 0.0 ? c / len : c;
                }
                for (int k = 0; k < 3; ++k) {
                    obj.Number(nv[k]);
                    obj.Put(k < 2 ? " " : "\n");
                }
            }
            obj.Put("g ");
            // Prefixing the placement name keeps groups distinct across objects that share a
            // material.
            obj.Put(at.Name + "_" + model.Materials[mesh.Material].Name);
            obj.Put("\nusemtl ");
            obj.Put(model.Materials[mesh.Material].Name);
            obj.Put("\n");
            // Indices are read three at a time as triangles. One index serves v, vt and vn,
            // because all three were written in the same order and count n.
            for (std::size_t t = 0; t < g.Indices.size(); t += 3) {
                obj.Put("f");
                for (int k = 0; k < 3; ++k) {
                    const std::uint64_t idx = base + g.Indices[t + k];
                    obj.Put(" ");
                    obj.Integer(idx);
                    obj.Put("/");
                    obj.Integer(idx);
                    obj.Put("/");
                    obj.Integer(idx);
                }
                obj.Put("\n");
            }
            // base advances by this mesh's vertex count whether or not the mesh had any faces.
            base += n;
        }
    }
    return obj.Close();
}

} // namespace

// Returns the names written: the main file, the .mtl, the images, then the extra LOD files. On any
// failure it returns an empty list with error set.
std::vector<std::string> WriteObj(const ExportModel& model, const StagedOutput& out,
                                  const std::string& fileName, std::string& error) {
    // stem drops the folder and extension; "a/pine.obj" gives "pine", which yields "pine.mtl" and
    // "pine_bark.png".
    const std::string stem = std::filesystem::path(fileName).stem().string();
    const std::string mtlName = stem + ".mtl";
    std::vector<std::string> files{fileName, mtlName};

    std::vector<std::string> imageFiles;
    // Images are written in model order, so imageFiles[mat.Image] names the image with that index.
    for (const ExportImage& img : model.Images) {
        const std::string name = stem + "_" + img.Name + ".png";
        if (!WriteBytes(out.Stage(name), EncodePng(img))) {
            error = "cannot write " + name;
            return {};
        }
        imageFiles.push_back(name);
        files.push_back(name);
    }

    // Errors inside Put are only detected when Close is called.
    TextFile mtl(out.Stage(mtlName));
    for (const ExportMaterial& mat : model.Materials) {
        mtl.Put("newmtl ");
        mtl.Put(mat.Name);
        // Only the diffuse colour and the dissolve carry data. Ambient and specular are zero, and
        // illum 1 uses no specular term.
        mtl.Put("\nKa 0 0 0\nKd ");
        for (int k = 0; k < 3; ++k) {
            mtl.Number(mat.Color[k]);
            mtl.Put(k < 2 ? " " : "\n");
        }
        mtl.Put("Ks 0 0 0\nd ");
        mtl.Number(mat.Color[3]);
        mtl.Put("\nillum 1\n");
        if (mat.Image >= 0) {
            mtl.Put("map_Kd ");
            mtl.Put(imageFiles[mat.Image]);
            mtl.Put("\n");
            // The same PNG serves as map_d so that its alpha channel cuts the surface out.
            if (mat.AlphaMask) {
                mtl.Put("map_d ");
                mtl.Put(imageFiles[mat.Image]);
                mtl.Put("\n");
            }
        }
        mtl.Put("\n");
    }
    if (!mtl.Close()) {
        error = "cannot write " + mtlName;
        return {};
    }

    // One file per level of detail, all with the one material library.
    int levels = 1;
    // levels is the highest Lod plus one, at least 1. Lods 0 and 2 give three files, and the LOD1
    // file then has no objects.
    for (const ExportNode& node : model.Nodes)
        levels = std::max(levels, node.Lod + 1);
    // Placement is computed once and reused for every level.
    const std::vector<ObjPlacement> placed = PlaceNodes(model);
    for (int level = 0; level < levels; ++level) {
        const std::string name =
            level == 0 ? fileName : stem + "_LOD" + std::to_string(level) + ".obj";
        // The level-0 name is already in files.
        if (level > 0) files.push_back(name);
        if (!WriteObjGeometry(model, placed, level, out.Stage(name), mtlName)) {
            error = "cannot write " + name;
            return {};
        }
    }
    return files;
}

} // namespace treeexport
