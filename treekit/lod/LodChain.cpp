// The chain of levels of a captured tree: bark simplified, sprites thinned, spheres
// drawn with fewer segments.
#include "vistral/treekit/Lod.h"

#include "lod/MeshParts.h"
#include "lod/SeededStream.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace vistral::treekit {
namespace {

using capture::CaptureMesh;
using capture::CaptureResult;

// The bark may move by this many pixels at the distance where its level takes over.
constexpr float kBarkPixelError = 2.0f;
// The bark and spheres keep at least this share of a level's ratio.
constexpr double kSolidFloor = 0.5;
// The careful simplifier may stop this share above its target before clustering takes over.
constexpr std::size_t kCarefulSlack = 20;
// Tries, and the share of the target added at each, to bring clustering up to the target.
constexpr int kClusterAttempts = 12;
constexpr std::size_t kClusterStep = 8;
// A re-drawn sphere has at least this many slices and stacks.
constexpr int kMinSphereSegments = 3;
// A sphere is dropped when its share of the level is under this part of the coarsest one.
constexpr double kSphereDropShare = 0.75;
// Triangles of a sprite (a quad).
constexpr std::size_t kSpriteTriangles = 2;

// A vertex copied from `from` into `to`, its position replaced.
void CopyVertex(const CaptureMesh& from, std::uint32_t v, const float* position, CaptureMesh& to) {
    to.Positions.insert(to.Positions.end(), position, position + 3);
    to.Normals.insert(to.Normals.end(), &from.Normals[v * 3], &from.Normals[v * 3] + 3);
    to.TexCoords.insert(to.TexCoords.end(), &from.TexCoords[v * 2], &from.TexCoords[v * 2] + 2);
    to.Frames.push_back(from.Frames[v]);
}

// Appends the triangles `indices` of `from` to `to`, with only the vertices they use
// (in order of first use), each position passed through `place`.
template <typename Place>
void AppendTriangles(const CaptureMesh& from, const std::vector<std::uint32_t>& indices,
                     CaptureMesh& to, Place place) {
    std::vector<std::uint32_t> remap(from.VertexCount(), UINT32_MAX);
    for (std::uint32_t v : indices) {
        if (remap[v] == UINT32_MAX) {
            remap[v] = static_cast<std::uint32_t>(to.VertexCount());
            float p[3] = {from.Positions[v * 3], from.Positions[v * 3 + 1],
                          from.Positions[v * 3 + 2]};
            place(p);
            CopyVertex(from, v, p, to);
        }
        to.Indices.push_back(remap[v]);
    }
}

// The bark triangles reduced to about `ratio` of their count within `error` (absolute).
std::vector<std::uint32_t> SimplifyBark(const CaptureMesh& mesh,
                                        const std::vector<std::uint32_t>& indices, float ratio,
                                        float error) {
    if (indices.empty()) return {};
    const float scale =
        meshopt_simplifyScale(mesh.Positions.data(), mesh.VertexCount(), sizeof(float) * 3);
    const float relative = scale > 0.0f ? error / scale : 0.0f;
    const std::size_t target =
        static_cast<std::size_t>(std::lround(static_cast<double>(indices.size() / 3) * ratio)) * 3;
    std::vector<std::uint32_t> out(indices.size());
    std::size_t count =
        meshopt_simplify(out.data(), indices.data(), indices.size(), mesh.Positions.data(),
                         mesh.VertexCount(), sizeof(float) * 3, target, relative, 0, nullptr);
    // Short open tubes keep their rims under the careful simplifier; past its reach the
    // vertices are clustered instead, within the same bound.
    if (count > target + target / kCarefulSlack) {
        // The clustering grid moves in steps and may fall well short of the target: ask
        // for a little more until it comes within the slack below it.
        const std::vector<std::uint32_t> careful(out.begin(), out.begin() + count);
        std::vector<std::uint32_t> clustered(careful.size());
        const std::size_t slack = target / kCarefulSlack;
        std::size_t ask = target;
        bool found = false;
        for (int attempt = 0; attempt < kClusterAttempts && ask < careful.size(); ++attempt) {
            const std::size_t got = meshopt_simplifySloppy(
                clustered.data(), careful.data(), careful.size(), mesh.Positions.data(),
                mesh.VertexCount(), sizeof(float) * 3, ask, relative, nullptr);
            const bool over = got > target + slack;
            // Past the target, the first result is kept only when nothing closer came before.
            if (got < count && (!over || !found)) {
                std::copy(clustered.begin(), clustered.begin() + got, out.begin());
                count = got;
                found = true;
            }
            if (over || got + slack >= target) break;
            ask += target / kClusterStep;
        }
    }
    out.resize(count);
    return out;
}

// Slices and stacks for a sphere of `triangles` triangles reduced to `ratio`: the finest
// UV sphere (n by n has 2 n (n - 1) triangles) within it, since the joints and fruit
// give up detail sooner than the bark; 0 (dropped) when even the coarsest has more than
// 1 / kSphereDropShare of it.
int SphereSegments(std::size_t triangles, float ratio) {
    const double wanted = static_cast<double>(triangles) * ratio;
    const auto count = [](int n) { return 2.0 * n * (n - 1); };
    if (count(kMinSphereSegments) * kSphereDropShare > wanted) return 0;
    int n = kMinSphereSegments;
    while (count(n + 1) <= wanted)
        ++n;
    return n;
}

// A sphere like `part` (centre, radius, frame, texture range) with n slices and stacks,
// poles on the root's y axis.
void AppendSphere(const CaptureMesh& mesh, const MeshPart& part, int n, CaptureMesh& to) {
    const std::uint32_t first = static_cast<std::uint32_t>(to.VertexCount());
    const std::uint32_t frame = mesh.Frames[part.Vertices.front()];
    float sMin = mesh.TexCoords[part.Vertices.front() * 2], sMax = sMin;
    float tMin = mesh.TexCoords[part.Vertices.front() * 2 + 1], tMax = tMin;
    for (std::uint32_t v : part.Vertices) {
        sMin = std::min(sMin, mesh.TexCoords[v * 2]);
        sMax = std::max(sMax, mesh.TexCoords[v * 2]);
        tMin = std::min(tMin, mesh.TexCoords[v * 2 + 1]);
        tMax = std::max(tMax, mesh.TexCoords[v * 2 + 1]);
    }
    // Rings from the south pole (stack 0) to the north pole (stack n); each ring has
    // n + 1 vertices so the texture's seam is closed.
    for (int stack = 0; stack <= n; ++stack) {
        const double lat = std::numbers::pi * (static_cast<double>(stack) / n - 0.5);
        for (int slice = 0; slice <= n; ++slice) {
            const double lon = 2.0 * std::numbers::pi * slice / n;
            const float dir[3] = {static_cast<float>(std::cos(lat) * std::cos(lon)),
                                  static_cast<float>(std::sin(lat)),
                                  static_cast<float>(-std::cos(lat) * std::sin(lon))};
            for (int a = 0; a < 3; ++a)
                to.Positions.push_back(part.Centre[a] + dir[a] * part.Radius);
            to.Normals.insert(to.Normals.end(), dir, dir + 3);
            to.TexCoords.push_back(sMin + (sMax - sMin) * static_cast<float>(slice) / n);
            to.TexCoords.push_back(tMin + (tMax - tMin) * static_cast<float>(stack) / n);
            to.Frames.push_back(frame);
        }
    }
    const auto at = [&](int stack, int slice) {
        return first + static_cast<std::uint32_t>(stack * (n + 1) + slice);
    };
    for (int stack = 0; stack < n; ++stack) {
        for (int slice = 0; slice < n; ++slice) {
            const std::uint32_t a = at(stack, slice), b = at(stack, slice + 1);
            const std::uint32_t c = at(stack + 1, slice), d = at(stack + 1, slice + 1);
            // The pole rings are single points: one triangle there, two elsewhere.
            if (stack != 0) to.Indices.insert(to.Indices.end(), {a, b, d});
            if (stack != n - 1) to.Indices.insert(to.Indices.end(), {a, d, c});
        }
    }
}

// One mesh's parts, sorted by kind.
struct SortedMesh {
    std::vector<MeshPart> Sprites;
    std::vector<MeshPart> Spheres;
    std::vector<std::uint32_t> Bark; // the triangles of every other part
};

SortedMesh SortMesh(const CaptureMesh& mesh) {
    SortedMesh sorted;
    for (MeshPart& part : SplitMeshParts(mesh)) {
        if (mesh.Material.AlphaTest) {
            sorted.Sprites.push_back(std::move(part));
        } else if (IsSphere(mesh, part)) {
            sorted.Spheres.push_back(std::move(part));
        } else {
            for (std::uint32_t t : part.Triangles)
                sorted.Bark.insert(sorted.Bark.end(), &mesh.Indices[t * 3],
                                   &mesh.Indices[t * 3] + 3);
        }
    }
    return sorted;
}

// One level built from the sorted meshes of the tree.
CaptureResult BuildLevel(const CaptureResult& tree, const std::vector<SortedMesh>& sorted,
                         float ratio, int level, float height, std::uint64_t seed) {
    CaptureResult out;
    out.Frames = tree.Frames;
    out.Textures = tree.Textures;
    out.Meshes.resize(tree.Meshes.size());
    const float barkError =
        kBarkPixelError * height / kLodSwitchPixels[std::min(level, kMaxLodLevels - 1)];

    // The bark and spheres give up triangles first: far away their detail is the first
    // to vanish, while every sprite thinned away changes the canopy. They go no lower
    // than kSolidFloor of the level's ratio; the sprites then share what is left.
    std::size_t spriteAll = 0;
    for (const SortedMesh& s : sorted)
        for (const MeshPart& sprite : s.Sprites)
            spriteAll += sprite.Triangles.size();
    const double target = std::round(static_cast<double>(tree.Triangles) * ratio);
    const double solidAll = static_cast<double>(tree.Triangles - spriteAll);
    // Spheres come in steps of segments: the bark takes up what their steps leave.
    const double solidRatio =
        solidAll > 0.0 ? std::clamp((target - spriteAll) / solidAll, kSolidFloor * ratio, 1.0)
                       : ratio;
    double sphereAll = 0.0, sphereKept = 0.0, barkAll = 0.0;
    for (const SortedMesh& s : sorted) {
        barkAll += static_cast<double>(s.Bark.size() / 3);
        for (const MeshPart& sphere : s.Spheres) {
            const int n = SphereSegments(sphere.Triangles.size(), static_cast<float>(solidRatio));
            sphereAll += static_cast<double>(sphere.Triangles.size());
            sphereKept += 2.0 * n * std::max(n - 1, 0);
        }
    }
    const float barkRatio =
        barkAll > 0.0 ? static_cast<float>(
                            std::clamp((solidRatio * (barkAll + sphereAll) - sphereKept) / barkAll,
                                       kSolidFloor * ratio, 1.0))
                      : ratio;
    std::size_t solid = 0;
    std::size_t spriteTriangles = 0;
    for (std::size_t m = 0; m < tree.Meshes.size(); ++m) {
        const CaptureMesh& mesh = tree.Meshes[m];
        CaptureMesh& to = out.Meshes[m];
        to.Material = mesh.Material;
        AppendTriangles(mesh, SimplifyBark(mesh, sorted[m].Bark, barkRatio, barkError), to,
                        [](float*) {});
        for (const MeshPart& sphere : sorted[m].Spheres) {
            const int n = SphereSegments(sphere.Triangles.size(), static_cast<float>(solidRatio));
            if (n > 0) AppendSphere(mesh, sphere, n, to);
        }
        solid += to.TriangleCount();
        for (const MeshPart& sprite : sorted[m].Sprites)
            spriteTriangles += sprite.Triangles.size();
    }
    const double budget = std::max(0.0, target - static_cast<double>(solid));
    const double share = spriteTriangles ? std::min(1.0, budget / spriteTriangles) : 0.0;

    for (std::size_t m = 0; m < tree.Meshes.size(); ++m) {
        const std::vector<MeshPart>& sprites = sorted[m].Sprites;
        if (sprites.empty()) continue;
        const std::size_t keep =
            static_cast<std::size_t>(std::lround(share * static_cast<double>(sprites.size())));
        if (keep == 0) continue;
        // The survivors: a seeded choice, kept in their drawing order.
        SeededStream stream(seed, static_cast<std::uint64_t>(level) * 1000003u + m);
        std::vector<std::size_t> order = stream.Permutation(sprites.size());
        order.resize(keep);
        std::sort(order.begin(), order.end());
        const float grow =
            static_cast<float>(std::sqrt(static_cast<double>(sprites.size()) / keep));
        const CaptureMesh& mesh = tree.Meshes[m];
        for (std::size_t i : order) {
            const MeshPart& sprite = sprites[i];
            std::vector<std::uint32_t> indices;
            for (std::uint32_t t : sprite.Triangles)
                indices.insert(indices.end(), &mesh.Indices[t * 3], &mesh.Indices[t * 3] + 3);
            AppendTriangles(mesh, indices, out.Meshes[m], [&](float* p) {
                for (int a = 0; a < 3; ++a)
                    p[a] = sprite.Centre[a] + (p[a] - sprite.Centre[a]) * grow;
            });
        }
    }
    // A material left without triangles is dropped.
    std::erase_if(out.Meshes, [](const CaptureMesh& m) { return m.Indices.empty(); });
    for (CaptureMesh& m : out.Meshes) {
        m.EmittedVertices = m.VertexCount();
        out.EmittedVertices += m.EmittedVertices;
        out.Triangles += m.TriangleCount();
    }
    return out;
}

} // namespace

