// LoadTGA on real files: each failure shows one message box with its text and caption,
// closes the file and keeps no memory; successful reads match the in-memory decoder.
#include "VistralTesting.h"
#include "PlatformTesting.h"
#include "ImageFiles.h"
#include "MessageBoxes.h"
#include "Vistral.h"
#include "Win32.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using texturetest::Bytes;
using texturetest::Join;
using texturetest::Repeat;
using texturetest::TempFolder;
using texturetest::TgaHeader;

// Runs LoadTGA against TGA files written into a temporary folder, with the reader's allocation
// hook replaced by a rationing allocator. That allocator can refuse memory from a chosen request
// onward and records the largest block asked for. The TgaLoad fixture installs the hook in SetUp.
// TearDown releases the texture, restores the hook, and checks that no file, handle or block
// remains and that TexID is unchanged. Refused files must produce exactly one captured box, good
// files must match DecodeTGA byte for byte, and a death test repeats two huge headers in a child
// process under an address-space limit with the plain heap.
constexpr std::uint8_t TYPE_RAW = 2;
constexpr std::uint8_t TYPE_RLE = 10;
// The most image bytes one file byte can stand for: a 5-byte run packet gives 512.
constexpr std::size_t MOST_IMAGE_BYTES_PER_FILE_BYTE = 128;

// Shared with RationedAllocate and reset in SetUp, so each test starts unlimited.
int AllocationsAllowed = -1; // -1: no limit
std::size_t LargestRequest = 0;

// Grants AllocationsAllowed requests, then reports no memory; keeps the largest size asked.
void* RationedAllocate(std::size_t bytes) {
    // Recorded before the rationing check, so a refused 4 GB request still raises LargestRequest.
    LargestRequest = std::max(LargestRequest, bytes);
    if (AllocationsAllowed == 0) return nullptr;
    // With 1, the first request succeeds and the count falls to 0, so the second gets null;
    // NoMemoryForColourBuffer uses this to pass the image block and refuse the colour buffer.
    if (AllocationsAllowed > 0) --AllocationsAllowed;
    return std::malloc(bytes);
}

class TgaLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        AllocationsAllowed = -1;
        LargestRequest = 0;
        // Saved before the swap so TearDown can put the plain allocator back.
        SavedAllocate = vistral::TGAAllocate;
        vistral::TGAAllocate = RationedAllocate;
        Texture.TexID = TEXTURE_NAME;
    }
    void TearDown() override {
        // Released first, so any block still counted afterwards was leaked by the reader; on
        // failure ImageData is null.
        vistral::ReleaseTGAImage(Texture);
        vistral::TGAAllocate = SavedAllocate;
        EXPECT_EQ(OpenFileCount(), 0u);
        // The reader's file handle must be reset after closing, not left dangling.
        EXPECT_EQ(FTGA, INVALID_HANDLE_VALUE);
        EXPECT_EQ(vistral::TGABlocksInUse(), 0u);
        EXPECT_EQ(Texture.TexID, TEXTURE_NAME) << "the reader never touches TexID";
    }
    // A sentinel set in SetUp, compared in TearDown.
    static constexpr std::uint32_t TEXTURE_NAME = 77;
    texturetest::MessageBoxCapture Boxes;
    TempFolder Folder;
    TGATexture Texture{};
    void* (*SavedAllocate)(std::size_t) = nullptr;
};

// ---- The twelve failures ----------------------------------------------------------------

struct FailureRow {
    const char* Name;
    Bytes File;
    bool Missing;    // no file at all
    int Allocations; // memory the reader may have (-1: no limit)
    const char* Caption;
    const char* Text;
};

// Names the case in test reports.
void PrintTo(const FailureRow& c, std::ostream* out) {
    *out << c.Name;
}

