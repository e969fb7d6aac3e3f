// libFuzzer target for the TGA decoder: any bytes give a failure kind or a whole image no
// larger than the input can describe, never a read or write outside the input or the image,
// and never a block left allocated. Headers of any size are fuzzed: the decoder allocates
// nothing for pixel data the input cannot hold.
#include "VistralTesting.h"
#include "Vistral.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Keeps the reads of the image from being optimised away.
volatile unsigned Sink = 0;

// The most image bytes each input byte can stand for: a 4-byte run-length packet gives 128
// pixels of 3 bytes, a 5-byte one 128 pixels of 4.
constexpr std::uint64_t MOST_IMAGE_BYTES_PER_INPUT_BYTE = 128;

// The size of the input being decoded.
std::size_t InputSize = 0;

// The reader's allocator here: any block larger than the input can fill is a finding,
// whether or not the decoding then succeeds.
void* BoundedAllocate(std::size_t bytes) {
    if (bytes > MOST_IMAGE_BYTES_PER_INPUT_BYTE * InputSize) std::abort();
    return std::malloc(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vistral::TGAAllocate = BoundedAllocate;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputSize = size;
    TGATexture texture{};
    const vistral::TGAFailure failure = vistral::DecodeTGA(data, size, texture);
    if (failure == vistral::TGAFailure::None) {
        if (texture.ImageData == nullptr || (texture.Bpp != 24 && texture.Bpp != 32)) std::abort();
        // Touch every byte of the image so the sanitizer checks its bounds.
        const std::size_t bytes = std::size_t{texture.Width} * texture.Height * (texture.Bpp / 8);
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            sum += texture.ImageData[i];
        Sink = sum;
        vistral::ReleaseTGAImage(texture);
    } else if (texture.ImageData != nullptr) {
        std::abort();
    }
    if (vistral::TGABlocksInUse() != 0) std::abort();
    return 0;
}
