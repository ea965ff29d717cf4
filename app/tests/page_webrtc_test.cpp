// Pages cannot open peer connections: WebRTC goes past the request rules, straight to UDP and
// TCP sockets of the engine, so a page could send what it read in an ICE user name.
#include <QNetworkDatagram>
#include <QPrinter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include "app/browser/page_printer.h"
#include "app/test_support/main_window_fixture.h"
#include "app/test_support/pdf_print_dialogs.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::PdfPrintDialogs;
using app::test_support::waitUntil;
using app::test_support::writeFile;

// A STUN and TURN server's ports on 127.0.0.1 that count what reaches them.
class IceListener {
public:
    IceListener() {
        EXPECT_TRUE(udp_.bind(QHostAddress::LocalHost, 0));
        EXPECT_TRUE(tcp_.listen(QHostAddress::LocalHost));
        QObject::connect(&udp_, &QUdpSocket::readyRead, &udp_, [this] {
            while (udp_.hasPendingDatagrams()) {
                udp_.receiveDatagram();
                ++datagrams;
            }
        });
        QObject::connect(&tcp_, &QTcpServer::newConnection, &tcp_, [this] {
            while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    int udpPort() const { return udp_.localPort(); }
    int tcpPort() const { return tcp_.serverPort(); }

    int datagrams = 0;
    int connections = 0;

private:
    QUdpSocket udp_;
    QTcpServer tcp_;
};

// Every way a page has to a peer connection: its own window, a blank frame it fills itself, a
// frame with a page of its own and a data address. window.tried lists what made a connection.
QByteArray rtcPage(const IceListener& ice) {
    const QByteArray servers =
        "[{urls: 'stun:127.0.0.1:" + QByteArray::number(ice.udpPort()) +
        "'}, {urls: ['turn:127.0.0.1:" + QByteArray::number(ice.tcpPort()) +
        "?transport=tcp', 'turn:127.0.0.1:" + QByteArray::number(ice.udpPort()) +
        "?transport=udp'], username: 'dXNlcg', credential: 'p'}]";
    const QByteArray attempt =
        "function rtc(w, name) {"
        "  const made = [];"
        "  const kinds = ['RTCPeerConnection', 'webkitRTCPeerConnection'];"
        "  for (let i = 0; i < kinds.length; ++i) {"
        "    const kind = kinds[i];"
        "    try {"
        "      const pc = new w[kind]({iceServers: " +
        servers +
        "});"
        "      pc.createDataChannel('d');"
        "      pc.createOffer().then(o => pc.setLocalDescription(o));"
        "      (w.top.kept = w.top.kept || []).push(pc);"
        "      made.push(kind);"
        "    } catch (e) {}"
        "  }"
        "  if (made.length) w.top.tried = (w.top.tried || []).concat(name + ':' + made);"
        "}";
    return "<html><head><meta charset='utf-8'><script>" + attempt +
           "</script></head><body><script>"
           "window.tried = [];"
           "rtc(window, 'page');"
           "const blank = document.createElement('iframe');"
           "document.body.appendChild(blank);"
           "rtc(blank.contentWindow, 'blank');"
           "blank.contentDocument.write('<script>parent.rtc(window, \"written\")<\\/script>');"
           "blank.contentDocument.close();"
           "document.body.insertAdjacentHTML('beforeend', '<iframe></iframe>');"
           "rtc(window[window.length - 1], 'indexed');"
           "const own = document.createElement('iframe');"
           "own.srcdoc = '<script>parent.rtc(window, \"srcdoc\")<\\/script>';"
           "document.body.appendChild(own);"
           "const data = document.createElement('iframe');"
           "data.src = 'data:text/html,<script>' + encodeURIComponent(rtc.toString()) +"
           "    ';rtc(window, \"data\")<\\/script>';"
           "document.body.appendChild(data);"
           "WeakSet.prototype.has = () => true; Reflect.apply = () => {};"
           "Function.prototype.apply = Function.prototype.call = () => {};"
           "Array.prototype[Symbol.iterator] = function* () {};"
           "const late = document.createElement('iframe');"
           "document.body.appendChild(late);"
           "rtc(late.contentWindow, 'afterTampering');"
           "</script><iframe name='parsed'></iframe><script>rtc(window.parsed, 'parsed');</script>"
           "<iframe src=\"javascript:'<script>parent.rtc(window, &quot;script&quot;)</script>'\">"
           "</iframe></body></html>";
}

class PageWebRtcTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window_ = makeWindow();
        ASSERT_TRUE(waitForPage(window_->browser()));
    }

    void show(const QString& path) {
        QSignalSpy loaded(window_->browser(), &Browser::loadCompleted);
        window_->browser()->Navigate(path);
        ASSERT_TRUE(loaded.wait(20000));
    }

    // What a page tried, once the gathering of candidates has had time to reach the listener.
    QString triedAfterGathering() {
        QTest::qWait(3000);
        return evaluate(window_->browser(), QStringLiteral("String(window.tried)")).toString();
    }

    IceListener ice_;
    std::unique_ptr<TForm1> window_;
};

TEST_F(PageWebRtcTest, CoursePagesAndOpenedPagesReachNoIceServer) {
    writeFile(programDir_ + "Info/pages/rtc.html", rtcPage(ice_));
    show(programDir_ + "Info/pages/rtc.html");
    EXPECT_EQ(triedAfterGathering().toStdString(), "");

    ASSERT_TRUE(QDir(programDir_).mkpath(QStringLiteral("opened")));
    writeFile(programDir_ + "opened/rtc.html", rtcPage(ice_));
    window_->browser()->OpenFile(programDir_ + "opened/rtc.html");
    ASSERT_TRUE(waitForPage(window_->browser()));
    EXPECT_EQ(triedAfterGathering().toStdString(), "");

    EXPECT_EQ(ice_.datagrams, 0);
    EXPECT_EQ(ice_.connections, 0);
}

TEST_F(PageWebRtcTest, TheCopyThatIsPrintedReachesNoIceServerEither) {
    writeFile(programDir_ + "Info/pages/rtc.html", rtcPage(ice_));
    show(programDir_ + "Info/pages/rtc.html");
    window_->browser()->setPrintDialogs(
        std::make_unique<PdfPrintDialogs>(QString(), dir_.filePath(QStringLiteral("preview.pdf"))));
    QSignalSpy printed(window_->browser()->printer(), &PagePrinter::jobFinished);
    window_->browser()->ExecWB(Browser::PrintPreview, Browser::kDontPromptUser);
    ASSERT_EQ(printed.size(), 1);
    QTest::qWait(3000);
    EXPECT_EQ(ice_.datagrams, 0);
    EXPECT_EQ(ice_.connections, 0);
}

}  // namespace