std::string CheckLodRatios(const std::vector<float>& ratios) {
    std::ostringstream why;
    if (ratios.empty() || ratios.size() > static_cast<std::size_t>(kMaxLodLevels)) {
        why << "give 1 to " << kMaxLodLevels << " ratios, not " << ratios.size();
    } else if (ratios.front() != 1.0f) {
        why << "the first ratio is level 0, the whole tree: it must be 1, not " << ratios.front();
    } else {
        for (std::size_t i = 1; i < ratios.size(); ++i) {
            if (!(ratios[i] > 0.0f && ratios[i] <= 1.0f)) {
                why << "ratio " << ratios[i] << " is outside (0, 1]";
                break;
            }
            if (!(ratios[i] < ratios[i - 1])) {
                why << "ratios must decrease: " << ratios[i] << " follows " << ratios[i - 1];
                break;
            }
        }
    }
    return why.str();
}

LodBounds MeasureBounds(const CaptureResult& tree) {
    LodBounds b;
    bool any = false;
    for (const CaptureMesh& m : tree.Meshes) {
        for (std::size_t i = 0; i + 2 < m.Positions.size(); i += 3) {
            for (int a = 0; a < 3; ++a) {
                const float p = m.Positions[i + a];
                b.Min[a] = any ? std::min(b.Min[a], p) : p;
                b.Max[a] = any ? std::max(b.Max[a], p) : p;
            }
            any = true;
        }
    }
    return b;
}

