#include "check/test_support/course_folder.h"

#include <fstream>

#include "course/codepage.h"
#include "quiz/question_file.h"

namespace check::test_support {

using course::test_support::RawRecord;
using course::test_support::TheoryRecord;

std::string Cp866(const std::string& utf8) {
    return course::codepage::FromUtf8(course::codepage::Id::Cp866, utf8);
}

CourseFolder::CourseFolder()
    : fields(course::test_support::CourseRawFields()),
      records{
          TheoryRecord("0", "0", Cp866("О курсе"), "Info\\index.html"),
          TheoryRecord("1", "0", Cp866("Порты"), "Info\\teory\\ports.html"),
          TheoryRecord("2", "1", Cp866("Регистры"), "Info\\teory\\registers.html"),
      } {
    records[0].values.resize(13);
    records[0].values[10] = "0";
    records[0].values[11] = Cp866("Статья");
    records[0].values[12] = "https://example.org/article";
    std::filesystem::create_directories(Root() / "teory");
    std::filesystem::create_directories(Root() / "img");
    std::filesystem::create_directories(Root() / "tests" / "pictures");
    questionLines = {
        ".",  File("tests/pictures/q1.png").string(),
        "\"", "Сколько разрядов в регистре данных?",
        "/",  "4",
        "8",  "12",
        "16", ":",
        "0",  "2",
        "0",  "0",
    };
}

std::filesystem::path CourseFolder::Root() const {
    return std::filesystem::path(scratch_.Path("Info"));
}

std::filesystem::path CourseFolder::File(const std::string& name) const { return Root() / name; }

void CourseFolder::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

void CourseFolder::Write() const {
    WriteFile("table.dbf", course::test_support::BuildDbf(fields, records, tableOptions));
    WriteFile("index.html",
              "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
              "<link rel=\"stylesheet\" href=\"style.css\"></head>\n"
              "<body><h1>О курсе</h1>\n<a href=\"teory/ports.html#top\">Порты</a>\n"
              "<a href=\"https://example.org/\">Статья</a></body></html>\n");
    WriteFile("style.css", "body { margin: 0 }\n");
    WriteFile("teory/ports.html",
              "<html><head><meta charset=\"utf-8\"></head><body>\n"
              "<img src=\"../img/port.svg\" alt=\"Порт\">\n"
              "<a href=\"registers.html\">Регистры</a> <a href=\"#end\">конец</a></body></html>\n");
    WriteFile("teory/registers.html",
              "<html><body><a href='../index.html'>В начало</a></body></html>\n");
    WriteFile("img/port.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
    WriteFile("tests/pictures/q1.png", "png");
    quiz::SaveQuestionLines(questionLines, File("tests/T.txt").string());
}

}  // namespace check::test_support
