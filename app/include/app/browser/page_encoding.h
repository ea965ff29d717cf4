#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

class BrowserView;

// Pages without a declared charset are read as Windows-1251, as the course pages of this
// textbook are. The view is given that default only once a page needs it, and keeps it: with it
// the page's process loads the character-set tables (about 3 MiB), which a course whose pages
// declare their charset never uses. A local page declares its charset or not by its first
// bytes; a page of the web is taken as needing the default.
class PageEncoding final : public QObject {
    Q_OBJECT
public:
    explicit PageEncoding(BrowserView* view, QObject* parent = nullptr);

    // Before the program loads `url` itself: the default is set first where the page needs it.
    void prepare(const QUrl& url);
    // A load has finished: `done` is called once the page shows its text right. The load of a
    // local page that switched the default on may have been read before the default reached the
    // page's process; if it came out in the engine's own default (Latin-1) it is loaded again
    // once, and `done` follows that load.
    void whenRight(bool ok, std::function<void(bool ok)> done);

private:
    void started(const QUrl& url);
    bool needsDefault(const QUrl& url) const;

    BrowserView* view_;
    // The address prepare() has checked: its load need not be checked again when it starts.
    QUrl prepared_;
    // Whether the default was set for the next load, and for the current one.
    bool setForNext_ = false;
    bool setForCurrent_ = false;
    int loads_ = 0;
};
