// Wavefront OBJ with its material library: one object per node, one group per material,
// node translations applied (OBJ has no transforms), images as PNG files beside it.
#include "Writers.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace treeexport {
namespace {

// Buffered text output with shortest round-trip numbers.
class TextFile {
  public:
    explicit TextFile(const std::filesystem::path& path)
        : File(std::fopen(path.c_str(), "wb"), std::fclose) {}
    bool Ok() const { return File != nullptr && !Failed; }
    void Put(std::string_view s) {
        Buffer.append(s);
        if (Buffer.size() > kFlushAt) Flush();
    }
    void Number(double v) {
        char tmp[32];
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
        const bool closed = std::fclose(File.release()) == 0;
        return closed && !Failed;
    }

  private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    void Flush() {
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
    return std::fclose(f) == 0 && written;
}

} // namespace

std::vector<std::string> WriteObj(const ExportModel& model, const StagedOutput& out,
                                  const std::string& fileName, std::string& error) {
    const std::string stem = std::filesystem::path(fileName).stem().string();
    const std::string mtlName = stem + ".mtl";
    std::vector<std::string> files{fileName, mtlName};

    std::vector<std::string> imageFiles;
    for (const ExportImage& img : model.Images) {
        const std::string name = stem + "_" + img.Name + ".png";
        if (!WriteBytes(out.Stage(name), EncodePng(img))) {
            error = "cannot write " + name;
            return {};
        }
        imageFiles.push_back(name);
        files.push_back(name);
    }

    TextFile mtl(out.Stage(mtlName));
    for (const ExportMaterial& mat : model.Materials) {
        mtl.Put("newmtl ");
        mtl.Put(mat.Name);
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

    TextFile obj(out.Stage(fileName));
    obj.Put("# tree_export: Y up, right-handed\nmtllib ");
    obj.Put(mtlName);
    obj.Put("\n");
    std::uint64_t base = 1; // OBJ indices start at 1 and run over the whole file
    for (const ExportNode& node : model.Nodes) {
        obj.Put("o ");
        obj.Put(node.Name);
        obj.Put("\n");
        for (const ExportMesh& mesh : node.Meshes) {
            const auto& g = mesh.Geometry;
            const std::size_t n = g.VertexCount();
            for (std::size_t i = 0; i < n; ++i) {
                obj.Put("v ");
                for (int k = 0; k < 3; ++k) {
                    obj.Number(static_cast<double>(g.Positions[i * 3 + k]) + node.Translation[k]);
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
                for (int k = 0; k < 3; ++k) {
                    obj.Number(g.Normals[i * 3 + k]);
                    obj.Put(k < 2 ? " " : "\n");
                }
            }
            obj.Put("g ");
            obj.Put(node.Name + "_" + model.Materials[mesh.Material].Name);
            obj.Put("\nusemtl ");
            obj.Put(model.Materials[mesh.Material].Name);
            obj.Put("\n");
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
            base += n;
        }
    }
    if (!obj.Close()) {
        error = "cannot write " + fileName;
        return {};
    }
    return files;
}

} // namespace treeexport
