// LoadImageA on real BMP files: every depth and encoding decodes to the expected rows, in
// the file's own order, and broken or hostile files give 0 without touching memory they do
// not own.
#include "PlatformTesting.h"
#include "BmpBuilder.h"
#include "BmpDecode.h"
#include "win32/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace gditest;

// ---- The largest block the program asks for --------------------------------------------------
// Every operator new of this test program goes through here, so a test can see the
// largest block the decoder allocated while it ran.

namespace {
// Set only around the single DecodeBmp call in PixelMemoryIsBoundedByTheFile, so blocks made by
// the test builders and by gtest are not counted.
bool TrackingBlocks = false;
// The largest request seen while tracking; each bound case resets it to 0 before it decodes.
std::size_t LargestBlock = 0;
} // namespace

// Records the size of each request while TrackingBlocks is set, and otherwise only forwards to
// malloc. A request of 0 bytes asks malloc for 1 so that a distinct pointer comes back, and a
// failed malloc throws std::bad_alloc as the throwing form of operator new must.
__attribute__((noinline)) void* operator new(std::size_t bytes) {
    if (TrackingBlocks) LargestBlock = std::max(LargestBlock, bytes);
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    throw std::bad_alloc();
}
// The blocks come from malloc, so the plain and the sized delete both hand them back to free.
__attribute__((noinline)) void operator delete(void* block) noexcept {
    std::free(block);
}
// The size argument is ignored because free needs no size.
__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

// Every load here reads from a file into a DIB section, so GetObjectA gives bmBits pointing at the
// decoded pixels; RefusedRequests shows that leaving out LR_LOADFROMFILE gives 0.
constexpr UINT kLoadFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

// One BMP as MakeBmp builds it, with what both LoadImageA and DecodeBmp must give for it.
// ExpectedBits holds padding bytes too, so its length equals bmWidthBytes times Height.
struct DecodeCase {
    const char* Name;
    BmpSpec Spec;
    int Width;
    int Height;
    int BitCount;
    Bytes ExpectedBits; // bmBits: bottom row first, top row first for a top-down file
    // The count GetDIBColorTable must return: ColoursUsed when set (3 for the 8-bit case), else 2
    // or 16 for 1 or 4 bits, and 0 for 16 bits and deeper.
    std::size_t TableSize;
};

// A negative h makes a top-down file. The pixels are passed as stored, so callers pad rows with
// PaddedRows or list the padding themselves.
BmpSpec Spec(std::int32_t w, std::int32_t h, std::uint16_t bits, Bytes pixels) {
    BmpSpec s;
    s.Width = w;
    s.Height = h;
    s.BitCount = bits;
    s.Pixels = std::move(pixels);
    return s;
}

// With used left at 0, ColoursUsed stays 0 and the table size follows from the depth, as in the
// mono and 4-bit cases.
BmpSpec WithTable(BmpSpec s, std::vector<RGBQUAD> table, std::uint32_t used = 0) {
    s.Table = std::move(table);
    s.ColoursUsed = used;
    return s;
}

// headerBytes picks the info header size: 40 by default, 108 or 124 for the larger headers.
BmpSpec WithCompression(BmpSpec s, std::uint32_t compression, std::vector<std::uint32_t> masks = {},
                        std::uint32_t headerBytes = 40) {
    s.Compression = compression;
    s.Masks = std::move(masks);
    s.HeaderBytes = headerBytes;
    return s;
}

// Switches the spec to the 12-byte OS/2 core header.
BmpSpec Core(BmpSpec s) {
    s.HeaderBytes = 12;
    return s;
}

