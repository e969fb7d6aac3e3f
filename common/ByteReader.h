// Little-endian reads of file bytes: the one reader the BMP, DIB, cursor and texture code
// share. Plain functions over byte pointers, and a bounds-checked view of a whole buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bytes {

// A little-endian 16-bit value at At.
inline std::uint16_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// A little-endian 32-bit value at At.
inline std::uint32_t Le32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

// A buffer of Size bytes: Has checks a range, the readers read at offsets Has allowed.
struct ByteView {
    const std::uint8_t* Data;
    std::uint64_t Size;

    // Whether Count bytes from Offset lie inside the buffer, without overflow.
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= Size && count <= Size - offset;
    }
    std::uint16_t U16(std::uint64_t offset) const { return Le16(Data + offset); }
    std::uint32_t U32(std::uint64_t offset) const { return Le32(Data + offset); }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
};

} // namespace bytes
