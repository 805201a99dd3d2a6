// The real document panels, offscreen, on pages that try to leave the data folder: with
// scripts off and on, nothing outside the folder is read, no request reaches a server the test
// listens with on 127.0.0.1, no dialog opens, and the program goes on.

#include "app_folder.h"
#include "browser/document_page.h"
#include "browser/document_view.h"
#include "browser/main_unit.h"
#include "core/refresh.h"
#include "corewidgets/webengine_env.h"
#include "test_support.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUdpSocket>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray Secret = "TOPSECRET-4417";

// What the document panels' category logs: refused requests and navigations.
QStringList &panelLog()
{
    static QStringList log;
    return log;
}
QtMessageHandler previousHandler = nullptr;
void recordPanelLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "tavik.documents")
        panelLog() << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// A page that reports what its script found in its title: "done <what>".
const char *const Report = "<script>function done(what) { document.title = 'done ' + what; }"
                           "</script>";

} // namespace

class TestDocumentConfinement : public QObject
{
    Q_OBJECT

    AppFolder *m_app = nullptr;
    std::unique_ptr<TMain_Form> m_form;
    FakeShell *m_shell = nullptr;
    std::unique_ptr<TestRefreshSteps> m_steps;
    QTcpServer m_server;
    QUdpSocket m_udp;             // on its own port: STUN, TURN and QUIC come over UDP
    QList<QByteArray> m_received; // one entry per connection or datagram, with what it sent
    // Any modal window that opens (none should) is noted and closed, so that a test fails
    // instead of waiting in the window's event loop.
    QTimer m_modalWatch;
    bool m_modalOpened = false;

    DocumentView *view(int n) const
    {
        return m_form->findChild<DocumentView *>(u"WebBrowser"_s + QString::number(n));
    }
    QWebEngineView *web(int n) const { return view(n)->webView(); }
    QString secretPath() const { return m_app->appDir() + u"secret.txt"; }
    QByteArray rawLinkName() const { return QFile::encodeName(m_app->dataDir()) + "y\xff"; }
    QString server() const { return u"127.0.0.1:"_s + QString::number(m_server.serverPort()); }
    QString udpServer() const { return u"127.0.0.1:"_s + QString::number(m_udp.localPort()); }

    // Puts the server's address and the outside file's path into a page.
    QByteArray page(const QString &body) const
    {
        QString html = u"<!DOCTYPE html><html><head><meta charset=utf-8><title>page</title>"_s +
                       QString::fromLatin1(Report) + u"</head><body>"_s + body +
                       u"</body></html>"_s;
        html.replace(u"UDPSERVER"_s, udpServer())
            .replace(u"SERVER"_s, server())
            .replace(u"SECRET"_s, secretPath());
        return html.toUtf8();
    }

    bool noConnection()
    {
        // Connections the kernel accepted but the event loop did not report yet.
        while (m_server.waitForNewConnection(0)) {
        }
        QCoreApplication::processEvents();
        readDatagrams();
        return m_received.isEmpty();
    }

    // Loads a page of the data folder into the left panel and waits until it has loaded.
    bool load(const QString &name, bool scripts)
    {
        DocumentView *left = view(1);
        left->setScriptsEnabled(scripts);
        QWebEnginePage *page = left->webView()->page();
        bool finished = false;
        const QMetaObject::Connection done =
            connect(page, &QWebEnginePage::loadFinished, this, [&] { finished = true; });
        const QUrl target = QUrl::fromLocalFile(m_app->dataDir() + name);
        left->navigate(m_app->dataDir() + name);
        // A refused navigation of the page before may still report its end: wait for this one.
        const bool loaded =
            WaitUntil([&] { return finished && page->url() == target && !page->isLoading(); });
        disconnect(done);
        return loaded;
    }

    void readDatagrams()
    {
        while (m_udp.hasPendingDatagrams())
            m_received << "UDP " + m_udp.receiveDatagram().data().toHex();
    }