// Worked examples: 24-bit 3x2 has 9 bytes per row padded to a stride of 12, so 24 bytes. The RLE8
// data 3,5 / 0,0 / 0,4,7,8,9,10 / 0,1 reads as a run of three 5s, end of line, an absolute run of
// 7,8,9,10, and end of bitmap, giving 5,5,5,0 then 7,8,9,10. With the R-G-B-X masks the low byte
// is red, so 10,20,30 become 30,20,10 in blue-green-red order.
std::vector<DecodeCase> DecodeCases() {
    return {
        {"mono 3x2",
         WithTable(Spec(3, 2, 1, PaddedRows({{0xA0}, {0x40}})), Greys(2)),
         3,
         2,
         1,
         {0xA0, 0, 0, 0, 0x40, 0, 0, 0},
         2},
        {"4-bit 3x2",
         WithTable(Spec(3, 2, 4, PaddedRows({{0x12, 0x30}, {0x45, 0x60}})), Greys(16)),
         3,
         2,
         4,
         {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0},
         16},
        {"8-bit 3x2, 3 colours used",
         WithTable(Spec(3, 2, 8, PaddedRows({{0, 1, 2}, {2, 1, 0}})), Greys(3), 3),
         3,
         2,
         8,
         {0, 1, 2, 0, 2, 1, 0, 0},
         3},
        {"16-bit 5-5-5",
         Spec(2, 2, 16, PaddedRows({{0x1F, 0, 0, 0x7C}, {0xE0, 0x03, 0xFF, 0x7F}})),
         2,
         2,
         16,
         {0x1F, 0, 0, 0x7C, 0xE0, 0x03, 0xFF, 0x7F},
         0},
        {"24-bit 3x2 padded rows",
         Spec(3, 2, 24,
              PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}})),
         3,
         2,
         24,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0},
         0},
        {"32-bit keeps its fourth byte",
         Spec(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}),
         2,
         1,
         32,
         {1, 2, 3, 4, 5, 6, 7, 8},
         0},
        {"16-bit bit fields 5-6-5 stay raw",
         WithCompression(Spec(2, 1, 16, {0x00, 0xF8, 0x1F, 0x00}), BI_BITFIELDS,
                         {0xF800, 0x07E0, 0x001F}),
         2,
         1,
         16,
         {0x00, 0xF8, 0x1F, 0x00},
         0},
        {"32-bit bit fields R-G-B-X become B-G-R-X: no alpha mask keeps the fourth byte",
         WithCompression(Spec(1, 1, 32, {0x10, 0x20, 0x30, 0x99}), BI_BITFIELDS,
                         {0x000000FF, 0x0000FF00, 0x00FF0000}),
         1,
         1,
         32,
         {0x30, 0x20, 0x10, 0x99},
         0},
        {"32-bit bit fields B-G-R-X stay as they are, fourth bytes included",
         WithCompression(Spec(2, 1, 32, {1, 2, 3, 0x00, 4, 5, 6, 0x7F}), BI_BITFIELDS,
                         {0x00FF0000, 0x0000FF00, 0x000000FF}),
         2,
         1,
         32,
         {1, 2, 3, 0x00, 4, 5, 6, 0x7F},
         0},
        {"124-byte header with an alpha mask",
         WithCompression(Spec(1, 1, 32, {1, 2, 3, 0x80}), BI_BITFIELDS,
                         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 124),
         1,
         1,
         32,
         {1, 2, 3, 0x80},
         0},
        {"108-byte header, 24-bit",
         WithCompression(Spec(1, 1, 24, {1, 2, 3, 0}), BI_RGB, {}, 108),
         1,
         1,
         24,
         {1, 2, 3, 0},
         0},
        {"top-down 24-bit keeps the file's order, top row first",
         Spec(2, -2, 24, PaddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})),
         2,
         2,
         24,
         {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
         0},
        {"top-down 8-bit keeps the file's order",
         WithTable(Spec(3, -2, 8, PaddedRows({{0, 1, 2}, {2, 1, 0}})), Greys(3), 3),
         3,
         2,
         8,
         {0, 1, 2, 0, 2, 1, 0, 0},
         3},
        {"top-down 32-bit bit fields keep the file's order and fourth bytes",
         WithCompression(Spec(1, -2, 32, {1, 2, 3, 0x11, 4, 5, 6, 0x22}), BI_BITFIELDS,
                         {0x00FF0000, 0x0000FF00, 0x000000FF}),
         1,
         2,
         32,
         {1, 2, 3, 0x11, 4, 5, 6, 0x22},
         0},
        {"OS/2 core header, mono",
         Core(WithTable(Spec(3, 2, 1, PaddedRows({{0xA0}, {0x40}})), Greys(2))),
         3,
         2,
         1,
         {0xA0, 0, 0, 0, 0x40, 0, 0, 0},
         2},
        {"OS/2 core header, 24-bit",
         Core(Spec(2, 1, 24, {1, 2, 3, 4, 5, 6, 0, 0})),
         2,
         1,
         24,
         {1, 2, 3, 4, 5, 6, 0, 0},
         0},
        {"RLE8 run and absolute run",
         WithCompression(
             WithTable(Spec(4, 2, 8, {3, 5, 0, 0, 0, 4, 7, 8, 9, 10, 0, 1}), Greys(16), 16),
             BI_RLE8),
         4,
         2,
         8,
         {5, 5, 5, 0, 7, 8, 9, 10},
         16},
        {"RLE4 run and odd absolute run",
         WithCompression(
             WithTable(Spec(4, 2, 4, {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}), Greys(16), 16),
             BI_RLE4),
         4,
         2,
         4,
         {0x12, 0x12, 0, 0, 0x34, 0x50, 0, 0},
         16},
        {"RLE8 delta skips pixels",
         WithCompression(WithTable(Spec(4, 3, 8, {0, 2, 1, 1, 1, 9, 0, 1}), Greys(16), 16),
                         BI_RLE8),
         4,
         3,
         8,
         {0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0},
         16},
        {"RLE8 run past the row end is cut",
         WithCompression(WithTable(Spec(2, 1, 8, {5, 3, 0, 1}), Greys(16), 16), BI_RLE8),
         2,
         1,
         8,
         {3, 3, 0, 0},
         16},
        {"RLE8 delta past the last row ends the image",
         WithCompression(WithTable(Spec(2, 2, 8, {1, 4, 0, 2, 0, 9}), Greys(16), 16), BI_RLE8),
         2,
         2,
         8,
         {4, 0, 0, 0, 0, 0, 0, 0},
         16},
    };
}