// Joins the fixture with one FailureRow per instantiated test.
class TgaLoadRefused : public TgaLoad, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(TgaLoadRefused, ShowsOneBoxClosesTheFileAndKeepsNoMemory) {
    const FailureRow& row = GetParam();
    // A missing row names a path that is never written, so opening it fails.
    const std::string path =
        row.Missing ? Folder.Path("missing.tga") : Folder.Write("refused.tga", row.File);
    // Set just before the load so the ration applies to the reader's requests.
    AllocationsAllowed = row.Allocations;
    Boxes.Start();
    EXPECT_FALSE(LoadTGA(Texture, path.c_str()));
    // The capture joins caption and text as "caption: text"; exactly one entry is allowed.
    EXPECT_EQ(Boxes.Stop(), (std::vector<std::string>{std::string(row.Caption) + ": " + row.Text}));
    EXPECT_EQ(Texture.ImageData, nullptr);
    // For CannotOpen the file is empty, so the bound is 0 and no block may be asked for; a 30-byte
    // huge file allows at most 3840 bytes, far below its 4 GB announcement.
    EXPECT_LE(LargestRequest, MOST_IMAGE_BYTES_PER_FILE_BYTE * row.File.size())
        << "a block larger than the file can fill";
}

// Needs 2 pixels of 3 bytes. A packet byte's high bit marks a run and its low 7 bits hold the
// count minus one: 0x01 is two raw pixels needing 6 bytes, 0x81 is a 2-pixel run, and 0x80 then
// 0x81 give 3 pixels for 2 slots.
const Bytes RLE_2X1 = TgaHeader(TYPE_RLE, 2, 1, 24);
// Headers of a 32768 x 32767 32-bit image, about 4 GB of pixels.
const Bytes HUGE_RAW = TgaHeader(TYPE_RAW, 32768, 32767, 32);
const Bytes HUGE_RLE = TgaHeader(TYPE_RLE, 32768, 32767, 32);

