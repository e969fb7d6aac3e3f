// What the kernel services show the rest of the layer.
#pragma once

#include <cstddef>

namespace platform {

// How many files opened with CreateFileA are still open.
std::size_t LiveFileCount();

} // namespace platform
