#pragma once

class QObject;

// The web engine gives each accessible node of a page a plain QObject, in one tree per page
// under the web view, and when the page goes it drops the nodes' accessible interfaces but not
// those objects: with an assistive technology running, each page shown would leave about one
// QObject per element of it behind for as long as the view lives (0.3 MiB for a course page).
// Deletes the trees of plain QObjects among `view`'s children that no accessible interface
// refers to any longer, and returns how many it deleted. A tree with an interface anywhere in
// it is a page still shown or kept for going back, and stays.
int dropAccessibleLeftovers(QObject* view);
