#include "search/course_search.h"

#include <gtest/gtest.h>

#include <sstream>

#include "search/run_search.h"
#include "search/test_support/course_fixture.h"

namespace search {
namespace {

class CourseSearchTest : public ::testing::Test {
protected:
    // The files of the pages found, relative to the course folder, best first.
    std::vector<std::string> Found(const std::string& words) {
        std::vector<std::string> files;
        for (const SearchResult& result : search_.Search(words, 50))
            files.push_back(result.file.lexically_relative(course_.Root()).generic_string());
        return files;
    }

    test_support::SearchCourse course_;
    CourseSearch search_{course_.Root()};
};

struct QueryCase {
    std::string words;
    std::vector<std::string> pages;
};

TEST_F(CourseSearchTest, QueriesFindThePagesInOrder) {
    const QueryCase cases[] = {
        // Word forms: порт, порта, портом, портах, портам, портов; the pages titled with the
        // word first.
        {"портов",
         {"teory/lpt.html", "teory/com.html", "lab/lab1.html", "teory/intro.html", "links.html",
          "lab/general.html"}},
        // The page titled with the word comes first.
        {"регистры",
         {"teory/lpt_registers.html", "teory/com.html", "teory/lpt.html", "lab/lab1.html"}},
        // ё and е, letter case.
        {"емкость", {"teory/lpt_registers.html"}},
        {"ЁМКОСТЬ", {"teory/lpt_registers.html"}},
        // Latin terms and register names as written.
        {"0x378", {"teory/lpt.html"}},
        {"TIOCMGET", {"teory/com.html"}},
        {"lsr", {"teory/com.html"}},
        {"ioperm", {"lab/general.html"}},
        // Several words: pages with all of them, the words close together first.
        {"регистр данных", {"teory/lpt_registers.html", "teory/lpt.html", "lab/lab1.html"}},
        {"порт TIOCMGET", {"teory/com.html"}},
        // A phrase.
        {"\"регистр данных\"", {"teory/lpt_registers.html", "teory/lpt.html"}},
        {"«управления регистр»", {}},
        // A word cut by a tag, a picture's alternative.
        {"стробирование", {"teory/lpt.html"}},
        {"схемы", {"teory/intro.html"}},
        // Windows-1251 without a charset.
        {"доступ", {"lab/general.html"}},
        // A page reached by a link only, the stand and links sections.
        {"квитирование", {"teory/glossary.html"}},
        {"переключатель", {"stend/lpt.html"}},
        {"справочники", {"links.html"}},
        // Scripts, styles and comments are not read; nothing found.
        {"тайнопись", {}},
        {"черновик", {}},
        {"стиль color", {}},
        {"несуществующее", {}},
        {"", {}},
        {"\" , \"", {}},
    };
    for (const QueryCase& c : cases) EXPECT_EQ(Found(c.words), c.pages) << c.words;
}

TEST_F(CourseSearchTest, AResultShowsItsPlaceAndTheMatch) {
    const std::vector<SearchResult> results = search_.Search("емкость", 10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, "Регистры");
    EXPECT_EQ(results[0].place, "Параллельный порт LPT › Регистры");
    EXPECT_EQ(results[0].section, "Teory");
    EXPECT_EQ(results[0].index, 2);
    EXPECT_EQ(PlainText(results[0].snippet),
              "Регистр данных, регистр состояния и регистр управления. Ёмкость буфера мала.");
    EXPECT_EQ(results[0].snippet.find, "Ёмкост");
    const std::vector<SnippetPart> expected{
        {"Регистр данных, регистр состояния и регистр управления. ", false},
        {"Ёмкость", true},
        {" буфера мала.", false}};
    ASSERT_EQ(results[0].snippet.parts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[0].snippet.parts[i].text, expected[i].text);
        EXPECT_EQ(results[0].snippet.parts[i].marked, expected[i].marked);
    }

    const std::vector<SearchResult> linked = search_.Search("квитирование", 10);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].title, "Словарь терминов");
    EXPECT_EQ(linked[0].place, "Параллельный порт LPT");
    EXPECT_EQ(linked[0].index, -1);
    EXPECT_EQ(linked[0].snippet.find, "Квитирован");
    EXPECT_EQ(search_.Search("\"регистр данных\"", 10)[0].snippet.find, "Регистр данных");
}

TEST_F(CourseSearchTest, AChangedPageIsReadAgainAtTheNextSearch) {
    EXPECT_EQ(Found("квитирование"), std::vector<std::string>{"teory/glossary.html"});
    course_.Rewrite("teory/glossary.html",
                    test_support::Utf8Page("Словарь", "<p>Синхронизация.</p>"));
    EXPECT_EQ(Found("квитирование"), std::vector<std::string>{});
    EXPECT_EQ(Found("синхронизация"), std::vector<std::string>{"teory/glossary.html"});
    // The link goes: the page is no longer part of the course.
    course_.Rewrite("teory/lpt.html", test_support::Utf8Page("LPT", "<p>Порт без словаря.</p>"));
    EXPECT_EQ(Found("синхронизация"), std::vector<std::string>{});
}

TEST_F(CourseSearchTest, AChangedCourseTableGivesTheNewTitleAndPlace) {
    EXPECT_EQ(Found("принтер"), std::vector<std::string>{});
    course_.RenameTheoryNode(2, "Регистры принтера");
    const std::vector<SearchResult> results = search_.Search("принтеры", 10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, "Регистры принтера");
    EXPECT_EQ(results[0].place, "Параллельный порт LPT › Регистры принтера");
}

TEST_F(CourseSearchTest, TheIndexIsBuiltOnAThread) {
    search_.Start();
    EXPECT_EQ(Found("0x378"), std::vector<std::string>{"teory/lpt.html"});
    EXPECT_TRUE(search_.Ready());
    EXPECT_EQ(search_.PageCount(), 9u);
}

TEST(RunCourseSearchTest, ExitStatusSaysWhatWasFound) {
    test_support::SearchCourse course;
    const struct {
        std::filesystem::path folder;
        std::string words;
        int status;
        std::string output;
    } cases[] = {
        {course.Root(), "TIOCMGET", 0,
         "1. Последовательный порт COM\n   Последовательный порт COM\n   teory/com.html\n"
         "   Регистр LSR показывает состояние линии. Вызов ioctl с кодом TIOCMGET читает "
         "линии модема.\nНайдено страниц: 1\n"},
        {course.Root(), "несуществующее", 1, "Ничего не найдено.\n"},
        {course.Root() / "none", "порт", 2,
         "Папки курса «" + (course.Root() / "none").string() + "» нет.\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(RunCourseSearch(c.folder, c.words, out), c.status) << c.words;
        EXPECT_EQ(out.str(), c.output);
    }
}

}  // namespace
}  // namespace search
