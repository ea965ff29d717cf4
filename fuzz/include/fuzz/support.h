#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// What the fuzz targets share: a scratch file and invariant checks.
namespace fuzz {

// A file of this process's own in memory-backed storage when there is some, rewritten for every
// input and removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) {
        std::error_code ignored;
        std::filesystem::path folder = "/dev/shm";
        if (!std::filesystem::is_directory(folder, ignored)) {
            folder = std::filesystem::temp_directory_path();
        }
        folder_ = folder / ("velorna-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / name).string();
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Replaces the file's contents; aborts when that fails, since then nothing is being tested.
    void Write(const std::uint8_t* data, std::size_t size) const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// Stops the run with a report when an invariant fails.
#define FUZZ_CHECK(condition)                               \
    do {                                                    \
        if (!(condition)) {                                 \
            ::fuzz::Report(#condition, __FILE__, __LINE__); \
        }                                                   \
    } while (false)

[[noreturn]] inline void Report(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace fuzz
