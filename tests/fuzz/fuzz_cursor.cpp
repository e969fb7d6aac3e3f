// libFuzzer target for cursor and icon resources: the input as a .cur or .ico file through
// LoadCursorFromFileA, made the current cursor of a started video backend (SDL's offscreen
// driver) and destroyed again. Its first two bytes also ask for a system cursor and a
// system icon by number. A loaded image must hold exactly its pixels, with its hot spot on
// it.
#include "FuzzFile.h"
#include "WindowBackend.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int LARGEST_SIDE = 256;

std::string CursorPath;

// Removes the cursor file when the run ends.
void RemoveCursor() {
    std::remove(CursorPath.c_str());
}

// Checks a loaded image: a system shape, or pixels that match its size.
void CheckImage(HANDLE handle) {
    const platform::CursorImage* image = platform::FindCursorImage(handle);
    if (image == nullptr) std::abort();
    if (image->Pixels.empty()) {
        if (image->SystemId == 0) std::abort();
        return;
    }
    if (image->Width < 1 || image->Width > LARGEST_SIDE || image->Height < 1 ||
        image->Height > LARGEST_SIDE ||
        image->Pixels.size() != std::size_t(image->Width) * std::size_t(image->Height) ||
        image->HotX < 0 || image->HotX >= image->Width || image->HotY < 0 ||
        image->HotY >= image->Height)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!platform::BackendStartVideo()) std::abort();
    CursorPath = fuzzfile::MakePath("fuzz_cursor", ".cur");
    std::atexit(RemoveCursor);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 2) {
        const WORD id = static_cast<WORD>(data[0] | (data[1] << 8));
        if (const HCURSOR system = LoadCursorA(0, MAKEINTRESOURCEA(id))) CheckImage(system);
        if (const HICON system = LoadIconA(0, MAKEINTRESOURCEA(id))) CheckImage(system);
    }
    fuzzfile::Write(CursorPath, data, size);
    const HCURSOR cursor = LoadCursorFromFileA(CursorPath.c_str());
    if (cursor == 0) return 0;
    CheckImage(cursor);
    const HCURSOR previous = SetCursor(cursor);
    SetCursor(previous);
    // Destroyed means gone: a file's cursor is no system one, whatever shape it shows.
    if (!DestroyCursor(cursor) || platform::FindCursorImage(cursor) != nullptr) std::abort();
    return 0;
}
