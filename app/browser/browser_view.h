#pragma once

#include <QWebEngineView>

class BrowserPage;

// The view that shows course pages; pages without a declared charset are read as
// Windows-1251, as the course pages of this textbook are.
class BrowserView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    BrowserPage* browserPage() const { return page_; }

private:
    BrowserPage* page_;
};
