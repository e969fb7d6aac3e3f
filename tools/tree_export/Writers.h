// The file formats: glTF 2.0 (binary or JSON with its .bin and PNGs) and Wavefront OBJ
// (with its .mtl and PNGs). Each writes the model's files into the staging folder and
// returns their names, the main file first; an empty list means failure (see error).
#pragma once

#include "ExportModel.h"
#include "StagedOutput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace treeexport {

enum class Format { Glb, Gltf, Obj };

// The format a file name asks for by its extension; false when none matches.
bool FormatFor(const std::string& fileName, Format& format);

std::vector<std::string> WriteGltf(const ExportModel& model, const StagedOutput& out,
                                   const std::string& fileName, bool binary, std::string& error);
std::vector<std::string> WriteObj(const ExportModel& model, const StagedOutput& out,
                                  const std::string& fileName, std::string& error);

// Writes the model to `destination` in the format of its extension, staged beside it and
// moved into place whole. False with the reason in `error`.
bool WriteModel(const ExportModel& model, const std::filesystem::path& destination,
                std::string& error);

// The image as PNG bytes; empty on failure.
std::vector<std::uint8_t> EncodePng(const ExportImage& image);

} // namespace treeexport
