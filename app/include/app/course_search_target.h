#pragma once

#include "search/course_search.h"

// What the search of the whole course needs of the main window.
class CourseSearchTarget {
public:
    virtual ~CourseSearchTarget() = default;
    // Shows the page found as the contents tree opens it (a page reached only by a link goes to
    // the viewer as it is) and has the viewer's find highlight the match.
    virtual void OpenFoundPage(const search::SearchResult& result) = 0;
};
