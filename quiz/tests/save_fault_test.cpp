// Saving a question file against a failure at each of its system calls in turn: the error names
// the file and the reason, and the file on disk is the old one or the new one whole.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "file_replace/test_support/injected_fault.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"
#include "quiz/file_messages.h"
#include "quiz/question_file.h"

namespace quiz {
namespace {

using file_replace::test_support::ThrownMessage;

using file_replace::test_support::InjectedFault;
using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::WriteBytes;

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

const Lines kNewLines = {
    ".", "", "\"", "Сколько бит в байте?", "/", "4", "8", "16", "32", ":", "0", "1", "0", "0"};
const std::string kNewBytes =
    ".\r\n\r\n\"\r\n\xD1\xEA\xEE\xEB\xFC\xEA\xEE \xE1\xE8\xF2 \xE2 \xE1\xE0\xE9\xF2\xE5?\r\n"
    "/\r\n4\r\n8\r\n16\r\n32\r\n:\r\n0\r\n1\r\n0\r\n0\r\n";

// The errors the fault helper injects, as the user reads them.
const std::map<int, std::string> kReasons = {{EACCES, "Нет доступа"},
                                             {EPERM, "Операция запрещена"},
                                             {EIO, "Ошибка ввода-вывода"},
                                             {ENOSPC, "На диске нет места"},
                                             {EROFS, "Диск доступен только для чтения"}};

struct SaveCase {
    const char* name;
    bool oldFileThere;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveFault : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFault, LeavesTheOldFileOrTheNewOneWhole) {
    const std::string oldBytes = "old\r\n";
    int callCount = 0;
    {
        ScratchFolder folder;
        const std::string path = folder.Path("вопросы.txt");
        if (GetParam().oldFileThere) WriteBytes(path, oldBytes);
        InjectedFault counting(0);
        SaveQuestionLines(kNewLines, path);
        callCount = counting.CallsSeen();
        ASSERT_EQ(ReadAll(path), kNewBytes);
    }
    ASSERT_GE(callCount, 4);

    for (int failAt = 1; failAt <= callCount; ++failAt) {
        ScratchFolder folder;
        const std::string path = folder.Path("вопросы.txt");
        if (GetParam().oldFileThere) WriteBytes(path, oldBytes);
        InjectedFault fault(failAt);
        const std::string message =
            ThrownMessage<QuestionFileError>([&] { SaveQuestionLines(kNewLines, path); });
        ASSERT_TRUE(fault.Struck());
        SCOPED_TRACE("call " + std::to_string(failAt) + " (" + fault.StruckCall() + ") failed");
        EXPECT_EQ(message,
                  "Cannot create file \"" + FullPath(path) + "\". " + kReasons.at(fault.Error()));
        if (GetParam().oldFileThere) {
            EXPECT_EQ(ReadAll(path), oldBytes);
            EXPECT_EQ(FolderEntries(folder.Root()), std::vector<std::string>{"вопросы.txt"})
                << "a temporary file left behind";
        } else {
            EXPECT_TRUE(FolderEntries(folder.Root()).empty()) << "a half-made file left behind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SaveFault,
                         ::testing::Values(SaveCase{"OverAnOldFile", true},
                                           SaveCase{"AsANewFile", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SaveUnderneath, AFileRemovedSinceItWasOpenedIsSavedAnew) {
    ScratchFolder folder;
    const std::string path = folder.Path("q.txt");
    WriteBytes(path, "old\r\n");
    EXPECT_EQ(LoadQuestionLines(path), Lines{"old"});
    std::filesystem::remove(path);
    SaveQuestionLines(kNewLines, path);
    EXPECT_EQ(ReadAll(path), kNewBytes);
}

TEST(SaveUnderneath, AFolderRemovedSinceTheFileWasOpenedIsNamed) {
    ScratchFolder folder;
    const std::filesystem::path sub = folder.Root() / "тесты";
    std::filesystem::create_directory(sub);
    const std::string path = (sub / "q.txt").string();
    WriteBytes(path, "old\r\n");
    std::filesystem::remove_all(sub);
    EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { SaveQuestionLines(kNewLines, path); }),
              "Cannot create file \"" + path + "\". Нет такого файла или папки");
    EXPECT_FALSE(std::filesystem::exists(sub));
}

}  // namespace
}  // namespace quiz
