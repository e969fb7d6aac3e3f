// Kernel services: movable global memory, files (folders are not files, short reads),
// the tick count.
#include "PlatformTesting.h"
#include "BmpBuilder.h"
#include "win32/Gdi.h"
#include "win32/Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

using namespace gditest;

namespace {

TEST(KernelGlobalMemory, ReAllocKeepsContents) {
    // Movable memory is reached through the handle. Every access needs GlobalLock.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1632);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(GlobalSize(block), 1632u);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 1632; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_FALSE(GlobalUnlock(block)) << "FALSE once no lock remains";

    // With no lock held, growing keeps the same handle. GMEM_ZEROINIT clears only the new bytes,
    // 1632 to 3231.
    ASSERT_EQ(GlobalReAlloc(block, 3232, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    EXPECT_EQ(GlobalSize(block), 3232u);
    bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    for (int i = 0; i < 1632; ++i)
        ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(i * 7)) << i;
    for (int i = 1632; i < 3232; ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    // A locked block is not moved: the caller's address must stay good.
    EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(block), 3232u);
    EXPECT_EQ(bytes[100], static_cast<std::uint8_t>(700));
    EXPECT_FALSE(GlobalUnlock(block));

    // Shrinking keeps the leading bytes, so index 9 still holds 63.
    ASSERT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), block);
    bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    EXPECT_EQ(bytes[9], static_cast<std::uint8_t>(63));
    GlobalUnlock(block);
    // GlobalFree returns 0 on success and the handle on failure.
    EXPECT_EQ(GlobalFree(block), 0u);
}

TEST(KernelGlobalMemory, LocksNestAndZeroInitClears) {
    // GHND is GMEM_MOVEABLE | GMEM_ZEROINIT, so the whole block starts zeroed.
    const HGLOBAL block = GlobalAlloc(GHND, 32);
    auto* first = static_cast<std::uint8_t*>(GlobalLock(block));
    auto* second = static_cast<std::uint8_t*>(GlobalLock(block));
    // Locks nest and each one returns the same address. The unlock count must match.
    EXPECT_EQ(first, second);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(first[i], 0);
    EXPECT_TRUE(GlobalUnlock(block)) << "one lock remains";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "not locked";
    GlobalFree(block);

    // A 0-byte block still gets a handle that can be freed.
    const HGLOBAL nothing = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(nothing, 0u);
    EXPECT_EQ(GlobalLock(nothing), nullptr) << "a 0-byte block has no address";
    EXPECT_EQ(GlobalFree(nothing), 0u);
}

TEST(KernelGlobalMemory, BadHandlesAndAbsurdSizesFail) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::numeric_limits<std::size_t>::max()), 0u);
    // A request one byte over 2^30 is already refused.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (std::size_t{1} << 30) + 1), 0u);
    EXPECT_EQ(GlobalReAlloc(block, std::numeric_limits<std::size_t>::max(), GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(block), 16u) << "the old block stays";
    EXPECT_EQ(GlobalFree(block), 0u);

    const HGLOBAL region = CreateRectRgn(0, 0, 1, 1); // a handle of another kind
    // A freed handle, 0, a handle of another kind and one never made are all refused. GlobalFree
    // returns each one back to signal the failure.
    for (const HGLOBAL bad : {block /* stale */, HGLOBAL{0}, region, HGLOBAL{0x0B00FFFF}}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalReAlloc(bad, 8, GMEM_MOVEABLE), 0u);
        EXPECT_EQ(GlobalFree(bad), bad);
    }
    // Calls on the region's handle must not have freed or changed it.
    EXPECT_TRUE(PtInRegion(region, 0, 0)) << "the region was not touched";
    DeleteObject(region);
}

class KernelFiles : public ::testing::Test {
  protected:
    // Each test writes its files into its own temporary folder.
    TempFolder folder_{"gdi_kernel_files"};
};

