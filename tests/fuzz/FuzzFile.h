// The input of a fuzz run as a file on disk, for readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzfile {

// A name of this process's own (parallel workers do not share it) in the temporary folder:
// TMPDIR, else the shared-memory folder, which keeps the disk out of every run, else /tmp.
inline std::string MakePath(const char* target, const char* extension) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = "/tmp";
    if (tmpdir != nullptr && *tmpdir != '\0')
        folder = tmpdir;
    else if (::access("/dev/shm", W_OK) == 0)
        folder = "/dev/shm";
    return folder + "/" + target + "-" + std::to_string(::getpid()) + extension;
}

// Writes the input as the whole file Path; aborts when it cannot, since the run would
// test nothing.
inline void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) std::abort();
}

} // namespace fuzzfile
