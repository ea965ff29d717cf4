#include "app/logic/page_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

namespace logic {
namespace {

// Turns the exception into its text so that messages can be compared directly; an empty result
// means the path was accepted. Exceptions not derived from std::runtime_error pass through and
// fail the test.
std::string refusal(const std::string& path) {
    try {
        CheckPageFile(path);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(PageFile, ARegularPageIsTaken) {
    file_replace::test_support::ScratchFolder folder;
    EXPECT_NO_THROW(CheckPageFile(folder.Write("page.html", "<html></html>")));
    EXPECT_NO_THROW(CheckPageFile(folder.Write("empty.html", "")));
}

TEST(PageFile, WhatIsNoRegularFileIsRefusedByName) {
    file_replace::test_support::ScratchFolder folder;
    const std::string fifo = folder.Path("pipe.html");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.Path("zero.html");
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), link, folder.Path("")}) {
        EXPECT_EQ(refusal(path),
                  "Не удалось открыть страницу «" + path + "»: файл не является обычным файлом");
    }
}

TEST(PageFile, AFileTooLargeForAPageIsRefused) {
    file_replace::test_support::ScratchFolder folder;
    const std::string path = folder.Write("huge.html", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxPageFileBytes + 1)), 0);
    EXPECT_EQ(refusal(path), "Не удалось открыть страницу «" + path +
                                 "»: файл слишком велик для страницы (67108865 байт, "
                                 "допускается не более 67108864)");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxPageFileBytes)), 0);
    EXPECT_NO_THROW(CheckPageFile(path));
}

TEST(PageFile, AMissingFileIsRefusedByName) {
    file_replace::test_support::ScratchFolder folder;
    const std::string path = folder.Path("gone.html");
    EXPECT_TRUE(refusal(path).starts_with("Не удалось открыть страницу «" + path + "»: "));
}

}  // namespace
}  // namespace logic
