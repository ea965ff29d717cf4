#include "app/logic/page_access.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "app/logic/page_file.h"
#include "codepage/code_pages.h"
#include "file_replace/regular_file.h"

namespace logic {
namespace {

enum class Kind { Web, Network, File, Internal };

std::string SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

Kind KindOf(std::string_view url) {
    const std::string scheme = SchemeOf(url);
    if (scheme == "http" || scheme == "https") return Kind::Web;
    if (scheme == "file") return Kind::File;
    // Schemes that reach the network; the rest (data, blob, the engine's own viewers) do not.
    static constexpr std::array<std::string_view, 3> network{"ws", "wss", "ftp"};
    if (std::find(network.begin(), network.end(), scheme) != network.end()) return Kind::Network;
    return Kind::Internal;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; none for a broken escape.
std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The local path of a file address, decoded; none for a file on another host, a broken escape,
// a NUL or a step out of a folder.
std::optional<std::string> LocalPath(std::string_view url) {
    constexpr std::string_view prefix = "file://";
    if (url.size() < prefix.size() || SchemeOf(url) != "file" ||
        url.substr(4, 3) != prefix.substr(4))
        return std::nullopt;
    std::string_view rest = url.substr(prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = rest.substr(slash);
    std::optional<std::string> path = Decoded(rest.substr(0, rest.find_first_of("?#")));
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    // The engine hands over normalised addresses; one that still steps about is refused.
    for (std::size_t start = 0; start <= path->size();) {
        std::size_t end = path->find('/', start);
        if (end == std::string::npos) end = path->size();
        const std::string_view part(path->data() + start, end - start);
        if (part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    return path;
}

bool Inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && folder.back() == '/' && path.starts_with(folder);
}

bool HasDotPart(std::string_view relative) {
    for (std::size_t start = 0; start < relative.size();) {
        if (relative[start] == '.') return true;
        const std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return false;
}

// Whether a page whose files come from `folder` may reach the file at `path`.
bool MayReach(const std::string& path, const std::string& folder, const PageFolders& folders) {
    if (!Inside(path, folder)) return false;
    return folder == folders.course || !HasDotPart(std::string_view(path).substr(folder.size()));
}

bool MayLeadTo(const std::string& path, const PageFolders& folders) {
    return MayReach(path, folders.course, folders) ||
           std::any_of(folders.opened.begin(), folders.opened.end(),
                       [&](const std::string& folder) { return MayReach(path, folder, folders); });
}

// The folder a local top page loads its files from.
std::string RootOf(const std::string& page, const PageFolders& folders) {
    if (Inside(page, folders.course)) return folders.course;
    std::string root;
    for (const std::string& folder : folders.opened) {
        if (Inside(page, folder) && folder.size() > root.size()) root = folder;
    }
    return root.empty() ? folders.course : root;
}

}  // namespace

bool MayLoad(const std::string& url, const std::string& firstParty, PageLoad load,
             const PageFolders& folders) {
    const Kind target = KindOf(url);
    if (load == PageLoad::Requested || load == PageLoad::Revisited || target == Kind::Internal)
        return true;
    if (load == PageLoad::Followed) {
        if (target == Kind::Web) return true;
        if (target != Kind::File) return false;
        const std::optional<std::string> path = LocalPath(url);
        return path && MayLeadTo(*path, folders);
    }
    const Kind page = KindOf(firstParty);
    if (page == Kind::Web) return true;
    if (page != Kind::File || target != Kind::File) return false;
    const std::optional<std::string> top = LocalPath(firstParty);
    const std::optional<std::string> path = LocalPath(url);
    return top && path && MayReach(*path, RootOf(*top, folders), folders);
}

namespace {

bool ContainsSpelling(const std::string& text, std::vector<std::string> spellings) {
    for (std::size_t i = 0, written = spellings.size(); i < written; ++i) {
        std::string escaped;
        for (const char c : spellings[i])
            escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
        spellings.push_back(escaped);
    }
    return std::any_of(spellings.begin(), spellings.end(), [&text](const std::string& spelling) {
        return text.find(spelling) != std::string::npos;
    });
}

std::string PercentEscaped(std::string_view text) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) ||
            std::string_view("-._~/!$'()*+,;=:@&").find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace

bool PageNamesFile(const std::string& text, const std::string& relative) {
    if (relative.empty()) return false;
    std::vector<std::string> spellings{relative, PercentEscaped(relative)};
    if (!codepage::FindUnencodable(codepage::Id::Windows1251, relative))
        spellings.push_back(codepage::Encode(codepage::Id::Windows1251, relative));
    return ContainsSpelling(text, spellings);
}

bool PageNamesAddress(const std::string& text, const std::string& url) {
    const auto lower = [](std::string value) {
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return value;
    };
    const std::string page = lower(text);
    const std::string address = lower(url.substr(0, url.find('#')));
    const auto hostStart = address.find("://");
    if (hostStart == std::string::npos) return false;
    const auto hostEnd = address.find_first_of("/?", hostStart + 3);
    const std::string host = address.substr(hostStart + 3, hostEnd - hostStart - 3);
    if (host.empty() || page.find(host) == std::string::npos) return false;
    const std::string rest = hostEnd == std::string::npos ? "" : address.substr(hostEnd);
    if (rest.empty() || rest == "/") return true;
    std::vector<std::string> spellings{rest};
    if (std::optional<std::string> plain = Decoded(rest)) spellings.push_back(*plain);
    return ContainsSpelling(page, spellings);
}

PageAccess::PageAccess(PageReader readPage) : readPage_(std::move(readPage)) {}

bool PageAccess::Decide(const PageRequest& request) {
    if (request.load == PageLoad::Requested) refusedLeads_.erase(request.url);
    const bool allowed =
        !(request.load == PageLoad::Revisited && refusedLeads_.contains(request.url)) &&
        MayLoad(request.url, request.firstParty, request.load, folders_) && leadMaySend(request) &&
        readNamed(request);
    const bool topPage = request.load == PageLoad::Requested ||
                         request.load == PageLoad::Revisited || request.load == PageLoad::Followed;
    if (!topPage) return allowed;
    readPath_.clear();
    readText_.reset();
    if (allowed) {
        top_ = request.url;
    } else if (request.load == PageLoad::Followed) {
        refusedLeads_.insert(request.url);
    }
    return allowed;
}

bool PageAccess::leadMaySend(const PageRequest& request) const {
    if (request.load != PageLoad::Followed || KindOf(request.url) != Kind::Web ||
        KindOf(top_) != Kind::File)
        return true;
    if (request.sendsData) return false;
    const std::optional<std::string> page = LocalPath(top_);
    if (!page || !opened(*page)) return true;
    const std::optional<std::string>& text = pageText(*page);
    return text && PageNamesAddress(*text, request.url);
}

bool PageAccess::readNamed(const PageRequest& request) const {
    if (request.load != PageLoad::Frame && request.load != PageLoad::Read) return true;
    const std::optional<std::string> page = LocalPath(request.firstParty);
    const std::optional<std::string> path = LocalPath(request.url);
    if (!page || !path || !opened(*page) || *path == *page) return true;
    const std::optional<std::string>& text = pageText(*page);
    if (!text) return false;
    // By its path from the page's own folder, or from the opened folder for a page deeper in it.
    for (const std::string& folder :
         {page->substr(0, page->rfind('/') + 1), RootOf(*page, folders_)}) {
        if (Inside(*path, folder) && PageNamesFile(*text, path->substr(folder.size()))) return true;
    }
    return false;
}

const std::optional<std::string>& PageAccess::pageText(const std::string& path) const {
    if (path != readPath_ || readPath_.empty()) {
        readText_ = readPage_(path);
        readPath_ = path;
    }
    return readText_;
}

bool PageAccess::opened(const std::string& page) const {
    return !Inside(page, folders_.course) &&
           std::any_of(folders_.opened.begin(), folders_.opened.end(),
                       [&page](const std::string& folder) { return Inside(page, folder); });
}

std::optional<std::string> ReadPageText(const std::string& path) {
    file_replace::FileBytes read = file_replace::ReadRegularFile(path, kMaxPageFileBytes);
    if (read.problem != file_replace::FileProblem::None) return std::nullopt;
    return std::move(read.bytes);
}

}  // namespace logic
