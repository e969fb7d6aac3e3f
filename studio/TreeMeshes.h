// Captured meshes in GL vertex buffers, drawn with one draw call per material in the
// states the demo's display lists set for the same material.
#pragma once

#include "vistral/Capture.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace studio {

// One material's triangles in a vertex buffer (position, normal, texture coordinate
// interleaved) and an index buffer.
struct GpuMesh {
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    GLsizei IndexCount = 0;
    vistral::capture::CaptureMaterial Material;
    std::size_t Source = 0; // the capture mesh it was uploaded from
};

// Uploads every non-empty mesh; needs a current context of GL 1.5 or later.
std::vector<GpuMesh> UploadMeshes(const vistral::capture::CaptureResult& result);
// Draws the meshes in the current modelview; leaves culling on, colour white, alpha test
// and two-sided lighting off, GL_TEXTURE_2D on and no buffer bound, as the demo's trees do.
void DrawMeshes(const std::vector<GpuMesh>& meshes);
// Replaces a mesh's `count` vertices (3 position, 3 normal and 2 texture floats each), as
// the wind does each frame; the count must be the one it was uploaded with.
void UpdateMeshVertices(const GpuMesh& mesh, const float* positions, const float* normals,
                        const float* texCoords, std::size_t count);
// Deletes the buffers and empties the list.
void ReleaseMeshes(std::vector<GpuMesh>& meshes);

} // namespace studio
