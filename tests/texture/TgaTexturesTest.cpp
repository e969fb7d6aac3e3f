// TGA texture slots on real files and real GL: uploads, mip-maps, refusals and slot numbers.
#include "VistralTesting.h"
#include "PlatformTesting.h"
#include "EglContext.h"
#include "ImageFiles.h"
#include "MessageBoxes.h"
#include "Vistral.h"
#include "Win32.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using texturetest::Bytes;
using texturetest::Join;
using texturetest::Repeat;
using texturetest::TempFolder;
using texturetest::TgaHeader;

constexpr std::uint8_t TYPE_RAW = 2;
constexpr std::uint8_t TYPE_RLE = 10;

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// How many of the names 1 to 1000 are texture objects of the context.
int LiveTextures() {
    int live = 0;
    for (GLuint name = 1; name <= 1000; ++name)
        live += glIsTexture(name) == GL_TRUE;
    return live;
}

// ---- Slot numbers (no GL: the check comes before any GL call) -----------------------------

using TgaSlotsDeathTest = ::testing::Test;

TEST_F(TgaSlotsDeathTest, NumbersOutside0To200StopWithARangeError) {
    // The threadsafe style makes each death check re-run the test binary in a child process
    // instead of forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    // The file exists so that both load calls below get past the existence check and reach the
    // slot-number check.
    const std::string existing =
        folder.Write("a.tga", Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}));
    // 201 and -1 sit just outside 0 to 200; slot 200 itself loads, as
    // Slot200IsValidAndSelectBindsItsName shows.
    EXPECT_DEATH(TextureTGASelectID(201), "range error");
    EXPECT_DEATH(TextureTGASelectID(-1), "range error");
    EXPECT_DEATH(TextureLoadTGAID(existing.c_str(), 201), "range error");
    EXPECT_DEATH(TextureLoadTGAID(existing.c_str(), -1), "range error");
}

TEST(TgaSlots, MissingFileWithABadNumberPassesSilently) {
    // The existence test comes first.
    texturetest::MessageBoxCapture boxes;
    boxes.Start();
    // Either number would die if it were checked, so no box and no death show that a missing path
    // returns before the range check.
    TextureLoadTGAID("/nonexistent/folder/missing.tga", 201);
    // A null path counts as missing too.
    TextureLoadTGAID(nullptr, -1);
    EXPECT_TRUE(boxes.Stop().empty());
}

// ---- Loading into slots (real GL) ----------------------------------------------------------

class TgaTextures : public testsupport::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // Both filters go back to GL_LINEAR so that no test inherits another's mip-map setting;
        // the min filter decides whether mip levels are built.
        GL_Min_Filter = GL_LINEAR;
        GL_Mag_Filter = GL_LINEAR;
        // Clearing every slot from Low to High means a TexID of 0 can only come from this test not
        // having loaded that slot.
        for (long long i = TextureTGA2.Low; i <= TextureTGA2.High; ++i)
            TextureTGA2[i] = TGATexture{};
    }
    void TearDown() override {
        // Every load, refused or not, must close its file and free its pixel blocks.
        EXPECT_EQ(OpenFileCount(), 0u);
        EXPECT_EQ(vistral::TGABlocksInUse(), 0u) << "pixel memory released after the upload";
        GL_Min_Filter = GL_LINEAR;
        GlTest::TearDown();
    }
    // Loads File into Slot.
    void Load(const Bytes& file, int slot) {
        // Each call rewrites the same name in Folder, so repeated loads into a slot read the
        // newest bytes.
        TextureLoadTGAID(Folder.Write("image.tga", file).c_str(), slot);
    }
    TempFolder Folder;
    texturetest::MessageBoxCapture Boxes;
};

TEST_F(TgaTextures, NeverLoadedSlotBindsTheDefaultTexture) {
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    // Slot 3 still holds TexID 0, so selecting it binds name 0 and replaces the texture bound just
    // before.
    TextureTGASelectID(3);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TgaTextures, ThirtyTwoBitImageBecomesRgbaWithTheFilesAlpha) {
    // File pixels: blue, green, red, alpha.
    const Bytes pixels = {1, 2, 3, 0, 4, 5, 6, 64, 7, 8, 9, 128, 10, 11, 12, 255};
    // The file holds blue, green, red, alpha, and the readback is red, green, blue, alpha: the
    // file's 1,2,3,0 comes back as 3,2,1,0, with alpha unchanged.
    Load(Join(TgaHeader(TYPE_RAW, 2, 2, 32), pixels), 0);
    const TGATexture& slot = TextureTGA2[0];
    ASSERT_NE(slot.TexID, 0u);
    // The pixel copy is dropped once it is uploaded.
    EXPECT_EQ(slot.ImageData, nullptr);
    EXPECT_EQ(slot.Width, 2u);
    EXPECT_EQ(slot.Height, 2u);
    EXPECT_EQ(slot.Bpp, 32u);
    EXPECT_EQ(slot.Typ, static_cast<std::uint32_t>(GL_RGBA));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(slot.TexID));
    EXPECT_EQ(testsupport::ReadTexImageRGBA(),
              (Bytes{3, 2, 1, 0, 6, 5, 4, 64, 9, 8, 7, 128, 12, 11, 10, 255}));
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    // The value 4 is the old-style component count, not the GL_RGBA enum.
    EXPECT_EQ(internal, 4) << "internal format is the component count";
}

