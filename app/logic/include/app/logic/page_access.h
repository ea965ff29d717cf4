#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace logic {

// What a request of the page viewer loads.
enum class PageLoad {
    // The top page, asked for by the program or the user.
    Requested,
    // The top page again, from the history or by a reload.
    Revisited,
    // The top page, where a page leads: a link, a form, a script, a redirect.
    Followed,
    // A frame inside a page.
    Frame,
    // What a page's script reads as it is: fetch, XHR, the data of an object.
    Read,
    // Anything else a page loads or sends: pictures, scripts, styles, WebSocket.
    Resource,
};

// Where local pages may load files from. Folders are absolute and end in '/'.
struct PageFolders {
    // The course folder Info/.
    std::string course;
    // Folders of the pages the user opened from a file.
    std::vector<std::string> opened;
};

// Whether the viewer lets a request through. `firstParty` is the address of the top page the
// request is made for. A web page (http, https) keeps the engine's own rules. A local page never
// reaches the network, except that it may lead the top page to a web page, and loads files only
// from its folder: the course folder for a page in it, the opened folder for a page the user
// opened, the course folder for any other local page. A page may lead the top page to a file
// only inside the course folder or an opened folder. Below an opened folder, nothing whose path
// there has a part beginning with '.' (a dot-file or a dot-folder) is read or led to.
bool MayLoad(const std::string& url, const std::string& firstParty, PageLoad load,
             const PageFolders& folders);

// Whether a page's text names a web address as a link does: its host, and its path and query as
// written in a page (escaped or not, "&" also as "&amp;"), ASCII case ignored.
bool PageNamesAddress(const std::string& text, const std::string& url);

// Whether a page's text names a file by its relative path: as UTF-8, percent-escaped or in
// Windows-1251, "&" also as "&amp;".
bool PageNamesFile(const std::string& text, const std::string& relative);

// A request of the page viewer as the rules see it.
struct PageRequest {
    std::string url;
    // The address of the top page the request is made for.
    std::string firstParty;
    PageLoad load = PageLoad::Resource;
    // A form's submission, or a request with another method than GET.
    bool sendsData = false;
};

// The rules of MayLoad with what they remember of the top page. A local page may not send data
// to the web: a form's submission or a request with a body that leaves it for the web is refused.
// A page opened from a file leads the top page to the web only to an address its file names, so
// that no lead carries what the page read; its frames and its scripts' reads take only its own
// file and the files its file names by their path from its folder (as written in UTF-8, escaped
// or in Windows-1251). Its pictures, styles and scripts keep the folder rule of MayLoad. A lead the
// rules refused stays refused when the history or a reload comes back to it; the program or the
// user may still ask for the address. A page's file is read again when a top page loads.
class PageAccess {
public:
    // The text of the page file at a local path; none when it cannot be read as a page.
    using PageReader = std::function<std::optional<std::string>(const std::string& path)>;

    explicit PageAccess(PageReader readPage);

    PageFolders& folders() { return folders_; }
    bool Decide(const PageRequest& request);
    // Whether `url` is the address of a lead of the top page that the rules refused.
    bool RefusedLead(const std::string& url) const { return refusedLeads_.contains(url); }

private:
    bool leadMaySend(const PageRequest& request) const;
    bool readNamed(const PageRequest& request) const;
    // Whether a local page is one the user opened from a file.
    bool opened(const std::string& page) const;
    // The text of a page file, read once for the page shown.
    const std::optional<std::string>& pageText(const std::string& path) const;

    PageReader readPage_;
    PageFolders folders_;
    std::string top_;
    std::set<std::string> refusedLeads_;
    mutable std::string readPath_;
    mutable std::optional<std::string> readText_;
};

// The text of a page file, read within the viewer's page size; none otherwise.
std::optional<std::string> ReadPageText(const std::string& path);

}  // namespace logic
