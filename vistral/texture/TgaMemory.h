// Where the TGA reader takes its memory blocks from and gives them back. Not part of the
// engine's headers: only the reader and the engine's test support (VistralTesting.h) see it.
#pragma once

#include <cstddef>

namespace vistral {

// Heap blocks, as std::malloc and std::free give them, unless replaced. A null block counts
// as no memory. Tests replace the pair to simulate a lack of memory or to guard the bytes
// after a block.
extern void* (*TGAAllocate)(std::size_t bytes);
extern void (*TGARelease)(void* block);
// How many blocks the reader has handed out and not yet seen released.
std::size_t TGABlocksInUse();

} // namespace vistral