// Each test writes its files under folder_.
class GdiBmpLoad : public ::testing::Test {
  protected:
    TempFolder folder_{"gdi_bmp_load"};
};

// For every case, checks the BITMAP fields, the pixel bytes and the colour table, and checks that
// GDI objects come back to their earlier count.
TEST_F(GdiBmpLoad, EachFormatDecodesToTheRowsOfTheFile) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.Name);
        // The same name is rewritten for each case.
        const std::string path = folder_.File("image.bmp");
        WriteFile(path, MakeBmp(c.Spec));
        // Compared after DeleteObject, so a leak of the bitmap or the DC by any case shows up.
        const std::size_t before = GdiObjectCount();
        const HANDLE bitmap = LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags);
        ASSERT_NE(bitmap, 0u);
        BITMAP info{};
        // GetObjectA returns the number of bytes it filled, which must be the whole BITMAP.
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.Width);
        EXPECT_EQ(info.bmHeight, c.Height);
        EXPECT_EQ(info.bmBitsPixel, c.BitCount);
        EXPECT_EQ(info.bmPlanes, 1);
        EXPECT_EQ(info.bmWidthBytes % 4, 0);
        // Together with the check that the stride is a multiple of 4, this ties the expected bytes
        // to stride times height.
        EXPECT_EQ(static_cast<std::size_t>(info.bmWidthBytes) * c.Height, c.ExpectedBits.size());
        ASSERT_NE(info.bmBits, nullptr);
        // Copies exactly the expected length from bmBits, including the padding at the end of each
        // row.
        Bytes bits(static_cast<const std::uint8_t*>(info.bmBits),
                   static_cast<const std::uint8_t*>(info.bmBits) + c.ExpectedBits.size());
        EXPECT_EQ(bits, c.ExpectedBits);

        // The colour table comes back through a memory DC.
        const HDC dc = CreateCompatibleDC(0);
        // GetDIBColorTable reads the table of the bitmap selected into the DC, so the bitmap is
        // selected into a memory DC first.
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        RGBQUAD table[256];
        // Only entries up to the smaller of TableSize and the spec's table are compared, and only
        // their red values.
        EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), c.TableSize);
        for (std::size_t i = 0; i < c.TableSize && i < c.Spec.Table.size(); ++i)
            EXPECT_EQ(table[i].rgbRed, c.Spec.Table[i].rgbRed) << "entry " << i;
        // Selects the old object back so the bitmap is no longer in the DC when both are deleted.
        SelectObject(dc, previous);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_TRUE(DeleteObject(bitmap));
        EXPECT_EQ(GdiObjectCount(), before);
    }
}

