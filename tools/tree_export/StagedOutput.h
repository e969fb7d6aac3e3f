// Files written beside their destination and renamed into place only when all of them
// are complete, so a failed export leaves no partial file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace treeexport {

class StagedOutput {
  public:
    // Makes a hidden staging folder in the destination's folder.
    explicit StagedOutput(const std::filesystem::path& destination);
    ~StagedOutput(); // removes the staging folder and whatever is left in it
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // False (with the reason in Error()) when the staging folder could not be made.
    bool Ok() const { return Error_.empty(); }
    const std::string& Error() const { return Error_; }

    // Where file `name` (a bare file name) is written before it is moved into place.
    std::filesystem::path Stage(const std::string& name) const;
    // Moves the named staged files into the destination folder, the main file (the
    // destination's own name) last. False, with the reason in Error(), on failure.
    bool Commit(const std::vector<std::string>& names);

  private:
    std::filesystem::path Destination;
    std::filesystem::path Folder;
    std::string Error_;
};

} // namespace treeexport
