#include "check/course_check.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "check/test_support/course_folder.h"
#include "check/text_scan.h"
#include "quiz/cp1251.h"

namespace check {
namespace {

using test_support::CourseFolder;
using test_support::Cp866;

// Puts one formatted finding on each line; the tests append the text to a failed assertion so that
// unexpected findings can be read in the log.
std::string Describe(const Findings& findings) {
    std::string text;
    for (const Finding& finding : findings) text += FormatFinding(finding) + "\n";
    return text;
}

TEST(CourseCheck, FindsNothingInAWellMadeFolder) {
    const CourseFolder folder;
    folder.Write();
    const Findings findings = CheckCourseFolder(folder.Root());
    EXPECT_TRUE(findings.empty()) << Describe(findings);

    // The command form must agree with the list of findings: an empty list gives the result 0 and
    // a closing message.
    std::ostringstream out;
    EXPECT_EQ(RunCourseCheck(folder.Root(), out), 0);
    EXPECT_NE(out.str().find("в порядке"), std::string::npos) << out.str();
}

TEST(CourseCheck, TakesTheFolderUnderAnyNameAndWithATrailingSlash) {
    const CourseFolder folder;
    folder.Write();
    // A link, so that the question file's full picture paths still lead to the pictures.
    const std::filesystem::path other = folder.Root().parent_path() / "Курс";
    // The link stands beside the real folder, in its parent. The check therefore sees a folder
    // that is not called Info, while the table's paths still begin with Info.
    std::filesystem::create_directory_symlink(folder.Root(), other);
    // The added slash leaves the path without a last name component, so code that takes the
    // folder's name from the path has to cope with that.
    const Findings findings = CheckCourseFolder(other.string() + "/");
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// One broken thing in the folder, and the one finding it gives.
struct BrokenCase {
    const char* name;
    // Gets the folder after it was written, and may change the fixture's members as well as its
    // files.
    std::function<void(CourseFolder&)> breakIt;
    // Path relative to the course folder, with forward slashes.
    std::string file;
    // The record, line or question within the file, compared in full; empty when the finding is
    // about the file as a whole.
    std::string place;
    std::string message;  // a part of the finding's message
};

// Replaces the first occurrence of `from` and keeps all other bytes. `from` must be in the file:
// otherwise find gives npos and replace throws std::out_of_range, so a case that no longer fits
// the fixture fails instead of testing an unbroken file.
void ReplaceInFile(const CourseFolder& folder, const std::string& name, const std::string& from,
                   const std::string& to) {
    std::ifstream in(folder.File(name), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.replace(text.find(from), from.size(), to);
    folder.WriteFile(name, text);
}

const std::string kTheory = ", раздел «Теоретический материал»";
constexpr std::uintmax_t kMiB = 1024 * 1024;
// Sparse: the file takes no room on the disk.
constexpr std::uintmax_t kGiB2 = 2048 * kMiB;

const BrokenCase kBrokenCases[] = {
    // The course table.
    {"NoTable", [](CourseFolder& f) { std::filesystem::remove(f.File("table.dbf")); }, "table.dbf",
     "", "нет файла таблицы курса"},
    {"TableIsAFolder",
     [](CourseFolder& f) {
         std::filesystem::remove(f.File("table.dbf"));
         std::filesystem::create_directory(f.File("table.dbf"));
     },
     "table.dbf", "", "не является обычным файлом"},
    {"TableNotADbf", [](CourseFolder& f) { f.WriteFile("table.dbf", "no table"); }, "table.dbf", "",
     "«table.dbf»"},
    {"SectionFieldsMissing",
     [](CourseFolder& f) {
         f.fields.resize(10);
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "", "нет поля «dwnl» раздела «Полезные ссылки»"},
    {"PlaceNamesNoNode",
     [](CourseFolder& f) {
         f.records[2].values[1] = "7";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 3" + kTheory, "должно быть 0 или номером записи родителя"},
    {"PlaceNotANumber",
     [](CourseFolder& f) {
         f.records[1].values[1] = "x";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 2" + kTheory, "должно быть 0 или номером записи родителя"},
    {"RowsOutOfTreeOrder",
     [](CourseFolder& f) {
         // A child of row 2 after row 3: the fill puts it above row 3's node.
         f.records.push_back(course::test_support::TheoryRecord("3", "1", Cp866("Линии"),
                                                                "Info\\teory\\ports.html"));
         f.records[2].values[1] = "0";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 3" + kTheory, "в дереве на этом месте окажется узел «Линии»"},
    {"TitleTooLong",
     [](CourseFolder& f) {
         f.fields[2].length = 40;
         f.records[1].values[2] = std::string(31, 'A');
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 2" + kTheory, "длиннее 30 знаков (31)"},
    {"PathTooLong",
     [](CourseFolder& f) {
         f.fields[3].length = 80;
         f.records[1].values[3] = "Info\\teory\\" + std::string(56, 'p') + ".html";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
         f.WriteFile("teory/" + std::string(56, 'p') + ".html", "<html></html>");
     },
     "table.dbf", "запись № 2" + kTheory, "длиннее 70 знаков (72)"},
    {"TitleWithAControlCode",
     [](CourseFolder& f) {
         f.records[1].values[2] = "Po\x01rty";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 2" + kTheory, "управляющий код U+0001"},
    {"TitleInWindows1251",
     [](CourseFolder& f) {
         f.records[1].values[2] = quiz::EncodeWindows1251("Порты");
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 2" + kTheory, "записан в Windows-1251"},
    {"PathToNoFile",
     [](CourseFolder& f) {
         f.records[1].values[3] = "Info\\teory\\none.html";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 2" + kTheory, "нет файла «Info\\teory\\none.html»"},
    {"PathOutOfTheProgramFolder",
     [](CourseFolder& f) {
         f.records[2].values[3] = "Info\\..\\..\\etc\\passwd";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 3" + kTheory, "ведёт за пределы папки программы"},
    {"PathBesideTheCourseFolder",
     [](CourseFolder& f) {
         f.records[2].values[3] = "Other/registers.html";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 3" + kTheory, "ведёт за пределы папки курса"},
    {"HttpButNoWebAddress",
     [](CourseFolder& f) {
         f.records[0].values[12] = "httpdocs/page.html";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 1, раздел «Полезные ссылки»", "не является веб-адресом"},
    {"WrongAbsoluteIndex",
     [](CourseFolder& f) {
         f.records[2].values[0] = "5";
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 3", "abs_ind = 5, а должен быть 2"},
    {"MoreRowsThanIndices",
     [](CourseFolder& f) {
         for (int k = 3; k <= 1000; ++k)
             f.records.push_back(
                 course::test_support::TheoryRecord(std::to_string(k % 1000), "0", "T", ""));
         f.WriteFile("table.dbf", course::test_support::BuildDbf(f.fields, f.records));
     },
     "table.dbf", "запись № 1001", "в трёх цифрах abs_ind номер записи не помещается"},
    // The pages.
    {"LinkToNoFile",
     [](CourseFolder& f) { ReplaceInFile(f, "teory/ports.html", "registers.html", "regs.html"); },
     "teory/ports.html", "строка 3", "нет файла «regs.html»"},
    {"PictureOutOfTheFolder",
     [](CourseFolder& f) { ReplaceInFile(f, "teory/ports.html", "../img/", "../../img/"); },
     "teory/ports.html", "строка 2", "ведёт за пределы папки курса"},
    {"StyleSheetFromTheWeb",
     [](CourseFolder& f) {
         ReplaceInFile(f, "index.html", "\"style.css\"", "\"https://example.org/style.css\"");
     },
     "index.html", "строка 3", "не загрузится"},
    {"AddressWithBackslashes",
     [](CourseFolder& f) {
         ReplaceInFile(f, "index.html", "teory/ports.html", "teory\\ports.html");
     },
     "index.html", "строка 5", "с «/» между именами папок"},
    {"FileAddress",
     [](CourseFolder& f) {
         ReplaceInFile(f, "teory/registers.html", "../index.html", "file:///etc/passwd");
     },
     "teory/registers.html", "строка 1", "не ведёт к файлу курса"},
    {"EmptyAddress",
     [](CourseFolder& f) { ReplaceInFile(f, "teory/registers.html", "../index.html", ""); },
     "teory/registers.html", "строка 1", "пустой адрес в атрибуте href"},
    {"PageNotInUtf8",
     [](CourseFolder& f) {
         ReplaceInFile(f, "teory/ports.html", "Регистры", quiz::EncodeWindows1251("Регистры"));
     },
     "teory/ports.html", "строка 3", "не в кодировке UTF-8"},
    {"PageInWindows1251WithAByteOfNoCharacter",
     [](CourseFolder& f) {
         f.WriteFile("teory/registers.html",
                     "<html><head><meta http-equiv=\"Content-Type\" "
                     "content=\"text/html; charset=windows-1251\"></head>\n<body>\x98</body>"
                     "</html>\n");
     },
     "teory/registers.html", "строка 2", "байт 0x98"},
    {"PageInAnotherCodePage",
     [](CourseFolder& f) { ReplaceInFile(f, "teory/ports.html", "utf-8", "koi8-r"); },
     "teory/ports.html", "", "кодировку «koi8-r»"},
    {"DrawingNotInUtf8",
     [](CourseFolder& f) {
         f.WriteFile("img/port.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<title>" +
                                         quiz::EncodeWindows1251("Порт") + "</title></svg>\n");
     },
     "img/port.svg", "строка 2", "не в кодировке UTF-8"},
    {"DrawingInAnotherCodePage",
     [](CourseFolder& f) {
         f.WriteFile("img/port.svg", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<svg/>\n");
     },
     "img/port.svg", "", "кодировку «koi8-r»"},
    // Files the viewer would refuse, or that are not there to read.
    {"PageLargerThanTheViewerOpens",
     [](CourseFolder& f) { std::filesystem::resize_file(f.File("teory/registers.html"), kGiB2); },
     "teory/registers.html", "", "файл слишком велик: 2048 МБ, программа открывает не более 64 МБ"},
    {"DrawingLargerThanAPage",
     [](CourseFolder& f) { std::filesystem::resize_file(f.File("img/port.svg"), 65 * kMiB); },
     "img/port.svg", "", "файл слишком велик: 65 МБ, программа открывает не более 64 МБ"},
    {"QuestionFileLargerThanRead",
     [](CourseFolder& f) { std::filesystem::resize_file(f.File("tests/T.txt"), kGiB2); },
     "tests/T.txt", "", "файл слишком велик: 2048 МБ, программа открывает не более 16 МБ"},
    {"LinkToNothing",
     [](CourseFolder& f) {
         std::filesystem::create_symlink(f.File("img/gone.png"), f.File("img/old.png"));
     },
     "img/old.png", "", "ссылка ведёт к файлу, которого нет"},
    // The question files.
    {"QuestionFileBroken",
     [](CourseFolder& f) {
         f.WriteFile("tests/T.txt", quiz::EncodeWindows1251(".\r\n\r\n\"\r\n"));
     },
     "tests/T.txt", "", "нет строки «/» после текста вопроса"},
    {"QuestionPictureMissing",
     [](CourseFolder& f) { std::filesystem::remove(f.File("tests/pictures/q1.png")); },
     "tests/T.txt", "вопрос 1", "нет рисунка"},
    {"QuestionFileInUtf8",
     [](CourseFolder& f) {
         std::string text;
         for (const std::string& line : f.questionLines) text += line + "\r\n";
         f.WriteFile("tests/T.txt", text);
     },
     "tests/T.txt", "", "записан в UTF-8"},
    {"QuestionFileWithAByteOfNoCharacter",
     [](CourseFolder& f) {
         f.questionLines[3] = "Сколько разрядов?";
         std::string text;
         for (const std::string& line : f.questionLines)
             text += quiz::EncodeWindows1251(line) + "\r\n";
         text.insert(text.find('?'), "\x98");
         f.WriteFile("tests/T.txt", text);
     },
     "tests/T.txt", "строка 4", "байт 0x98"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

class BrokenFolder : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFolder, GivesOneFindingNamingTheFileAndThePlace) {
    const BrokenCase& broken = GetParam();
    CourseFolder folder;
    folder.Write();
    broken.breakIt(folder);

    const Findings findings = CheckCourseFolder(folder.Root());
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].file, broken.file);
    EXPECT_EQ(findings[0].place, broken.place);
    EXPECT_NE(findings[0].message.find(broken.message), std::string::npos) << findings[0].message;

    std::ostringstream out;
    EXPECT_EQ(RunCourseCheck(folder.Root(), out), 1);
    EXPECT_NE(out.str().find(PrintableText(FormatFinding(findings[0])) + "\n"), std::string::npos)
        << out.str();
}

// The case names become parts of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFolder, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CourseCheck, ReportsAFolderThatIsNone) {
    const CourseFolder folder;
    std::ostringstream out;
    // The fixture's constructor has already created the root, so only the last component is
    // missing. The result 2 keeps this apart from a folder with findings.
    EXPECT_EQ(RunCourseCheck(folder.Root() / "none", out), 2);
    EXPECT_NE(out.str().find("нет"), std::string::npos) << out.str();
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // A folder gets a fixed text instead of bytes, so that a folder added or removed shows up
        // in the comparison too.
        contents[entry.path().string()] =
            entry.is_regular_file()
                ? std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}
                : std::string("folder");
    }
    return contents;
}

TEST(CourseCheck, ChangesNothingInTheFolder) {
    CourseFolder folder;
    folder.Write();
    // What a pack by a copy of the program that is gone left beside the table: opening the
    // table for writing would remove it.
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the output
    // buffers it inherited from the test process.
    if (child == 0) ::_exit(0);
    // A failed fork gives -1, which must not end up in the file name below.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so its process number belongs to no running copy when the
    // file gets its name.
    folder.WriteFile("table.dbf.pack-" + std::to_string(child) + "-0", "left over");
    const auto before = Contents(folder.Root());

    std::ostringstream out;
    RunCourseCheck(folder.Root(), out);
    // The maps hold paths as well as bytes, so a file created, removed or rewritten with other
    // bytes fails the test.
    EXPECT_EQ(Contents(folder.Root()), before);
}

// What an ordinary user's check prints, run in a child process that gives up root first (root
// reads every file whatever its mode). The child's exit status says why it could not run.
constexpr int kCannotDropRoot = 77;
constexpr int kLockNotHeld = 78;

struct UserRun {
    int status = -1;
    std::string output;
};

UserRun RunAsOrdinaryUser(const std::filesystem::path& root, const std::filesystem::path& locked) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDropRoot);
        if (::access(locked.c_str(), R_OK) == 0) ::_exit(kLockNotHeld);
        std::ostringstream out;
        const int status = RunCourseCheck(root, out);
        const std::string text = out.str();
        if (::write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ::_exit(100);
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    UserRun run;
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

TEST(CourseCheck, NamesEveryFolderAndFileTheUserCannotRead) {
    CourseFolder folder;
    folder.Write();
    const std::filesystem::path locked = folder.File("teory/old");
    std::filesystem::create_directory(locked);
    // Beyond the locked folder lies a broken link the check cannot see.
    folder.WriteFile("teory/old/page.html", "<a href=\"none.html\">x</a>\n");
    namespace fs = std::filesystem;
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder.Root().parent_path(), open);
    fs::permissions(locked, fs::perms::none);
    fs::permissions(folder.File("style.css"), fs::perms::none);
    fs::permissions(folder.File("teory/registers.html"), fs::perms::none);
    fs::permissions(folder.File("tests/T.txt"), fs::perms::none);
    fs::permissions(folder.File("table.dbf"), fs::perms::none);

    const UserRun run = RunAsOrdinaryUser(folder.Root(), locked);
    fs::permissions(locked, open);
    if (run.status == kCannotDropRoot) GTEST_SKIP() << "root cannot be given up here";
    ASSERT_NE(run.status, kLockNotHeld) << "the user reads a folder of mode 0";
    EXPECT_EQ(run.status, 1) << run.output;
    for (const char* line : {
             "style.css: файл не читается: нет доступа\n",
             "table.dbf: Не удалось открыть таблицу «table.dbf»: нет доступа\n",
             "teory/old: папка не читается: нет доступа\n",
             "teory/registers.html: файл не читается: нет доступа\n",
             "tests/T.txt: файл не читается: нет доступа\n",
         })
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    EXPECT_NE(run.output.find("замечаний — 5."), std::string::npos) << run.output;
}

TEST(CourseCheck, PrintsNamesOutsideUtf8Escaped) {
    CourseFolder folder;
    folder.Write();
    // "Порт" in Windows-1251, as a copy from an old disk leaves it, and a line break in a name.
    const std::string page = "\xCF\xEE\xF0\xF2.html";
    folder.WriteFile("teory/" + page, "<a href=\"none.html\">x</a>\n");
    folder.WriteFile("teory/two\nlines.html", "<a href=\"none.html\">x</a>\n");

    std::ostringstream out;
    EXPECT_EQ(RunCourseCheck(folder.Root(), out), 1);
    EXPECT_FALSE(FirstInvalidUtf8(out.str())) << out.str();
    EXPECT_NE(out.str().find("teory/\\xCF\\xEE\\xF0\\xF2.html, строка 1: нет файла «none.html»\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("teory/two\\nlines.html, строка 1:"), std::string::npos) << out.str();
}

TEST(CourseCheck, PrintableTextEscapesOnlyWhatATerminalCannotShow) {
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {"Регистры/ports.html", "Регистры/ports.html"},
        {"\xCF\xEE\xF0\xF2", "\\xCF\\xEE\\xF0\\xF2"},
        {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
        {"\x1B[2J", "\\x1B[2J"},
        {"\xC2\x9B", "\\xC2\\x9B"},  // U+009B, the terminal's one-byte escape
        {"\xD0", "\\xD0"},           // a sequence cut short
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.printed) << c.printed;
}

}  // namespace
}  // namespace check
