#pragma once

#include <QWebEnginePage>

// The page of the course viewer: reports its loading state as the viewer's ReadyState.
class BrowserPage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);
};