// The decoder agrees with LoadImageA on the same bytes.
TEST(GdiBmpDecode, DirectCallMatchesTheTable) {
    // Only the bytes and the row order are checked here; the DIB's TopDown flag must follow the
    // sign of the spec's height.
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.Name);
        const Bytes file = MakeBmp(c.Spec);
        platform::Dib dib;
        ASSERT_TRUE(platform::DecodeBmp(file.data(), file.size(), dib));
        EXPECT_EQ(dib.Bits, c.ExpectedBits);
        EXPECT_EQ(dib.TopDown, c.Spec.Height < 0);
    }
}

// The first pixel in memory of a bottom-up file is its bottom-left one.
TEST_F(GdiBmpLoad, TransparentFlagRecoloursTheFirstPixelsTableEntry) {
    // Bottom-left pixel uses entry 2; that entry becomes the window colour (white).
    std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0, 0, 0xFF, 0}, {0xFF, 0, 0, 0}};
    const std::string path = folder_.File("transparent.bmp");
    // Width 2 at 8 bits pads each row to 4 bytes. The first byte is index 2, whose RGBQUAD of blue
    // 0xFF must turn white, while entry 1, which is red, keeps its value.
    WriteFile(path, MakeBmp(WithTable(Spec(2, 1, 8, {2, 1, 0, 0}), table, 3)));
    const HANDLE bitmap =
        LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags | LR_LOADTRANSPARENT);
    ASSERT_NE(bitmap, 0u);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    RGBQUAD got[3];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 3, got), 3u);
    // White means all three channels are 0xFF.
    EXPECT_EQ(got[2].rgbRed, 0xFF);
    EXPECT_EQ(got[2].rgbGreen, 0xFF);
    EXPECT_EQ(got[2].rgbBlue, 0xFF);
    EXPECT_EQ(got[1].rgbRed, 0xFF); // other entries stay
    EXPECT_EQ(got[1].rgbBlue, 0);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);

    // A true-colour image is left alone.
    WriteFile(path, MakeBmp(Spec(1, 1, 24, {1, 2, 3, 0})));
    // A 24-bit file has no table, so the first pixel byte must stay 1.
    const HANDLE rgb =
        LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags | LR_LOADTRANSPARENT);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(rgb, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(static_cast<const std::uint8_t*>(info.bmBits)[0], 1);
    DeleteObject(rgb);
}

