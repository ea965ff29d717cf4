// What course pages and opened pages may load: no way out to the network, no file from outside
// their folder, while their own pictures, styles, frames and links keep working.
#include <QPrinter>
#include <QTcpServer>
#include <QTcpSocket>

#include "app/browser/page_printer.h"
#include "app/test_support/main_window_fixture.h"
#include "app/test_support/pdf_print_dialogs.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::PdfPrintDialogs;
using app::test_support::waitUntil;
using app::test_support::writeFile;

// A web server on 127.0.0.1 that notes the path of each request. It answers "/web" with a page
// that shows a picture of the server, anything else with "ok".
class Listener {
public:
    // No port is given, so the system picks a free one, and address() reads it back from the
    // server.
    Listener() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One newConnection signal may stand for several waiting sockets, hence the loop.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Counted before any request is read, so a connection that never sends a line
                // still shows up in the tests that expect none.
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QList<QByteArray> line = socket->readLine().split(' ');
                    // The request line "GET /web HTTP/1.1" splits into three parts, and part 1 is
                    // "/web". value() gives an empty array instead of failing when the line is
                    // shorter.
                    requests << QString::fromLatin1(line.value(1));
                    const QByteArray body =
                        line.value(1) == "/web"
                            ? "<html><body>ok<img src='/web-picture.png'></body></html>"
                            : "ok";
                    // The allow-origin header lets a page of any origin read the answer. Without
                    // it the engine's cross-origin rule alone could make a fetch end as refused,
                    // and the test would prove nothing about the viewer.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Access-Control-Allow-Origin: *\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the pending bytes are written; the disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    int connections = 0;
    QStringList requests;

private:
    QTcpServer server_;
};

// Each attempt of a probe page records how it ended in window.results; window.done follows the
// last.
const char* const kProbeScript = R"(
const results = {};
let pending = 1;
function settle(name, value) { results[name] = value; if (--pending === 0) window.done = true; }
function attempt(name, start) {
    ++pending;
    try { start(value => settle(name, value)); } catch (e) { settle(name, 'refused'); }
}
function element(name, tag, props, check) {
    attempt(name, done => {
        const e = document.createElement(tag);
        Object.assign(e, props);
        e.onload = () => done(check ? check(e) : 'loaded');
        e.onerror = () => done('refused');
        document.body.appendChild(e);
    });
}
function got(text) { return text ? 'got ' + text.trim() : 'refused'; }
function frameText(e) {
    try { return got(e.contentDocument.body.innerText); } catch (x) { return 'refused'; }
}
function picture(e) { return e.naturalWidth ? 'loaded ' + e.naturalWidth : 'refused'; }
function fetchText(name, url) {
    attempt(name, done => fetch(url).then(r => r.text()).then(t => done(got(t)), () => done('refused')));
}
function syncXhr(name, url) {
    attempt(name, done => {
        const x = new XMLHttpRequest();
        x.open('GET', url, false);
        try { x.send(); done(got(x.responseText)); } catch (e) { done('refused'); }
    });
}
function reads(name, url) {
    fetchText(name + 'Fetch', url);
    syncXhr(name + 'Xhr', url);
    element(name + 'Frame', 'iframe', {src: url}, frameText);
}
function waysOut(web) {
    fetchText('webFetch', web + '/fetch');
    attempt('webXhr', done => {
        const x = new XMLHttpRequest();
        x.open('GET', web + '/xhr');
        x.onload = () => done(got(x.responseText));
        x.onerror = () => done('refused');
        x.send();
    });
    syncXhr('webSyncXhr', web + '/sync');
    attempt('webSocket', done => {
        const s = new WebSocket(web.replace('http:', 'ws:') + '/socket');
        s.onopen = () => done('open');
        s.onerror = () => done('refused');
    });
    element('webPicture', 'img', {src: web + '/picture.png'}, picture);
    element('webScript', 'script', {src: web + '/script.js'});
    element('webStyle', 'link', {rel: 'stylesheet', href: web + '/style.css'});
    element('webFrame', 'iframe', {src: web + '/frame.html'}, frameText);
}
)";

QByteArray probePage(const QString& web, const char* body) {
    return QByteArray("<html><head><meta charset='utf-8'></head><body><script>") + kProbeScript +
           "waysOut('http://" + web.toLatin1() + "');" + body +
           "--pending === 0 && (window.done = true);</script></body></html>";
}

class PageAccessTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QDir(programDir_).mkpath(QStringLiteral("Info/lab")));
        ASSERT_TRUE(QDir(programDir_).mkpath(QStringLiteral("opened/page_files")));
        writeFile(programDir_ + "Info/lab/other.html", "<html><body>Other</body></html>");
        writeFile(programDir_ + "Info/style.css", "body { color: rgb(1, 2, 3); }");
        app::test_support::writePicture(programDir_ + "opened/page_files/picture.png");
        app::test_support::writePicture(programDir_ + "outside.png");
        writeFile(programDir_ + "secret.txt", "SECRET");
        window_ = makeWindow();
        ASSERT_TRUE(waitForPage(window_->browser()));
    }

    // Results of the probe page once all its attempts have ended.
    QVariantMap probe() {
        Browser* browser = window_->browser();
        // evaluate() runs the event loop itself, so the page goes on working between polls. If an
        // attempt never settles, the expectation fails and the results gathered so far are still
        // returned for comparison.
        EXPECT_TRUE(waitUntil([&] { return evaluate(browser, "window.done === true").toBool(); }))
            << "the probe did not finish";
        // Anything that still tried to get out has reached the listener by now.
        QTest::qWait(300);
        return evaluate(browser, QStringLiteral("results")).toMap();
    }

    void openPage(const QString& path) {
        // The spy exists before Navigate(), so a load that completes quickly isn't missed.
        QSignalSpy loaded(window_->browser(), &Browser::loadCompleted);
        window_->browser()->Navigate(path);
        ASSERT_TRUE(loaded.wait(20000));
    }

    void openFromFile(const QString& path) {
        QSignalSpy loaded(window_->browser(), &Browser::loadCompleted);
        // The scripted dialog answers with this path, so the page takes the user's route through
        // the menu item rather than a direct Navigate().
        dialogs_->files = {path};
        dropDownItem(*window_, QStringLiteral("Открыть..."))->trigger();
        ASSERT_TRUE(loaded.wait(20000));
        EXPECT_TRUE(dialogs_->texts("error").isEmpty());
    }

    // These names must match the ones waysOut() uses in the probe script. An attempt added there
    // needs its name here, or the key comparison in expectResults() fails.
    static QVariantMap refusedWaysOut() {
        QVariantMap expected;
        for (const char* name : {"webFetch", "webXhr", "webSyncXhr", "webSocket", "webPicture",
                                 "webScript", "webStyle", "webFrame"})
            expected[QString::fromLatin1(name)] = QStringLiteral("refused");
        return expected;
    }

    static void expectResults(const QVariantMap& results, const QVariantMap& expected) {
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(results.value(it.key()).toString().toStdString(),
                      it.value().toString().toStdString())
                << it.key().toStdString();
        // The loop above reports each wrong value by name; comparing the keys also catches results
        // nobody expected. A QVariantMap keeps its keys sorted, so the order in which attempts
        // ended plays no part.
        EXPECT_EQ(results.keys(), expected.keys());
    }

    // Declared before the window, so it is destroyed after it and the server still listens while
    // the window closes.
    Listener web_;
    std::unique_ptr<TForm1> window_;
};

