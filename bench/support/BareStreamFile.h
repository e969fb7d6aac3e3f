// The file in which bare_record hands the demo's scene to bare_demo: the GL commands
// that build the scene (five textures, four tree lists), the commands of the ground
// quad each frame draws, and the frame's projection and camera matrices.
//
// Layout (native byte order; written and read on the same machine):
//   magic, BareStreamHeader, the images (BareImageHeader then its pixel bytes, each),
//   then the scene's commands followed by the ground's, each one kind byte and the
//   kind's enum words and floats (EnumWords / FloatWords) and nothing else.
// Images come first, so a reader can issue the commands while it reads them.
#pragma once

#include "GlStream.h"

#include <cstddef>
#include <cstdint>

namespace benchsupport {

constexpr char BARE_STREAM_MAGIC[8] = {'B', 'A', 'R', 'E', 'G', 'L', '1', '\n'};

// How many trees the scene calls each frame.
constexpr int BARE_TREE_COUNT = 4;

struct BareStreamHeader {
    // The window's client size the scene was recorded for.
    std::int32_t Width;
    std::int32_t Height;
    float Projection[16];
    float Camera[16];
    // The list of each tree as the recording named it, and where the tree stands.
    std::uint32_t TreeLists[BARE_TREE_COUNT];
    float TreeSpots[BARE_TREE_COUNT][3];
    std::uint32_t SceneCommands;
    std::uint32_t GroundCommands;
    std::uint32_t Images;
};

struct BareImageHeader {
    std::uint32_t Target;
    std::int32_t Level;
    std::int32_t InternalFormat;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Format;
    std::uint32_t Type;
    std::uint32_t Bytes;
};

// Enum words a command of this kind carries in the file (Command::E[0..n)).
constexpr int EnumWords(Op kind) {
    switch (kind) {
    case Op::LightModeli:
    case Op::BindTexture:
    case Op::PixelStore:
    case Op::NewList:
        return 2;
    case Op::TexParameter:
        return 3;
    case Op::Begin:
    case Op::Enable:
    case Op::Disable:
    case Op::AlphaFunc:
    case Op::DepthMask:
    case Op::GenTexture:
    case Op::TexImage:
    case Op::BuildMipmaps:
    case Op::GenList:
        return 1;
    default:
        return 0;
    }
}

// Floats a command of this kind carries in the file (Command::A[0..n)).
constexpr int FloatWords(Op kind) {
    switch (kind) {
    case Op::Vertex:
    case Op::Normal:
    case Op::Translate:
    case Op::Scale:
        return 3;
    case Op::Color:
    case Op::Rotate:
        return 4;
    case Op::TexCoord:
        return 2;
    case Op::AlphaFunc:
        return 1;
    default:
        return 0;
    }
}

// The last kind, for checking a kind byte read back.
constexpr Op LAST_OP = Op::EndList;
// The most bytes one command takes in the file.
constexpr std::size_t MAX_COMMAND_BYTES = 1 + 3 * sizeof(std::uint32_t) + 4 * sizeof(float);

} // namespace benchsupport