// SizeBeyond32Bits announces 65535*65535*4 = 17,179,344,900 bytes, past 2^32, while the huge
// headers announce 4,294,836,224, just under it; HugeUncompressedNoMemory shows the cut file is
// reported even with no memory at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, TgaLoadRefused,
    ::testing::Values(
        FailureRow{"CannotOpen", {}, true, -1, "ERROR", "Could not open texture file"},
        FailureRow{
            "ShortFileHeader", {0, 0, 2, 0, 0}, false, -1, "ERROR", "Could not read file header"},
        FailureRow{"WrongType", Join(TgaHeader(3, 1, 1, 8), {9}), false, -1, "Invalid Image",
                   "TGA file be type 2 or type 10"},
        FailureRow{"ShortInfoHeader", Bytes{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, false, -1,
                   "ERROR", "Could not read info header"},
        FailureRow{"SixteenBit", Join(TgaHeader(TYPE_RAW, 1, 1, 16), {1, 2}), false, -1, "ERROR",
                   "Invalid texture information"},
        FailureRow{"NoMemoryForImage", Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), false, 0,
                   "ERROR", "Could not allocate memory for image"},
        FailureRow{"SizeBeyond32Bits", Join(TgaHeader(TYPE_RAW, 65535, 65535, 32), {1, 2, 3, 4}),
                   false, -1, "ERROR", "Could not allocate memory for image"},
        FailureRow{"EighteenBytesOnly", TgaHeader(TYPE_RAW, 1, 1, 24), false, -1, "ERROR",
                   "Could not read image data"},
        FailureRow{"NoMemoryForColourBuffer", Join(RLE_2X1, {0x81, 1, 2, 3}), false, 1, "ERROR",
                   "Could not allocate memory for color buffer"},
        FailureRow{"RleHeaderMissing", Join(RLE_2X1, {0x80, 1, 2, 3}), false, -1, "ERROR",
                   "Could not read RLE header"},
        FailureRow{"RawPixelCut", Join(RLE_2X1, {0x01, 1, 2, 3, 4}), false, -1, "ERROR",
                   "Could not read image data"},
        FailureRow{"RunColourCut", Join(RLE_2X1, {0x81, 1}), false, -1, "ERROR",
                   "Could not read from file"},
        FailureRow{"TooManyPixels", Join(RLE_2X1, {0x80, 1, 2, 3, 0x81, 4, 5, 6}), false, -1,
                   "ERROR", "Too many pixels read"},
        // Headers that announce far more than the file holds: the message of a file cut
        // short, and no block for the image.
        FailureRow{"HugeUncompressedIn30Bytes", Join(HUGE_RAW, Bytes(12, 7)), false, -1, "ERROR",
                   "Could not read image data"},
        FailureRow{"HugeRleCutBeforeAHeader", Join(HUGE_RLE, {0xFF, 1, 2, 3, 4}), false, -1,
                   "ERROR", "Could not read RLE header"},
        FailureRow{"HugeRleCutInARawPacket", Join(HUGE_RLE, {0x01, 1, 2, 3, 4, 5}), false, -1,
                   "ERROR", "Could not read image data"},
        FailureRow{"HugeRleCutInARun", Join(HUGE_RLE, {0xFF, 1, 2}), false, -1, "ERROR",
                   "Could not read from file"},
        FailureRow{"HugeUncompressedNoMemory", Join(HUGE_RAW, Bytes(12, 7)), false, 0, "ERROR",
                   "Could not read image data"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Address space ---------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
// Clang exposes the sanitizer only through __has_feature.
constexpr bool ADDRESS_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// Room above what the process already maps: the message box and the reader's small blocks
// fit, a gigabyte does not.
constexpr rlim_t ADDRESS_SPACE_ROOM = rlim_t{256} << 20;

// The address space the process maps now, from /proc/self/statm.
rlim_t MappedBytes() {
    // The first field of statm is the total mapped size in pages; an unreadable file leaves pages
    // at 0.
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

using TgaLoadDeathTest = TgaLoad;

// With the plain heap and an address space too small for the announced image, a reader
// that allocated first would report "Could not allocate memory for image".
TEST_F(TgaLoadDeathTest, HugeHeaderFailsAsAShortFileWithinASmallAddressSpace) {
    if (ADDRESS_SANITIZER) GTEST_SKIP() << "the sanitizer maps terabytes of shadow memory";
    // The threadsafe style re-runs the test binary for each child instead of forking the current
    // state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The plain heap, so only the address-space limit could refuse a 4 GB block.
    vistral::TGAAllocate = SavedAllocate;
    const std::string raw = Folder.Write("raw.tga", Join(HUGE_RAW, Bytes(12, 7)));
    const std::string rle = Folder.Write("rle.tga", Join(HUGE_RLE, {0xFF, 1, 2, 3, 4}));
    auto loadLimited = [](const std::string& path) {
        // Measured inside the child, where EXPECT_EXIT runs this lambda, so the limit fits that
        // process.
        const rlim_t limit = MappedBytes() + ADDRESS_SPACE_ROOM;
        const rlimit space{limit, limit};
        if (setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(2);
        TGATexture texture{};
        const bool read = LoadTGA(texture, path.c_str());
        // Exit codes: 2 if the limit could not be set, 1 if the file loaded, 3 if blocks leaked, 0
        // only for a clean refusal.
        std::_Exit(read ? 1 : vistral::TGABlocksInUse() == 0 ? 0 : 3);
    };
    // The pattern must match the child's entire stderr, so the box text is the only output.
    EXPECT_EXIT(loadLimited(raw), ::testing::ExitedWithCode(0),
                "^ERROR: Could not read image data\n$");
    EXPECT_EXIT(loadLimited(rle), ::testing::ExitedWithCode(0),
                "^ERROR: Could not read RLE header\n$");
}

TEST_F(TgaLoad, FolderCannotBeOpened) {
    Boxes.Start();
    // An empty name yields the folder itself, which opens as no file.
    EXPECT_FALSE(LoadTGA(Texture, Folder.Path("").c_str()));
    EXPECT_EQ(Boxes.Stop(), (std::vector<std::string>{"ERROR: Could not open texture file"}));
}

TEST_F(TgaLoad, NullNameCannotBeOpened) {
    Boxes.Start();
    EXPECT_FALSE(LoadTGA(Texture, nullptr));
    EXPECT_EQ(Boxes.Stop(), (std::vector<std::string>{"ERROR: Could not open texture file"}));
}

// ---- Successful reads ---------------------------------------------------------------------

struct GoodFile {
    const char* Name;
    Bytes File;
};

// Names the case in test reports.
void PrintTo(const GoodFile& c, std::ostream* out) {
    *out << c.Name;
}

class TgaLoadRead : public TgaLoad, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(TgaLoadRead, MatchesTheDecoderWithoutAnyBox) {
    TGATexture decoded{};
    // Asserted first, so a good file the decoder rejects stops the test before any load.
    ASSERT_EQ(vistral::DecodeTGA(GetParam().File.data(), GetParam().File.size(), decoded),
              vistral::TGAFailure::None);
    // For example, Uncompressed24 gives 2*2*24/8 = 12 bytes.
    const std::size_t size = std::size_t{decoded.Width} * decoded.Height * decoded.Bpp / 8;
    const std::string path = Folder.Write("good.tga", GetParam().File);
    Boxes.Start();
    ASSERT_TRUE(LoadTGA(Texture, path.c_str()));
    EXPECT_TRUE(Boxes.Stop().empty());
    EXPECT_EQ(Texture.Width, decoded.Width);
    EXPECT_EQ(Texture.Height, decoded.Height);
    EXPECT_EQ(Texture.Bpp, decoded.Bpp);
    EXPECT_EQ(Texture.Typ, decoded.Typ);
    EXPECT_EQ(Bytes(Texture.ImageData, Texture.ImageData + size),
              Bytes(decoded.ImageData, decoded.ImageData + size));
    // The decoder's block is freed here so TearDown's block count can reach zero.
    vistral::ReleaseTGAImage(decoded);
}

// Uncompressed32WithFooter has 26 bytes after its 32768 image bytes that must be ignored.
// CompressedMixed fills 15 pixels with 3 raw and a 12-pixel run. CompressedRuns fills 600 with
// four 128-pixel runs and one 0xD7 run of 88.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaLoadRead,
    ::testing::Values(
        GoodFile{"Uncompressed24",
                 Join(TgaHeader(TYPE_RAW, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        GoodFile{"Uncompressed32WithFooter",
                 Join(Join(TgaHeader(TYPE_RAW, 128, 64, 32), Repeat({1, 2, 3, 4}, 128 * 64)),
                      Bytes(26, 0xEE))},
        GoodFile{"CompressedMixed",
                 Join(TgaHeader(TYPE_RLE, 5, 3, 32),
                      Join(Join({0x02}, Repeat({1, 2, 3, 4}, 3)), {0x8B, 9, 8, 7, 6}))},
        GoodFile{"CompressedRuns", Join(TgaHeader(TYPE_RLE, 300, 2, 24),
                                        Join({0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9},
                                             Join({0xFF, 1, 1, 1}, {0xD7, 2, 2, 2})))}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TgaLoad, NameIsCutAfter255Characters) {
    // A name whose first 255 characters denote the file; what follows them is not used.
    const std::string folder = Folder.Path("");
    // Leaves room for at least 56 characters of file name.
    ASSERT_LT(folder.size(), 200u);
    // Fills the path to exactly 255 characters, which the next assertion checks.
    const std::string fileName(255 - folder.size(), 'n');
    const std::string path = Folder.Write(fileName, Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}));
    ASSERT_EQ(path.size(), 255u);
    Boxes.Start();
    // The suffix would turn the file into a folder, so success shows that only the first 255
    // characters were used.
    EXPECT_TRUE(LoadTGA(Texture, (path + "/not/used.tga").c_str()));
    EXPECT_TRUE(Boxes.Stop().empty());
}

} // namespace