std::vector<CaptureResult> BuildLodChain(const CaptureResult& tree,
                                         const std::vector<float>& ratios, std::uint64_t seed) {
    const std::string why = CheckLodRatios(ratios);
    if (!why.empty()) throw std::invalid_argument(why);
    std::vector<SortedMesh> sorted;
    for (const CaptureMesh& mesh : tree.Meshes)
        sorted.push_back(SortMesh(mesh));
    const float height = MeasureBounds(tree).Height();
    std::vector<CaptureResult> chain{tree};
    for (std::size_t level = 1; level < ratios.size(); ++level)
        chain.push_back(
            BuildLevel(tree, sorted, ratios[level], static_cast<int>(level), height, seed));
    return chain;
}

float LodSwitchDistance(int level, float treeHeight, const LodView& view) {
    const int k = std::clamp(level, 1, kMaxLodLevels - 1);
    const double halfFov = view.VerticalFovDegrees * std::numbers::pi / 360.0;
    // Screen height of a tree h tall at distance d: h * viewport / (2 d tan(fov / 2)).
    return static_cast<float>(treeHeight * view.ViewportHeight /
                              (2.0 * std::tan(halfFov) * kLodSwitchPixels[k]));
}

int ChooseLodLevel(float distance, float treeHeight, int levelCount, const LodView& view) {
    int level = 0;
    for (int k = 1; k < std::min(levelCount, kMaxLodLevels); ++k)
        if (distance >= LodSwitchDistance(k, treeHeight, view)) level = k;
    return level;
}

} // namespace vistral::treekit
