/*
 * Gives each test a fresh temporary program folder and the means to drive a real window over it.
 * SetUp() writes the pages and the table first, because the window from makeWindow() is built over
 * that folder. Tests then pick tree nodes, trigger actions by object name or caption, and read the
 * page back through JavaScript. Loads and scripts finish asynchronously, so the waiting helpers
 * run the event loop until a condition holds or a time limit passes. The window's external browser
 * writes into the fixture's own members, so the window must go before the fixture does.
 */
#pragma once

// A program folder with a start page, course pages (one with a picture and a text field) and a
// course table, and a main window over it whose external browser only records addresses.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "app/browser/external_browser.h"
#include "app/form1.h"
#include "shell/qstr.h"
#include "app/tests/scripted_dialogs.h"
#include "course/table.h"

namespace viewer_testing {

// ASSERT_TRUE leaves only this function. A file that can't be opened marks the test as failed, but
// the caller still runs on.
inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The width of 40 is what page tests look for: a loaded picture reports a naturalWidth of 40.
inline void writePicture(const QString& path) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(path, "PNG"));
}

// Processes events until `done` holds or the time is up.
template <typename Predicate>
bool waitUntil(Predicate done, int timeout = 20000) {
    return QTest::qWaitFor(done, timeout);
}

// Holds references to the list and the flag, so both must outlive the window that owns this
// object. In return, a test can change the flag after the window has been made.
class RecordingBrowser final : public ExternalBrowser {
public:
    explicit RecordingBrowser(QStringList& opened, bool& fail) : opened_(opened), fail_(fail) {}
    void open(const QString& address) override {
        if (fail_) throw std::runtime_error("Не удалось запустить веб-браузер");
        opened_ << address;
    }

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
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash lets paths be built by plain appending, as in programDir_ +
        // "Info/index.html".
        programDir_ = dir_.path() + u'/';
        ASSERT_TRUE(QDir(programDir_).mkpath(QStringLiteral("Info/pages")));
        writeFile(programDir_ + "Info/index.html",
                  "<html><head><meta charset='utf-8'></head><body>Начало</body></html>");
        writeFile(programDir_ + "Info/pages/lpt.html",
                  "<html><head><meta charset='utf-8'><title>LPT</title></head><body>"
                  "<h1>Параллельный порт</h1><img id='picture' src='lpt.png'>"
                  "<p>Регистр данных, регистр состояния и регистр управления.</p>"
                  "<input id='field' type='text' value=''></body></html>");
        writePicture(programDir_ + "Info/pages/lpt.png");
        writeFile(programDir_ + "Info/pages/com.html",
                  "<html><head><meta charset='utf-8'></head><body>COM</body></html>");
        // Row order matters, since tests select nodes by number: row 1 is the page with the
        // picture. The rows also mix both kinds of slash, an empty path and a web address.
        writeTable({{"0", "Введение", "Info/index.html"},
                    {"0", "Параллельный порт", "Info\\pages\\lpt.html"},
                    {"1", "Регистры", ""},
                    {"0", "Последовательный порт", "Info\\pages\\com.html"},
                    {"0", "Ссылки", "http://127.0.0.1:9/"}});
    }

    // Appends rows and numbers abs_ind from 0 on each call, so a test that wants other rows
    // deletes the earlier table file first.
    void writeTable(const std::vector<Row>& rows) {
        course::Table table;
        table.Open(shell::fromQ(programDir_) + "Info/table.dbf");
        int index = 0;
        for (const Row& row : rows) {
            table.Append();
            table.SetField("abs_ind", std::to_string(index++));
            table.SetField("teory_lev", row.lev);
            table.SetField("teory", row.title);
            table.SetField("teory_path", row.path);
            table.Post();
        }
    }

    std::unique_ptr<TForm1> makeWindow() {
        auto window = std::make_unique<TForm1>(MainWindowOptions{programDir_, true, {}, {}});
        window->setExternalBrowser(
            std::make_unique<RecordingBrowser>(externallyOpened_, failLaunch_));
        window->show();
        return window;
    }

    static bool waitForPage(Browser* browser, int timeout = 20000) {
        // A finished page sends no further signal, so waiting for one here would run into the
        // timeout.
        if (browser->ReadyState() == Browser::kReadyStateComplete) return true;
        QSignalSpy loaded(browser, &Browser::loadCompleted);
        return loaded.wait(timeout);
    }

    // Selects the node at `index` as a click in the tree would.
    static void select(TForm1& window, int index) {
        // The iterator visits a parent before its children, so nested nodes count towards the
        // index too. An index past the end fails the assertion.
        QTreeWidgetItemIterator it(window.treeView());
        for (int i = 0; *it && i < index; ++i) ++it;
        ASSERT_TRUE(*it);
        window.treeView()->setCurrentItem(*it);
    }

    static QAction* action(QObject& root, const char* name) {
        return root.findChild<QAction*>(QString::fromLatin1(name));
    }

    static QToolButton* button(QObject& root, const char* name) {
        return root.findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The drop-down item of the "Меню" button with that caption.
    static QAction* dropDownItem(TForm1& window, const QString& caption) {
        // The caption must match exactly, dots included; without a match the result is nullptr.
        for (QAction* item : window.dropDownMenu()->findChildren<QAction*>())
            if (item->text() == caption) return item;
        return nullptr;
    }

    static QVariant evaluate(Browser* browser, const QString& script) {
        QVariant result;
        bool done = false;
        browser->view()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        // The script's answer arrives through the event loop, which has to run here. Without an
        // answer in ten seconds the result is an invalid QVariant, which toBool() reads as false.
        waitUntil([&] { return done; }, 10000);
        return result;
    }

    QUrl pageUrl(const char* relative) const {
        return QUrl::fromLocalFile(programDir_ + QString::fromLatin1(relative));
    }

    QTemporaryDir dir_;
    QString programDir_;
    QStringList externallyOpened_;
    bool failLaunch_ = false;
    shell::testing::ScriptedDialogsGuard dialogs_;
};

}  // namespace viewer_testing
