// The TGA decoder on bytes in memory: pixel order, packets, the failure kinds, sizes and
// memory. No file, no message box, no GL.
#include "VistralTesting.h"
#include "ImageFiles.h"
#include "Vistral.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

namespace {

using texturetest::Bytes;
using texturetest::Join;
using texturetest::Repeat;
using texturetest::TgaHeader;
using vistral::TGAFailure;

// Header byte 2 holds the image type. 2 is uncompressed and 10 run-length encoded; the WrongType
// cases show that 1, 3, 9 and 11 are refused.
constexpr std::uint8_t TYPE_RAW = 2;
constexpr std::uint8_t TYPE_RLE = 10;
// In the descriptor byte this bit marks a file whose rows are stored top row first.
constexpr std::uint8_t TOP_LEFT_ORIGIN = 0x20;
// These are the values of GL_RGB and GL_RGBA, written out so this file needs no GL header.
// Texture.Typ is compared against them.
constexpr std::uint32_t GL_RGB_FORMAT = 0x1907;
constexpr std::uint32_t GL_RGBA_FORMAT = 0x1908;

// ---- Allocators the tests put in place of the reader's -------------------------------------

constexpr std::size_t GUARD_SIZE = 64;
// The pattern is written after each block. Any other value found there on release means the
// decoder wrote past the size it asked for.
constexpr std::uint8_t GUARD_BYTE = 0xA5;
// Maps each live block to its requested size, so a release can find where the guard starts and
// catch a block that was never handed out.
std::map<void*, std::size_t> GuardedBlocks;
// Counts changed guard bytes over all releases; SetUp resets it.
int GuardsBroken = 0;

// A block followed by guard bytes that must still be intact when it is released.
void* GuardedAllocate(std::size_t bytes) {
    // Asks malloc for the block plus the guard and fills only the guard, leaving the caller's
    // bytes uninitialised.
    auto* block = static_cast<std::uint8_t*>(std::malloc(bytes + GUARD_SIZE));
    std::memset(block + bytes, GUARD_BYTE, GUARD_SIZE);
    GuardedBlocks[block] = bytes;
    return block;
}

// Checks the guard behind a block, then frees it.
void GuardedRelease(void* block) {
    const auto found = GuardedBlocks.find(block);
    // ASSERT inside a void helper returns at once, so an unknown block is neither checked nor
    // freed.
    ASSERT_NE(found, GuardedBlocks.end()) << "released a block the reader did not allocate";
    const auto* bytes = static_cast<std::uint8_t*>(block);
    for (std::size_t i = 0; i < GUARD_SIZE; ++i)
        if (bytes[found->second + i] != GUARD_BYTE) ++GuardsBroken;
    GuardedBlocks.erase(found);
    std::free(block);
}

// Frees a block of RationedAllocate.
void PlainRelease(void* block) {
    std::free(block);
}

// How many more requests RationedAllocate grants; at 0 the very next request fails.
int AllocationsAllowed = 0;
// Every size asked of RationedAllocate, in order and including refused ones. Tests can check what
// was asked for even when nothing was given.
std::vector<std::size_t> Requests;

// Grants the first AllocationsAllowed requests, then reports no memory; records every size.
void* RationedAllocate(std::size_t bytes) {
    Requests.push_back(bytes);
    // A null return is how this allocator says there is no memory. The decoder must turn it into
    // ImageMemory or ColorBufferMemory.
    if (AllocationsAllowed == 0) return nullptr;
    --AllocationsAllowed;
    return std::malloc(bytes);
}

// Every test runs with guarded blocks and must leave none allocated.
class TgaDecode : public ::testing::Test {
  protected:
    void SetUp() override {
        GuardsBroken = 0;
        Requests.clear();
        // The allocation hooks are globals shared by every test, so they are saved here and
        // restored in TearDown.
        SavedAllocate = vistral::TGAAllocate;
        SavedRelease = vistral::TGARelease;
        vistral::TGAAllocate = GuardedAllocate;
        vistral::TGARelease = GuardedRelease;
    }
    void TearDown() override {
        // Releases whatever the test left decoded. Freeing it here is what runs the guard check on
        // a successful image.
        vistral::ReleaseTGAImage(Texture);
        EXPECT_EQ(GuardsBroken, 0) << "bytes written after a block";
        // Zero outstanding blocks means nothing leaked, on success or failure.
        EXPECT_EQ(vistral::TGABlocksInUse(), 0u);
        EXPECT_TRUE(GuardedBlocks.empty());
        vistral::TGAAllocate = SavedAllocate;
        vistral::TGARelease = SavedRelease;
    }
    TGAFailure Decode(const Bytes& file) {
        return vistral::DecodeTGA(file.data(), file.size(), Texture);
    }
    Bytes Pixels() const {
        // The byte size comes from the texture's own fields: 2 by 2 at 24 bits gives 2*2*3 = 12.
        // The bytes are copied so results compare as vectors.
        const std::size_t size = std::size_t{Texture.Width} * Texture.Height * (Texture.Bpp / 8);
        return Bytes(Texture.ImageData, Texture.ImageData + size);
    }
    // Value-initialised, so ImageData starts null.
    TGATexture Texture{};
    void* (*SavedAllocate)(std::size_t) = nullptr;
    void (*SavedRelease)(void*) = nullptr;
};

// ---- Successful reads -------------------------------------------------------------------

TEST_F(TgaDecode, UncompressedTwoByTwoComesOutRedFirst) {
    const Bytes pixels = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    // File pixels are blue, green, red. The decoder swaps the first and third byte of each, so 01
    // 02 03 comes out 03 02 01.
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 2, 2, 24), pixels)), TGAFailure::None);
    EXPECT_EQ(Pixels(),
              (Bytes{0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(Texture.Typ, GL_RGB_FORMAT);
    // TGA is a global the decoder fills; ImageSize 12 is 2*2*3.
    EXPECT_EQ(TGA.ImageSize, 12u);
    // The decoder also leaves the 12 header bytes in the global TGAHeader, which for type 2 match
    // UTGACompare.
    EXPECT_EQ(std::memcmp(TGAHeader.Header, UTGACompare.Header, 12), 0);
}

TEST_F(TgaDecode, CompressedThreeByOneRunGivesThreePixels) {
    // 0x82 has its high bit set, so it is a run of (0x82 & 0x7F) + 1 = 3 pixels. All three take
    // the one colour, which comes out swapped.
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 3, 1, 24), {0x82, 0x10, 0x20, 0x30})),
              TGAFailure::None);
    EXPECT_EQ(Pixels(), Repeat({0x30, 0x20, 0x10}, 3));
    EXPECT_EQ(std::memcmp(TGAHeader.Header, CTGACompare.Header, 12), 0);
}

