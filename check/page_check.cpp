#include "check/page_check.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "check/folder_files.h"
#include "check/html_scan.h"
#include "check/text_scan.h"
#include "course/page_file_limit.h"

namespace check {
namespace {

enum class FileKind { Page, Drawing, Other };

// The letter case of the extension does not matter: "INDEX.HTM" is a page.
FileKind KindOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".html" || extension == ".htm") return FileKind::Page;
    if (extension == ".svg") return FileKind::Drawing;
    return FileKind::Other;
}

class PageChecker {
public:
    PageChecker(const std::filesystem::path& folder, const std::filesystem::path& page,
                Findings& findings)
        : folder_(folder), page_(page), name_(NameInFolder(folder, page)), findings_(findings) {}

    void Run(FileKind kind) {
        const FileBytes read = ReadBytes(page_, course::kMaxPageFileBytes);
        if (!read.bytes) {
            Add("", read.problem);
            return;
        }
        const std::string& bytes = *read.bytes;
        if (kind == FileKind::Drawing) {
            CheckEncoding(bytes, DeclaredXmlEncoding(bytes));
            return;
        }
        CheckEncoding(bytes, DeclaredCharset(bytes));
        for (const PageReference& reference : FindPageReferences(bytes)) CheckReference(reference);
    }

private:
    void Add(std::string place, std::string message) {
        findings_.push_back({name_, std::move(place), std::move(message)});
    }

    // A page or a drawing that names no code page is read as UTF-8.
    void CheckEncoding(const std::string& bytes, const std::optional<std::string>& declared) {
        // Only a missing declaration falls back to UTF-8; a declared but empty name goes to the
        // last branch. The comparisons count on the scan giving names in lower case.
        const std::string charset = declared.value_or("utf-8");
        if (charset == "utf-8" || charset == "utf8") {
            // Only the first bad byte is reported, so a page saved in the wrong code page gives
            // one finding, not one for each letter.
            if (const std::optional<std::size_t> bad = FirstInvalidUtf8(bytes))
                Add(LinePlace(LineOfOffset(bytes, *bad)),
                    "текст не в кодировке UTF-8, в которой его прочтёт программа");
        } else if (charset == "windows-1251" || charset == "cp1251") {
            const std::size_t bad = bytes.find('\x98');
            if (bad != std::string::npos)
                Add(LinePlace(LineOfOffset(bytes, bad)),
                    "байт 0x98 не обозначает никакого знака в кодировке Windows-1251");
        } else {
            Add("", "файл объявляет кодировку «" + charset +
                        "»; страницы и рисунки курса пишут в UTF-8 или Windows-1251");
        }
    }

    void CheckReference(const PageReference& reference) {
        const std::string& address = reference.attribute.value;
        const std::string& attribute = reference.attribute.name;
        const std::string place = LinePlace(reference.attribute.line);
        if (address.empty()) {
            Add(place, "пустой адрес в атрибуте " + attribute);
            return;
        }
        if (address.front() == '#') return;  // a place on the same page
        const std::string scheme = AddressScheme(address);
        if (scheme == "http" || scheme == "https") {
            // The page viewer lets a course page lead to the web, never load from it.
            if (!reference.link)
                Add(place, "«" + address +
                               "» не загрузится: страница курса берёт файлы только "
                               "из папки курса, не из сети");
            return;
        }
        if (scheme == "mailto" || scheme == "data") return;
        if (!scheme.empty()) {
            Add(place, "адрес «" + address + "» не ведёт к файлу курса и не является веб-адресом");
            return;
        }
        const std::string local = PercentDecoded(address.substr(0, address.find_first_of("?#")));
        if (local.empty()) return;  // only a query or a fragment of this page
        if (local.front() == '/' || local.find('\\') != std::string::npos) {
            Add(place,
                "адрес «" + address + "» должен быть относительным, с «/» между именами папок");
            return;
        }
        const std::filesystem::path target = page_.parent_path() / local;
        std::error_code error;
        if (!LiesInside(folder_, target)) {
            Add(place, "адрес «" + address + "» ведёт за пределы папки курса");
        } else if (!std::filesystem::exists(target.lexically_normal(), error)) {
            Add(place, "нет файла «" + address + "»");
        }
    }

    const std::filesystem::path& folder_;
    const std::filesystem::path page_;
    const std::string name_;
    Findings& findings_;
};

}  // namespace

void CheckPages(const std::filesystem::path& folder,
                const std::vector<std::filesystem::path>& files, Findings& findings) {
    for (const std::filesystem::path& file : files) {
        if (const FileKind kind = KindOf(file); kind != FileKind::Other)
            PageChecker(folder, file, findings).Run(kind);
    }
}

}  // namespace check
