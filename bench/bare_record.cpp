// Records the demo's scene once, through the GL wrappers, into the file bare_demo
// replays: usage bare_record OUT_FILE [WIDTH HEIGHT], run in a folder holding the demo's
// images. Runs the demo's own start-up calls on a surfaceless EGL context of the
// window's client size: the scene build (textures and tree lists) and the ground quad are
// recorded, and the projection and camera a demo frame leaves are kept. WIDTH and
// HEIGHT give the client size of the demo's window if it is not 800 by 600 (its window
// request includes the frame).
#include "BareStreamFile.h"
#include "EglContext.h"
#include "GlStream.h"

#include "Scene.h"
#include "SceneTable.h"
#include "Vistral.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kLargestSide = 8192;
constexpr float kLightW = 0.1f;

using benchsupport::BareImageHeader;
using benchsupport::BareStreamHeader;
using benchsupport::Command;
using benchsupport::GlStream;

// Writes Count items or notes that the file is short.
template <typename T> bool Put(std::FILE* f, const T* items, std::size_t count) {
    return std::fwrite(items, sizeof(T), count, f) == count;
}

// The ground's images, if any, follow the scene's: its TexImage indices move along.
void Append(GlStream& to, GlStream&& from) {
    const auto offset = static_cast<GLenum>(to.Images.size());
    for (Command c : from.Commands) {
        if (c.Kind == benchsupport::Op::TexImage || c.Kind == benchsupport::Op::BuildMipmaps)
            c.E[0] += offset;
        to.Commands.push_back(c);
    }
    for (auto& i : from.Images)
        to.Images.push_back(std::move(i));
}

bool Save(const char* path, const BareStreamHeader& header, const GlStream& all) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = Put(f, benchsupport::BARE_STREAM_MAGIC, sizeof benchsupport::BARE_STREAM_MAGIC) &&
              Put(f, &header, 1) && Put(f, all.Commands.data(), all.Commands.size());
    for (const auto& i : all.Images) {
        const BareImageHeader h{
            i.Target, i.Level,  i.InternalFormat, i.Width,
            i.Height, i.Format, i.Type,           static_cast<std::uint32_t>(i.Pixels.size())};
        ok = ok && Put(f, &h, 1) && Put(f, i.Pixels.data(), i.Pixels.size());
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    const int width = argc == 4 ? std::atoi(argv[2]) : kDefaultWidth;
    const int height = argc == 4 ? std::atoi(argv[3]) : kDefaultHeight;
    if ((argc != 2 && argc != 4) || width <= 0 || height <= 0 || width > kLargestSide ||
        height > kLargestSide) {
        std::fprintf(stderr, "usage: bare_record OUT_FILE [WIDTH HEIGHT] (in a folder with the "
                             "demo's images; sizes 1 to 8192)\n");
        return 2;
    }
    if (!testsupport::CreateEglContext(width, height)) {
        std::fprintf(stderr, "bare_record: no EGL context: %s\n", testsupport::EglError());
        return 1;
    }
    // The demo's start-up after its window: state and light are not recorded, bare_demo
    // issues them itself; the scene build is.
    Width = width;
    Height = height;
    OpenGL_Init(kFarDistance, kClear, kClear, kClear, kClear);
    SetGLRefractive();
    SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, kLightW);
    benchsupport::StartRecording();
    OpenGL_CreateList();
    GlStream all = benchsupport::StopRecording();

    // One demo frame gives the matrices the ground and the trees are drawn under.
    OpenGL_Draw();
    BareStreamHeader header{};
    header.Width = width;
    header.Height = height;
    glGetFloatv(GL_PROJECTION_MATRIX, header.Projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, header.Camera);
    static_assert(kTreeCount == benchsupport::BARE_TREE_COUNT);
    for (int i = 0; i < kTreeCount; ++i) {
        header.TreeLists[i] = Tree[i];
        header.TreeSpots[i][0] = SceneTreePositions[i].X;
        header.TreeSpots[i][1] = SceneTreePositions[i].Y;
        header.TreeSpots[i][2] = SceneTreePositions[i].Z;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(header.Camera);
    benchsupport::StartRecording();
    DrawGround();
    GlStream ground = benchsupport::StopRecording();

    header.SceneCommands = static_cast<std::uint32_t>(all.Commands.size());
    header.GroundCommands = static_cast<std::uint32_t>(ground.Commands.size());
    Append(all, std::move(ground));
    header.Images = static_cast<std::uint32_t>(all.Images.size());
    if (!Save(argv[1], header, all)) {
        std::fprintf(stderr, "bare_record: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("bare_record: %u scene and %u ground commands, %u images, %zu vertices -> %s\n",
                header.SceneCommands, header.GroundCommands, header.Images,
                benchsupport::CountVertices(all), argv[1]);
    testsupport::DestroyEglContext();
    return 0;
}
