// The demo's picture with nothing but SDL2 and bare GL: the reference its start-up and
// memory are measured against (bench/startup_pair.sh). Usage: bare_demo STREAM_FILE,
// the file bare_record wrote from the demo's own scene.
//
// It opens a window of the demo's client size (its 800 by 600 request less the frame, as
// recorded) with the demo's pixel format request, sets the demo's
// GL state, issues the recorded scene commands (the five texture uploads, the four tree
// lists) straight into libGL where they lie in the mapped file, then draws the demo's
// frame (recorded matrices, recorded ground quad, the four lists) until Escape or the
// window is closed, as the demo does. No engine, tree generator or platform code.
#include "BareStreamFile.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using benchsupport::BareImageHeader;
using benchsupport::BareStreamHeader;
using benchsupport::Command;
using benchsupport::Op;

constexpr const char* kTitle = "bare_demo";
// No window side beyond this is taken from a file.
constexpr int kLargestSide = 8192;
constexpr int kColourBits = 8;
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;
// The demo's 3D state: 45 degree view, near 0.1, far 100, light 0 at the eye.
constexpr double kFieldOfView = 45.0;
constexpr double kNear = 0.1;
constexpr double kFar = 100.0;
constexpr GLfloat kAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat kDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kLightAtEye[4] = {0.0f, 0.0f, 0.0f, 0.1f};
constexpr GLfloat kHalfWhite[4] = {1.0f, 1.0f, 1.0f, 0.5f};

// Names the recording used, mapped to the ones made here.
struct Names {
    std::vector<GLuint> Lists;
    std::vector<GLuint> Textures;
};

GLuint Mapped(const std::vector<GLuint>& map, GLuint recorded) {
    return recorded < map.size() && map[recorded] != 0 ? map[recorded] : recorded;
}

void Remember(std::vector<GLuint>& map, GLuint recorded, GLuint fresh) {
    if (recorded >= map.size()) map.resize(recorded + 1, 0);
    map[recorded] = fresh;
}

// An image as it lies in the mapped file.
struct Image {
    BareImageHeader H;
    const std::uint8_t* Pixels;
};

// Issues one command; false for an image index the file does not hold.
bool Issue(const Command& c, const std::vector<Image>& images, Names& names) {
    switch (c.Kind) {
    case Op::Begin:
        glBegin(c.E[0]);
        break;
    case Op::End:
        glEnd();
        break;
    case Op::Vertex:
        glVertex3f(c.A[0], c.A[1], c.A[2]);
        break;
    case Op::Normal:
        glNormal3f(c.A[0], c.A[1], c.A[2]);
        break;
    case Op::TexCoord:
        glTexCoord2f(c.A[0], c.A[1]);
        break;
    case Op::Color:
        glColor4f(c.A[0], c.A[1], c.A[2], c.A[3]);
        break;
    case Op::Push:
        glPushMatrix();
        break;
    case Op::Pop:
        glPopMatrix();
        break;
    case Op::Rotate:
        glRotatef(c.A[0], c.A[1], c.A[2], c.A[3]);
        break;
    case Op::Translate:
        glTranslatef(c.A[0], c.A[1], c.A[2]);
        break;
    case Op::Scale:
        glScalef(c.A[0], c.A[1], c.A[2]);
        break;
    case Op::Enable:
        glEnable(c.E[0]);
        break;
    case Op::Disable:
        glDisable(c.E[0]);
        break;
    case Op::LightModeli:
        glLightModeli(c.E[0], static_cast<GLint>(c.E[1]));
        break;
    case Op::AlphaFunc:
        glAlphaFunc(c.E[0], c.A[0]);
        break;
    case Op::DepthMask:
        glDepthMask(static_cast<GLboolean>(c.E[0]));
        break;
    case Op::BindTexture:
        glBindTexture(c.E[0], Mapped(names.Textures, c.E[1]));
        break;
    case Op::GenTexture: {
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        Remember(names.Textures, c.E[0], fresh);
        break;
    }
    case Op::PixelStore:
        glPixelStorei(c.E[0], static_cast<GLint>(c.E[1]));
        break;
    case Op::TexParameter:
        glTexParameteri(c.E[0], c.E[1], static_cast<GLint>(c.E[2]));
        break;
    case Op::TexImage:
    case Op::BuildMipmaps: {
        if (c.E[0] >= images.size()) return false;
        const Image& i = images[c.E[0]];
        const void* pixels = i.H.Bytes == 0 ? nullptr : i.Pixels;
        if (c.Kind == Op::TexImage)
            glTexImage2D(i.H.Target, i.H.Level, i.H.InternalFormat, i.H.Width, i.H.Height, 0,
                         i.H.Format, i.H.Type, pixels);
        else
            gluBuild2DMipmaps(i.H.Target, i.H.InternalFormat, i.H.Width, i.H.Height, i.H.Format,
                              i.H.Type, pixels);
        break;
    }
    case Op::GenList:
        Remember(names.Lists, c.E[0], glGenLists(1));
        break;
    case Op::NewList:
        glNewList(Mapped(names.Lists, c.E[0]), c.E[1]);
        break;
    case Op::EndList:
        glEndList();
        break;
    default:
        return false;
    }
    return true;
}

