// What the exporter writes: nodes of meshes by material, their materials and images,
// built from captures of the engine's own drawing.
#pragma once

#include "vistral/Capture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace treeexport {

struct NodeWind; // WindOutput.h

// An image, upright (row 0 is the top row, as PNG stores it), 8-bit RGBA.
struct ExportImage {
    std::string Name; // file stem, e.g. "bark"
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
    GLint MinFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLint MagFilter = GL_LINEAR;
    GLint WrapS = GL_REPEAT;
    GLint WrapT = GL_REPEAT;
};

struct ExportMaterial {
    std::string Name;       // "bark", "leaf", "flower", "fruit", "ground", "plain"
    int Image = -1;         // index into ExportModel::Images; -1: plain colour
    bool AlphaMask = false; // alpha-tested: cut off below AlphaCutoff
    float AlphaCutoff = 0.5f;
    bool DoubleSided = false;
    std::array<float, 4> Color{1.0f, 1.0f, 1.0f, 1.0f};
};

// The triangles of one material in one node (the capture's mesh, root frame = node frame).
struct ExportMesh {
    int Material = 0;
    vistral::capture::CaptureMesh Geometry;
};

struct ExportNode {
    std::string Name;
    std::array<float, 3> Translation{0.0f, 0.0f, 0.0f};
    std::vector<ExportMesh> Meshes;
    std::uint64_t EmittedVertices = 0; // glVertex calls the node's drawing made
    std::uint64_t Triangles = 0;
    std::vector<vistral::capture::CaptureFrame> Frames; // the capture's, for the skeleton
    std::shared_ptr<const NodeWind> Wind; // set: written as a skinned mesh in the wind
};

struct ExportModel {
    std::vector<ExportNode> Nodes;
    std::vector<ExportMaterial> Materials;
    std::vector<ExportImage> Images;
    std::vector<std::string> Warnings;
};

} // namespace treeexport
