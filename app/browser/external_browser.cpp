/*
 * Opens an address in the user's web browser, outside this program. It asks xdg-settings for the
 * default browser's desktop entry and hands the entry's text and the encoded URL to
 * logic::NewWindowCommand; when a step on that way gives nothing, the command becomes xdg-open
 * with the URL. The command is then started detached, and a failed start surfaces as an exception.
 */
#include "app/browser/external_browser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/browser/address.h"
#include "app/logic/desktop_entry.h"
#include "shell/qstr.h"

namespace {

// The desktop entry of the default web browser, empty when none is known.
QString defaultBrowserEntry() {
    const QString settings = QStandardPaths::findExecutable(QStringLiteral("xdg-settings"));
    if (settings.isEmpty()) return {};
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(settings, {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    // The wait lasts at most 5 seconds; after a timeout the kill below ends the process that still
    // runs.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        return {};
    }
    // The output may end with a newline, which would spoil the suffix test and the lookup.
    const QString name = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (name.isEmpty() || !name.endsWith(QStringLiteral(".desktop"))) return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
}

std::vector<std::string> browserCommand(const QUrl& url) {
    const QString entryPath = defaultBrowserEntry();
    if (!entryPath.isEmpty()) {
        QFile entry(entryPath);
        if (entry.open(QIODevice::ReadOnly)) {
            std::vector<std::string> command = logic::NewWindowCommand(
                entry.readAll().toStdString(), shell::fromQ(url.toString(QUrl::FullyEncoded)));
            // An empty command falls through to xdg-open, so front() in open always has an element
            // to read.
            if (!command.empty()) return command;
        }
    }
    return {"xdg-open", shell::fromQ(url.toString(QUrl::FullyEncoded))};
}

class SystemBrowser final : public ExternalBrowser {
public:
    void open(const QString& address) override {
        const QUrl url = addressToUrl(address);
        const std::vector<std::string> command = browserCommand(url);
        QStringList arguments;
        for (std::size_t i = 1; i < command.size(); ++i) arguments << shell::toQ(command[i]);
        QProcess process;
        process.setProgram(shell::toQ(command.front()));
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Detached, the browser outlives this local QProcess, whose destructor would kill an
        // ordinary child.
        if (!process.startDetached())
            throw std::runtime_error("Не удалось запустить веб-браузер \"" + command.front() +
                                     "\" для страницы " + shell::fromQ(address));
    }
};

}  // namespace

std::unique_ptr<ExternalBrowser> makeSystemBrowser() { return std::make_unique<SystemBrowser>(); }
