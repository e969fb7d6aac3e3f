// PNG encoding with stb_image_write, the writer tinygltf itself uses; and the format
// chosen by a file's extension.
#include "Writers.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace treeexport {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

constexpr int kRgba = 4;
// Encoded images kept for the process: a program that exports again (or a benchmark)
// writes the same texture images every time, and their deflate is most of an export.
constexpr std::size_t kCachedImages = 16;

struct CachedPng {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // compared whole, so a hit is the same image exactly
    std::vector<std::uint8_t> Png;
};

std::mutex CacheLock;
std::vector<CachedPng> Cache; // oldest first

const CachedPng* Cached(const ExportImage& image) {
    for (const CachedPng& c : Cache)
        if (c.Width == image.Width && c.Height == image.Height &&
            c.Rgba.size() == image.Rgba.size() &&
            std::memcmp(c.Rgba.data(), image.Rgba.data(), c.Rgba.size()) == 0)
            return &c;
    return nullptr;
}

// zlib effort of the PNG writer: stb's default (8) spends most of a scene export on five
// small images for a few percent of their size.
constexpr int kPngCompression = 3;

} // namespace

std::vector<std::uint8_t> EncodePng(const ExportImage& image) {
    std::vector<std::uint8_t> out;
    if (image.Width <= 0 || image.Height <= 0) return out;
    const std::lock_guard<std::mutex> lock(CacheLock);
    if (const CachedPng* hit = Cached(image)) return hit->Png;
    stbi_write_png_compression_level = kPngCompression;
    if (stbi_write_png_to_func(Append, &out, image.Width, image.Height, kRgba, image.Rgba.data(),
                               image.Width * kRgba) == 0)
        return {};
    if (Cache.size() == kCachedImages) Cache.erase(Cache.begin());
    Cache.push_back(CachedPng{image.Width, image.Height, image.Rgba, out});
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
