// The file in which bare_record hands the demo's scene to bare_demo: the GL commands
// that build the scene (five textures, four tree lists), the commands of the ground
// quad each frame draws, and the frame's projection and camera matrices.
//
// Layout (native byte order and struct layout; written and read on the same machine):
//   magic, BareStreamHeader, the scene's commands followed by the ground's (Command
//   structs as they are in memory), then the images (BareImageHeader then its pixel
//   bytes, each). A reader maps the file and issues the commands where they lie, with
//   no decoding and no copy.
#pragma once

#include "GlStream.h"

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

// The last kind, for checking a kind read back.
constexpr Op LAST_OP = Op::EndList;

} // namespace benchsupport