// Each packet header alone fills an image exactly as wide as the pixels it stands for.
struct PacketCase {
    const char* Name;
    std::uint8_t Header;
    // How many pixels the header byte stands for, 1 to 128.
    std::uint16_t Pixels;
    // True when the header's high bit is clear and one colour per pixel follows. False when a
    // single colour is repeated.
    bool Raw;
};

// Names the case in test reports.
void PrintTo(const PacketCase& c, std::ostream* out) {
    *out << c.Name;
}

class TgaPacket : public TgaDecode, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(TgaPacket, HeaderByteGivesItsPixelCount) {
    const PacketCase& packet = GetParam();
    Bytes body = {packet.Header};
    Bytes expected;
    // A raw packet carries one colour per pixel and a run carries one colour in all. The blue byte
    // counts up from 0 to tell the pixels apart.
    for (std::uint16_t i = 0; i < (packet.Raw ? packet.Pixels : 1); ++i) {
        const auto value = static_cast<std::uint8_t>(i);
        body.insert(body.end(), {value, 0x40, 0x80}); // blue, green, red
    }
    // The expected output is after the swap: red 0x80 first and the counted byte last. A run
    // repeats 0.
    for (std::uint16_t i = 0; i < packet.Pixels; ++i) {
        const auto value = static_cast<std::uint8_t>(packet.Raw ? i : 0);
        expected.insert(expected.end(), {0x80, 0x40, value});
    }
    // The image is exactly Pixels wide and one high, so the single packet fills it with nothing
    // left over.
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RLE, packet.Pixels, 1, 24), body)), TGAFailure::None);
    EXPECT_EQ(Pixels(), expected);
}

