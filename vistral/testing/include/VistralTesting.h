// Test support of the engine, in the vistral_testing library that only tests, benchmarks and
// fuzz targets link: the TGA reader's memory blocks (replaceable allocator, blocks in use).
#pragma once

#include "TgaMemory.h"
