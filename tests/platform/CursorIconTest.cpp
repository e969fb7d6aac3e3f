// System cursors and icons, and cursors read from .cur/.ico files (sound and broken ones).
#include "PlatformTesting.h"
#include "WindowTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// A .cur (type 2) or .ico (type 1) file with one 2 by 2 image of Bpp bits per pixel.
std::vector<std::uint8_t> IconFile(int type, int bpp) {
    // Bytes go in little-endian through u16 and u32, which append to f: a 6-byte header, one
    // 16-byte directory entry, then the image at offset 22.
    std::vector<std::uint8_t> f;
    auto u16 = [&](unsigned v) {
        f.push_back(v & 0xFF);
        f.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Depths up to 8 carry a palette of 2 to the power bpp entries; 24 and 32 bits carry none.
    const unsigned colours = bpp <= 8 ? (1u << bpp) : 0;
    // Each colour row is rounded up to whole 4-byte words: for 32 bpp, (64 + 31) / 32 = 2 words,
    // so 8 bytes; for 1 bpp, 4 bytes.
    const unsigned colourStride = ((2 * bpp + 31) / 32) * 4;
    // The info header, palette, two colour rows and two 4-byte mask rows: for 32 bpp that is 40 +
    // 0 + 16 + 8 = 64 bytes, making an 86-byte file.
    const unsigned imageBytes = 40 + 4 * colours + colourStride * 2 + 4 * 2;
    u16(0);
    u16(type);
    u16(1);
    // The directory entry gives width 2 and height 2, then a zero colour count and a zero reserved
    // byte.
    f.push_back(2);
    f.push_back(2);
    f.push_back(0);
    f.push_back(0);
    u16(1);
    u16(type == 2 ? 1 : bpp); // hot spot x or planes; hot spot y or depth
    // The image's byte size, then its offset, 22, just past the header and the entry.
    u32(imageBytes);
    u32(22);
    // The info header has size 40 and width 2. Its height of 4 counts the colour rows and the mask
    // rows together.
    u32(40);
    u32(2);
    u32(4);
    u16(1);
    u16(bpp);
    // Compression, image size, both resolutions and both colour counts are zero, so the image is
    // uncompressed.
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // Palette entry 0 is black and every other entry is white.
    for (unsigned i = 0; i < colours; ++i)
        u32(i ? 0x00FFFFFF : 0);
    // The colour bytes run upward from 0x80, at most 16 of them, so no two are equal.
    for (unsigned i = 0; i < colourStride * 2; ++i)
        f.push_back(static_cast<std::uint8_t>(0x80 + i));
    // Each mask row takes 4 bytes for its 2 pixels; 0x40 sets the second pixel of the first stored
    // row.
    for (int i = 0; i < 8; ++i)
        f.push_back(i == 0 ? 0x40 : 0); // one transparent pixel
    return f;
}

class CursorIcon : public OffscreenTest {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // The directory name joins the random seed and the test name, so tests do not write into
        // one another's files; TearDown deletes it.
        dir = std::filesystem::temp_directory_path() /
              ("cursor_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(CursorIcon, SystemCursorsAndIconsWithANullInstance) {
    const LPCSTR cursors[] = {IDC_ARROW,   IDC_IBEAM,    IDC_WAIT,     IDC_CROSS,       IDC_UPARROW,
                              IDC_SIZE,    IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,      IDC_SIZENS,
                              IDC_SIZEALL, IDC_NO,       IDC_HAND,     IDC_APPSTARTING, IDC_HELP};
    for (LPCSTR id : cursors)
        EXPECT_NE(LoadCursorA(0, id), 0u) << reinterpret_cast<std::uintptr_t>(id);
    // Loading the same id twice must give the same handle, while a different id gives a different
    // one.
    EXPECT_EQ(LoadCursorA(0, IDC_ARROW), LoadCursorA(0, IDC_ARROW));
    EXPECT_NE(LoadCursorA(0, IDC_ARROW), LoadCursorA(0, IDC_HAND));
    EXPECT_EQ(LoadCursorA(0, MAKEINTRESOURCEA(1)), 0u);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW), 0u); // we carry no resources
    EXPECT_NE(LoadIconA(0, IDI_APPLICATION), 0u);
    EXPECT_EQ(LoadIconA(0, MAKEINTRESOURCEA(5)), 0u);
    const HCURSOR hand = LoadCursorA(0, IDC_HAND);
    SetCursor(hand);
    // SetCursor returns the cursor it replaces, which here must be the hand set just before.
    EXPECT_EQ(SetCursor(LoadCursorA(0, IDC_ARROW)), hand);
}

