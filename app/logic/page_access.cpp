/*
 * Decides whether the page engine may load an address, given the page that asks and the folders
 * the viewer knows. An address is first sorted by its scheme; a file address is then turned into a
 * decoded path and compared, as text, with folder names ending in a slash. Program requests and
 * engine-internal addresses pass at once, links may lead to the web or into a known folder, and
 * what a local page loads for itself must lie in one root folder. An address that cannot be
 * decoded counts as refused.
 */
#include "app/logic/page_access.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace logic {
namespace {

enum class Kind { Web, Network, File, Internal };

std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    // With no colon the scheme is empty, which kindOf sorts as Internal; so an empty first party
    // is Internal too.
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

Kind kindOf(std::string_view url) {
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") return Kind::Web;
    if (scheme == "file") return Kind::File;
    // Schemes that reach the network; the rest (data, blob, the engine's own viewers) do not.
    static constexpr std::array<std::string_view, 3> network{"ws", "wss", "ftp"};
    if (std::find(network.begin(), network.end(), scheme) != network.end()) return Kind::Network;
    return Kind::Internal;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of a file address, decoded; none for a file on another host, a broken escape,
// a NUL or a step out of a folder.
std::optional<std::string> localPath(std::string_view url) {
    constexpr std::string_view prefix = "file://";
    // The size test comes first so that substr(4, 3) stays in range. The scheme is matched in any
    // letter case, then "://" must follow it.
    if (url.size() < prefix.size() || schemeOf(url) != "file" ||
        url.substr(4, 3) != prefix.substr(4))
        return std::nullopt;
    std::string_view rest = url.substr(prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = rest.substr(slash);
    // Query and fragment are cut before decoding, so an escaped %3F or %23 stays part of the file
    // name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, 'A', while "%4" at the end is
        // refused.
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = hexValue(rest[i + 1]);
        const int low = hexValue(rest[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (path.find('\0') != std::string::npos) return std::nullopt;
    // The engine hands over normalised addresses; one that still steps about is refused.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // The check runs on the decoded path, so "%2E%2E" is caught as well; a name such as "..a"
        // passes.
        const std::string_view part(path.data() + start, end - start);
        if (part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    return path;
}

bool inside(const std::string& path, const std::string& folder) {
    // The closing slash keeps "/a/Info2/x" out of "/a/Info/"; an empty folder holds nothing.
    return !folder.empty() && folder.back() == '/' && path.starts_with(folder);
}

bool insideAny(const std::string& path, const PageFolders& folders) {
    return inside(path, folders.course) ||
           std::any_of(folders.opened.begin(), folders.opened.end(),
                       [&path](const std::string& folder) { return inside(path, folder); });
}

// The folder a local top page loads its files from.
std::string rootOf(const std::string& page, const PageFolders& folders) {
    if (inside(page, folders.course)) return folders.course;
    std::string root;
    for (const std::string& folder : folders.opened) {
        // The longest match wins, so a page in a nested opened folder does not get the files of
        // the outer one.
        if (inside(page, folder) && folder.size() > root.size()) root = folder;
    }
    return root.empty() ? folders.course : root;
}

}  // namespace

bool MayLoad(const std::string& url, const std::string& firstParty, PageLoad load,
             const PageFolders& folders) {
    const Kind target = kindOf(url);
    if (load == PageLoad::Requested || target == Kind::Internal) return true;
    if (load == PageLoad::Followed) {
        if (target == Kind::Web) return true;
        if (target != Kind::File) return false;
        const std::optional<std::string> path = localPath(url);
        return path && insideAny(*path, folders);
    }
    // Resources and frames are judged by the top page. One that is neither web nor file gets
    // nothing beyond the internal addresses allowed above.
    const Kind page = kindOf(firstParty);
    if (page == Kind::Web) return true;
    if (page != Kind::File || target != Kind::File) return false;
    const std::optional<std::string> top = localPath(firstParty);
    const std::optional<std::string> path = localPath(url);
    return top && path && inside(*path, rootOf(*top, folders));
}

}  // namespace logic