// The four ends of the two packet kinds: 0x00 is 1 raw pixel, 0x7F 128 raw, 0x80 1 run pixel and
// 0xFF 128 run pixels.
INSTANTIATE_TEST_SUITE_P(Headers, TgaPacket,
                         ::testing::Values(PacketCase{"Raw00", 0x00, 1, true},
                                           PacketCase{"Raw7F", 0x7F, 128, true},
                                           PacketCase{"Run80", 0x80, 1, false},
                                           PacketCase{"RunFF", 0xFF, 128, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TgaDecode, RunCrossesTheEndOfARow) {
    // 2 by 2: one raw pixel, a run of 2 spanning rows 0 and 1, one more run pixel.
    const Bytes body = {0x00, 1, 1, 1, 0x81, 2, 2, 2, 0x80, 3, 3, 3};
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 2, 2, 24), body)), TGAFailure::None);
    // A run carries on into the next row without a break at the row's end. Each pixel's bytes are
    // equal, so the swap leaves them as they were.
    EXPECT_EQ(Pixels(), (Bytes{1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3}));
}

// Run-length encodes 32-bit pixels (file byte order), mixing raw and run packets.
Bytes EncodeRle32(const Bytes& pixels) {
    Bytes out;
    const std::size_t count = pixels.size() / 4;
    auto pixel = [&](std::size_t k) { return pixels.begin() + static_cast<std::ptrdiff_t>(k * 4); };
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(pixel(a), pixel(a) + 4, pixel(b));
    };
    std::size_t i = 0;
    while (i < count) {
        // Counts how many following pixels equal pixel i, up to 128, the most one packet holds.
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            // A run header is 128 + (run - 1): a run of 2 gives 0x81 and 128 gives 0xFF. One
            // colour follows it.
            out.push_back(static_cast<std::uint8_t>(127 + run));
            out.insert(out.end(), pixel(i), pixel(i) + 4);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // Otherwise a raw packet grows while each pixel differs from the one before it. It stops
        // at the first pixel equal to its predecessor, and that pixel starts the next packet.
        while (i + raw < count && raw < 128 && !same(i + raw - 1, i + raw))
            ++raw;
        // A raw header is the count less one, so 1 pixel gives 0x00 and 128 gives 0x7F. The pixels
        // follow as they are.
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        out.insert(out.end(), pixel(i), pixel(i + raw));
        i += raw;
    }
    return out;
}

TEST_F(TgaDecode, CompressedImageEqualsTheSameImageUncompressed) {
    // Odd sizes, so that packets of every length run across row ends.
    constexpr std::uint16_t width = 37;
    constexpr std::uint16_t height = 23;
    // The fixed seed gives the same image on every run.
    std::mt19937 random(7);
    const Bytes palette[] = {{1, 2, 3, 255}, {9, 8, 7, 0}, {200, 100, 50, 128}};
    Bytes pixels;
    while (pixels.size() < std::size_t{width} * height * 4) {
        const Bytes& colour = palette[random() % 3];
        // Half the stretches are a single pixel and the rest 0 to 299 copies, so both short raw
        // stretches and runs longer than 128 occur.
        const std::size_t repeat = random() % 2 ? 1 : random() % 300;
        for (std::size_t k = 0; k < repeat && pixels.size() < std::size_t{width} * height * 4; ++k)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    // The uncompressed decode is the reference that the compressed one must match.
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RAW, width, height, 32), pixels)), TGAFailure::None);
    const Bytes uncompressed = Pixels();
    // The first image is released before a second decode fills the same Texture.
    vistral::ReleaseTGAImage(Texture);
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RLE, width, height, 32), EncodeRle32(pixels))),
              TGAFailure::None);
    EXPECT_EQ(Pixels(), uncompressed);
    // pixels[3] is the first pixel's fourth byte. Only bytes 0 and 2 are swapped, so alpha stays
    // at index 3.
    EXPECT_EQ(uncompressed[3], pixels[3]) << "alpha stays the 4th byte";
}