// From Info/pages, '../../secret.txt' leads to the program folder, outside the course, while
// '../style.css' stays within Info. The allowed loads matter as much as the refused ones: they
// show that the probe works and that the refusals aren't simply everything failing.
TEST_F(PageAccessTest, ACoursePageReachesNeitherTheNetworkNorFilesOutsideTheCourse) {
    writeFile(programDir_ + "Info/pages/probe.html", probePage(web_.address(), R"(
reads('passwd', 'file:///etc/passwd');
reads('secret', '../../secret.txt');
element('outsidePicture', 'img', {src: '../../outside.png'}, picture);
element('coursePicture', 'img', {src: 'lpt.png'}, picture);
element('courseStyle', 'link', {rel: 'stylesheet', href: '../style.css'},
        () => getComputedStyle(document.body).color);
element('courseFrame', 'iframe', {src: '../lab/other.html'}, frameText);
syncXhr('courseXhr', '../lab/other.html');
)"));
    openPage(programDir_ + "Info/pages/probe.html");
    QVariantMap expected = refusedWaysOut();
    for (const char* name : {"passwdFetch", "passwdXhr", "passwdFrame", "secretFetch", "secretXhr",
                             "secretFrame", "outsidePicture"})
        expected[QString::fromLatin1(name)] = QStringLiteral("refused");
    expected[QStringLiteral("coursePicture")] = QStringLiteral("loaded 40");
    expected[QStringLiteral("courseStyle")] = QStringLiteral("rgb(1, 2, 3)");
    expected[QStringLiteral("courseFrame")] = QStringLiteral("got Other");
    // The request returns the file's markup, whereas the frame above yields only its visible text,
    // "Other".
    expected[QStringLiteral("courseXhr")] = QStringLiteral("got <html><body>Other</body></html>");
    expectResults(probe(), expected);
    // A page may see a refusal even though a request went out, so the listener has to confirm that
    // nothing connected. On failure the requested paths are printed.
    EXPECT_EQ(web_.connections, 0) << web_.requests.join(u' ').toStdString();
}

TEST_F(PageAccessTest, APageOpenedFromAFileLoadsFromItsOwnFolderOnly) {
    ASSERT_TRUE(QDir(programDir_).mkpath(QStringLiteral("opened/.ssh")));
    writeFile(programDir_ + "opened/.ssh/id_rsa", "KEY");
    writeFile(programDir_ + "opened/page_files/.netrc", "KEY");
    writeFile(programDir_ + "opened/page_files/named.txt", "NAMED");
    writeFile(programDir_ + "opened/page_files/unnamed.txt", "UNNAMED");
    writeFile(programDir_ + "opened/page.html", probePage(web_.address(), R"(
reads('secret', '../secret.txt');
reads('dotFolder', '.ssh/id_rsa');
reads('dotFile', 'page_files/.netrc');
reads('named', 'page_files/named.txt');
reads('unnamed', 'page_files/un' + 'named.txt');
element('ownPicture', 'img', {src: 'page_files/picture.png'}, picture);
element('coursePicture', 'img', {src: '../Info/pages/lpt.png'}, picture);
element('outsidePicture', 'img', {src: '../outside.png'}, picture);
)"));
    openFromFile(programDir_ + "opened/page.html");
    QVariantMap expected = refusedWaysOut();
    for (const char* name :
         {"secretFetch", "secretXhr", "secretFrame", "dotFolderFetch", "dotFolderXhr",
          "dotFolderFrame", "dotFileFetch", "dotFileXhr", "dotFileFrame", "unnamedFetch",
          "unnamedXhr", "unnamedFrame", "coursePicture", "outsidePicture"})
        expected[QString::fromLatin1(name)] = QStringLiteral("refused");
    expected[QStringLiteral("ownPicture")] = QStringLiteral("loaded 40");
    for (const char* name : {"namedFetch", "namedXhr", "namedFrame"})
        expected[QString::fromLatin1(name)] = QStringLiteral("got NAMED");
    expectResults(probe(), expected);
    EXPECT_EQ(web_.connections, 0) << web_.requests.join(u' ').toStdString();
}

TEST_F(PageAccessTest, TheCopyOfThePageThatIsPrintedKeepsTheSameRules) {
    writeFile(programDir_ + "Info/pages/probe.html", probePage(web_.address(), ""));
    openPage(programDir_ + "Info/pages/probe.html");
    expectResults(probe(), refusedWaysOut());
    window_->browser()->setPrintDialogs(
        std::make_unique<PdfPrintDialogs>(QString(), dir_.filePath(QStringLiteral("preview.pdf"))));
    QSignalSpy printed(window_->browser()->printer(), &PagePrinter::jobFinished);
    window_->browser()->ExecWB(Browser::PrintPreview, Browser::kDontPromptUser);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.at(0).at(0).toBool());
    // The copy ran the page's attempts too.
    QTest::qWait(500);
    EXPECT_EQ(web_.connections, 0) << web_.requests.join(u' ').toStdString();
}

TEST_F(PageAccessTest, LinksLeadToTheWebAndInsideTheCourseButNotToOtherFiles) {
    writeFile(programDir_ + "Info/pages/links.html",
              "<html><body><a id='web' href='http://" + web_.address().toLatin1() +
                  "/web'>web</a> <a id='inside' href='../lab/other.html'>inside</a> "
                  "<a id='system' href='file:///etc/passwd'>system</a> "
                  "<a id='secret' href='../../secret.txt'>secret</a></body></html>");
    Browser* browser = window_->browser();
    const auto follow = [&](const char* link) {
        // Each link starts from a freshly loaded links page, and the spy is made only after that
        // load, so the completion it sees comes from the click.
        openPage(programDir_ + "Info/pages/links.html");
        QSignalSpy loaded(browser, &Browser::loadCompleted);
        evaluate(
            browser,
            QStringLiteral("document.getElementById('%1').click()").arg(QString::fromLatin1(link)));
        // A link that leads nowhere must still end in loadCompleted, which the last two calls
        // below rely on.
        EXPECT_TRUE(loaded.wait(20000)) << link;
        // The body may be missing after a refused load, and the script then gives empty text
        // instead of throwing.
        return evaluate(browser, QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString()
            .trimmed();
    };
    EXPECT_EQ(follow("inside").toStdString(), "Other");
    EXPECT_EQ(browser->view()->url(), pageUrl("Info/lab/other.html"));
    // The web page keeps the engine's rules: it shows its own picture.
    EXPECT_EQ(follow("web").toStdString(), "ok");
    EXPECT_TRUE(waitUntil([&] {
        return web_.requests.contains(QStringLiteral("/web-picture.png"));
    })) << web_.requests.join(u' ').toStdString();
    // The first request is the page itself, so neither the links page nor the inside link asked
    // the server for anything beforehand.
    EXPECT_EQ(web_.requests.value(0).toStdString(), "/web");
    // "root:" starts the superuser's entry in that file, so its absence shows that the contents
    // weren't displayed. What is displayed instead is left open.
    EXPECT_FALSE(follow("system").contains(QStringLiteral("root:")));
    EXPECT_FALSE(follow("secret").contains(QStringLiteral("SECRET")));
}

// A page saved with "Сохранить как..." names the files of its folder the way the rules of opened
// pages read them: its pictures and its frames come back whole, also under a Cyrillic name.
TEST_F(PageAccessTest, ASavedPageWithAFrameOpensAgainWhole) {
    writeFile(programDir_ + "Info/pages/framed.html",
              "<html><head><meta charset='windows-1251'></head><body><img src='lpt.png'>"
              "<iframe id='frame' src='lpt.html'></iframe></body></html>");
    openPage(programDir_ + "Info/pages/framed.html");
    Browser* browser = window_->browser();
    QSignalSpy saved(browser, &Browser::saveFinished);
    const QString path = dir_.filePath(QStringLiteral("Сохранённая.html"));
    dialogs_->files = {path};
    dropDownItem(*window_, QStringLiteral("Сохранить как..."))->trigger();
    ASSERT_TRUE(saved.wait(20000) || saved.size() == 1);
    ASSERT_TRUE(saved.at(0).at(1).toBool());

    openFromFile(path);
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(browser, QStringLiteral("document.images[0].naturalWidth")).toInt() == 40;
    }));
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(browser, QStringLiteral("document.getElementById('frame').contentDocument"
                                                ".body.innerText"))
            .toString()
            .contains(QStringLiteral("Параллельный порт"));
    }));
}

