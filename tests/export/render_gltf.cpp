// Renders a .glb or .gltf file with the export tests' fixed-function drawer on llvmpipe
// and saves the picture as PNG: the README's picture of an exported tree.
//   render_gltf FILE OUT.png [WIDTH HEIGHT [TILT [SECONDS]]]
// The camera looks at the middle of the model from the front, TILT degrees from above
// (default 10), far enough back to show all of it; one light at the eye. A model of
// one root node is framed by its meshes; one of several (a scene, a forest) by where
// its root nodes put their meshes. With SECONDS, skinned meshes are posed at that moment
// of the file's animations (the README's frames of a tree in the wind).
#include "EglContext.h"
#include "GltfDraw.h"
#include "GltfPose.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 720;
constexpr double kFieldOfView = 45.0;
constexpr double kTilt = 10.0;
constexpr double kMargin = 0.8;
constexpr float kBackground = 0.92f;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 7 || argc == 4) {
        std::fprintf(stderr, "usage: render_gltf FILE OUT.png [WIDTH HEIGHT [TILT [SECONDS]]]\n");
        return 2;
    }
    const int width = argc >= 5 ? std::atoi(argv[3]) : kDefaultWidth;
    const int height = argc >= 5 ? std::atoi(argv[4]) : kDefaultHeight;
    const double tilt = argc >= 6 ? std::atof(argv[5]) : kTilt;
    tinygltf::Model model;
    std::string error;
    if (!exporttest::LoadGltf(argv[1], model, error)) {
        std::fprintf(stderr, "render_gltf: %s\n", error.c_str());
        return 1;
    }
    // The bounds below stay the rest pose's, so every moment is framed alike.
    if (argc == 7) exporttest::PoseSkins(model, std::atof(argv[6]));
    if (!testsupport::CreateEglContext(width, height)) {
        std::fprintf(stderr, "render_gltf: no GL: %s\n", testsupport::EglError());
        return 1;
    }
    // The bounds of every position accessor, taken where the root nodes put them when
    // there are several (rotation about the vertical only: x and z by the mesh's reach).
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    const auto meshBounds = [&model](int mesh, double* mlo, double* mhi) {
        for (const auto& p : model.meshes[mesh].primitives) {
            const auto& a = model.accessors[p.attributes.at("POSITION")];
            for (int k = 0; k < 3; ++k) {
                mlo[k] = std::min(mlo[k], a.minValues[k]);
                mhi[k] = std::max(mhi[k], a.maxValues[k]);
            }
        }
    };
    const auto& roots = model.scenes[model.defaultScene >= 0 ? model.defaultScene : 0].nodes;
    if (roots.size() <= 1) {
        for (std::size_t mesh = 0; mesh < model.meshes.size(); ++mesh)
            meshBounds(static_cast<int>(mesh), lo, hi);
    } else {
        for (int root : roots) {
            const tinygltf::Node& node = model.nodes[root];
            const int mesh = node.mesh >= 0           ? node.mesh
                             : !node.children.empty() ? model.nodes[node.children[0]].mesh
                                                      : -1;
            if (mesh < 0) continue;
            double mlo[3], mhi[3];
            std::fill_n(mlo, 3, std::numeric_limits<double>::max());
            std::fill_n(mhi, 3, std::numeric_limits<double>::lowest());
            meshBounds(mesh, mlo, mhi);
            const double s = node.scale.size() == 3 ? node.scale[0] : 1.0;
            const double reach = s * std::max({-mlo[0], mhi[0], -mlo[2], mhi[2]});
            double t[3] = {0.0, 0.0, 0.0};
            if (node.translation.size() == 3) std::copy_n(node.translation.begin(), 3, t);
            for (int k : {0, 2}) {
                lo[k] = std::min(lo[k], t[k] - reach);
                hi[k] = std::max(hi[k], t[k] + reach);
            }
            lo[1] = std::min(lo[1], t[1] + s * mlo[1]);
            hi[1] = std::max(hi[1], t[1] + s * mhi[1]);
        }
    }
    const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const double distance =
        size * kMargin / (2.0 * std::tan(kFieldOfView * M_PI / 360.0)) + size / 2;

    glViewport(0, 0, width, height);
    glClearColor(kBackground, kBackground, kBackground, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(width) / height, distance / 100, distance * 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glTranslated(0, 0, -distance);
    glRotated(tilt, 1, 0, 0);
    glTranslated(-centre[0], -centre[1], -centre[2]);
    exporttest::DrawGltf(model);
    glFinish();
    std::vector<std::uint8_t> pixels = testsupport::ReadPixelsRGBA(width, height);
    const int row = width * 4;
    if (!stbi_write_png(argv[2], width, height, 4, pixels.data() + (height - 1) * row, -row)) {
        std::fprintf(stderr, "render_gltf: cannot write %s\n", argv[2]);
        return 1;
    }
    testsupport::DestroyEglContext();
    return 0;
}