TEST_F(TgaDecode, BytesAfterThePixelsAreIgnored) {
    // These bytes follow the pixels, and decoding finishes once the image is full, so they never
    // matter.
    const Bytes footer = Join(Bytes(26, 0), {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N'});
    ASSERT_EQ(Decode(Join(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), footer)),
              TGAFailure::None);
    EXPECT_EQ(Pixels(), (Bytes{3, 2, 1}));
    vistral::ReleaseTGAImage(Texture);
    // For RLE too, once the one run fills the 1 by 1 image no further packet header is read.
    ASSERT_EQ(Decode(Join(Join(TgaHeader(TYPE_RLE, 1, 1, 24), {0x80, 1, 2, 3}), footer)),
              TGAFailure::None);
    EXPECT_EQ(Pixels(), (Bytes{3, 2, 1}));
}

TEST_F(TgaDecode, ThirtyTwoBitFieldsOfA128By64Image) {
    const Bytes pixels = Repeat({10, 20, 30, 40}, 128 * 64);
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 128, 64, 32), pixels)), TGAFailure::None);
    EXPECT_EQ(Texture.Bpp, 32u);
    EXPECT_EQ(Texture.Width, 128u);
    EXPECT_EQ(Texture.Height, 64u);
    EXPECT_EQ(Texture.Typ, GL_RGBA_FORMAT);
    EXPECT_EQ(TGA.BytesPerPixel, 4u);
    // 128 * 64 * 4 = 32768 bytes.
    EXPECT_EQ(TGA.ImageSize, 32768u);
    EXPECT_EQ(TGA.Width, 128u);
    EXPECT_EQ(TGA.Heigh, 64u);
    EXPECT_EQ(TGA.Bpp, 32u);
    EXPECT_EQ(Pixels(), Repeat({30, 20, 10, 40}, 128 * 64));
}

TEST_F(TgaDecode, TopLeftOriginComesOutUpsideDown) {
    // A picture 1 wide and 2 high: red on top, blue below. File pixels are blue, green, red.
    const Bytes red = {0, 0, 255};
    const Bytes blue = {255, 0, 0};
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 1, 2, 24), Join(blue, red))), TGAFailure::None);
    const Bytes bottomUp = Pixels();
    vistral::ReleaseTGAImage(Texture);
    ASSERT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 1, 2, 24, TOP_LEFT_ORIGIN), Join(red, blue))),
              TGAFailure::None);
    const Bytes topDown = Pixels();
    // There is no flip. Rows keep file order whatever the origin bit says, so the bottom row comes
    // first in one file and the top row in the other.
    EXPECT_EQ(bottomUp, (Bytes{0, 0, 255, 255, 0, 0})) << "first row is the bottom one";
    EXPECT_EQ(topDown, (Bytes{255, 0, 0, 0, 0, 255})) << "rows stay in file order";
}

// ---- Failures ------------------------------------------------------------------------------

struct FailureCase {
    const char* Name;
    Bytes File;
    TGAFailure Expected;
};

// Names the case in test reports.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.Name;
}

