#pragma once

#include <optional>
#include <string>

namespace logic {

// The main window's re-reads of the course table (at each section command). A course folder that
// cannot be read, its file server gone, is said once, until a read goes through again; meanwhile
// the window keeps the contents it read last.
class CourseFolderReads {
public:
    // What to say of a re-read of the table in FOLDER that failed with ERROR (the table's own
    // message): the sentence for the first failure since the last read that went through,
    // nothing for the ones after it.
    std::optional<std::string> Failed(const std::string& folder, const std::string& error);
    void Succeeded();
    // Whether the last re-read failed.
    bool Unreadable() const;

private:
    bool unreadable_ = false;
};

// The short note for the status bar while FOLDER cannot be read.
std::string UnreadableFolderNote(const std::string& folder);

}  // namespace logic
