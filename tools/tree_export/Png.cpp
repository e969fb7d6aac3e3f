// PNG encoding with stb_image_write, the writer tinygltf itself uses; and the format
// chosen by a file's extension.
#include "Writers.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>

namespace treeexport {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

constexpr int kRgba = 4;
// zlib effort of the PNG writer: stb's default (8) spends most of a scene export on five
// small images for a few percent of their size.
constexpr int kPngCompression = 3;

} // namespace

std::vector<std::uint8_t> EncodePng(const ExportImage& image) {
    std::vector<std::uint8_t> out;
    if (image.Width <= 0 || image.Height <= 0) return out;
    stbi_write_png_compression_level = kPngCompression;
    if (stbi_write_png_to_func(Append, &out, image.Width, image.Height, kRgba, image.Rgba.data(),
                               image.Width * kRgba) == 0)
        out.clear();
    return out;
}

bool FormatFor(const std::string& fileName, Format& format) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".glb")
        format = Format::Glb;
    else if (ext == ".gltf")
        format = Format::Gltf;
    else if (ext == ".obj")
        format = Format::Obj;
    else
        return false;
    return true;
}

} // namespace treeexport
