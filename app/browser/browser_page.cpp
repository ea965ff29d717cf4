/*
 * Creates the page on the given profile; everything else is QWebEnginePage's.
 */
#include "app/browser/browser_page.h"

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}
