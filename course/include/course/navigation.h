#pragma once

#include <string>

#include "course/table.h"
#include "course/tree.h"

namespace course {

// Section keys of the contents tree.
inline const std::string kTheory = "Teory";
inline const std::string kLab = "Lab";
inline const std::string kStand = "Stend";
inline const std::string kLinks = "dwnl";

// Fills `tree` for section `key` from the table (TreeviewDownLoad): one node per row down to
// the first row with an empty title. A field the table lacks throws TableError, a place that
// names no node TreeError; the tree keeps the nodes added before. The table's current record
// is left where the fill stopped.
void FillContentsTree(Table& table, const std::string& key, ContentsTree& tree);

// True when the address is a web address: its first four characters are exactly "http".
bool IsWebAddress(const std::string& address);

// True for an absolute http:// or https:// address that names a host.
bool IsAbsoluteWebAddress(const std::string& address);

// True when the relative address, its backslashes taken as '/', never climbs above the folder
// it is joined to.
bool StaysInsideFolder(const std::string& address);

// `programDir` (ending in '/') joined with a relative course address; Windows backslashes in
// the address become '/'.
std::string JoinProgramPath(const std::string& programDir, const std::string& address);

// The address a page field holds, ready for the viewer: a web address as it is, any other joined
// to `programDir`. An address starting with "http" that is no absolute web address, and a
// relative address that leaves the program folder, throw TableError naming `record`.
std::string ResolvePageAddress(const std::string& programDir, const std::string& address,
                               const std::string& record);

// What the main window keeps between page openings.
struct PageState {
    std::string programDir;
    std::string currentSection;
    int selectedIndex = 0;
    int shownIndex = 0;
    std::string currentUrl;
};

// Receives what opening a page does to the window.
class PageSink {
public:
    virtual ~PageSink() = default;
    // A node of the stand section was opened: the panel of that node, where it has one, takes
    // the place of the others.
    virtual void ShowStandNode(int node) = 0;
    virtual void OpenAddress(const std::string& address) = 0;
};

// Opens the page of state.selectedIndex (TreeView1Click), unless it is the one shown last. In the
// stand section the node is shown first in any case. Throws TableError when no record carries
// the index; the stand section's node has been shown by then.
void OpenSelectedPage(PageState& state, const Table& table, PageSink& sink);

// The tree's selection moved to the node at `absoluteIndex` (TreeView1Change): records it as
// selected, then opens its page.
void ChangeSelection(PageState& state, int absoluteIndex, const Table& table, PageSink& sink);

}  // namespace course
