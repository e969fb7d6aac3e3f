// Runs the real tree_export program and collects what it says.
#pragma once

#include <gtest/gtest.h>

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

// A command tree_export must refuse: why, its arguments, and a piece of the reason it gives.
struct RefusedCase {
    const char* Why;
    std::vector<std::string> Args;
    const char* Reason;
};

// Runs each command and expects the usage with the reason on stderr, exit status 2 and
// nothing on stdout.
inline void ExpectRefused(const std::vector<RefusedCase>& cases) {
    for (const RefusedCase& c : cases) {
        const RunResult r = Export(c.Args);
        EXPECT_EQ(r.Status, 2) << c.Why << ": " << r.Err;
        EXPECT_NE(r.Err.find("Usage:"), std::string::npos) << c.Why << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << c.Why << ": " << r.Err;
        EXPECT_EQ(r.Out, "") << c.Why;
    }
}

} // namespace exporttest