TEST_F(CursorIcon, FilesLoadAtEveryDepthAndServeAsIcons) {
    // Both file types at every depth the builder supports; each file is loaded and destroyed on
    // its own.
    for (int type : {1, 2})
        for (int bpp : {1, 4, 8, 24, 32}) {
            const std::string path = Write("image" + std::to_string(type) + "_" +
                                               std::to_string(bpp) + (type == 2 ? ".cur" : ".ico"),
                                           IconFile(type, bpp));
            HCURSOR c = LoadCursorFromFileA(path.c_str());
            EXPECT_NE(c, 0u) << path;
            EXPECT_TRUE(DestroyCursor(c));
        }
    // As a class icon and cursor, on a real window.
    const std::string icon = Write("app.ico", IconFile(1, 32));
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    // An .ico file loaded through the cursor call serves as the class icon.
    wc.hIcon = LoadCursorFromFileA(icon.c_str());
    wc.hCursor = LoadCursorFromFileA(Write("app.cur", IconFile(2, 8)).c_str());
    wc.lpszClassName = "FileIconWindow";
    ASSERT_NE(wc.hIcon, 0u);
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w =
        CreateWindowExA(0, "FileIconWindow", "", kWindowedStyle, 0, 0, 100, 100, 0, 0, 0, nullptr);
    EXPECT_NE(w, 0u);
    ASSERT_TRUE(win32test::InjectMouseMotion(w, 5, 5)); // shows the class cursor
    PumpAll();
}

TEST_F(CursorIcon, MissingFoldersAndBrokenFilesGiveNull) {
    // An absent file, a folder, an empty path and a null pointer each give a null handle.
    EXPECT_EQ(LoadCursorFromFileA((dir / "absent.cur").string().c_str()), 0u);
    EXPECT_EQ(LoadCursorFromFileA(dir.string().c_str()), 0u);
    EXPECT_EQ(LoadCursorFromFileA(""), 0u);
    EXPECT_EQ(LoadCursorFromFileA(nullptr), 0u);
    // Every broken case is this 86-byte, 32-bit cursor with one change.
    const std::vector<std::uint8_t> good = IconFile(2, 32);
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<Case> cases;
    // The cuts fall inside the header (5), one byte short of the entry (21), inside the info
    // header (30) and inside the colour rows, which start at 62 (70).
    for (std::size_t cut : {0u, 5u, 21u, 30u, 70u})
        cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + cut)});
    cases.push_back({"truncated mask", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    auto patched = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Byte 2 is the file type. Bytes 4 and 5 are the image count's low and high bytes, giving 0
    // images or 0xFF01 images.
    cases.push_back({"wrong type", patched(2, 3)});
    cases.push_back({"no images", patched(4, 0)});
    cases.push_back({"huge count", patched(5, 0xFF)});
    // Bytes 21 and 17 are the high bytes of the image offset and the image size, which pushes both
    // far past 86 bytes.
    cases.push_back({"offset beyond the end", patched(21, 0x7F)});
    cases.push_back({"size beyond the end", patched(17, 0x7F)});
    // The info header starts at 22: byte 29 is the width's high byte, byte 33 the height's high
    // byte, byte 36 the depth and byte 38 the compression.
    cases.push_back({"huge width", patched(22 + 7, 0x7F)});
    cases.push_back({"negative height", patched(22 + 11, 0xFF)});
    cases.push_back({"compressed", patched(22 + 16, 1)});
    cases.push_back({"odd depth", patched(22 + 14, 7)});
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = Write("broken" + std::to_string(i++) + ".cur", c.Bytes);
        EXPECT_EQ(LoadCursorFromFileA(path.c_str()), 0u) << c.Name;
    }
}

} // namespace
