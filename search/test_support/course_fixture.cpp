#include "search/test_support/course_fixture.h"

#include <fstream>
#include <vector>

#include "course/codepage.h"

namespace search::test_support {
namespace {

using course::codepage::Id;

std::string Cp866(const std::string& utf8) { return course::codepage::FromUtf8(Id::Cp866, utf8); }

// A row of the table: abs_ind, then level, title and path of each section in menu order.
course::test_support::RawRecord Row(int index, std::vector<std::string> sections) {
    course::test_support::RawRecord record;
    record.values.push_back(std::to_string(index));
    sections.resize(12);
    for (std::size_t i = 0; i < sections.size(); ++i)
        record.values.push_back(i % 3 == 1 ? Cp866(sections[i]) : sections[i]);
    return record;
}

}  // namespace

std::string Utf8Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title>\n<style>p { color: black }</style></head>\n<body>" + body + "</body></html>\n";
}

SearchCourse::SearchCourse() {
    std::filesystem::create_directories(Root() / "teory");
    std::filesystem::create_directories(Root() / "lab");
    std::filesystem::create_directories(Root() / "stend");
    rows_ = {
        Row(0, {"0", "Введение", "Info\\teory\\intro.html", "0", "Общие указания",
                "Info\\lab\\general.html", "0", "Стенд LPT", "Info\\stend\\lpt.html", "0",
                "Справочник", "Info\\links.html"}),
        Row(1, {"0", "Параллельный порт LPT", "Info\\teory\\lpt.html", "0", "Работа с портом",
                "Info\\lab\\lab1.html", "", "", "", "0", "Статья", "https://example.org/lpt"}),
        Row(2, {"1", "Регистры", "Info\\teory\\lpt_registers.html"}),
        Row(3, {"0", "Последовательный порт COM", "Info\\teory\\com.html"}),
    };
    WriteFile("table.dbf",
              course::test_support::BuildDbf(course::test_support::CourseRawFields(), rows_));
    WriteFile("teory/intro.html",
              Utf8Page("Введение",
                       "<h1>Введение</h1><p>Курс о портах компьютера: здесь описаны порты LPT и "
                       "COM.</p>\n<script>var word = 'тайнопись';</script>\n"
                       "<!-- черновик раздела -->\n<img src=\"plug.svg\" alt=\"Схема разъёма\">"));
    WriteFile(
        "teory/lpt.html",
        Utf8Page("LPT",
                 "<h1>Параллельный порт LPT</h1>\n<p>Регистр данных порта лежит по адресу "
                 "0x378.</p>\n<p>Сигнал стро<b>би</b>рования идёт по линии STROBE.</p>\n"
                 "<p><a href=\"glossary.html#q\">Словарь</a> <a href=\"https://example.org/\">"
                 "сеть</a></p>"));
    WriteFile("teory/glossary.html", Utf8Page("Словарь терминов",
                                              "<p>Квитирование&nbsp;&mdash; обмен сигналами "
                                              "готовности.</p>"));
    WriteFile("teory/lpt_registers.html",
              Utf8Page("Регистры",
                       "<p>Регистр данных, регистр состояния и регистр управления.</p>\n"
                       "<p>Ёмкость буфера мала.</p>"));
    WriteFile("teory/com.html",
              Utf8Page("COM",
                       "<p>Регистр LSR показывает состояние линии. Вызов ioctl с кодом "
                       "TIOCMGET читает линии модема.</p>"));
    // No charset: the viewer reads it as Windows-1251.
    WriteFile("lab/general.html",
              course::codepage::FromUtf8(
                  Id::Windows1251,
                  "<html><body><p>Функция ioperm открывает доступ к портам.</p></body></html>"));
    WriteFile("lab/lab1.html",
              Utf8Page("Работа",
                       "<p>Запишите байт данных. Потом проверьте, что светодиоды "
                       "горят, лампы светятся, провода целы, питание подано, плата "
                       "стоит ровно, а стенд включён. Только после этого читайте "
                       "регистр.</p>"));
    WriteFile("stend/lpt.html", Utf8Page("Стенд", "<p>Переключатели линий стенда.</p>"));
    WriteFile("links.html", Utf8Page("Справочник", "<p>Адреса портов в справочнике.</p>"));
}

std::filesystem::path SearchCourse::Root() const {
    return std::filesystem::path(scratch_.Path("Info"));
}

void SearchCourse::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Root() / name, std::ios::binary) << bytes;
}

void SearchCourse::RenameTheoryNode(std::size_t row, const std::string& title) {
    rows_[row].values[2] = Cp866(title);
    Rewrite("table.dbf",
            course::test_support::BuildDbf(course::test_support::CourseRawFields(), rows_));
}

void SearchCourse::Rewrite(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = Root() / name;
    const auto before = std::filesystem::last_write_time(file);
    WriteFile(name, bytes);
    std::filesystem::last_write_time(file, before + std::chrono::seconds(1));
}

}  // namespace search::test_support