class TgaRefused : public TgaDecode, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TgaRefused, GivesItsFailureAndKeepsNothing) {
    EXPECT_EQ(Decode(GetParam().File), GetParam().Expected);
    // On any refusal ImageData is null and every block allocated along the way has been released.
    EXPECT_EQ(Texture.ImageData, nullptr);
    EXPECT_EQ(vistral::TGABlocksInUse(), 0u);
}

// The first Count bytes of File.
Bytes Prefix(const Bytes& file, std::size_t count) {
    return Bytes(file.begin(), file.begin() + count);
}

// A type 2 or type 10 header with one byte of its first 12 changed.
Bytes AlteredHeader(std::size_t at, std::uint8_t value) {
    // A valid 1 by 1 raw file, so the one altered byte is the only thing wrong with it.
    Bytes file = Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3});
    file[at] = value;
    return file;
}

// Two pixels, so a packet can fall short or run one over.
const Bytes RLE_2X1 = TgaHeader(TYPE_RLE, 2, 1, 24);

// Failures follow reading order. Under 12 bytes gives FileHeader, and a first 12 bytes matching
// neither accepted header give WrongType. Under 18 bytes gives InfoHeader, and a zero size or 16
// or 8 bits gives InvalidInformation. After that come failures in pixels and packets, e.g.
// RunTooLong: 0x82 is 3 pixels for an image of 2.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaRefused,
    ::testing::Values(
        FailureCase{"Empty", {}, TGAFailure::FileHeader},
        FailureCase{"ElevenBytes", Prefix(TgaHeader(TYPE_RAW, 1, 1, 24), 11),
                    TGAFailure::FileHeader},
        FailureCase{"ImageId", AlteredHeader(0, 4), TGAFailure::WrongType},
        FailureCase{"ColourMap", AlteredHeader(1, 1), TGAFailure::WrongType},
        FailureCase{"ColourMapLength", AlteredHeader(5, 16), TGAFailure::WrongType},
        FailureCase{"ColourMapEntrySize", AlteredHeader(7, 24), TGAFailure::WrongType},
        FailureCase{"OriginX", AlteredHeader(8, 1), TGAFailure::WrongType},
        FailureCase{"OriginY", AlteredHeader(11, 1), TGAFailure::WrongType},
        FailureCase{"Type1", AlteredHeader(2, 1), TGAFailure::WrongType},
        FailureCase{"Type3", AlteredHeader(2, 3), TGAFailure::WrongType},
        FailureCase{"Type9", AlteredHeader(2, 9), TGAFailure::WrongType},
        FailureCase{"Type11", AlteredHeader(2, 11), TGAFailure::WrongType},
        FailureCase{"InfoHeaderCut", Prefix(TgaHeader(TYPE_RAW, 1, 1, 24), 17),
                    TGAFailure::InfoHeader},
        FailureCase{"InfoHeaderMissing", Prefix(TgaHeader(TYPE_RLE, 1, 1, 24), 12),
                    TGAFailure::InfoHeader},
        FailureCase{"WidthZero", Join(TgaHeader(TYPE_RAW, 0, 1, 24), {1, 2, 3}),
                    TGAFailure::InvalidInformation},
        FailureCase{"HeightZero", Join(TgaHeader(TYPE_RLE, 1, 0, 24), {0x80, 1, 2, 3}),
                    TGAFailure::InvalidInformation},
        FailureCase{"SixteenBit", Join(TgaHeader(TYPE_RAW, 1, 1, 16), {1, 2}),
                    TGAFailure::InvalidInformation},
        FailureCase{"EightBit", Join(TgaHeader(TYPE_RAW, 1, 1, 8), {1}),
                    TGAFailure::InvalidInformation},
        FailureCase{"HeaderOnly", TgaHeader(TYPE_RAW, 1, 1, 24), TGAFailure::ImageData},
        FailureCase{"PixelsCut", Join(TgaHeader(TYPE_RAW, 2, 2, 32), Bytes(15, 7)),
                    TGAFailure::ImageData},
        FailureCase{"RleHeaderMissing", Join(RLE_2X1, {0x80, 1, 2, 3}), TGAFailure::RleHeader},
        FailureCase{"RawPixelCut", Join(RLE_2X1, {0x01, 1, 2, 3, 4, 5}), TGAFailure::RawPixel},
        FailureCase{"RunColourCut", Join(RLE_2X1, {0x81, 1, 2}), TGAFailure::RunColor},
        FailureCase{"RunTooLong", Join(RLE_2X1, {0x82, 1, 2, 3}), TGAFailure::TooManyPixels},
        FailureCase{"LastRunOneTooMany", Join(RLE_2X1, {0x80, 1, 2, 3, 0x81, 4, 5, 6}),
                    TGAFailure::TooManyPixels},
        FailureCase{"RawTooLong", Join(RLE_2X1, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                    TGAFailure::TooManyPixels},
        // The surplus pixel of a raw packet is read before it is found surplus.
        FailureCase{"RawSurplusCut", Join(RLE_2X1, {0x02, 1, 2, 3, 4, 5, 6, 7}),
                    TGAFailure::RawPixel}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TgaDecode, NullBytesReadAsAnEmptyFile) {
    // A null pointer with a non-zero size reads as no bytes at all, so the header read fails
    // first.
    EXPECT_EQ(vistral::DecodeTGA(nullptr, 100, Texture), TGAFailure::FileHeader);
}

TEST_F(TgaDecode, TooManyPixelsWritesNothingAfterTheImage) {
    // Guarded blocks: the guard behind the image is checked when the reader releases it.
    for (std::uint8_t header : {std::uint8_t{0x83}, std::uint8_t{0xFF}})
        EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 3, 1, 32), {header, 1, 2, 3, 4})),
                  TGAFailure::TooManyPixels);
    EXPECT_EQ(GuardsBroken, 0);
}

