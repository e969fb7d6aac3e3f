// The BMP file decoder: file bytes in, a DIB with the file's row order out. Needs no display, no GL
// and no GDI handles, so tests and the fuzzer call it directly.
#pragma once

#include "GdiDib.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Decodes a whole BMP file (see LoadImageA for what is read). Returns false, leaving Out
// unspecified, for anything malformed, truncated, unsupported or above kMaxDibBytes; it
// never reads outside [Data, Data + Size). Pixel memory is allocated only when the file can
// hold it: the rows of an uncompressed image, or 1 byte of RLE data for every 127.5 bytes
// of pixel memory (a 2-byte code fills at most 255), so a few bytes never cost megabytes.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Dib& out);

// Decodes the colour image of an icon or cursor entry (Size bytes from Data): an info header
// of 40 bytes or more whose height counts the image and its AND mask, the colour table, and
// uncompressed bottom-up rows of 1, 4, 8, 24 or 32 bits. Out gets the colour image (half
// the header's height); MaskOffset the offset from Data of the AND mask's rows, which follow
// the colour rows and which the caller checks and reads. Never reads outside the entry.
bool DecodeIconImage(const std::uint8_t* data, std::size_t size, Dib& out,
                     std::uint64_t& maskOffset);

} // namespace platform
