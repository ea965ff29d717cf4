#pragma once

class BrowserView;
class QWebEngineContextMenuRequest;

// The page's context menu, as the engine's standard one offers it: the address of a link; in a
// text field the editing commands; with text selected, Copy; elsewhere Back, Forward and
// Reload. It pops up at the request's place and goes away when closed.
void showPageMenu(BrowserView* view, const QWebEngineContextMenuRequest& request);
