#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>

namespace file_replace::test_support {

// A folder of its own for one test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    // Writes the file and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The names in the folder.
    std::set<std::string> Entries() const;

private:
    std::filesystem::path root_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadAll(const std::string& path);

// The id of a process that has ended.
pid_t GoneProcess();

}  // namespace file_replace::test_support
