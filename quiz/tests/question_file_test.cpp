#include "quiz/question_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"
#include "quiz/cp1251.h"

namespace quiz {
namespace {

using file_replace::test_support::ThrownMessage;

using file_replace::test_support::ScratchFolder;
using file_replace::test_support::WriteBytes;

Lines Group(const std::string& picture, const Lines& text,
            const Lines& answers = {"да", "нет", "не знаю", "все ответы"},
            const Lines& points = {"1", "0", "0", "0"}) {
    Lines group{".", picture, "\""};
    group.insert(group.end(), text.begin(), text.end());
    group.emplace_back("/");
    group.insert(group.end(), answers.begin(), answers.end());
    group.emplace_back(":");
    group.insert(group.end(), points.begin(), points.end());
    return group;
}

Lines Join(std::initializer_list<Lines> groups) {
    Lines all;
    for (const Lines& g : groups) all.insert(all.end(), g.begin(), g.end());
    return all;
}

std::string ReadError(const Lines& lines) {
    try {
        ReadTestQuestions(lines);
    } catch (const QuestionFileError& e) {
        return e.what();
    }
    return "read without complaint";
}

TEST(ReadQuestions, ReadsBothForms) {
    const Lines lines = Join({
        Group("/pics/lpt.png", {"Адрес регистра данных", "порта LPT1?"},
              {"0x378", "0x379", "0x37A", "0x3F8"}, {"5", "0", "007", "255"}),
        Group("", {"Сколько выводов у DB-9?"}, {"9", "25", "15", "36"}, {"3", "0", "0", "0"}),
    });

    const TestTable test = ReadTestQuestions(lines);
    ASSERT_EQ(test.QuestionCount, 2);
    const TestQuestion& q1 = test.question(1);
    EXPECT_EQ(q1.picture, "/pics/lpt.png");
    EXPECT_EQ(q1.text[0], "Адрес регистра данных");
    EXPECT_EQ(q1.text[1], "порта LPT1?");
    EXPECT_EQ(q1.text[2], "");
    EXPECT_EQ(q1.otvet, (std::array<std::string, 4>{"0x378", "0x379", "0x37A", "0x3F8"}));
    EXPECT_EQ(q1.bal, (std::array<std::uint8_t, 4>{5, 0, 7, 255}));
    EXPECT_EQ(test.question(2).picture, "");
    EXPECT_EQ(test.question(3), TestQuestion{}) << "slots past the file stay empty";

    const EditorTable editor = ReadEditorQuestions(lines);
    ASSERT_EQ(editor.QuestionCount, 2);
    EXPECT_EQ(editor.question(1).bal, (std::array<std::string, 4>{"5", "0", "007", "255"}));
    EXPECT_EQ(editor.question(2).text[0], "Сколько выводов у DB-9?");
}

TEST(ReadQuestions, EmptyFileHasNoQuestions) {
    EXPECT_EQ(ReadTestQuestions({}).QuestionCount, 0);
    EXPECT_EQ(ReadEditorQuestions({"", ""}).QuestionCount, 0) << "empty lines hold nothing";
}

TEST(ReadQuestions, OneAndTenTextLinesAndEmptyLinesBetweenGroups) {
    const Lines ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const TestTable table =
        ReadTestQuestions(Join({Group("", {"один"}), {"", ""}, Group("", ten), {""}}));
    ASSERT_EQ(table.QuestionCount, 2);
    EXPECT_EQ(table.question(1).text[0], "один");
    EXPECT_EQ(table.question(1).text[1], "");
    for (std::size_t k = 0; k < ten.size(); ++k) EXPECT_EQ(table.question(2).text[k], ten[k]);
}

TEST(ReadQuestions, FiftyQuestionsFitTheTable) {
    Lines lines;
    for (int n = 1; n <= kMaxQuestions; ++n) {
        const Lines g = Group("", {"вопрос " + std::to_string(n)});
        lines.insert(lines.end(), g.begin(), g.end());
    }
    const TestTable table = ReadTestQuestions(lines);
    EXPECT_EQ(table.QuestionCount, 50);
    EXPECT_EQ(table.question(50).text[0], "вопрос 50");
}

TEST(ReadQuestions, ASecondReadLeavesNothingOfTheFirst) {
    TestTable table = ReadTestQuestions(
        Join({Group("/a.png", {"1", "2", "3", "4", "5"}), Group("", {"второй"})}));
    table = ReadTestQuestions(Group("", {"новый", "текст"}));
    EXPECT_EQ(table.QuestionCount, 1);
    EXPECT_EQ(table.question(1).picture, "");
    EXPECT_EQ(table.question(1).text[1], "текст");
    EXPECT_EQ(table.question(1).text[2], "");
    EXPECT_EQ(table.question(2), TestQuestion{});
}

TEST(ReadQuestions, FilesWithAnyLineEndReadAlike) {
    ScratchFolder folder;
    const std::string body[] = {".", "",  "\"", "Вопрос", "/", "a", "b",
                                "c", "d", ":",  "1",      "2", "3", "4"};
    const TestTable expected = ReadTestQuestions(Lines(std::begin(body), std::end(body)));
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        std::string bytes;
        for (const std::string& line : body) bytes += EncodeWindows1251(line) + end;
        for (const bool finalBreak : {true, false}) {
            const std::string path = folder.Path("q");
            WriteBytes(path, finalBreak ? bytes : bytes.substr(0, bytes.size() - end.size()));
            EXPECT_EQ(ReadTestQuestions(LoadQuestionLines(path)), expected)
                << "line end " << end.size() << " final break " << finalBreak;
        }
    }
}

struct PointsCase {
    std::string line;
    int value;  // -1: refused
    std::string message;
};

TEST(ReadQuestions, PointsInTheTestForm) {
    const PointsCase cases[] = {
        {"0", 0, ""},
        {"007", 7, ""},
        {"  +12", 12, ""},
        {"-0", 0, ""},
        {"255", 255, ""},
        {"abc", -1, "'abc' is not a valid integer value"},
        {"", -1, "'' is not a valid integer value"},
        {"7 ", -1, "'7 ' is not a valid integer value"},
        {"1.5", -1, "'1.5' is not a valid integer value"},
        {"99999999999", -1, "'99999999999' is not a valid integer value"},
        {"256", -1, "Вопрос 1, строка 14: число баллов «256» вне пределов от 0 до 255"},
        {"-1", -1, "Вопрос 1, строка 14: число баллов «-1» вне пределов от 0 до 255"},
    };
    for (const PointsCase& c : cases) {
        const Lines lines = Group("", {"в"}, {"a", "b", "c", "d"}, {"1", "2", "3", c.line});
        if (c.value < 0) {
            EXPECT_EQ(ReadError(lines), c.message) << c.line;
            EXPECT_EQ(ReadEditorQuestions(lines).question(1).bal[3], c.line);
        } else {
            EXPECT_EQ(ReadTestQuestions(lines).question(1).bal[3], c.value) << c.line;
        }
    }
}

struct LayoutCase {
    const char* name;
    Lines lines;
    std::string message;
};

// A file that breaks the layout is refused by both readers with the question and the line.
TEST(ReadQuestions, RefusesBrokenLayouts) {
    const Lines eleven = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    const Lines good = Group("", {"первый"});
    const LayoutCase cases[] = {
        {"no picture marker",
         {"\"", "текст", "/", "a", "b", "c", "d", ":", "1", "2", "3", "4"},
         "Вопрос 1, строка 1: вопрос должен начинаться строкой «.», а здесь «\"»"},
        {"stray text between groups", Join({good, {"лишнее"}, good}),
         "Вопрос 2, строка 15: вопрос должен начинаться строкой «.», а здесь «лишнее»"},
        {"no text marker",
         {".", "", "текст", "/"},
         "Вопрос 1, строка 3: после строки картинки должна стоять строка «\"», а здесь «текст»"},
        {"no answers marker",
         {".", "", "\"", "текст", ":", "1", "2", "3", "4"},
         "Вопрос 1, строка 5: текст вопроса должен кончаться строкой «/», а здесь «:»"},
        {"text to the end of the file",
         {".", "", "\"", "текст"},
         "Вопрос 1 не дописан: файл кончается строкой 4, нет строки «/» после текста вопроса"},
        {"eleven text lines", Group("", eleven),
         "Вопрос 1, строка 14: в тексте вопроса больше 10 строк"},
        {"no text", Group("", {}),
         "Вопрос 1, строка 4: у вопроса нет текста: за строкой «\"» "
         "сразу стоит «/»"},
        {"empty text line", Group("", {"а", "", "б"}),
         "Вопрос 1, строка 5: пустая строка в тексте вопроса"},
        {"three answers", Group("", {"т"}, {"a", "b", "c"}),
         "Вопрос 1, строка 9: ответов меньше четырёх: строка «:» стоит на месте ответа d)"},
        {"five answers", Group("", {"т"}, {"a", "b", "c", "d", "e"}),
         "Вопрос 1, строка 10: ответов больше четырёх: после ответа d) должна стоять строка «:»"},
        {"no points marker",
         {".", "", "\"", "т", "/", "a", "b", "c", "d"},
         "Вопрос 1 не дописан: файл кончается строкой 9, нет строки «:» после ответов"},
        {"points cut short",
         {".", "", "\"", "т", "/", "a", "b", "c", "d", ":", "1", "2"},
         "Вопрос 1 не дописан: файл кончается строкой 12, нет числа баллов ответа c)"},
        {"marker as picture", Group(":", {"т"}),
         "Вопрос 1, строка 2: строка «:» — знак разметки файла и не может быть строкой "
         "картинки"},
        {"marker as text", Group("", {"."}),
         "Вопрос 1, строка 4: текст вопроса должен кончаться строкой «/», а здесь «.»"},
        {"marker as answer", Group("", {"т"}, {"a", "/", "c", "d"}),
         "Вопрос 1, строка 7: строка «/» — знак разметки файла и не может быть ответом b)"},
        {"marker as points", Group("", {"т"}, {"a", "b", "c", "d"}, {"1", "2", "3", "."}),
         "Вопрос 1, строка 14: строка «.» — знак разметки файла и не может быть числом "
         "баллов ответа d)"},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(ReadError(c.lines), c.message) << c.name;
        EXPECT_THROW(ReadEditorQuestions(c.lines), QuestionFileError) << c.name;
    }
}

TEST(ReadQuestions, RefusesMoreThanFiftyQuestions) {
    Lines lines;
    for (int n = 1; n <= kMaxQuestions + 1; ++n) {
        const Lines g = Group("", {"вопрос"});
        lines.insert(lines.end(), g.begin(), g.end());
    }
    EXPECT_EQ(ReadError(lines),
              "Вопрос 51, строка 701: в файле больше 50 вопросов, здесь "
              "начинается лишний");
}

EditorQuestion Question(const Lines& text, const std::string& picture = "") {
    EditorQuestion q;
    std::copy(text.begin(), text.end(), q.text.begin());
    q.otvet = {"a", "b", "c", "d"};
    q.bal = {"1", "0", "0", "0"};
    q.picture = picture;
    return q;
}

TEST(WriteQuestionLines, WritesTheGroupsAndClosesUpEmptySlots) {
    EditorTable table;
    table.question(1) = Question({"первая", "", "третья"}, "/pics/a.png");
    table.question(1).bal = {"007", "0", "10", "0"};
    table.question(2) = Question({"", "без первой строки"});
    table.question(3) = Question({"третий вопрос"});
    table.question(4) = Question({"за пределами файла"});
    table.QuestionCount = 3;

    EXPECT_EQ(WriteQuestionLines(table),
              Join({Group("/pics/a.png", {"первая", "третья"}, {"a", "b", "c", "d"},
                          {"007", "0", "10", "0"}),
                    Group("", {"третий вопрос"}, {"a", "b", "c", "d"}, {"1", "0", "0", "0"})}));
    EXPECT_TRUE(WriteQuestionLines(EditorTable{}).empty());
}

TEST(WriteQuestionLines, ReadsBackTheSameQuestions) {
    EditorTable table;
    table.question(1) = Question({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "/p/x.png");
    table.question(2) = Question({"один", "", "", "два"});
    table.question(2).otvet = {"", " ", "«кавычки»", "ёЁ№"};
    table.QuestionCount = 2;

    EditorTable expected = table;
    expected.question(2).text = {"один", "два"};
    EXPECT_EQ(ReadEditorQuestions(WriteQuestionLines(table)), expected);

    ScratchFolder folder;
    SaveQuestionLines(WriteQuestionLines(table), folder.Path("q"));
    EXPECT_EQ(ReadEditorQuestions(LoadQuestionLines(folder.Path("q"))), expected);
}

TEST(WriteQuestionLines, RefusesContentTheFileCannotHold) {
    const struct {
        const char* name;
        void (*spoil)(EditorQuestion&);
        std::string message;
    } cases[] = {
        {"marker as answer", [](EditorQuestion& q) { q.otvet[1] = "/"; },
         "Вопрос 2: ответ b) не может состоять из одного знака «/» — это знак разметки файла "
         "вопросов"},
        {"marker as text", [](EditorQuestion& q) { q.text[2] = ":"; },
         "Вопрос 2: строка 3 текста не может состоять из одного знака «:» — это знак разметки "
         "файла вопросов"},
        {"marker as picture", [](EditorQuestion& q) { q.picture = "."; },
         "Вопрос 2: путь к картинке не может состоять из одного знака «.» — это знак разметки "
         "файла вопросов"},
        {"line break", [](EditorQuestion& q) { q.text[0] = "две\nстроки"; },
         "Вопрос 2: строка 1 текста содержит перевод строки"},
        {"outside the code page", [](EditorQuestion& q) { q.bal[3] = "5✓"; },
         "Вопрос 2: баллы ответа d) содержит знак «✓», которого нет в кодировке Windows-1251"},
    };
    for (const auto& c : cases) {
        EditorTable table;
        table.question(1) = Question({"хороший"});
        table.question(2) = Question({"испорченный"});
        c.spoil(table.question(2));
        table.QuestionCount = 2;
        EXPECT_EQ(ThrownMessage<QuestionFileError>([&] { WriteQuestionLines(table); }), c.message)
            << c.name;
    }
}

TEST(FindMissingPictures, ListsTheQuestionsWhosePictureIsNotThere) {
    ScratchFolder folder;
    WriteBytes(folder.Path("есть.png"), "png");
    TestTable table;
    table.QuestionCount = 8;
    table.question(1).picture = folder.Path("есть.png");
    table.question(3).picture = folder.Path("нет3.png");
    table.question(7).picture = folder.Path("нет7.png");
    table.question(9).picture = folder.Path("за пределами.png");
    EXPECT_EQ(FindMissingPictures(table), (std::vector<int>{3, 7}));
}

TEST(FindMissingPictures, ListsWhatExistsButIsNoFile) {
    ScratchFolder folder;
    WriteBytes(folder.Path("есть.png"), "png");
    ASSERT_EQ(::mkfifo(folder.Path("канал").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.Path("есть.png"), folder.Path("ссылка.png"));
    TestTable table;
    table.QuestionCount = 5;
    table.question(1).picture = folder.Root().string();
    table.question(2).picture = "/dev/zero";
    table.question(3).picture = folder.Path("канал");
    table.question(4).picture = folder.Path("ссылка.png");
    table.question(5).picture = folder.Path("есть.png");
    EXPECT_EQ(FindMissingPictures(table), (std::vector<int>{1, 2, 3}));
}

TEST(QuestionTable, SlotsAreNumberedFromOneToFifty) {
    EditorTable table;
    EXPECT_NO_THROW(table.question(1));
    EXPECT_NO_THROW(table.question(50));
    EXPECT_THROW(table.question(0), std::out_of_range);
    EXPECT_THROW(table.question(51), std::out_of_range);
}

}  // namespace
}  // namespace quiz
