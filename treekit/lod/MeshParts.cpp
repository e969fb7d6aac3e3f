// Connected parts of a captured mesh, and the sphere test.
#include "lod/MeshParts.h"

#include <array>
#include <cmath>
#include <map>
#include <numeric>

namespace vistral::treekit {
namespace {

// A sphere's positions lie within this share of its radius from the mean radius, and
// its normals within this cosine of the outward direction.
constexpr float kSphereRadiusTolerance = 0.02f;
// 0.98 is the cosine of about 11.5 degrees.
constexpr float kSphereNormalCosine = 0.98f;
// Fewer triangles than this cannot close a sphere.
constexpr std::size_t kSphereMinTriangles = 8;

// Union-find over vertex numbers.
std::uint32_t Root(std::vector<std::uint32_t>& parent, std::uint32_t v) {
    // Path halving: each step points v at its grandparent, so later walks up the same chain are
    // shorter.
    while (parent[v] != v)
        v = parent[v] = parent[parent[v]];
    return v;
}

void Join(std::vector<std::uint32_t>& parent, std::uint32_t a, std::uint32_t b) {
    a = Root(parent, a);
    b = Root(parent, b);
    // The larger root goes under the smaller, so each set's root is its lowest vertex number.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
}

} // namespace

std::vector<MeshPart> SplitMeshParts(const capture::CaptureMesh& mesh) {
    const std::size_t n = mesh.VertexCount();
    std::vector<std::uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    // Equal positions are one point.
    std::map<std::array<float, 3>, std::uint32_t> byPosition;
    // Marks one vertex per distinct position, so duplicated seam vertices count once in the centre
    // and radius.
    std::vector<bool> firstAtPosition(n, false);
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::array<float, 3> p{mesh.Positions[v * 3], mesh.Positions[v * 3 + 1],
                                     mesh.Positions[v * 3 + 2]};
        const auto [it, inserted] = byPosition.emplace(p, v);
        if (inserted)
            firstAtPosition[v] = true;
        else
            Join(parent, it->second, v);
    }
    // Each triangle joins its three corners; with the position joins above, a part is a set of
    // triangles touching through shared vertices or equal positions.
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        Join(parent, mesh.Indices[i], mesh.Indices[i + 1]);
        Join(parent, mesh.Indices[i], mesh.Indices[i + 2]);
    }
    std::vector<MeshPart> parts;
    std::vector<std::uint32_t> partOf(n, UINT32_MAX);
    // A triangle's part is its first corner's root; parts are numbered in the order their first
    // triangle appears.
    for (std::uint32_t t = 0; t * 3 < mesh.Indices.size(); ++t) {
        const std::uint32_t root = Root(parent, mesh.Indices[t * 3]);
        if (partOf[root] == UINT32_MAX) {
            partOf[root] = static_cast<std::uint32_t>(parts.size());
            parts.emplace_back();
        }
        parts[partOf[root]].Triangles.push_back(t);
    }
    std::vector<std::size_t> distinct(parts.size(), 0);
    // Vertices are listed in ascending order; every duplicate sits in the same part as its first
    // copy, so each part has at least one distinct position and the divisions below never divide
    // by zero.
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t p = partOf[Root(parent, v)];
        if (p == UINT32_MAX) continue; // a vertex no triangle uses
        parts[p].Vertices.push_back(v);
        if (!firstAtPosition[v]) continue;
        ++distinct[p];
        for (int a = 0; a < 3; ++a)
            parts[p].Centre[a] += mesh.Positions[v * 3 + a];
    }
    // Centre is the mean of the distinct positions and Radius their mean distance from it; for
    // example, six axis points at distance 2 from the origin give centre 0 and radius 2.
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (float& c : parts[p].Centre)
            c /= static_cast<float>(distinct[p]);
        double sum = 0.0;
        for (std::uint32_t v : parts[p].Vertices) {
            if (!firstAtPosition[v]) continue;
            double d2 = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double d = mesh.Positions[v * 3 + a] - parts[p].Centre[a];
                d2 += d * d;
            }
            sum += std::sqrt(d2);
        }
        parts[p].Radius = static_cast<float>(sum / static_cast<double>(distinct[p]));
    }
    return parts;
}

bool IsSphere(const capture::CaptureMesh& mesh, const MeshPart& part) {
    if (part.Triangles.size() < kSphereMinTriangles || part.Radius <= 0.0f) return false;
    for (std::uint32_t v : part.Vertices) {
        float d[3];
        float length2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            d[a] = mesh.Positions[v * 3 + a] - part.Centre[a];
            length2 += d[a] * d[a];
        }
        const float length = std::sqrt(length2);
        // With radius 1, every vertex, duplicates included, must lie between 0.98 and 1.02 from
        // the centre; a vertex at the centre fails here, so the division below never sees zero
        // length.
        if (std::fabs(length - part.Radius) > kSphereRadiusTolerance * part.Radius) return false;
        // Dot product of the normal with the outward offset, over the offset's length; a single
        // vertex below 0.98 rejects the whole part.
        const float cosine = (d[0] * mesh.Normals[v * 3] + d[1] * mesh.Normals[v * 3 + 1] +
                              d[2] * mesh.Normals[v * 3 + 2]) /
                             length;
        if (cosine < kSphereNormalCosine) return false;
    }
    return true;
}

} // namespace vistral::treekit
