// Question files that are cut short, too long, or not question files at all: each is refused
// with the message it gets, or read, in memory and time that the file's size bounds.

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "file_replace/test_support/scratch_folder.h"
#include "quiz/cp1251.h"
#include "quiz/file_messages.h"
#include "quiz/question_file.h"
#include "quiz/test_support/feeding_fifo.h"

namespace quiz {
namespace {

using file_replace::test_support::ScratchFolder;
using file_replace::test_support::WriteBytes;

const Lines kGroup = {
    ".", "", "\"", "Какой порт быстрее?", "/", "LPT", "COM", "USB", "все", ":", "0", "0", "1", "0"};

std::string AsFile(const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += EncodeWindows1251(line) + "\r\n";
    return bytes;
}

std::string RefusalOf(const Lines& lines) {
    try {
        ReadTestQuestions(lines);
    } catch (const QuestionFileError& error) {
        return error.what();
    }
    return "";
}

std::string LoadRefusal(const std::string& path) {
    try {
        LoadQuestionLines(path);
    } catch (const QuestionFileError& error) {
        return error.what();
    }
    return "";
}

// What a file cut right after line k of a group lacks, for k from 1 to 13.
const char* const kMissingAfter[] = {
    "строки картинки",
    "строки «\"» перед текстом вопроса",
    "строки «/» после текста вопроса",
    "строки «/» после текста вопроса",
    "ответа a)",
    "ответа b)",
    "ответа c)",
    "ответа d)",
    "строки «:» после ответов",
    "числа баллов ответа a)",
    "числа баллов ответа b)",
    "числа баллов ответа c)",
    "числа баллов ответа d)",
};

TEST(CutQuestionFile, EveryCutAfterAMarkerOrAContentLineIsNamed) {
    Lines file = kGroup;
    file.insert(file.end(), kGroup.begin(), kGroup.end());
    for (int question = 1; question <= 2; ++question) {
        for (std::size_t kept = 1; kept < kGroup.size(); ++kept) {
            const std::size_t lines = (question - 1) * kGroup.size() + kept;
            const Lines cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(lines));
            const std::string message = "Вопрос " + std::to_string(question) +
                                        " не дописан: файл кончается строкой " +
                                        std::to_string(lines) + ", нет " + kMissingAfter[kept - 1];
            EXPECT_EQ(RefusalOf(cut), message);
            EXPECT_THROW(ReadEditorQuestions(cut), QuestionFileError) << message;
        }
    }
    EXPECT_EQ(ReadTestQuestions(file).QuestionCount, 2);
}

// A file cut at any byte, a line break split included, reads whole groups or is refused.
TEST(CutQuestionFile, EveryByteCutReadsOrIsRefused) {
    Lines file = kGroup;
    file.insert(file.end(), kGroup.begin(), kGroup.end());
    const std::string bytes = AsFile(file);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const Lines lines = SplitLines(DecodeWindows1251(bytes.substr(0, size)));
        try {
            const TestTable table = ReadTestQuestions(lines);
            EXPECT_LE(table.QuestionCount, 2);
        } catch (const QuestionFileError&) {
        }
    }
}

class LargeQuestionFile : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = folder.Path("q.txt");
        WriteBytes(path, bytes);
        return path;
    }
    ScratchFolder folder;
};

TEST_F(LargeQuestionFile, AMegabyteLineIsKeptWhole) {
    Lines lines = kGroup;
    lines[5] = std::string(1 << 20, 'z');
    const TestTable table = ReadTestQuestions(LoadQuestionLines(Write(AsFile(lines))));
    EXPECT_EQ(table.question(1).otvet[0].size(), std::size_t{1} << 20);
}

TEST_F(LargeQuestionFile, ADeviceWithoutEndIsRefused) {
    EXPECT_EQ(LoadRefusal("/dev/zero"), "Файл «/dev/zero» не является обычным файлом");
}

// Reading a FIFO would wait for its writer, maybe for ever; it is refused before that.
TEST_F(LargeQuestionFile, AFifoIsRefusedWithoutWaitingForItsWriter) {
    const test_support::FeedingFifo fifo(folder.Path("канал"), AsFile(kGroup));
    EXPECT_EQ(LoadRefusal(fifo.Path()), "Файл «" + fifo.Path() + "» не является обычным файлом");
}

TEST_F(LargeQuestionFile, AFolderIsRefusedAsAFileThatCannotBeOpened) {
    EXPECT_EQ(LoadRefusal(folder.Root().string()),
              CannotOpenFileMessage(folder.Root().string(), EISDIR));
}

struct MillionLines {
    const char* name;
    std::string line;  // repeated a million times after `head`
    Lines head;
    std::string message;  // empty: read; %s: the file's full path
};

void PrintTo(const MillionLines& c, std::ostream* out) { *out << c.name; }

class MillionLineFile : public LargeQuestionFile,
                        public ::testing::WithParamInterface<MillionLines> {};

TEST_P(MillionLineFile, IsReadOrRefusedWithItsMessage) {
    std::string bytes = AsFile(GetParam().head);
    for (int i = 0; i < 1000000; ++i) bytes += GetParam().line + "\r\n";
    const std::string path = Write(bytes);
    std::string message = LoadRefusal(path);
    if (message.empty()) message = RefusalOf(LoadQuestionLines(path));
    std::string expected = GetParam().message;
    if (const auto at = expected.find("%s"); at != std::string::npos) {
        expected.replace(at, 2, FullPath(path));
    }
    EXPECT_EQ(message, expected);
}

Lines FiftyGroups() {
    Lines lines;
    for (int n = 0; n < kMaxQuestions; ++n) lines.insert(lines.end(), kGroup.begin(), kGroup.end());
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MillionLineFile,
    ::testing::Values(MillionLines{"EmptyLines", "", {}, ""},
                      MillionLines{"TextLines",
                                   "x",
                                   {},
                                   "Вопрос 1, строка 1: вопрос должен начинаться "
                                   "строкой «.», а здесь «x»"},
                      MillionLines{
                          "MarkersAfterFiftyQuestions", ".", FiftyGroups(),
                          "Вопрос 51, строка 701: в файле больше 50 вопросов, здесь начинается "
                          "лишний"},
                      MillionLines{"TextOfOneQuestion",
                                   "т",
                                   {".", "", "\""},
                                   "Вопрос 1, строка 14: в тексте вопроса больше 10 строк"},
                      MillionLines{"LongLines",
                                   "01234567890123456789",
                                   {},
                                   "Файл «%s» слишком велик для файла вопросов: 20 МБ"}),
    [](const auto& param) { return std::string(param.param.name); });

// Bytes of no text at all: refused at the first line, whatever they hold.
TEST(BinaryQuestionFile, IsRefusedAtItsFirstLine) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(1 + random() % 4096, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        if (bytes[0] == '.' || bytes[0] == '\r' || bytes[0] == '\n') bytes[0] = '\0';
        const Lines lines = SplitLines(DecodeWindows1251(bytes));
        const std::string message = RefusalOf(lines);
        EXPECT_EQ(message.rfind("Вопрос 1, строка 1: вопрос должен начинаться строкой «.», а "
                                "здесь «",
                                0),
                  0u)
            << message;
        EXPECT_THROW(ReadEditorQuestions(lines), QuestionFileError);
    }
}

}  // namespace
}  // namespace quiz
