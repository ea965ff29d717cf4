#pragma once

#include <QString>
#include <memory>

// Opens an address in a new window of the user's web browser. Replaceable so that tests start no
// real browser.
class ExternalBrowser {
public:
    virtual ~ExternalBrowser() = default;
    // Throws std::runtime_error with a Russian message when the browser cannot be started.
    virtual void open(const QString& address) = 0;
};

// The system's default web browser: the new-window command of its desktop entry, or xdg-open
// where no default browser is known.
std::unique_ptr<ExternalBrowser> makeSystemBrowser();
