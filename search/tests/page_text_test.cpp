#include "search/page_text.h"

#include <gtest/gtest.h>

#include "codepage/code_pages.h"

namespace search {
namespace {

TEST(PageTextTest, OnlyWhatAReaderSees) {
    const PageText page = ExtractPageText(
        "<html><head><title>Порты &laquo;LPT&raquo;</title><style>b { x: 'стиль' }</style>"
        "<script>var s = '<p>скрипт</p>';</script></head><body><!-- <p>комментарий</p> -->"
        "<h1>Ре<b>гистр</b>ы</h1><p>a&lt;b &amp;&#1046;&#x416;</p><noscript>без скриптов</noscript>"
        "<img alt=\"Схема\" src=\"a.png\"><a "
        "href=\"b.html#x\">ссылка</a><p>конец</p></body></html>");
    EXPECT_EQ(page.title, "Порты «LPT»");
    EXPECT_EQ(page.text, "Регистры\na<b &ЖЖ\nСхема\nссылка\nконец");
    EXPECT_EQ(page.links, std::vector<std::string>{"b.html#x"});
}

TEST(PageTextTest, DecodedAsTheViewerDecodes) {
    const std::string word = "Порт";
    const std::string cp1251 = codepage::Encode(codepage::Id::Windows1251, word);
    const std::string cp866 = codepage::Encode(codepage::Id::Cp866, word);
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"<p>" + cp1251, "<p>" + word},  // no charset: Windows-1251
        {"<meta charset=\"utf-8\"><p>" + word, "<meta charset=\"utf-8\"><p>" + word},
        {"\xEF\xBB\xBF<p>" + word, "<p>" + word},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp866\">" + cp866,
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp866\">" + word},
        {"<meta charset=\"koi8-r\">\xF0\xCF\xD2\xD4", "<meta charset=\"koi8-r\">" + word},
        // Broken UTF-8 is still searched around the bad byte.
        {"<meta charset=\"utf-8\">\xFF" + word, "<meta charset=\"utf-8\">\xEF\xBF\xBD" + word},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodePage(c.bytes), c.text) << c.text;
}

}  // namespace
}  // namespace search