// A picture stored top-down and the same picture stored bottom-up hold their rows in
// opposite orders, yet both are blitted the right way up.
TEST_F(GdiBmpLoad, TopDownAndBottomUpFilesOfOnePictureBlitAlike) {
    // Top row: red, green; bottom row: blue, white (blue, green, red bytes).
    const Bytes top = {0, 0, 0xFF, 0, 0xFF, 0};
    // Colours are written in blue, green, red order: blue is FF,0,0 and white is FF,FF,FF.
    const Bytes bottom = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF};
    const std::string upPath = folder_.File("bottom_up.bmp");
    const std::string downPath = folder_.File("top_down.bmp");
    // The bottom-up file stores the bottom row first, and the top-down file, given a negative
    // height, stores the top row first.
    WriteFile(upPath, MakeBmp(Spec(2, 2, 24, PaddedRows({bottom, top}))));
    WriteFile(downPath, MakeBmp(Spec(2, -2, 24, PaddedRows({top, bottom}))));

    // A 2x2 24-bit bottom-up target has a stride of 8 (6 bytes padded), so its memory is the 16
    // bytes read below.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2; // bottom-up target
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    Bytes shown[2];
    const std::string* paths[2] = {&upPath, &downPath};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(*paths[k]);
        const HANDLE loaded = LoadImageA(0, paths[k]->c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags);
        ASSERT_NE(loaded, 0u);
        void* bits = nullptr;
        // bits receives the target's pixel memory, which is read after the blit.
        const HBITMAP target = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
        ASSERT_NE(target, 0u);
        const HDC from = CreateCompatibleDC(0);
        const HDC to = CreateCompatibleDC(0);
        const HGDIOBJ oldFrom = SelectObject(from, loaded);
        const HGDIOBJ oldTo = SelectObject(to, target);
        // A copy of the whole picture, which must come out the right way up whatever the source's
        // row order.
        EXPECT_TRUE(BitBlt(to, 0, 0, 2, 2, from, 0, 0, SRCCOPY));
        shown[k].assign(static_cast<const std::uint8_t*>(bits),
                        static_cast<const std::uint8_t*>(bits) + 16);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(target);
        DeleteObject(loaded);
    }
    // The target is bottom-up, so its memory must hold the bottom row first; both sources must
    // give that same layout.
    EXPECT_EQ(shown[0], PaddedRows({bottom, top}));
    EXPECT_EQ(shown[1], shown[0]);
}

// LR_LOADTRANSPARENT takes the first pixel in memory: the top-left one of a top-down file.
TEST_F(GdiBmpLoad, TransparentFlagOnATopDownFileTakesItsTopLeftPixel) {
    // RGBQUAD order is blue, green, red, reserved: entry 1 is red and entry 2 is blue.
    std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0, 0, 0xFF, 0}, {0xFF, 0, 0, 0}};
    const std::string path = folder_.File("transparent_top_down.bmp");
    // Top row first: entry 1 top-left, entry 2 bottom-left.
    WriteFile(path, MakeBmp(WithTable(Spec(1, -2, 8, {1, 0, 0, 0, 2, 0, 0, 0}), table, 3)));
    const HANDLE bitmap =
        LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags | LR_LOADTRANSPARENT);
    ASSERT_NE(bitmap, 0u);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    RGBQUAD got[3];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 3, got), 3u);
    // Entry 1 had blue 0, so a blue of 0xFF shows that it was recoloured.
    EXPECT_EQ(got[1].rgbBlue, 0xFF) << "entry 1 becomes the window colour";
    EXPECT_EQ(got[1].rgbGreen, 0xFF);
    // Entry 2 had green 0, and keeping it there shows that the bottom-left pixel was ignored.
    EXPECT_EQ(got[2].rgbGreen, 0) << "entry 2 stays";
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Each call changes one argument away from a good load, and the last call shows that the same file
// does load.
TEST_F(GdiBmpLoad, RefusedRequests) {
    const std::string path = folder_.File("ok.bmp");
    WriteFile(path, MakeBmp(Spec(1, 1, 24, {1, 2, 3, 0})));
    EXPECT_EQ(LoadImageA(0, folder_.File("missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags),
              0u);
    EXPECT_EQ(LoadImageA(0, folder_.Path().c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags), 0u)
        << "a folder";
    EXPECT_EQ(LoadImageA(0, nullptr, IMAGE_BITMAP, 0, 0, kLoadFlags), 0u);
    // Type 1 is not IMAGE_BITMAP.
    EXPECT_EQ(LoadImageA(0, path.c_str(), 1 /* an icon */, 0, 0, kLoadFlags), 0u);
    EXPECT_EQ(LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), 0u)
        << "no resources";
    // A non-zero size asks for scaling, which gives 0.
    EXPECT_EQ(LoadImageA(0, path.c_str(), IMAGE_BITMAP, 4, 4, kLoadFlags), 0u) << "no scaling";
    const HANDLE ok = LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags);
    EXPECT_NE(ok, 0u);
    DeleteObject(ok);
}

