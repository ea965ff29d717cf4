// The Russian texts of file errors.

#include "file_replace/file_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace file_replace {
namespace {

bool HasLatinLetters(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

// A capital "А"–"Я" (D0 90–AF) or "Ё" (D0 81) in UTF-8, or a digit.
bool StartsWithCapital(const std::string& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto next = static_cast<unsigned char>(text[1]);
    return (lead >= '0' && lead <= '9') ||
           (lead == 0xD0 && ((next >= 0x90 && next <= 0xAF) || next == 0x81));
}

TEST(SystemErrorText, EveryErrorIsToldInRussianWithoutTheSystemsEnglish) {
    for (int error = 0; error <= 140; ++error) {
        const std::string text = SystemErrorText(error);
        ASSERT_FALSE(text.empty()) << error;
        EXPECT_FALSE(HasLatinLetters(text)) << error << ": " << text;
        EXPECT_EQ(SystemReason(error).substr(2), text.substr(2)) << error;
        EXPECT_TRUE(StartsWithCapital(SystemReason(error))) << error << ": " << SystemReason(error);
    }
}

TEST(SystemErrorText, OneWordingPerErrorWithinASentenceAndAsOne) {
    struct Case {
        int error;
        const char* text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {EACCES, "нет доступа", "Нет доступа"},
        {ENOSPC, "на диске нет места", "На диске нет места"},
        {EISDIR, "это папка, а не файл", "Это папка, а не файл"},
        {EROFS, "диск доступен только для чтения", "Диск доступен только для чтения"},
        {EEXIST, "файл уже существует", "Файл уже существует"},
        {EDQUOT, "превышена дисковая квота", "Превышена дисковая квота"},
        {4095, "системная ошибка 4095", "Системная ошибка 4095"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemErrorText(c.error), c.text);
        EXPECT_EQ(SystemReason(c.error), c.reason);
    }
}

TEST(ReadRefusal, NamesTheFullPathAndWhatWasWrong) {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    const std::string full = std::string(here) + "/q.txt";
    struct Case {
        FileProblem problem;
        int error;
        std::uint64_t size;
        std::string message;
    };
    const std::vector<Case> cases = {
        {FileProblem::None, 0, 0, ""},
        {FileProblem::System, EACCES, 0, "Cannot open file \"" + full + "\". Нет доступа"},
        {FileProblem::Folder, 0, 0, "Cannot open file \"" + full + "\". Это папка, а не файл"},
        {FileProblem::NotRegular, 0, 0, "Файл «" + full + "» не является обычным файлом"},
        {FileProblem::TooLarge, 0, 20u << 20,
         "Файл «" + full + "» слишком велик для файла вопросов: 20 МБ"},
        {FileProblem::Grew, 0, 0,
         "Файл «" + full + "» слишком велик для файла вопросов: больше 16 МБ"},
    };
    for (const Case& c : cases) {
        FileBytes read;
        read.problem = c.problem;
        read.error = c.error;
        read.size = c.size;
        EXPECT_EQ(ReadRefusal("q.txt", read, 16u << 20, "файла вопросов"), c.message);
    }
}

}  // namespace
}  // namespace file_replace
