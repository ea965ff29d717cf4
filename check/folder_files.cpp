#include "check/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <system_error>

#include "file_replace/file_messages.h"
#include "file_replace/regular_file.h"

namespace check {
namespace {

FileBytes Refused(const std::string& problem) { return {std::nullopt, problem}; }

std::string Unreadable(int error) {
    return "файл не читается: " + file_replace::SystemErrorText(error);
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " МБ"; }

class CourseWalk {
public:
    CourseWalk(const std::filesystem::path& folder, Findings& findings)
        : folder_(folder),
          table_(folder / "table.dbf"),
          tests_(folder / "tests"),
          findings_(findings) {}

    std::vector<std::filesystem::path> Run() {
        Walk(folder_);
        std::sort(files_.begin(), files_.end());
        return std::move(files_);
    }

private:
    void Walk(const std::filesystem::path& at) {
        std::error_code error;
        std::filesystem::directory_iterator entries(at, error);
        for (; !error && entries != std::filesystem::directory_iterator();
             entries.increment(error)) {
            Look(*entries);
        }
        if (error) Add(at, "папка не читается: " + file_replace::SystemErrorText(error.value()));
    }

    void Look(const std::filesystem::directory_entry& entry) {
        std::error_code error;
        const std::filesystem::file_status own = entry.symlink_status(error);
        if (error) {
            Add(entry.path(), Unreadable(error.value()));
            return;
        }
        if (std::filesystem::is_directory(own)) {
            Walk(entry.path());
            return;
        }
        const std::filesystem::file_status target = entry.status(error);
        if (std::filesystem::is_symlink(own) && !std::filesystem::exists(target)) {
            Add(entry.path(), error && error.value() != ENOENT
                                  ? Unreadable(error.value())
                                  : "ссылка ведёт к файлу, которого нет");
            return;
        }
        if (!std::filesystem::is_regular_file(target)) return;
        // The table and the question files are read, and named when they cannot be, by checks
        // of their own.
        if (entry.path() == table_ || entry.path().parent_path() == tests_) return;
        // The check runs as the user it is for: whether that user may read the file.
        if (::faccessat(AT_FDCWD, entry.path().c_str(), R_OK, AT_EACCESS) != 0) {
            Add(entry.path(), Unreadable(errno));
            return;
        }
        files_.push_back(entry.path());
    }

    void Add(const std::filesystem::path& path, std::string message) {
        findings_.push_back({NameInFolder(folder_, path), "", std::move(message)});
    }

    const std::filesystem::path& folder_;
    const std::filesystem::path table_;
    const std::filesystem::path tests_;
    Findings& findings_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace

std::string NameInFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder);
    // With no relative form, as between an absolute and a relative path, the path stays whole.
    return (relative.empty() ? path : relative).generic_string();
}

bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path base = folder.lexically_normal();
    const std::filesystem::path normal = path.lexically_normal();
    // Compares whole names, so "/a/course2" is not inside "/a/course"; the folder itself counts as
    // inside.
    auto names = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
    // A trailing separator leaves an empty last name in the folder's path.
    return names.first == base.end() ||
           (std::next(names.first) == base.end() && names.first->empty());
}

FileBytes ReadBytes(const std::filesystem::path& path, std::uint64_t maxBytes) {
    file_replace::FileBytes read = file_replace::ReadRegularFile(path.string(), maxBytes);
    switch (read.problem) {
        case file_replace::FileProblem::None:
            return {std::move(read.bytes), {}};
        case file_replace::FileProblem::System:
            return Refused(Unreadable(read.error));
        case file_replace::FileProblem::Folder:
        case file_replace::FileProblem::NotRegular:
            return Refused("это не обычный файл");
        case file_replace::FileProblem::TooLarge:
            return Refused("файл слишком велик: " + Megabytes(read.size) +
                           ", программа открывает не более " + Megabytes(maxBytes));
        case file_replace::FileProblem::Grew:
            break;
    }
    return Refused(
        "файл слишком велик: он растёт, пока его читают, а программа открывает не более " +
        Megabytes(maxBytes));
}

std::vector<std::filesystem::path> ListCourseFiles(const std::filesystem::path& folder,
                                                   Findings& findings) {
    return CourseWalk(folder, findings).Run();
}

int OpenForReading(const std::string& path, int flags, unsigned) {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0) {
        errno = EACCES;
        return -1;
    }
    return ::open(path.c_str(), flags);
}

std::string AddressScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace check
