// libFuzzer target: arbitrary bytes through the BMP decoder. Anything it accepts must
// describe exactly the pixel memory it made, and that memory must be no larger than the
// file can hold.
#include "BmpDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Pixels read back beyond the corners.
constexpr std::size_t kMaxPixelsReadBack = 1 << 10;
// Pixel memory is bounded by the file: uncompressed rows are in it, and a 2-byte RLE code
// fills at most 255 bytes.
constexpr std::size_t kMostPixelBytesPerInputByte = 128;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Dib dib;
    if (!platform::DecodeBmp(data, size, dib)) return 0;
    const std::size_t expected =
        static_cast<std::size_t>(dib.Stride) * static_cast<std::size_t>(dib.Height);
    if (dib.Width <= 0 || dib.Height <= 0 || dib.Bits.size() != expected || dib.Stride % 4 != 0 ||
        dib.Bits.size() > platform::kMaxDibBytes ||
        dib.Bits.size() > kMostPixelBytesPerInputByte * size)
        std::abort();
    // Read pixels back through the same path BitBlt uses: the four corners, then the
    // first rows up to a budget (reading every pixel of a large image only slows the search).
    volatile std::uint32_t sink = platform::DibPixel(dib, 0, 0);
    sink = sink + platform::DibPixel(dib, dib.Width - 1, 0);
    sink = sink + platform::DibPixel(dib, 0, dib.Height - 1);
    sink = sink + platform::DibPixel(dib, dib.Width - 1, dib.Height - 1);
    std::size_t budget = kMaxPixelsReadBack;
    for (int y = 0; y < dib.Height && budget > 0; ++y)
        for (int x = 0; x < dib.Width && budget > 0; ++x, --budget)
            sink = sink + platform::DibPixel(dib, x, y);
    return 0;
}