// ---- Broken and hostile files -----------------------------------------------------------

Bytes Base() {
    // A valid 2x2 8-bit file with 4 grey entries; each broken case spoils one field of a copy of
    // it, using the offsets below.
    return MakeBmp(WithTable(Spec(2, 2, 8, PaddedRows({{0, 1}, {2, 3}})), Greys(4), 4));
}

// Writes v little-endian, low byte first, into a copy: 0x80000000 becomes 00 00 00 80. at must
// leave 4 bytes in b.
Bytes With32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    return b;
}
// The 16-bit form of With32, low byte first.
Bytes With16(Bytes b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return b;
}
// Shortens the copy to size bytes; every use here cuts.
Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// File offsets of the fields the cases below spoil.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidthAt = 18, kHeightAt = 22,
                      kPlanesAt = 26, kDepthAt = 28, kCompressionAt = 30;

struct BrokenCase {
    const char* Name;
    Bytes File;
};

// Each file must be refused both by DecodeBmp and by LoadImageA.
std::vector<BrokenCase> BrokenCases() {
    const Bytes base = Base();
    // An 8-bit RLE file with 16 grey entries, whose data is the RLE stream as given.
    auto rle8 = [](std::int32_t w, std::int32_t h, Bytes data) {
        return MakeBmp(
            WithCompression(WithTable(Spec(w, h, 8, std::move(data)), Greys(16), 16), BI_RLE8));
    };
    // Moves the pixel offset by delta bytes. -16 is the size of the 4-entry table, so the pixels
    // would start on top of it.
    auto offset = [](std::int64_t delta) {
        BmpSpec s = WithTable(Spec(2, 2, 8, PaddedRows({{0, 1}, {2, 3}})), Greys(4), 4);
        s.OffsetDelta = delta;
        return MakeBmp(s);
    };
    // Some sizes: 30000 x 30000 at 4 bytes is 3.6e9 bytes of pixels in a file of under 100 bytes.
    // 0x7FFFFFFF squared overflows 32 bits. 0x80000000 as a height has no positive counterpart in
    // 32 bits. The RLE stream 0,5,1,2 asks for 5 absolute bytes but holds 2.
    return {
        {"empty", {}},
        {"one byte", {'B'}},
        {"magic only", {'B', 'M'}},
        {"wrong magic",
         [&] {
             Bytes b = base;
             b[0] = 'X';
             return b;
         }()},
        {"info header cut short", Cut(base, 30)},
        {"header size 13", With32(base, kHeaderSize, 13)},
        {"header size huge", With32(base, kHeaderSize, 0x7FFFFFFF)},
        {"header size 0", With32(base, kHeaderSize, 0)},
        {"width 0", With32(base, kWidthAt, 0)},
        {"width negative", With32(base, kWidthAt, static_cast<std::uint32_t>(-2))},
        {"height 0", With32(base, kHeightAt, 0)},
        {"height most negative", With32(base, kHeightAt, 0x80000000u)},
        {"two planes", With16(base, kPlanesAt, 2)},
        {"depth 7", With16(base, kDepthAt, 7)},
        {"depth 0", With16(base, kDepthAt, 0)},
        {"JPEG compression", With32(base, kCompressionAt, 4)},
        {"unknown compression", With32(base, kCompressionAt, 99)},
        {"RLE8 at 24 bits", With16(rle8(2, 2, {0, 1}), kDepthAt, 24)},
        {"top-down RLE", With32(rle8(2, 2, {0, 1}), kHeightAt, static_cast<std::uint32_t>(-2))},
        {"bit fields at 24 bits", MakeBmp(WithCompression(Spec(1, 1, 24, {1, 2, 3, 0}),
                                                          BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}))},
        {"overlapping masks", MakeBmp(WithCompression(Spec(1, 1, 16, {0, 0, 0, 0}), BI_BITFIELDS,
                                                      {0xF800, 0xFC00, 0x001F}))},
        {"mask with a gap", MakeBmp(WithCompression(Spec(1, 1, 16, {0, 0, 0, 0}), BI_BITFIELDS,
                                                    {0xF0F0, 0x0F00, 0x000F}))},
        {"mask past 16 bits", MakeBmp(WithCompression(Spec(1, 1, 16, {0, 0, 0, 0}), BI_BITFIELDS,
                                                      {0x10000, 0x07E0, 0x001F}))},
        {"zero mask",
         MakeBmp(WithCompression(Spec(1, 1, 32, {0, 0, 0, 0}), BI_BITFIELDS, {0, 0xFF00, 0xFF}))},
        {"masks cut off", Cut(MakeBmp(WithCompression(Spec(1, 1, 16, {0, 0, 0, 0}), BI_BITFIELDS,
                                                      {0xF800, 0x07E0, 0x001F})),
                              14 + 40 + 6)},
        {"pixel offset past the end", offset(1000)},
        {"pixel offset inside the header", With32(base, kOffBits, 20)},
        {"pixel offset 0", With32(base, kOffBits, 0)},
        {"pixel offset most negative", With32(base, kOffBits, 0xFFFFFFFFu)},
        {"no room for a colour table", offset(-16)},
        {"pixels one byte short", Cut(base, base.size() - 1)},
        {"huge size, tiny file",
         With32(With32(With16(base, kDepthAt, 32), kWidthAt, 30000), kHeightAt, 30000)},
        {"size past 32 bits",
         With32(With32(With16(base, kDepthAt, 32), kWidthAt, 0x7FFFFFFF), kHeightAt, 0x7FFFFFFF)},
        {"RLE image above the size limit", rle8(20000, 20000, {0, 1})},
        {"RLE absolute run past the end", rle8(8, 1, {0, 5, 1, 2})},
        {"RLE data ends before the last row", rle8(2, 2, {2, 1})},
        {"RLE delta cut short", rle8(2, 2, {0, 2, 1})},
        {"RLE escape cut short", rle8(2, 2, {0})},
        {"core header at 16 bits", MakeBmp(Core(Spec(1, 1, 16, {0, 0, 0, 0})))},
    };
}