// ---- Sizes and memory -------------------------------------------------------------------

class TgaMemory : public TgaDecode {
  protected:
    // TgaDecode::SetUp has already saved the original hooks, so TearDown restores them. These
    // tests count and refuse requests rather than check overruns.
    void SetUp() override {
        TgaDecode::SetUp();
        vistral::TGAAllocate = RationedAllocate;
        vistral::TGARelease = PlainRelease;
    }
};

TEST_F(TgaMemory, SizeBeyond32BitsIsRefusedWithoutAllocating) {
    // Two grants are available, yet none may be asked for.
    AllocationsAllowed = 2;
    for (std::uint8_t depth : {std::uint8_t{24}, std::uint8_t{32}}) {
        // 65535 * 65535 * 3 or 4 bytes exceeds 2^32, so the size check refuses it before
        // allocating, raw or RLE.
        EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 65535, 65535, depth), {1, 2, 3, 4})),
                  TGAFailure::ImageMemory);
        EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 65535, 65535, depth), {0xFF, 1, 2, 3, 4})),
                  TGAFailure::ImageMemory);
    }
    // 4 x 32768 x 32768 is exactly 2^32: one byte too many.
    EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 32768, 32768, 32), {1, 2, 3, 4})),
              TGAFailure::ImageMemory);
    // An empty list shows each refusal came before any allocation.
    EXPECT_TRUE(Requests.empty());
    EXPECT_EQ(Texture.ImageData, nullptr);
}

// A file of Size bytes, all zero but the 18 bytes of Header, as pages mapped on demand: the
// reader may ask for its whole size without the test holding gigabytes.
class SparseFile {
  public:
    SparseFile(const Bytes& header, std::size_t size) : Size(size) {
        // Anonymous pages reserved without backing read as zero and cost nothing until written. An
        // 18-byte header plus about 4 GB costs only the first page.
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // On failure Data stays null, which the test turns into a failed assertion instead of a
        // crash.
        Data = pages == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(pages);
        if (Data != nullptr) std::memcpy(Data, header.data(), header.size());
    }
    ~SparseFile() {
        if (Data != nullptr) munmap(Data, Size);
    }
    // Copies would unmap the same pages twice.
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;
    std::uint8_t* Data = nullptr;
    std::size_t Size;
};