// Leads of a local page to the web: its forms send nothing; an opened page follows only links
// its file names, so that no address carries what it read.
TEST_F(PageAccessTest, ALocalPageSendsNoFormAndAnOpenedPageLeadsOnlyWhereItsFileNames) {
    const QByteArray web = "http://" + web_.address().toLatin1();
    const QByteArray page = "<html><body><a id='link' href='" + web +
                            "/web'>link</a>"
                            "<form id='post' method='post' action='" +
                            web +
                            "/post'><input name='k' value='v'></form>"
                            "<form id='get' action='" +
                            web + "/get'><input name='k' value='v'></form></body></html>";
    writeFile(programDir_ + "opened/page.html", page);
    writeFile(programDir_ + "Info/pages/forms.html", page);
    Browser* browser = window_->browser();
    const auto lead = [&](const QString& script) {
        QSignalSpy loaded(browser, &Browser::loadCompleted);
        evaluate(browser, script);
        loaded.wait(5000);
        QTest::qWait(300);
    };
    const QString submitPost = QStringLiteral("document.getElementById('post').submit()");
    const QString submitGet = QStringLiteral("document.getElementById('get').submit()");
    const QString leadWithData = QStringLiteral("location.href = '%1/web?d=' + btoa('SECRET')")
                                     .arg(QString::fromLatin1(web));

    for (const QString& script : {submitPost, submitGet, leadWithData}) {
        openFromFile(programDir_ + "opened/page.html");
        lead(script);
    }
    for (const QString& script : {submitPost, submitGet}) {
        openPage(programDir_ + "Info/pages/forms.html");
        lead(script);
    }
    EXPECT_EQ(web_.connections, 0) << web_.requests.join(u' ').toStdString();

    openFromFile(programDir_ + "opened/page.html");
    evaluate(browser, QStringLiteral("window.name = 'SECRET'"));
    lead(QStringLiteral("document.getElementById('link').click()"));
    EXPECT_EQ(web_.requests.value(0).toStdString(), "/web");
    // The web page does not get what the local page left in the window's name either.
    EXPECT_EQ(evaluate(browser, QStringLiteral("window.name")).toString().toStdString(), "");
}

}  // namespace
