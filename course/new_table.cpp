#include "new_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "course/dbf_format.h"
#include "file_io.h"
#include "file_replace/file_messages.h"
#include "file_replace/replace.h"
#include "file_replace/system_calls.h"
#include "quoted.h"

namespace course {

using file_replace::SystemErrorText;

namespace {

namespace sys = file_replace::sys;

void CheckFolderTakesNewTable(const std::string& path) {
    const std::string folder = file_replace::FolderOf(path);
    if (sys::Active().faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) return;
    const int error = errno;
    std::string why;
    if (error == ENOENT || error == ENOTDIR) {
        why = "нет папки " + Quoted(folder);
    } else if (error == EROFS) {
        why = "папка " + Quoted(folder) +
              " доступна только для чтения, и новая таблица в ней не создаётся";
    } else {
        why = "в папку " + Quoted(folder) + " нельзя записывать (" + SystemErrorText(error) +
              "), и новая таблица в ней не создаётся";
    }
    throw TableError("Таблица курса " + Quoted(path) + " не найдена: " + why);
}

}  // namespace

void CreateMissingTable(const OpenFunction& openFile, const std::string& path) {
    CheckFolderTakesNewTable(path);
    const auto fail = [&](int error) {
        throw TableError("Не удалось создать таблицу " + Quoted(path) + ": " +
                         SystemErrorText(error));
    };
    file_replace::NewFile file(path, kNewTableNames, 0666, file_replace::Unnamed::First, openFile);
    if (file.Fd() < 0) fail(errno);
    std::vector<std::uint8_t> content = dbf::BuildHeader(CourseFields(), std::time(nullptr));
    content.push_back(dbf::kEndOfFile);
    if (!fileio::WriteAt(file.Fd(), content.data(), content.size(), 0) ||
        sys::Active().fsync(file.Fd()) != 0) {
        fail(errno);
    }
    if (!file.LinkAsTarget() && errno != EEXIST) fail(errno);
}

}  // namespace course
