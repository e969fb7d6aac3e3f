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
    bool Unlit = false; // baked colours shown as they are (an impostor's atlas)
    std::array<float, 4> Color{1.0f, 1.0f, 1.0f, 1.0f};
};

// The triangles of one material in one node (the capture's mesh, root frame = node frame).
struct ExportMesh {
    int Material = 0;
    vistral::capture::CaptureMesh Geometry;
    // A skinned mesh's binding: four joints and weights per vertex (glTF's JOINTS_0 and
    // WEIGHTS_0), into a skeleton of SkinJoints joints; 0 when the mesh is not skinned.
    std::vector<std::uint16_t> Joints{};
    std::vector<float> Weights{};
    std::size_t SkinJoints = 0;
};

// Meshes drawn by several nodes (a forest's kinds, a tree's levels).
struct ExportMeshSet {
    std::string Name;
    std::vector<ExportMesh> Meshes;
    std::uint64_t Triangles = 0;
    bool Impostor = false; // a tree's impostor on its crossed quads
};

// One placement of an instanced node's meshes, in the node's frame.
struct ExportInstance {
    std::array<float, 3> Translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> Rotation{0.0f, 0.0f, 0.0f, 1.0f}; // unit quaternion x, y, z, w
    std::array<float, 3> Scale{1.0f, 1.0f, 1.0f};
};

struct ExportNode {
    std::string Name;
    std::array<float, 3> Translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> Rotation{0.0f, 0.0f, 0.0f, 1.0f}; // unit quaternion x, y, z, w
    std::array<float, 3> Scale{1.0f, 1.0f, 1.0f};
    std::vector<ExportMesh> Meshes;
    int Shared = -1;                   // else it draws ExportModel::Shared[Shared] (and no Meshes)
    std::vector<int> Children;         // node indices; a node nobody lists is a root of the scene
    int Lod = 0;                       // its level of detail (OBJ writes one file per level)
    std::vector<int> LowerLods;        // its lower levels' nodes, for MSFT_lod
    std::vector<float> ScreenCoverage; // where each level ends, for MSFT_lod
    std::vector<ExportInstance> Instances; // drawn once per instance (GPU instancing)
    std::uint64_t EmittedVertices = 0;     // glVertex calls the node's drawing made
    std::uint64_t Triangles = 0;
    std::vector<vistral::capture::CaptureFrame> Frames; // the capture's, for the skeleton
    // Set: the node carries a tree's joints in the wind (its placement, the skeleton's root).
    std::shared_ptr<const NodeWind> Wind;
    int Skin = -1; // else its meshes are skinned to the joints of node Skin
};

struct ExportModel {
    std::vector<ExportNode> Nodes;
    std::vector<ExportMeshSet> Shared;
    std::vector<ExportMaterial> Materials;
    std::vector<ExportImage> Images;
    std::vector<std::string> Warnings;
};

} // namespace treeexport
