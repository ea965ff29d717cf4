#pragma once

// A program folder with a start page, course pages (one with a picture and a text field) and a
// course table, and a main window over it whose external browser only records addresses.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <vector>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "app/browser/external_browser.h"
#include "app/form1.h"
#include "shell/qstr.h"
#include "shell/test_support/scripted_dialogs.h"

namespace app::test_support {

void writeFile(const QString& path, const QByteArray& content);
void writePicture(const QString& path);

// Processes events until `done` holds or the time is up.
template <typename Predicate>
bool waitUntil(Predicate done, int timeout = 20000) {
    return QTest::qWaitFor(done, timeout);
}

class RecordingBrowser final : public ExternalBrowser {
public:
    explicit RecordingBrowser(QStringList& opened, bool& fail) : opened_(opened), fail_(fail) {}
    void open(const QString& address) override;

private:
    QStringList& opened_;
    bool& fail_;
};

struct Row {
    const char* lev;
    const char* title;
    const char* path;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void writeTable(const std::vector<Row>& rows);
    std::unique_ptr<TForm1> makeWindow();

    static bool waitForPage(Browser* browser, int timeout = 20000);
    // Selects the node at `index` as a click in the tree would.
    static void select(TForm1& window, int index);
    static QAction* action(QObject& root, const char* name);
    static QToolButton* button(QObject& root, const char* name);
    // The drop-down item of the "Меню" button with that caption.
    static QAction* dropDownItem(TForm1& window, const QString& caption);
    static QVariant evaluate(Browser* browser, const QString& script);
    QUrl pageUrl(const char* relative) const;

    QTemporaryDir dir_;
    QString programDir_;
    QStringList externallyOpened_;
    bool failLaunch_ = false;
    shell::test_support::ScriptedDialogsGuard dialogs_;
};

}  // namespace app::test_support
