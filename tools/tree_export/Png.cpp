// PNG encoding with zlib's deflate (the PNG chunks written here), cached per process; and
// the format chosen by a file's extension.
#include "Writers.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace treeexport {
namespace {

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

// zlib effort: its fast levels (1 to 3) deflate the small texture images in a fraction of
// the time of the default, for a few percent of their size.
constexpr int kPngCompression = 3;

constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourRgba = 6;
constexpr std::uint8_t kFilterPaeth = 4;
constexpr int kByteBits = 8;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 3 * kByteBits; shift >= 0; shift -= kByteBits)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Rows with the Paeth filter, each behind its filter byte: one filter for every row costs
// a pass, where trying all five per row costs six.
std::vector<std::uint8_t> Filtered(const ExportImage& image) {
    const std::size_t row = static_cast<std::size_t>(image.Width) * kRgba;
    std::vector<std::uint8_t> out((row + 1) * image.Height);
    const std::vector<std::uint8_t> zero(row, 0);
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* cur = &image.Rgba[y * row];
        const std::uint8_t* up = y > 0 ? cur - row : zero.data();
        std::uint8_t* o = &out[y * (row + 1)];
        *o++ = kFilterPaeth;
        for (std::size_t i = 0; i < row; ++i) {
            const int a = i >= kRgba ? cur[i - kRgba] : 0;
            const int c = i >= kRgba ? up[i - kRgba] : 0;
            o[i] = static_cast<std::uint8_t>(cur[i] - Paeth(a, up[i], c));
        }
    }
    return out;
}

std::vector<std::uint8_t> Encode(const ExportImage& image) {
    const std::vector<std::uint8_t> raw = Filtered(image);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  kPngCompression) != Z_OK)
        return {};
    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(image.Width));
    PutU32(header, static_cast<std::uint32_t>(image.Height));
    header.insert(header.end(),
                  {kBitDepth, kColourRgba, 0, 0, 0}); // deflate, adaptive, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const ExportImage& image) {
    std::vector<std::uint8_t> out;
    if (image.Width <= 0 || image.Height <= 0) return out;
    const std::lock_guard<std::mutex> lock(CacheLock);
    if (const CachedPng* hit = Cached(image)) return hit->Png;
    if (image.Rgba.size() != static_cast<std::size_t>(image.Width) * image.Height * kRgba)
        return out;
    out = Encode(image);
    if (out.empty()) return out;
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
