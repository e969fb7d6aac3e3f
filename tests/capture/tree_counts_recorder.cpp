// Prints, for each of the demo's four trees, the vertices and triangles its display
// list draws as the GL call recorder replays it: "tree vertices triangles" per line.
// The capture's tree counts are checked against these figures.
#include "GlRecorder.h"
#include "Scene.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// Triangles GL draws for a primitive of `mode` with n vertices.
std::size_t TrianglesOf(GLenum mode, std::size_t n) {
    switch (mode) {
    case GL_TRIANGLES:
        return n / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        return n >= 3 ? n - 2 : 0;
    case GL_QUADS:
        return n / 4 * 2;
    case GL_QUAD_STRIP:
        return n >= 4 ? (n / 2 - 1) * 2 : 0;
    default:
        return 0;
    }
}

} // namespace

int main() {
    OpenGL_CreateList();
    for (int i = 0; i < kTreeCount; ++i) {
        const std::size_t firstVertex = glrec::Vertices().size();
        const std::size_t firstPrimitive = glrec::Primitives().size();
        glCallList(Tree[i]);
        std::size_t triangles = 0;
        for (std::size_t p = firstPrimitive; p < glrec::Primitives().size(); ++p)
            triangles += TrianglesOf(glrec::Primitives()[p].Mode, glrec::Primitives()[p].Count);
        std::printf("%d %zu %zu\n", i, glrec::Vertices().size() - firstVertex, triangles);
    }
    return 0;
}
