// Staging folder beside the destination; renames are atomic within one file system.
#include "StagedOutput.h"
#include "Writers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace treeexport {

// Destination is made absolute so parent_path is never empty; "pine.obj" stages in the current
// folder. mkdtemp fills in the XXXXXX in place, and on failure Folder stays empty.
StagedOutput::StagedOutput(const std::filesystem::path& destination)
    : Destination(std::filesystem::absolute(destination)) {
    const std::filesystem::path dir = Destination.parent_path();
    // The staging folder sits beside the destination, so the later renames stay within one file
    // system.
    std::string pattern = (dir / ("." + Destination.filename().string() + ".partXXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Error_ = "cannot write in " + dir.string() + ": " + std::strerror(errno);
        return;
    }
    Folder = pattern;
}

StagedOutput::~StagedOutput() {
    // Errors while removing are ignored.
    if (Folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
}

std::filesystem::path StagedOutput::Stage(const std::string& name) const {
    return Folder / name;
}

bool StagedOutput::Commit(const std::vector<std::string>& names) {
    // The main file is moved last, so it appears only once its companion files are in place.
    std::vector<std::string> order;
    const std::string main = Destination.filename().string();
    for (const std::string& n : names)
        if (n != main) order.push_back(n);
    for (const std::string& n : names)
        if (n == main) order.push_back(n);
    const std::filesystem::path dir = Destination.parent_path();
    // A name taken by a folder cannot be replaced: refuse before anything moves.
    for (const std::string& n : order) {
        std::error_code ec;
        // With an error code, is_directory returns false for a missing name, so only an existing
        // folder refuses.
        if (std::filesystem::is_directory(dir / n, ec)) {
            Error_ = "cannot write " + (dir / n).string() + ": it is a folder";
            return false;
        }
    }
    std::vector<std::string> moved;
    for (const std::string& n : order) {
        std::error_code ec;
        std::filesystem::rename(Folder / n, dir / n, ec);
        if (ec) {
            Error_ = "cannot write " + (dir / n).string() + ": " + ec.message();
            // Take back what was moved, so no set of files is left half written.
            for (const std::string& m : moved)
                std::filesystem::remove(dir / m, ec);
            return false;
        }
        moved.push_back(n);
    }
    return true;
}

bool WriteModel(const ExportModel& model, const std::filesystem::path& destination,
                std::string& error) {
    // The format is checked before the staging folder exists, so an unknown extension leaves
    // nothing on disk.
    Format format;
    if (!FormatFor(destination.filename().string(), format)) {
        error = "unknown format: " + destination.string();
        return false;
    }
    StagedOutput out(destination);
    if (!out.Ok()) {
        error = out.Error();
        return false;
    }
    // This is the bare name that Commit recognises as the main file.
    const std::string name = std::filesystem::absolute(destination).filename().string();
    const std::vector<std::string> files =
        format == Format::Obj ? WriteObj(model, out, name, error)
                              : WriteGltf(model, out, name, format == Format::Glb, error);
    // On failure, out's destructor removes the staging folder and whatever was staged.
    if (files.empty()) return false;
    if (!out.Commit(files)) {
        error = out.Error();
        return false;
    }
    return true;
}

} // namespace treeexport