TEST_F(TgaMemory, LargestSizeIsAskedForInFull) {
    // 4 x 65535 x 16384 = 2^32 - 2^16 fits in 32 bits: in a file that holds it, asked for
    // in full, here refused.
    constexpr std::size_t LARGEST = 4294901760u;
    const SparseFile file(TgaHeader(TYPE_RAW, 65535, 16384, 32), 18 + LARGEST);
    ASSERT_NE(file.Data, nullptr) << "no address space for the file";
    // With no grants the single request is still recorded, then refused as ImageMemory.
    AllocationsAllowed = 0;
    EXPECT_EQ(vistral::DecodeTGA(file.Data, file.Size, Texture), TGAFailure::ImageMemory);
    ASSERT_EQ(Requests.size(), 1u);
    // 4 * 65535 * 16384 = 4294901760, the image's exact byte size.
    EXPECT_EQ(Requests[0], LARGEST);
}

// ---- Pixel data the file cannot hold ---------------------------------------------------------

struct ShortDataCase {
    const char* Name;
    Bytes File;
    TGAFailure Expected; // what a file cut short at that point gives
};

// Names the case in test reports.
void PrintTo(const ShortDataCase& c, std::ostream* out) {
    *out << c.Name;
}

// Derives from TgaMemory, so requests are rationed and recorded.
class TgaShortData : public TgaMemory, public ::testing::WithParamInterface<ShortDataCase> {};

// Memory enough for any block: only the sizes asked for tell what was allocated.
TEST_P(TgaShortData, FailsAsACutFileWithoutAllocating) {
    AllocationsAllowed = 1000;
    EXPECT_EQ(Decode(GetParam().File), GetParam().Expected);
    // The message is built only when the check fails, that is when Requests is non-empty, so
    // front() is valid there.
    EXPECT_TRUE(Requests.empty()) << "asked for " << Requests.front() << " bytes";
    EXPECT_EQ(Texture.ImageData, nullptr);
}

// The 30-byte file of a 32768 x 32767 32-bit image: about 4 GB of pixels announced.
const Bytes HUGE_RAW = Join(TgaHeader(TYPE_RAW, 32768, 32767, 32), Bytes(12, 7));
// 32768 * 32767 * 4 is just under 2^32 and passes the size check. Neither file holds the pixels or
// the packets they would need.
const Bytes HUGE_RLE = TgaHeader(TYPE_RLE, 32768, 32767, 32);
// 257 pixels: one more than two packets of 128 give.
const Bytes RLE_257 = TgaHeader(TYPE_RLE, 257, 1, 24);

// The bytes left can never fill the image, so the decoder fails as a file cut at that point would,
// without allocating. For example, RLE_257's two full runs give 256 pixels and then no header
// remains.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaShortData,
    ::testing::Values(
        ShortDataCase{"HugeUncompressed", HUGE_RAW, TGAFailure::ImageData},
        ShortDataCase{"HugeRleEndsInARawPacket",
                      Join(HUGE_RLE, {0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4, 0x7F, 1, 2, 3, 4}),
                      TGAFailure::RawPixel},
        ShortDataCase{"HugeRleEndsInARun", Join(HUGE_RLE, {0xFF, 1, 2, 3, 4, 0x80, 1, 2}),
                      TGAFailure::RunColor},
        ShortDataCase{"HugeRleEndsAfterARun", Join(HUGE_RLE, {0xFF, 1, 2, 3, 4}),
                      TGAFailure::RleHeader},
        ShortDataCase{"HugeRleNoPackets", HUGE_RLE, TGAFailure::RleHeader},
        ShortDataCase{"OneByteShortUncompressed", Join(TgaHeader(TYPE_RAW, 2, 2, 24), Bytes(11, 1)),
                      TGAFailure::ImageData},
        ShortDataCase{"TwoRunsFor257Pixels", Join(RLE_257, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6}),
                      TGAFailure::RleHeader},
        ShortDataCase{"TwoRunsAndAByteFor257Pixels",
                      Join(RLE_257, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0x00, 7, 8}),
                      TGAFailure::RawPixel}),
    [](const auto& info) { return std::string(info.param.Name); });

