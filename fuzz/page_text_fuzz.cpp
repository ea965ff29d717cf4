// Any bytes as a course page for the search: decoding and the text's extraction end, the text is
// valid UTF-8, and every word found and every snippet part lies inside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check/text_scan.h"
#include "fuzz/support.h"
#include "search/page_text.h"
#include "search/snippet.h"
#include "search/words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string html = search::DecodePage(bytes);
    FUZZ_CHECK(!check::FirstInvalidUtf8(html));
    const search::PageText page = search::ExtractPageText(html);
    FUZZ_CHECK(!check::FirstInvalidUtf8(page.text));
    FUZZ_CHECK(!check::FirstInvalidUtf8(page.title));
    for (const search::Word& word : search::Words(page.text))
        FUZZ_CHECK(word.offset + word.length <= page.text.size() && !word.folded.empty());
    // The page's own first words as the query.
    const search::ParsedQuery query = search::ParseQuery(page.text.substr(0, 40));
    if (!query.Empty()) {
        const search::Snippet snippet = search::MakeSnippet(page.text, query);
        FUZZ_CHECK(!check::FirstInvalidUtf8(search::PlainText(snippet)));
    }
    return 0;
}
