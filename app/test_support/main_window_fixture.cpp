#include "app/test_support/main_window_fixture.h"

#include <QColor>
#include <QImage>
#include <stdexcept>

#include "course/table.h"

namespace app::test_support {

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

void writePicture(const QString& path) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(path, "PNG"));
}

void RecordingBrowser::open(const QString& address) {
    if (fail_) throw std::runtime_error("Не удалось запустить веб-браузер");
    opened_ << address;
}

void MainWindowFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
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
    writeTable({{"0", "Введение", "Info/index.html"},
                {"0", "Параллельный порт", "Info\\pages\\lpt.html"},
                {"1", "Регистры", ""},
                {"0", "Последовательный порт", "Info\\pages\\com.html"},
                {"0", "Ссылки", "http://127.0.0.1:9/"}});
}

void MainWindowFixture::writeTable(const std::vector<Row>& rows) {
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

std::unique_ptr<TForm1> MainWindowFixture::makeWindow() {
    auto window = std::make_unique<TForm1>(MainWindowOptions{programDir_, true, {}, {}});
    window->setExternalBrowser(std::make_unique<RecordingBrowser>(externallyOpened_, failLaunch_));
    window->show();
    return window;
}

bool MainWindowFixture::waitForPage(Browser* browser, int timeout) {
    if (browser->ReadyState() == Browser::kReadyStateComplete) return true;
    QSignalSpy loaded(browser, &Browser::loadCompleted);
    return loaded.wait(timeout);
}

void MainWindowFixture::select(TForm1& window, int index) {
    QTreeWidgetItemIterator it(window.treeView());
    for (int i = 0; *it && i < index; ++i) ++it;
    ASSERT_TRUE(*it);
    window.treeView()->setCurrentItem(*it);
}

QAction* MainWindowFixture::action(QObject& root, const char* name) {
    return root.findChild<QAction*>(QString::fromLatin1(name));
}

QToolButton* MainWindowFixture::button(QObject& root, const char* name) {
    return root.findChild<QToolButton*>(QString::fromLatin1(name));
}

QAction* MainWindowFixture::dropDownItem(TForm1& window, const QString& caption) {
    for (QAction* item : window.dropDownMenu()->findChildren<QAction*>())
        if (item->text() == caption) return item;
    return nullptr;
}

QVariant MainWindowFixture::evaluate(Browser* browser, const QString& script) {
    QVariant result;
    bool done = false;
    browser->view()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitUntil([&] { return done; }, 10000);
    return result;
}

QUrl MainWindowFixture::pageUrl(const char* relative) const {
    return QUrl::fromLocalFile(programDir_ + QString::fromLatin1(relative));
}

}  // namespace app::test_support
