#pragma once

#include <string>
#include <vector>

namespace logic {

// What a request of the page viewer loads.
enum class PageLoad {
    // The top page, asked for by the program or the user: typed, back or forward, reload.
    Requested,
    // The top page, where a page leads: a link, a form, a script, a redirect.
    Followed,
    // A frame inside a page.
    Frame,
    // Anything else a page loads or sends: pictures, scripts, styles, fetch, XHR, WebSocket.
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
// only inside the course folder or an opened folder.
bool MayLoad(const std::string& url, const std::string& firstParty, PageLoad load,
             const PageFolders& folders);

}  // namespace logic
