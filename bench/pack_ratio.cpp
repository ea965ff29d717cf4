// The whole pack of a large course table (open, pack, fsync, rename, reopen) against copying the
// same file with cp and syncing it, each as a separate process, in alternating runs.
//
//   velorna_pack_ratio [ROWS] [RUNS]   prints both medians and their ratio
//   velorna_pack_ratio --pack FILE     opens FILE as the program does and packs it once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "course/dbf_format.h"
#include "course/table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A course table of `rows` records with every third one marked, written as one file.
void WriteTable(const std::string& path, int rows) {
    // The header is built without knowing the rows, so their count is written into it afterwards.
    std::vector<std::uint8_t> header =
        course::dbf::BuildHeader(course::CourseFields(), std::time(nullptr));
    course::dbf::WriteU32(header.data() + course::dbf::kCountOffset,
                          static_cast<std::uint32_t>(rows));
    std::string content(header.begin(), header.end());
    for (int i = 0; i < rows; ++i) {
        std::string record;
        for (const course::FieldDef& field : course::CourseFields()) {
            std::string value;
            if (field.name == "ABS_IND") value = std::to_string(i % 1000);
            // Every seventh row gets place 0, the others their own number modulo 1000: row 7 gives
            // 0, row 1005 gives 5.
            if (field.name == "TEORY_LEV") value = std::to_string(i % 7 == 0 ? 0 : i % 1000);
            if (field.name == "TEORY") value = "Topic " + std::to_string(i);
            if (field.name == "TEORY_PATH") value = "Info\\teory\\page" + std::to_string(i);
            if (field.name == "LAB") value = "Work " + std::to_string(i % 40);
            if (field.name == "STEND_PATH") value = "Info\\stend\\s" + std::to_string(i % 90);
            // Each value must fit its field: the subtraction is unsigned and would wrap to a huge
            // length. Numbers are padded on the left, text on the right, so every record has the
            // same width.
            const std::string pad(field.length - value.size(), ' ');
            record += field.type == 'N' ? pad + value : value + pad;
        }
        // The mark byte comes before the fields. Rows 0, 3, 6 and so on are marked: 33334 of
        // 100000.
        content += i % 3 == 0 ? '*' : ' ';
        content += record;
    }
    content += static_cast<char>(course::dbf::kEndOfFile);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure too, since a cut table would spoil every run made from it.
    if (fd < 0 || ::write(fd, content.data(), content.size()) != std::ssize(content) ||
        ::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// A fresh copy of `from`, on disk before the clock starts.
void CopyDurably(const std::string& from, const std::string& to) {
    // From the second run on, the target still holds the table packed before, so it has to be
    // overwritten.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    // fsync puts the copy itself on disk; the sync after it flushes everything else pending, so
    // that this writing does not slow the timed command.
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
    ::sync();
}

// Runs each command after the other, waiting for each; seconds from the first start.
double Run(const std::vector<std::vector<std::string>>& commands) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& command : commands) {
        std::vector<char*> argv;
        // posix_spawnp wants non-const pointers but does not change the strings, and they outlive
        // the call because the command list does.
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // The p variant looks up cp and sync in PATH; a name with a slash, such as this program's
        // own path, is used as it is.
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            std::perror(argv[0]);
            std::exit(1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A command that failed or was killed ends the benchmark, so its short time never enters
        // the median.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed\n", argv[0]);
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// With the default 11 runs this is the sixth smallest time; an even count gives the upper middle
// one. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The timed child's side of the benchmark: an exception becomes exit code 1, which makes Run in
// the parent stop.
int PackOnce(const std::string& path) {
    try {
        course::Table table;
        table.Open(path);
        table.Pack();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the numbers are read, since Run starts this same program with --pack for each
    // measured pack.
    if (argc == 3 && std::string(argv[1]) == "--pack") return PackOnce(argv[2]);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    if (rows <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: %s [ROWS] [RUNS] | --pack FILE\n", argv[0]);
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "velorna_pack_ratio_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    // Taken only after mkdtemp has replaced the X's in the pattern with the real name.
    const fs::path folder = pattern;
    const std::string source = folder / "source.dbf";
    const std::string packed = folder / "table.dbf";
    const std::string copied = folder / "copy.dbf";
    WriteTable(source, rows);
    // The link resolved to the path of this program's file, for Run to start it again.
    const std::string self = fs::canonical("/proc/self/exe");

    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        // Packing changes the file, so each run needs a fresh copy that still has its marked
        // records.
        CopyDurably(source, packed);
        ours.push_back(Run({{self, "--pack", packed}}));
        // cp then creates its target anew each time, and the sync keeps the cost of the removal
        // out of its timing.
        fs::remove(copied);
        ::sync();
        reference.push_back(Run({{"cp", source, copied}, {"sync", copied}}));
    }
    // Read before the folder and the source in it are removed.
    const auto size = fs::file_size(source);
    fs::remove_all(folder);

    const double a = Median(ours) * 1000;
    const double b = Median(reference) * 1000;
    std::printf("pack of %d records (%.1f MB, every third marked), median of %d alternating runs\n",
                rows, static_cast<double>(size) / 1e6, runs);
    std::printf("ours (open, pack, fsync, rename, reopen): %8.1f ms\n", a);
    std::printf("reference (cp + sync of the same file):   %8.1f ms\n", b);
    // 30 ms against 20 ms prints 1.50; below 1 the pack is faster than the plain copy.
    std::printf("ratio: %.2f\n", a / b);
    return 0;
}
