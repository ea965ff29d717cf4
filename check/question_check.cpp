#include "check/question_check.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "check/folder_files.h"
#include "check/text_scan.h"
#include "file_replace/file_messages.h"
#include "quiz/question_file.h"

namespace check {
namespace {

// Windows-1251 has no character for this byte.
constexpr char kUnassignedByte = '\x98';

// UTF-8 is tested first and ends the check, because its Cyrillic letters may contain the byte 0x98
// themselves: "И" is D0 98. A file of plain ASCII passes both tests.
void CheckBytes(const std::string& name, const std::string& bytes, Findings& findings) {
    if (LooksLikeUtf8(bytes)) {
        findings.push_back(
            {name, "", "файл записан в UTF-8, а файлы вопросов пишут в Windows-1251"});
        return;
    }
    const std::size_t bad = bytes.find(kUnassignedByte);
    if (bad != std::string::npos)
        findings.push_back({name, LinePlace(LineOfOffset(bytes, bad)),
                            "байт 0x98 не обозначает никакого знака в кодировке Windows-1251"});
}

void CheckQuestionFile(const std::filesystem::path& folder, const std::filesystem::path& file,
                       Findings& findings) {
    const std::string name = NameInFolder(folder, file);
    const FileBytes read = ReadBytes(file, quiz::kMaxQuestionFileBytes);
    if (!read.bytes) {
        findings.push_back({name, "", read.problem});
        return;
    }
    CheckBytes(name, *read.bytes, findings);
    try {
        const quiz::Lines lines = quiz::LoadQuestionLines(file.string());
        const quiz::TestTable test = quiz::ReadTestQuestions(lines);
        const quiz::EditorTable editor = quiz::ReadEditorQuestions(lines);
        for (int n = 1; n <= editor.QuestionCount; ++n)
            quiz::CheckQuestionContent(editor.question(n), n);
        for (const int n : quiz::FindMissingPictures(test))
            findings.push_back({name, "вопрос " + std::to_string(n),
                                "нет рисунка «" + test.question(n).picture + "»"});
    } catch (const quiz::QuestionFileError& error) {
        findings.push_back({name, "", error.what()});
    }
}

}  // namespace

void CheckQuestionFiles(const std::filesystem::path& folder, Findings& findings) {
    const std::filesystem::path tests = folder / "tests";
    std::error_code error;
    if (!std::filesystem::is_directory(tests, error)) return;
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator entries(tests, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code kind;
        if (entries->is_regular_file(kind)) files.push_back(entries->path());
    }
    // A tests/ of its own is walked with the folder, which names it when it cannot be read.
    if (error && std::filesystem::is_symlink(tests))
        findings.push_back(
            {"tests", "", "папка не читается: " + file_replace::SystemErrorText(error.value())});
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) CheckQuestionFile(folder, file, findings);
}

}  // namespace check