// The object count is taken once, across all cases, since every load must fail without creating
// anything.
TEST_F(GdiBmpLoad, BrokenFilesGiveNull) {
    const std::size_t before = GdiObjectCount();
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.Name);
        platform::Dib dib;
        EXPECT_FALSE(platform::DecodeBmp(c.File.data(), c.File.size(), dib));
        // Exactly the file's bytes on the heap, so a sanitizer sees any read past them.
        const std::string path = folder_.File("broken.bmp");
        WriteFile(path, c.File);
        EXPECT_EQ(LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, kLoadFlags), 0u);
    }
    EXPECT_EQ(GdiObjectCount(), before);
}

// ---- Pixel memory bounded by the file --------------------------------------------------------

struct BoundCase {
    // Decodes is the result DecodeBmp must give.
    const char* Name;
    Bytes File;
    bool Decodes;
};

// Pixel memory is allocated only when the file can hold it: uncompressed rows must be in the
// file, and a 2-byte RLE code fills at most 255 bytes (a run of 255 8-bit pixels).
TEST(GdiBmpDecode, PixelMemoryIsBoundedByTheFile) {
    auto rle8 = [](std::int32_t w, std::int32_t h, Bytes data) {
        return MakeBmp(
            WithCompression(WithTable(Spec(w, h, 8, std::move(data)), Greys(16), 16), BI_RLE8));
    };
    auto rle4 = [](std::int32_t w, std::int32_t h, Bytes data) {
        return MakeBmp(
            WithCompression(WithTable(Spec(w, h, 4, std::move(data)), Greys(16), 16), BI_RLE4));
    };
    // A valid 1x1 file whose width at 18 and height at 22 become 4096 (bytes 00 10 00 00), with
    // still only 4 pixel bytes.
    Bytes huge32 = MakeBmp(Spec(1, 1, 32, {1, 2, 3, 4}));
    for (std::size_t at : {std::size_t{18}, std::size_t{22}})
        for (int k = 0; k < 4; ++k)
            huge32[at + k] = static_cast<std::uint8_t>(4096 >> (8 * k)); // 64 MiB of pixels
    // Under the rule of 255 bytes per 2-byte code: the lone code 0,1 covers 4 x 63 = 252 bytes but
    // not 4 x 64 = 256. Three codes cover 765 bytes, which is enough for 510 x 1 (a stride of 512)
    // but not for 64 x 64 (4096).
    const BoundCase cases[] = {
        {"uncompressed 4096 x 4096 x 32 with 4 bytes", huge32, false},
        {"uncompressed rows all there", MakeBmp(Spec(3, 2, 24, Bytes(24, 9))), true},
        {"uncompressed rows one byte short",
         Cut(MakeBmp(Spec(3, 2, 24, Bytes(24, 9))), 14 + 40 + 23), false},
        {"RLE8 4096 x 4096 ending at once", rle8(4096, 4096, {0, 1}), false},
        {"RLE8 64 x 64 ending after a delta", rle8(64, 64, {0, 2, 0, 63, 0, 1}), false},
        {"RLE4 4096 x 4096 ending at once", rle4(4096, 4096, {0, 1}), false},
        {"RLE8 510 x 1 in two runs", rle8(510, 1, {255, 1, 255, 2, 0, 1}), true},
        {"RLE8 ending at once, 252 bytes for one code", rle8(4, 63, {0, 1}), true},
        {"RLE8 ending at once, one row more", rle8(4, 64, {0, 1}), false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        platform::Dib dib;
        // Reset before each case, so each refusal is judged by its own decode only.
        LargestBlock = 0;
        TrackingBlocks = true;
        const bool decoded = platform::DecodeBmp(c.File.data(), c.File.size(), dib);
        TrackingBlocks = false;
        EXPECT_EQ(decoded, c.Decodes);
        if (!decoded) {
            // A refused file must not have led to a block as large as the file itself, so the 64
            // MiB of the first case, had it been allocated, would fail here.
            EXPECT_LT(LargestBlock, c.File.size()) << "memory for absent pixels";
        }
    }
}

// Every prefix of valid files of each kind is either refused or decodes within bounds.
TEST(GdiBmpDecode, EveryTruncationIsSafe) {
    // Cuts each decodable file at every length from 0 up to one byte short.
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.Name);
        const Bytes file = MakeBmp(c.Spec);
        for (std::size_t n = 0; n < file.size(); ++n) {
            Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            platform::Dib dib;
            if (platform::DecodeBmp(prefix.data(), prefix.size(), dib)) {
                // Any prefix that is accepted must still have a Bits size of exactly stride times
                // height.
                EXPECT_EQ(dib.Bits.size(), static_cast<std::size_t>(dib.Stride) * dib.Height);
            }
        }
    }
}

} // namespace
