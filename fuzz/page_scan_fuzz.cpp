// Any bytes as a course page or drawing: the scan of its addresses and declared code page ends,
// and every address it finds stands on a line of the page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check/html_scan.h"
#include "check/text_scan.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const int lines = check::LineOfOffset(page, page.size());
    for (const check::PageReference& reference : check::FindPageReferences(page)) {
        FUZZ_CHECK(reference.attribute.line >= 1 && reference.attribute.line <= lines);
        FUZZ_CHECK(reference.attribute.value.size() <= page.size());
    }
    check::DeclaredCharset(page);
    check::DeclaredXmlEncoding(page);
    if (const auto bad = check::FirstInvalidUtf8(page)) FUZZ_CHECK(*bad < page.size());
    return 0;
}
