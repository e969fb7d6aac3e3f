// Vertex buffers from captured meshes, and their drawing.
#define GL_GLEXT_PROTOTYPES 1
#include "TreeMeshes.h"

#include "Vistral.h"
#include "vistral/treekit/LodDrawing.h"

#include <GL/glext.h>

#include <cstddef>

namespace studio {
namespace {

using namespace vistral::capture;

// The interleaved vertex: position, normal, texture coordinate.
struct Vertex {
    // Eight floats per vertex: the layout UploadMeshes fills and UpdateMeshVertices rewrites.
    float Position[3];
    float Normal[3];
    float TexCoord[2];
};
constexpr GLsizei kStride = sizeof(Vertex);
// Byte offsets cast to pointers. While a buffer is bound to GL_ARRAY_BUFFER, the gl*Pointer calls
// read them as offsets into that buffer.
const void* const kPositionAt = reinterpret_cast<const void*>(offsetof(Vertex, Position));
const void* const kNormalAt = reinterpret_cast<const void*>(offsetof(Vertex, Normal));
const void* const kTexCoordAt = reinterpret_cast<const void*>(offsetof(Vertex, TexCoord));

void Interleave(const float* positions, const float* normals, const float* texCoords,
                std::size_t count, std::vector<Vertex>& vertices) {
    // Positions and normals are read as 3 floats per vertex and texture coordinates as 2, so each
    // input array must hold that many for `count` vertices.
    vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            vertices[i].Position[k] = positions[i * 3 + k];
            vertices[i].Normal[k] = normals[i * 3 + k];
        }
        vertices[i].TexCoord[0] = texCoords[i * 2];
        vertices[i].TexCoord[1] = texCoords[i * 2 + 1];
    }
}

} // namespace

std::vector<GpuMesh> UploadMeshes(const CaptureResult& result) {
    std::vector<GpuMesh> out;
    for (const CaptureMesh& mesh : result.Meshes) {
        // A mesh without triangles gets no buffers and no GpuMesh.
        if (mesh.Indices.empty()) continue;
        std::vector<Vertex> vertices;
        Interleave(mesh.Positions.data(), mesh.Normals.data(), mesh.TexCoords.data(),
                   mesh.VertexCount(), vertices);
        GpuMesh gpu;
        gpu.Material = mesh.Material;
        // The index into result.Meshes is taken from the element's address, so it stays right when
        // meshes are skipped. If mesh 0 has no indices, the first GpuMesh has Source 1.
        gpu.Source = static_cast<std::size_t>(&mesh - result.Meshes.data());
        gpu.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
        glGenBuffers(1, &gpu.VertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.VertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &gpu.IndexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
        out.push_back(gpu);
    }
    // Unbinding keeps later client-memory vertex arrays from being read as offsets into these
    // buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return out;
}

void DrawMeshes(const std::vector<GpuMesh>& meshes) {
    glFrontFace(GL_CCW); // the capture turned every front face counter-clockwise
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const GpuMesh& mesh : meshes) {
        vistral::treekit::ApplyCapturedMaterial(mesh.Material, mesh.Material.Texture);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.VertexBuffer);
        glVertexPointer(3, GL_FLOAT, kStride, kPositionAt);
        glNormalPointer(GL_FLOAT, kStride, kNormalAt);
        glTexCoordPointer(2, GL_FLOAT, kStride, kTexCoordAt);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.IndexBuffer);
        // A null pointer means offset 0 into the bound index buffer.
        glDrawElements(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Whatever the last material set, texturing and culling end on, alpha test and two-sided
    // lighting off, and the colour white.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void UpdateMeshVertices(const GpuMesh& mesh, const float* positions, const float* normals,
                        const float* texCoords, std::size_t count) {
    // Kept between frames: the wind replaces every vertex of every mesh each frame.
    static std::vector<Vertex> vertices;
    Interleave(positions, normals, texCoords, count, vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.VertexBuffer);
    // Writes into the storage made at upload, so count must not exceed the vertex count the mesh
    // was uploaded with.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Vertex)),
                    vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ReleaseMeshes(std::vector<GpuMesh>& meshes) {
    for (GpuMesh& mesh : meshes) {
        glDeleteBuffers(1, &mesh.VertexBuffer);
        glDeleteBuffers(1, &mesh.IndexBuffer);
    }
    // Cleared so no deleted buffer name stays in the list.
    meshes.clear();
}

} // namespace studio