// What the frame needs once the scene is built.
struct Scene {
    BareStreamHeader Header{};
    std::vector<Command> Ground;
    Names Made;
};

// The recording: open while its header is read, then mapped whole for the scene.
struct Mapping {
    int File = -1;
    const std::uint8_t* Bytes = nullptr;
    std::size_t Size = 0;
};

// Opens the file and reads its header, which gives the window's size; false with a
// message when the file is missing or not a recording.
bool OpenStream(const char* path, Mapping& file, BareStreamHeader& header) {
    file.File = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file.File < 0 || fstat(file.File, &st) != 0) {
        std::fprintf(stderr, "bare_demo: cannot open %s\n", path);
        if (file.File >= 0) close(file.File);
        return false;
    }
    file.Size = static_cast<std::size_t>(st.st_size);
    constexpr std::size_t kMagic = sizeof benchsupport::BARE_STREAM_MAGIC;
    char magic[kMagic];
    if (pread(file.File, magic, kMagic, 0) == static_cast<ssize_t>(kMagic) &&
        std::memcmp(magic, benchsupport::BARE_STREAM_MAGIC, kMagic) == 0 &&
        pread(file.File, &header, sizeof header, kMagic) == static_cast<ssize_t>(sizeof header) &&
        header.Width > 0 && header.Height > 0 && header.Width <= kLargestSide &&
        header.Height <= kLargestSide)
        return true;
    std::fprintf(stderr, "bare_demo: %s is not a scene recording\n", path);
    close(file.File);
    return false;
}

// Maps the whole file, all its pages read in at once; closes it.
bool MapStream(Mapping& file) {
    void* at = mmap(nullptr, file.Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.File, 0);
    close(file.File);
    file.File = -1;
    if (at == MAP_FAILED) return false;
    file.Bytes = static_cast<const std::uint8_t*>(at);
    return true;
}

// Finds the images behind the commands, then issues the scene's commands where they lie
// and keeps the ground's; unmaps the file. False with a message on a short or damaged file.
bool BuildScene(Mapping& file, const char* path, Scene& scene) {
    if (!MapStream(file)) {
        std::fprintf(stderr, "bare_demo: cannot map %s\n", path);
        return false;
    }
    const BareStreamHeader& h = scene.Header;
    const std::size_t commands = std::size_t{h.SceneCommands} + h.GroundCommands;
    std::size_t at = sizeof benchsupport::BARE_STREAM_MAGIC + sizeof h;
    const auto* first = reinterpret_cast<const Command*>(file.Bytes + at);
    bool ok = (file.Size - at) / sizeof(Command) >= commands;
    at += commands * sizeof(Command);
    std::vector<Image> images;
    for (std::uint32_t i = 0; ok && i < h.Images; ++i) {
        Image image{};
        ok = file.Size - at >= sizeof image.H;
        if (!ok) break;
        std::memcpy(&image.H, file.Bytes + at, sizeof image.H);
        at += sizeof image.H;
        ok = file.Size - at >= image.H.Bytes;
        image.Pixels = file.Bytes + at;
        at += image.H.Bytes;
        images.push_back(image);
    }
    for (std::size_t i = 0; ok && i < h.SceneCommands; ++i)
        ok = Issue(first[i], images, scene.Made);
    if (ok) scene.Ground.assign(first + h.SceneCommands, first + commands);
    for (const Command& c : scene.Ground)
        ok = ok && c.Kind <= benchsupport::LAST_OP && c.Kind != Op::TexImage &&
             c.Kind != Op::BuildMipmaps;
    munmap(const_cast<std::uint8_t*>(file.Bytes), file.Size);
    if (!ok) std::fprintf(stderr, "bare_demo: %s is not a whole scene recording\n", path);
    return ok;
}

// The demo's GL state after its window: 3D projection, depth, hints, culling, light 0.
void SetState(int width, int height) {
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(width) / height, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(kFar);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glColor4fv(kHalfWhite);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kSpecular);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightAtEye);
}

// One frame: the recorded matrices, the ground quad, each tree at its spot.
void DrawFrame(Scene& scene) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(scene.Header.Projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(scene.Header.Camera);
    for (const Command& c : scene.Ground)
        Issue(c, {}, scene.Made);
    for (int i = 0; i < benchsupport::BARE_TREE_COUNT; ++i) {
        const float* spot = scene.Header.TreeSpots[i];
        glPushMatrix();
        glTranslatef(spot[0], spot[1], spot[2]);
        glCallList(Mapped(scene.Made.Lists, scene.Header.TreeLists[i]));
        glPopMatrix();
    }
}

// False once Escape was pressed or the window closed.
bool KeepRunning() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_demo STREAM_FILE (written by bare_record)\n");
        return 2;
    }
    Scene scene;
    Mapping stream;
    if (!OpenStream(argv[1], stream, scene.Header)) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_demo: %s\n", SDL_GetError());
        close(stream.File);
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, kStencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          scene.Header.Width, scene.Header.Height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_demo: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        close(stream.File);
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    SetState(scene.Header.Width, scene.Header.Height);
    int status = 0;
    if (BuildScene(stream, argv[1], scene)) {
        do {
            DrawFrame(scene);
            SDL_GL_SwapWindow(window);
        } while (KeepRunning());
    } else {
        status = 1;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