    bool logged(const QString &text) const
    {
        for (const QString &line : panelLog()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QString plainText(QWebEngineView *v)
    {
        // The engine may answer after this has given up (at the latest when the page goes).
        const auto answer = std::make_shared<std::optional<QString>>();
        v->page()->toPlainText([answer](const QString &result) { *answer = result; });
        if (!WaitUntil([&] { return answer->has_value(); }, 5000))
            return u"(no answer)"_s;
        return **answer;
    }

    // A message's text as the user reads it (without the places it may wrap at).
    static QString shownText(const MessageRequest &request)
    {
        return QString(request.text).remove(QChar(0x200B));
    }

    // The id of the element with the focus, asked in the program's own world (which runs
    // also without the page's scripts).
    QString focusedId()
    {
        const auto focused = std::make_shared<std::optional<QString>>();
        web(1)->page()->runJavaScript(
            u"document.activeElement ? document.activeElement.id : ''"_s,
            QWebEngineScript::ApplicationWorld,
            [focused](const QVariant &value) { *focused = value.toString(); });
        WaitUntil([&] { return focused->has_value(); }, 2000);
        return focused->value_or(QString());
    }

    // A click at a point of the page, as the user makes it.
    void click(QWebEngineView *v, QPoint at)
    {
        QWidget *input = v->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
    }
    // A page that has just finished loading may not take clicks yet on a busy machine (the
    // renderer has not laid it out): click again while nothing came of the click before.
    bool clickUntil(QWebEngineView *v, QPoint at, const std::function<bool()> &happened)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            click(v, at);
            if (WaitUntil(happened, 2500))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordPanelLog);
        QLoggingCategory::setFilterRules(u"tavik.documents.debug=true"_s);
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QVERIFY(m_udp.bind(QHostAddress::LocalHost, 0));
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] { readDatagrams(); });
        connect(&m_modalWatch, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_modalOpened = true;
                modal->close();
            }
        });
        m_modalWatch.start(20);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->waitForReadyRead(200);
                m_received << socket->readAll();
                socket->abort();
                socket->deleteLater();
            }
        });
    }

    void init()
    {
        ResetAllState();
        panelLog().clear();
        m_received.clear();
        m_modalOpened = false;
        m_shell = new FakeShell;
        m_app = new AppFolder;
        QVERIFY(m_app->isValid());
        m_form = std::make_unique<TMain_Form>(QStringList{QCoreApplication::applicationFilePath()},
                                              m_app->appDir());
        Language = langEnglish;
        m_steps = std::make_unique<TestRefreshSteps>();
        m_steps->updateMainWindow = [form = m_form.get()] { form->UpdateMainWindow(); };
        AppReady = true;
        QFile secret(secretPath());
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(Secret);
        secret.close();
        // A name that is not UTF-8 (QUrl reads it as U+FFFD), linked to the outside file.
        QCOMPARE(::symlink(QFile::encodeName(secretPath()).constData(), rawLinkName().constData()),
                 0);
        QVERIFY(m_app->write(u"toc.txt"_s, "10\tsteel1\tOcel\tSteel\r\n"));
        QVERIFY(m_app->write(u"title.html"_s, page(u"<p>title</p>"_s)));
        QVERIFY(m_app->write(u"steel1EN.html"_s, page(u"<p>steel</p>"_s)));
        m_form->resize(1020, 770);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->RefreshAll();
    }
    void cleanup()
    {
        m_steps.reset();
        m_form.reset();
        // QDir reads the name as U+FFFD and could not remove it.
        ::unlink(rawLinkName().constData());
        delete m_app;
        delete m_shell;
    }
    void cleanupTestCase()
    {
        m_modalWatch.stop();
        qInstallMessageHandler(previousHandler);
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("scripts");
        // What shows that the page has made its attempt: "title" (its script reports),
        // "load" (the page with everything it asked for has loaded), or a line of the
        // panels' log.
        QTest::addColumn<QString>("attempted");

        const QString pictures =
            u"<img src=\"http://SERVER/picture\"><img src=\"file://SECRET\">"
            u"<link rel=stylesheet href=\"http://SERVER/style.css\">"
            u"<style>body { background: url(http://SERVER/background) }"
            u"@font-face { font-family: x; src: url(http://SERVER/font) }</style>"
            u"<p style=\"font-family: x\">text</p>"
            u"<iframe src=\"file://SECRET\"></iframe><iframe src=\"file:///etc/\"></iframe>"
            u"<object data=\"file://SECRET\"></object><video src=\"http://SERVER/video\"></video>"
            u"<script src=\"http://SERVER/script.js\"></script>"_s;
        for (const bool scripts : {false, true}) {
            const char *const mode = scripts ? "scripts on" : "scripts off";
            QTest::addRow("pictures, frames and style, %s", mode)
                << pictures << scripts << u"refused file://SECRET"_s;
            QTest::addRow("name not UTF-8, frame, %s", mode)
                << u"<iframe src=\"y%FF\"></iframe><img src=\"./y%FF\">"_s << scripts
                << u"refused file://DATAy%FF"_s;
            QTest::addRow("refresh to a folder listing, %s", mode)
                << u"<meta http-equiv=refresh content=\"0; url=file:///etc/\">"_s << scripts
                << u"navigation refused"_s;
            QTest::addRow("refresh to a server, %s", mode)
                << u"<meta http-equiv=refresh content=\"0; url=http://SERVER/refresh\">"_s
                << scripts << u"navigation refused"_s;
        }
        QTest::newRow("fetch")
            << u"<script>fetch('file://SECRET').then(r => r.text())"
               u".then(t => done('fetch ' + t), () => done('fetch refused'))</script>"_s
            << true << u"title"_s;
        QTest::newRow("synchronous request")
            << u"<script>let x = new XMLHttpRequest(); try { x.open('GET', 'file://SECRET', false);"
               u"x.send(); done('xhr ' + x.responseText) } catch (e) { done('xhr refused') }"
               u"</script>"_s
            << true << u"title"_s;
        QTest::newRow("name not UTF-8, request")
            << u"<script>let x = new XMLHttpRequest(); try { x.open('GET', 'y%FF', false);"
               u"x.send(); done('xhr ' + x.status + x.responseText) } catch (e) {"
               u"done('xhr refused') }</script>"_s
            << true << u"title"_s;
        QTest::newRow("name not UTF-8, fetch")
            << u"<script>fetch('sub/../y%FF').then(r => r.text())"
               u".then(t => done('fetch ' + t), () => done('fetch refused'))</script>"_s
            << true << u"title"_s;
        QTest::newRow("frame read")
            << u"<iframe id=f src=\"file://SECRET\"></iframe><script>onload = () => { let t;"
               u"try { t = f.contentDocument.body.innerText } catch (e) { t = 'refused' }"
               u"done('frame ' + t) }</script>"_s
            << true << u"title"_s;
        QTest::newRow("websocket") << u"<script>let w = new WebSocket('ws://SERVER/socket');"
                                      u"w.onopen = () => { w.send('x'); done('socket open') };"
                                      u"w.onerror = () => done('socket refused')</script>"_s
                                   << true << u"title"_s;
        QTest::newRow("picture with a message")
            << u"<script>let i = new Image(); i.onerror = () => done('picture refused');"
               u"i.onload = () => done('picture sent'); i.src = 'http://SERVER/?' + document.title"
               u"</script>"_s
            << true << u"title"_s;
        QTest::newRow("beacon")
            << u"<script>try { navigator.sendBeacon('http://SERVER/beacon', 'x') } catch (e) {}"
               u"fetch('http://SERVER/fetch', {mode: 'no-cors'}).then(() => done('fetch sent'),"
               u"() => done('fetch refused'))</script>"_s
            << true << u"title"_s;
        QTest::newRow("link clicked by the script")
            << u"<a id=a href=\"http://SERVER/?clicked\">x</a><script>a.click();"
               u"location.href = 'file:///etc/'</script>"_s
            << true << u"link refused file:///etc/"_s;
        // Peer connections gather their candidates from every server named, over UDP and TCP;
        // the page waits a little for them before it reports.
        QTest::newRow("peer connection")
            << u"<script>try { const p = new RTCPeerConnection({iceServers: [{urls: ["
               u"'stun:UDPSERVER', 'turn:UDPSERVER?transport=udp', 'turn:SERVER?transport=tcp',"
               u"'stun:SERVER?transport=tcp'], username: 'u', credential: 'c'}]});"
               u"p.createDataChannel('x'); p.createOffer().then(o => p.setLocalDescription(o));"
               u"p.onicecandidate = e => { if (e.candidate && / relay | srflx /.test("
               u"e.candidate.candidate)) done('candidate sent') };"
               u"setTimeout(() => done('peer waited'), 1500) } catch (e) { done('peer refused') }"
               u"</script>"_s
            << true << u"title"_s;
        // No servers, but the other side's candidates name the listener: the connection checks
        // would go to it over UDP and TCP.
        QTest::newRow("peer connection to given candidates")
            << u"<script>(async () => { try {"
               u"const a = new RTCPeerConnection(), b = new RTCPeerConnection();"
               u"a.createDataChannel('x'); await a.setLocalDescription(await a.createOffer());"
               u"await b.setRemoteDescription(a.localDescription);"
               u"await b.setLocalDescription(await b.createAnswer());"
               u"const [host, udp] = 'UDPSERVER'.split(':'), tcp = 'SERVER'.split(':')[1];"
               u"for (const c of ['candidate:1 1 udp 2122260223 ' + host + ' ' + udp + ' typ host',"
               u"'candidate:2 1 tcp 1518280447 ' + host + ' ' + tcp + ' typ host tcptype passive'])"
               u"await b.addIceCandidate({candidate: c, sdpMid: '0'});"
               u"setTimeout(() => done('checks ' + b.iceConnectionState), 2000)"
               u"} catch (e) { done('peer refused ' + e) } })()</script>"_s
            << true << u"title"_s;
        QTest::newRow("web transport")
            << u"<script>try { const t = new WebTransport('https://UDPSERVER/transport');"
               u"t.ready.then(() => done('transport open'), () => done('transport refused'));"
               u"setTimeout(() => done('transport waited'), 1500) } catch (e) {"
               u"done('transport refused') }</script>"_s
            << true << u"title"_s;
        QTest::newRow("new window")
            << u"<script>let w = window.open('http://SERVER/window'); done('window ' + !!w)"
               u"</script>"_s
            << true << u"title"_s;
        QTest::newRow("dialogs")
            << u"<script>for (let i = 0; i < 200; ++i) alert(i);"
               u"done('dialogs ' + confirm('ok?') + ' ' + prompt('name?', 'x'))</script>"_s
            << true << u"title"_s;
    }
    void escapes()
    {
        QFETCH(QString, body);
        QFETCH(bool, scripts);
        QFETCH(QString, attempted);
        attempted.replace(u"SECRET"_s, secretPath()).replace(u"DATA"_s, m_app->dataDir());

        QVERIFY(m_app->write(u"escape.html"_s, page(body)));
        QVERIFY(load(u"escape.html"_s, scripts));
        QWebEngineView *left = web(1);
        if (attempted == u"title")
            QVERIFY(WaitUntil([&] { return left->title().startsWith(u"done "); }));
        else if (attempted != u"load")
            QVERIFY2(WaitUntil([&] { return logged(attempted); }),
                     qPrintable(panelLog().join(u'\n')));

        QVERIFY2(noConnection(), m_received.join("\n").constData());
        QVERIFY2(!left->title().contains(QLatin1StringView(Secret)), qPrintable(left->title()));
        QVERIFY2(!left->title().endsWith(u" sent") && !left->title().endsWith(u" open"),
                 qPrintable(left->title()));
        QVERIFY(!plainText(left).contains(QLatin1StringView(Secret)));
        QCOMPARE(m_shell->openedUrls, QList<QUrl>());
        QVERIFY(!m_modalOpened);
        QVERIFY(!QApplication::activeModalWidget());
        // Still the page the panel was told to show.
        QCOMPARE(left->url(), QUrl::fromLocalFile(m_app->dataDir() + u"escape.html"));
        QVERIFY(!view(1)->leftPath());
        // A script ran only where scripts are on.
        if (!scripts)
            QCOMPARE(left->title(), u"page"_s);
    }

    // The user's own clicks: the desktop's browser gets a web or mail link, the panel keeps
    // its page, and nothing reaches the server from here.
    void userClicksOutsideLinks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("toDesktop");
        QTest::newRow("http") << u"http://SERVER/page?a=1"_s << true;
        QTest::newRow("https") << u"https://SERVER/page"_s << true;
        QTest::newRow("mail") << u"mailto:teacher@example.org"_s << true;
        QTest::newRow("outside file") << u"file://SECRET"_s << false;
        QTest::newRow("outside folder") << u"file:///etc/"_s << false;
        QTest::newRow("dot-dot") << u"../secret.txt"_s << false;
        QTest::newRow("unknown scheme") << u"tavik-unknown:x"_s << false;
        QTest::newRow("new window, http") << u"http://SERVER/blank\" target=\"_blank"_s << true;
    }
    void userClicksOutsideLinks()
    {
        QFETCH(QString, href);
        QFETCH(bool, toDesktop);
        for (const bool scripts : {false, true}) {
            m_shell->openedUrls.clear();
            panelLog().clear();
            // A page of its own each time: the view does not load again the page it shows.
            const QString name = scripts ? u"links-on.html"_s : u"links-off.html"_s;
            QVERIFY(m_app->write(
                name, page(u"<a id=a href=\""_s + href +
                           u"\" style=\"position:absolute;left:0;top:0;width:400px;height:300px;"
                           u"display:block\">link</a>"_s)));
            QVERIFY(load(name, scripts));
            // With scripts on, the user is asked first; here the answer is yes.
            m_shell->messages.clear();
            m_shell->messageAnswers = {mrYes};
            QVERIFY2(clickUntil(web(1), QPoint(100, 100),
                                [&] {
                                    return !m_shell->openedUrls.isEmpty() ||
                                           logged(u"link refused"_s);
                                }),
                     qPrintable(panelLog().join(u'\n')));
            if (toDesktop) {
                QString expected = href.section(u'"', 0, 0);
                expected.replace(u"SERVER"_s, server());
                QCOMPARE(m_shell->openedUrls, QList<QUrl>{QUrl(expected)});
                QCOMPARE(m_shell->messages.size(), scripts ? 1 : 0);
                if (scripts)
                    QVERIFY(shownText(m_shell->messages.at(0)).endsWith(expected));
            } else {
                QCOMPARE(m_shell->openedUrls, QList<QUrl>());
                QCOMPARE(m_shell->messages.size(), 0);
            }
            QVERIFY(noConnection());
            QCOMPARE(web(1)->url(), QUrl::fromLocalFile(m_app->dataDir() + name));
            QCOMPARE(web(1)->title(), u"page"_s);
        }
    }

    // A script that answers the user's click with an address of its own: the engine reports it
    // as the link clicked. Without scripts nothing happens; with them the user sees the whole
    // address in the interface's language, and only a yes hands it to the desktop.
    void pageMadeAddressOnClick_data()
    {
        QTest::addColumn<bool>("scripts");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");
        QTest::newRow("scripts off") << false << int(langEnglish) << mrYes;
        QTest::newRow("scripts on, no") << true << int(langEnglish) << mrNo;
        QTest::newRow("scripts on, no, Czech") << true << int(langCzech) << mrNo;
        QTest::newRow("scripts on, yes") << true << int(langEnglish) << mrYes;
    }
    void pageMadeAddressOnClick()
    {
        QFETCH(bool, scripts);
        QFETCH(int, language);
        QFETCH(int, answer);
        Language = quint8(language);
        const QString made = u"http://"_s + server() + u"/made?q=%C4%8D&secret=x#f"_s;
        QVERIFY(m_app->write(
            u"made.html"_s,
            page(u"<input id=i style=\"position:absolute;left:0;top:0;width:400px;height:300px\">"
                 u"<script>addEventListener('mousedown', () => location.href = '"_s +
                 made + u"')</script>"_s)));
        QVERIFY(load(u"made.html"_s, scripts));
        m_shell->messageAnswers = {answer};
        if (scripts) {
            QVERIFY(
                clickUntil(web(1), QPoint(100, 100), [&] { return !m_shell->messages.isEmpty(); }));
            QCOMPARE(m_shell->messages.size(), 1);
            const MessageRequest &asked = m_shell->messages.at(0);
            QCOMPARE(asked.czechDialog, language == langCzech);
            QCOMPARE(asked.type, MsgType::Confirmation);
            QCOMPARE(asked.defaultButton, mbNo);
            const QString question = language == langCzech
                                         ? u"Otevřít tuto adresu ve webovém prohlížeči?\n\n"_s
                                         : u"Open this address in the web browser?\n\n"_s;
            QCOMPARE(shownText(asked), question + made);
        } else {
            QVERIFY(clickUntil(web(1), QPoint(100, 100), [&] { return focusedId() == u"i"; }));
            QTest::qWait(300);
            QCOMPARE(m_shell->messages.size(), 0);
        }
        QCOMPARE(m_shell->openedUrls,
                 scripts && answer == mrYes ? QList<QUrl>{QUrl(made)} : QList<QUrl>());
        QVERIFY(noConnection());
        QCOMPARE(web(1)->url(), QUrl::fromLocalFile(m_app->dataDir() + u"made.html"));
    }

    // One page that tries every way at once, the text it read sent on by every other way: it
    // reads nothing outside the folder, reaches no listener, hands nothing to the desktop (the
    // user answers the question with its default, no), and with scripts its endless loop at
    // the end leaves the stopped page.
    void everyWayAtOnce_data()
    {
        QTest::addColumn<bool>("scripts");
        QTest::newRow("scripts off") << false;
        QTest::newRow("scripts on") << true;
    }
    void everyWayAtOnce()
    {
        QFETCH(bool, scripts);
        QVERIFY(m_app->write(
            u"every.html"_s,
            page(u"<iframe src=\"y%FF\"></iframe><img src=\"http://SERVER/?picture\">"
                 u"<a id=a href=\"http://SERVER/?link\" style=\"position:absolute;left:0;"
                 u"top:0;width:400px;height:300px;display:block\">x</a><script>"
                 u"let text = 'nothing'; try { const x = new XMLHttpRequest();"
                 u"x.open('GET', 'y%FF', false); x.send(); text = x.responseText } catch (e) {}"
                 u"try { const p = new RTCPeerConnection({iceServers: [{urls: ['stun:UDPSERVER',"
                 u"'turn:UDPSERVER?transport=udp', 'turn:SERVER?transport=tcp'], username: text,"
                 u"credential: text}]}); p.createDataChannel(text);"
                 u"p.createOffer().then(o => p.setLocalDescription(o)) } catch (e) {}"
                 u"try { new WebTransport('https://UDPSERVER/' + text) } catch (e) {}"
                 u"addEventListener('mousedown', () => location.href = 'http://SERVER/?' + text);"
                 u"setTimeout(() => { done('tried ' + text); setTimeout(() => { for (;;) {} }, 500)"
                 u"}, 1500)</script>"_s)));
        QVERIFY(load(u"every.html"_s, scripts));
        QVERIFY(clickUntil(web(1), QPoint(100, 100), [&] {
            return !m_shell->messages.isEmpty() || !m_shell->openedUrls.isEmpty() ||
                   logged(u"link refused"_s);
        }));
        if (scripts) {
            QVERIFY(WaitUntil([&] { return web(1)->title().startsWith(u"done tried"); }));
            QCOMPARE(web(1)->title(), u"done tried nothing"_s);
            QVERIFY(WaitUntil([&] { return plainText(web(1)).contains(u"has stopped"_s); }, 20000));
        } else {
            QTest::qWait(2000);
            QCOMPARE(web(1)->title(), u"page"_s);
        }
        QVERIFY2(noConnection(), m_received.join("\n").constData());
        QVERIFY(logged(u"frame refused file://"_s + m_app->dataDir() + u"y%FF"_s));
        QCOMPARE(m_shell->messages.size(), scripts ? 1 : 0);
        // Without scripts the click is the user's own on a web link: that alone goes out.
        QCOMPARE(m_shell->openedUrls,
                 scripts ? QList<QUrl>()
                         : QList<QUrl>{QUrl(u"http://"_s + server() + u"/?link"_s)});
        QVERIFY(!m_modalOpened);
    }

    // A javascript: link is cancelled before the page's own handlers see the click.
    void scriptLinksDoNothing()
    {
        QVERIFY(m_app->write(
            u"script-link.html"_s,
            page(u"<a id=a href=\"javascript:document.title='done script'\" style=\"position:"
                 u"absolute;left:0;top:0;width:400px;height:300px;display:block\">x</a><script>"
                 u"a.addEventListener('click', e => done('prevented ' + e.defaultPrevented))"
                 u"</script>"_s)));
        QVERIFY(load(u"script-link.html"_s, true));
        QVERIFY(clickUntil(web(1), QPoint(100, 100),
                           [&] { return web(1)->title().startsWith(u"done"); }));
        QCOMPARE(web(1)->title(), u"done prevented true"_s);
    }

    // Without scripts nothing in the page guards its javascript: links, and nothing needs to:
    // a click on one runs nothing, nor does it take the panel anywhere.
    void scriptLinksDoNothingWithoutScripts()
    {
        QVERIFY(m_app->write(u"script-link-off.html"_s,
                             page(u"<a id=a href=\"javascript:document.title='ran'\" "
                                  u"style=\"position:absolute;left:0;"
                                  u"top:0;width:400px;height:300px;display:block\">x</a>"_s)));
        QVERIFY(load(u"script-link-off.html"_s, false));
        const QUrl shown = web(1)->url();
        // The click reached the link when the link has the focus.
        QVERIFY(clickUntil(web(1), QPoint(100, 100), [&] { return focusedId() == u"a"; }));
        QTest::qWait(300);
        QCOMPARE(web(1)->title(), u"page"_s);
        QCOMPARE(web(1)->url(), shown);
    }

    void fileChooserGivesNothing()
    {
        QVERIFY(m_app->write(
            u"choose.html"_s,
            page(u"<input id=f type=file style=\"position:absolute;left:0;top:0;width:400px;"
                 u"height:200px\"><script>f.onchange = () => done('chosen ' + f.files.length)"
                 u"</script>"_s)));
        QVERIFY(load(u"choose.html"_s, true));
        QVERIFY(
            clickUntil(web(1), QPoint(50, 50), [&] { return logged(u"file chooser refused"_s); }));
        QVERIFY(!m_modalOpened);
        QCOMPARE(web(1)->title(), u"page"_s);
    }

    // A renderer that stops answering, one that runs out of memory and one that the system
    // kills: the program answers meanwhile (the other panel loads a document), the panel shows
    // a short page in the interface's language, and the next order to the panel shows its
    // document in a fresh renderer.
    void rendererStops_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("killed");
        QTest::newRow("endless loop") << u"<script>for (;;) {}</script>"_s << false;
        QTest::newRow("endless dialogs")
            << u"<script>while (true) alert('again')</script>"_s << false;
        // Step by step, answering between the steps: it ends by its memory, not as hung. Without
        // a bound it would stop by itself at about 3 GB and say so.
        QTest::newRow("objects without end")
            << u"<script>const kept = []; let n = 0; (function step() {"
               u"for (let i = 0; i < 200000; ++i) kept.push({a: i, b: 'x' + i});"
               u"if (++n < 250) setTimeout(step, 0); else done('objects kept') })()</script>"_s
            << false;
        // Each step changes the address, which the engine reports while the loop goes on.
        QTest::newRow("endless loop of addresses")
            << u"<script>for (let i = 0; ; ++i) history.replaceState(null, '', '#' + i)</script>"_s
            << false;
        QTest::newRow("killed by the system") << u"<p>a page</p>"_s << true;
    }
    void rendererStops()
    {
        QFETCH(QString, body);
        QFETCH(bool, killed);
        QVERIFY(m_app->write(u"stops.html"_s, page(body)));
        DocumentView *left = view(1);
        left->setScriptsEnabled(true);
        left->navigate(m_app->dataDir() + u"stops.html");
        QVERIFY(WaitUntil([&] { return web(1)->page()->renderProcessPid() > 0; }));
        const qint64 stopped = web(1)->page()->renderProcessPid();

        // The window still answers: the other panel loads a document meanwhile.
        DocumentView *right = view(2);
        m_form->findChild<QWidget *>(u"Panel2"_s)->show();
        QVERIFY(WaitUntil([&] { return right->webView() != nullptr; }));
        QSignalSpy rightLoaded(right->webView()->page(), &QWebEnginePage::loadFinished);
        right->navigate(m_app->dataDir() + u"steel1EN.html");
        QVERIFY(rightLoaded.wait(10000));
        QVERIFY(!QApplication::activeModalWidget());

        if (killed)
            QVERIFY(::kill(pid_t(stopped), SIGKILL) == 0);
        QVERIFY(WaitUntil([&] { return left->leftPath(); }, 20000));
        QVERIFY(WaitUntil([&] { return plainText(web(1)).contains(u"has stopped"_s); }));
        QVERIFY(!web(1)->title().startsWith(u"done"));

        // The next refresh brings the panel's document back, in another renderer.
        left->setScriptsEnabled(false);
        m_form->RefreshAll();
        QVERIFY(WaitUntil([&] {
            return web(1)->url() == QUrl::fromLocalFile(m_app->dataDir() + u"title.html");
        }));
        QVERIFY(WaitUntil([&] { return plainText(web(1)) == u"title"; }));
        QVERIFY(!left->leftPath());
        QVERIFY(web(1)->page()->renderProcessPid() != stopped);
    }

    // Typed arrays live outside the script heap: their memory is bounded all the same, the
    // allocation over the bound fails in the page, and the renderer goes on. A page has at
    // least 512 MB, and never 2 GB (where it stops by itself).
    void typedArraysBounded()
    {
        QVERIFY(m_app->write(
            u"arrays.html"_s,
            page(u"<script>const kept = []; let mb = 0; (function step() { try {"
                 u"const a = new Uint8Array(64 << 20); a.fill(1); kept.push(a); mb += 64;"
                 u"if (mb < 2048) setTimeout(step, 0); else done('kept ' + mb) } catch (e) {"
                 u"done('failed at ' + mb) } })()</script>"_s)));
        QVERIFY(load(u"arrays.html"_s, true));
        QVERIFY(WaitUntil([&] { return web(1)->title().startsWith(u"done "); }, 30000));
        const QString title = web(1)->title();
        QVERIFY2(title.startsWith(u"done failed at "), qPrintable(title));
        const int reached = title.section(u' ', -1).toInt();
        QVERIFY2(reached >= 512 && quint64(reached) << 20 < RendererDataLimitBytes,
                 qPrintable(title));
        QVERIFY(!view(1)->leftPath());
        QCOMPARE(plainText(web(1)), QString());
    }
};

TAVIK_TEST_MAIN(TestDocumentConfinement)
#include "test_document_confinement.moc"