TEST_F(TgaTextures, ParametersFollowTheFilterSettings) {
    GL_Mag_Filter = GL_NEAREST;
    // 0x8F is one run packet: the high bit marks a run and the low seven bits, 15, mean 16 pixels,
    // which fills 4 by 4 with the colour 1,2,3.
    Load(Join(TgaHeader(TYPE_RLE, 4, 4, 24), {0x8F, 1, 2, 3}), 1);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
    // A width of 0 at level 1 means no level 1 was made.
    EXPECT_EQ(value, 0) << "no mip-maps with GL_LINEAR";
}

TEST_F(TgaTextures, TwentyFourBitRowsNotMultipleOf4BytesUploadRight) {
    // At alignment 4, GL would read each 9-byte row as padded to 12, so a correct readback shows
    // the upload does not use the alignment in force for these rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // 3 pixels of 3 bytes per row: 9 bytes, rows back to back in the reader's memory.
    const Bytes pixels = {10, 20, 30, 11, 21, 31, 12, 22, 32, 40, 50, 60, 41, 51, 61, 42, 52, 62};
    Load(Join(TgaHeader(TYPE_RAW, 3, 2, 24), pixels), 2);
    // 24-bit pixels gain an alpha of 255.
    EXPECT_EQ(testsupport::ReadTexImageRGBA(),
              (Bytes{30, 20, 10, 255, 31, 21, 11, 255, 32, 22, 12, 255,
                     60, 50, 40, 255, 61, 51, 41, 255, 62, 52, 42, 255}));
    EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 4) << "the alignment in force before is restored";
}

TEST_F(TgaTextures, MipmapChainOf32BitImageMatchesThePictureAtEveryLevel) {
    // A mipmapping min filter is what makes the loader build the chain.
    GL_Min_Filter = GL_LINEAR_MIPMAP_NEAREST;
    // 8 by 4, two colours in vertical halves, so every level keeps colours from the picture.
    Bytes pixels;
    for (int row = 0; row < 4; ++row)
        pixels = Join(pixels, Join(Repeat({200, 100, 50, 255}, 4), Repeat({0, 0, 255, 128}, 4)));
    Load(Join(TgaHeader(TYPE_RAW, 8, 4, 32), pixels), 3);
    const Bytes left = {50, 100, 200, 255};
    const Bytes right = {255, 0, 0, 128};
    // Levels halve each side: 8 by 4, then 4 by 2, then 2 by 1, and each half stays one colour
    // down to 2 by 1.
    EXPECT_EQ(testsupport::ReadTexImageRGBA(0), Repeat(Join(Repeat(left, 4), Repeat(right, 4)), 4));
    EXPECT_EQ(testsupport::ReadTexImageRGBA(1), Repeat(Join(Repeat(left, 2), Repeat(right, 2)), 2));
    EXPECT_EQ(testsupport::ReadTexImageRGBA(2), Join(left, right));
    const Bytes last = testsupport::ReadTexImageRGBA(3); // 1 by 1: the average of both halves
    ASSERT_EQ(last.size(), 4u);
    // Red averages (50 + 255) / 2 = 152, and the tolerance of 1 allows for rounding.
    EXPECT_NEAR(last[0], (50 + 255) / 2, 1);
    EXPECT_NEAR(last[2], (200 + 0) / 2, 1);
    EXPECT_NEAR(last[3], (255 + 128) / 2, 1);
}

TEST_F(TgaTextures, MissingFileIsSilentAndMakesNoTexture) {
    const int live = LiveTextures();
    Boxes.Start();
    TextureLoadTGAID(Folder.Path("missing.tga").c_str(), 4);
    // Path("") names the temporary folder itself.
    TextureLoadTGAID(Folder.Path("").c_str(), 4); // a folder is no file either
    EXPECT_TRUE(Boxes.Stop().empty());
    EXPECT_EQ(TextureTGA2[4].TexID, 0u);
    EXPECT_EQ(LiveTextures(), live);
}