TEST_F(KernelFiles, FolderIsNotAFile) {
    const std::string file = folder_.File("six.bin");
    WriteFile(file, {1, 2, 3, 4, 5, 6});
    // The folder reports only FILE_ATTRIBUTE_DIRECTORY, a file only FILE_ATTRIBUTE_NORMAL, and a
    // missing path INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributesA(folder_.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(folder_.File("none").c_str()), INVALID_FILE_ATTRIBUTES);
    // FileExistsA is true only for a regular file, not a folder, a missing path or null.
    EXPECT_FALSE(FileExistsA(folder_.Path().c_str()));
    EXPECT_TRUE(FileExistsA(file.c_str()));
    EXPECT_FALSE(FileExistsA(folder_.File("none").c_str()));
    EXPECT_FALSE(FileExistsA(nullptr));
    EXPECT_EQ(CreateFileA(folder_.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(folder_.File("none").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0),
              INVALID_HANDLE_VALUE);
    // The extra access bit requests writing, which is refused even on an existing file.
    EXPECT_EQ(CreateFileA(file.c_str(), GENERIC_READ | 0x40000000, 0, nullptr, OPEN_EXISTING, 0, 0),
              INVALID_HANDLE_VALUE)
        << "read only";
}

TEST_F(KernelFiles, ShortReadDeliversFewerBytes) {
    const std::string name = folder_.File("six.bin");
    WriteFile(name, {1, 2, 3, 4, 5, 6});
    // OpenFileCount tracks open handles, so a missed close shows up.
    const std::size_t before = OpenFileCount();
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenFileCount(), before + 1);
    std::uint8_t buffer[16] = {};
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    // After 4 of 6 bytes, a 10-byte read returns the last 2 at the buffer's start.
    EXPECT_TRUE(ReadFile(file, buffer, 10, &got, nullptr));
    EXPECT_EQ(got, 2u) << "only what is left";
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);
    // Reading at the end succeeds with 0 bytes; a null buffer fails.
    EXPECT_TRUE(ReadFile(file, buffer, 10, &got, nullptr));
    EXPECT_EQ(got, 0u) << "at the end";
    EXPECT_FALSE(ReadFile(file, nullptr, 10, &got, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(OpenFileCount(), before);
    EXPECT_FALSE(CloseHandle(file)) << "closed already";
    // A read on a closed handle fails and sets the count to 0.
    EXPECT_FALSE(ReadFile(file, buffer, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &got, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(KernelFiles, SizeIsTheWholeFileWhateverHasBeenRead) {
    const std::string name = folder_.File("six.bin");
    WriteFile(name, {1, 2, 3, 4, 5, 6});
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = 99;
    // The low 32 bits are returned, and the high part goes through the pointer.
    EXPECT_EQ(GetFileSize(file, &high), 6u);
    EXPECT_EQ(high, 0u);
    std::uint8_t buffer[4] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(GetFileSize(file, nullptr), 6u) << "not what is left";
    EXPECT_TRUE(CloseHandle(file));
    high = 99;
    // On failure the high part is still written, as 0.
    EXPECT_EQ(GetFileSize(file, &high), INVALID_FILE_SIZE) << "closed";
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);

    // Beyond 32 bits: the high part (a sparse file, no disk space taken).
    const std::string large = folder_.File("large.bin");
    WriteFile(large, {1});
    // 5 * 2^32 + 7 bytes: the low part is 7 and the high part 5.
    std::filesystem::resize_file(large, (std::uintmax_t{5} << 32) + 7);
    const HANDLE big = CreateFileA(large.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(big, &high), 7u);
    EXPECT_EQ(high, 5u);
    EXPECT_TRUE(CloseHandle(big));
}

TEST(KernelTickCount, NeverGoesBackwards) {
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    // Unsigned difference, so a wrap at 2^32 still reads as forwards.
    EXPECT_LT(static_cast<DWORD>(second - first), 0x80000000u);
}

} // namespace