// Data that can just hold the image is allocated for and read as before.
TEST_F(TgaMemory, DataThatCanFillTheImageIsAllocatedFor) {
    AllocationsAllowed = 1000;
    // 2 * 2 * 3 = 12 is the only request.
    EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RAW, 2, 2, 24), Bytes(12, 1))), TGAFailure::None);
    EXPECT_EQ(Requests, (std::vector<std::size_t>{12}));
    vistral::ReleaseTGAImage(Texture);
    Requests.clear();
    // 256 pixels in two runs of 128; the image and the one-pixel colour buffer.
    EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 256, 1, 24), {0xFF, 1, 2, 3, 0xFF, 4, 5, 6})),
              TGAFailure::None);
    // 256 * 3 = 768 for the image, then 3 for one pixel's colour.
    EXPECT_EQ(Requests, (std::vector<std::size_t>{768, 3}));
    vistral::ReleaseTGAImage(Texture);
    Requests.clear();
    // Bytes enough for the packets that would fill it: allocated, then found short.
    EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 256, 1, 24), {0x80, 1, 2, 3, 0x80, 4, 5, 6})),
              TGAFailure::RleHeader);
    EXPECT_EQ(Requests, (std::vector<std::size_t>{768, 3}));
}

TEST_F(TgaMemory, NoMemoryForTheColourBufferReleasesTheImage) {
    // One grant: the 8-byte image (2 * 1 * 4) is given and the 4-byte colour buffer refused. The
    // image must then be freed, leaving ImageData null.
    AllocationsAllowed = 1;
    EXPECT_EQ(Decode(Join(TgaHeader(TYPE_RLE, 2, 1, 32), {0x81, 1, 2, 3, 4})),
              TGAFailure::ColorBufferMemory);
    EXPECT_EQ(Requests, (std::vector<std::size_t>{8, 4}));
    EXPECT_EQ(Texture.ImageData, nullptr);
}

// ---- Texts and captions -------------------------------------------------------------------

TEST(TgaFailureMessages, EachFailureHasItsTextAndCaption) {
    struct Row {
        TGAFailure Failure;
        const char* Text;
        const char* Caption;
    };
    // RawPixel shares its text with ImageData, and only WrongType has a caption other than
    // "ERROR".
    const Row rows[] = {
        {TGAFailure::CannotOpen, "Could not open texture file", "ERROR"},
        {TGAFailure::FileHeader, "Could not read file header", "ERROR"},
        {TGAFailure::WrongType, "TGA file be type 2 or type 10", "Invalid Image"},
        {TGAFailure::InfoHeader, "Could not read info header", "ERROR"},
        {TGAFailure::InvalidInformation, "Invalid texture information", "ERROR"},
        {TGAFailure::ImageMemory, "Could not allocate memory for image", "ERROR"},
        {TGAFailure::ImageData, "Could not read image data", "ERROR"},
        {TGAFailure::ColorBufferMemory, "Could not allocate memory for color buffer", "ERROR"},
        {TGAFailure::RleHeader, "Could not read RLE header", "ERROR"},
        {TGAFailure::RawPixel, "Could not read image data", "ERROR"},
        {TGAFailure::RunColor, "Could not read from file", "ERROR"},
        {TGAFailure::TooManyPixels, "Too many pixels read", "ERROR"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(vistral::TGAFailureText(row.Failure), row.Text);
        // The text is streamed so a caption mismatch names its row.
        EXPECT_STREQ(vistral::TGAFailureCaption(row.Failure), row.Caption) << row.Text;
    }
}

} // namespace