TEST_F(TgaTextures, FolderNamedAsAnImageIsSilentAndKeepsTheSlotsTexture) {
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 7);
    const std::uint32_t earlier = TextureTGA2[7].TexID;
    ASSERT_NE(earlier, 0u);
    const std::string folder = Folder.Path("acacia.tga");
    // This is a directory whose name ends in .tga; the next calls try it with and without a
    // trailing slash.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const int live = LiveTextures();
    Boxes.Start();
    TextureLoadTGAID(folder.c_str(), 7);
    TextureLoadTGAID((folder + "/").c_str(), 7);
    EXPECT_TRUE(Boxes.Stop().empty()) << "a folder counts as a missing file: no box";
    EXPECT_EQ(TextureTGA2[7].TexID, earlier);
    EXPECT_EQ(LiveTextures(), live);
    TextureTGASelectID(7);
    // The 1 by 1 file 1,2,3 reads back as 3,2,1,255, so the slot still shows its first upload.
    EXPECT_EQ(testsupport::ReadTexImageRGBA(), (Bytes{3, 2, 1, 255}));
}

TEST_F(TgaTextures, RefusedFileShowsOneBoxAndKeepsTheSlotsTexture) {
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 5);
    const std::uint32_t earlier = TextureTGA2[5].TexID;
    ASSERT_NE(earlier, 0u);
    const int live = LiveTextures();
    Boxes.Start();
    // 16 bits per pixel is refused after the type check, with one box.
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 16), {1, 2}), 5);
    EXPECT_EQ(Boxes.Stop(), (std::vector<std::string>{"ERROR: Invalid texture information"}));
    EXPECT_EQ(TextureTGA2[5].TexID, earlier);
    EXPECT_EQ(TextureTGA2[5].ImageData, nullptr);
    EXPECT_EQ(LiveTextures(), live) << "no texture object made";
    TextureTGASelectID(5);
    EXPECT_EQ(testsupport::ReadTexImageRGBA(), (Bytes{3, 2, 1, 255}))
        << "the earlier texture is intact";
}

TEST_F(TgaTextures, RefusedFileInANeverLoadedSlotKeepsName0) {
    Boxes.Start();
    // Type 1 fails the type check, so the slot never gets a name.
    Load(Join(TgaHeader(1, 1, 1, 8), {1}), 6);
    EXPECT_EQ(Boxes.Stop(),
              (std::vector<std::string>{"Invalid Image: TGA file be type 2 or type 10"}));
    EXPECT_EQ(TextureTGA2[6].TexID, 0u);
    TextureTGASelectID(6);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TgaTextures, Slot200IsValidAndSelectBindsItsName) {
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 200);
    ASSERT_NE(TextureTGA2[200].TexID, 0u);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Texturing is turned off first, so it shows that selecting only binds.
    glDisable(GL_TEXTURE_2D);
    TextureTGASelectID(200);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(TextureTGA2[200].TexID));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE) << "selecting never enables texturing";
}

TEST_F(TgaTextures, ReloadingASlotKeepsOneTextureObject) {
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 7);
    const int live = LiveTextures();
    // An unchanged live count after 21 reloads means each reload leaves exactly one object for the
    // slot.
    for (int i = 0; i < 20; ++i)
        Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 7);
    // The last load must win: 9,8,7 reads back as 7,8,9,255.
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {9, 8, 7}), 7);
    EXPECT_EQ(LiveTextures(), live);
    EXPECT_EQ(testsupport::ReadTexImageRGBA(), (Bytes{7, 8, 9, 255}));
}

TEST_F(TgaTextures, BmpAndTgaSlotsDoNotShareNames) {
    TempFolder folder;
    // The BMP loader fills TextureID2, a table separate from TextureTGA2, and both use slot 0
    // here.
    TextureLoadID(folder.Write("a.bmp", texturetest::BmpFile(1, 1, 24, {1, 2, 3})).c_str(), 0);
    Load(Join(TgaHeader(TYPE_RAW, 1, 1, 24), {1, 2, 3}), 0);
    EXPECT_NE(TextureID2[0], TextureTGA2[0].TexID);
    EXPECT_EQ(glIsTexture(TextureID2[0]), GL_TRUE);
    EXPECT_EQ(glIsTexture(TextureTGA2[0].TexID), GL_TRUE);
}

} // namespace
