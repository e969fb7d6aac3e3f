// Runs the real tree_export program and collects what it says.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace exporttest {

struct RunResult {
    int Status = -1; // exit status; -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// Runs a command line (arguments are quoted for the shell), stdout and stderr to files.
RunResult Run(const std::vector<std::string>& args);
// Runs tree_export with `args`.
RunResult Export(const std::vector<std::string>& args);
// Runs tree_export on a pseudo-terminal (script(1)); returns everything it wrote there.
RunResult ExportOnTerminal(const std::vector<std::string>& args);

// A fresh temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return Folder; }
    std::filesystem::path operator/(const std::string& name) const { return Folder / name; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path Folder;
};

} // namespace exporttest
