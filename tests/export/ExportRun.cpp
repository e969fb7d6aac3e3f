// Subprocess runs of tree_export for the export tests.
#include "ExportRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace exporttest {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    std::string q = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CommandLine(const std::vector<std::string>& args) {
    std::string cmd;
    // The trailing space after each argument lets Run append the redirections directly.
    for (const auto& a : args)
        cmd += Quote(a) + " ";
    return cmd;
}

int StatusOf(int raw) {
    // std::system returns -1 when it cannot run the shell, and a child killed by a signal has no
    // exit status, so both give -1.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

RunResult Run(const std::vector<std::string>& args) {
    TempFolder logs;
    // stdin comes from /dev/null, so the program never waits for input and its stdin is not a
    // terminal.
    const std::string cmd = CommandLine(args) + ">" + Quote((logs / "out").string()) + " 2>" +
                            Quote((logs / "err").string()) + " </dev/null";
    RunResult r;
    r.Status = StatusOf(std::system(cmd.c_str()));
    r.Out = Slurp(logs / "out");
    r.Err = Slurp(logs / "err");
    // The logs folder and its two files are removed when logs goes out of scope, after both have
    // been read.
    return r;
}

RunResult Export(const std::vector<std::string>& args) {
    std::vector<std::string> all{TREE_EXPORT};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all);
}

RunResult ExportOnTerminal(const std::vector<std::string>& args) {
    std::vector<std::string> all{TREE_EXPORT};
    all.insert(all.end(), args.begin(), args.end());
    // script gives the program a terminal for stdout and stderr; its exit status is the program's.
    return Run({"script", "-qefc", CommandLine(all), "/dev/null"});
}

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tree_export_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; if it fails, Folder stays empty and the destructor
    // does nothing.
    if (mkdtemp(pattern.data()) != nullptr) Folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!Folder.empty()) {
        // Adding the owner bits back lets remove_all enter folders a test made read-only; errors
        // are collected in ec rather than thrown.
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Folder, ec);
    }
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    // directory_iterator throws if the folder was never created.
    for (const auto& e : fs::directory_iterator(Folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace exporttest
