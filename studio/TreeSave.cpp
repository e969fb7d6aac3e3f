// The captured tree as the exporter's model, written by its glTF writer.
#include "TreeSave.h"

#include "SceneCapture.h"
#include "Writers.h"

namespace studio {

std::string SaveTree(const vistral::capture::CaptureResult& meshes,
                     const std::filesystem::path& path) {
    if (meshes.Meshes.empty()) return "there is no tree to save yet";
    std::string error;
    if (!treeexport::WriteModel(treeexport::ModelOfCapture(meshes, "tree"), path, error))
        return error.empty() ? "the writer failed" : error;
    return {};
}

} // namespace studio
