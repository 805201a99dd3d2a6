// The document view on its own, with real pages: a view made only when it is first shown, and
// a page that is shown already not loaded again unless it failed or changed on disk.

#include "app_folder.h"
#include "browser/document_view.h"
#include "test_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

class TestDocumentView : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFolder> m_app;

    QString page(const QString &name) const { return m_app->dataDir() + name; }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_app = std::make_unique<AppFolder>();
        QVERIFY(m_app->isValid());
        // Views load only from the program's data folder.
        AppDir = m_app->appDir();
        QVERIFY(
            m_app->write(u"a.html"_s, "<html><body><a id=go href=\"b.html\">b</a></body></html>"));
        QVERIFY(m_app->write(u"b.html"_s, "<html><body>b</body></html>"));
    }
    void cleanup() { m_app.reset(); }

    void hiddenViewWaitsUntilShown()
    {
        QWidget window;
        window.resize(400, 300);
        auto *view = new DocumentView(&window, DocumentView::Creation::WhenShown);
        view->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->navigate(page(u"b.html"_s));
        view->navigate(page(u"a.html"_s));
        QCoreApplication::processEvents();
        QVERIFY(!view->webView());
        QCOMPARE(view->navigationCount(), 2);
        QCOMPARE(view->loadCount(), 0);

        // The last path it was told, and only that, is loaded once it appears.
        QSignalSpy created(view, &DocumentView::webViewCreated);
        view->show();
        QCOMPARE(created.size(), 1);
        QVERIFY(view->webView());
        QTRY_COMPARE(view->loadCount(), 1);
        QTRY_COMPARE(view->webView()->url(), QUrl::fromLocalFile(page(u"a.html"_s)));
        view->hide();
        view->show();
        QCOMPARE(created.size(), 1);
        QCOMPARE(view->loadCount(), 1);
    }

    void pageShownIsNotReloaded()
    {
        DocumentView view;
        QVERIFY(view.webView());
        QSignalSpy loaded(view.webView(), &QWebEngineView::loadFinished);
        view.navigate(page(u"a.html"_s));
        QTRY_COMPARE(loaded.size(), 1);
        view.navigate(page(u"a.html"_s));
        QCOMPARE(view.navigationCount(), 2);
        QCOMPARE(view.loadCount(), 1);
        view.navigate(page(u"b.html"_s));
        view.navigate(page(u"a.html"_s));
        QCOMPARE(view.loadCount(), 3);
        QTRY_COMPARE(view.webView()->url(), QUrl::fromLocalFile(page(u"a.html"_s)));
    }

    void samePathLoadedAgainWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("existsFirst");
        QTest::addColumn<bool>("loadedAgain");
        QTest::newRow("unchanged") << u"nothing"_s << true << false;
        QTest::newRow("still missing after a failed load") << u"nothing"_s << false << true;
        QTest::newRow("created after a failed load") << u"write"_s << false << true;
        QTest::newRow("rewritten, other size") << u"write"_s << true << true;
        QTest::newRow("same bytes, other time") << u"touch"_s << true << true;
    }
    void samePathLoadedAgainWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, existsFirst);
        QFETCH(bool, loadedAgain);
        const QString path = page(u"c.html"_s);
        if (existsFirst)
            QVERIFY(m_app->write(u"c.html"_s, "<html><body>c</body></html>"));
        DocumentView view;
        QSignalSpy loaded(view.webView(), &QWebEngineView::loadFinished);
        view.navigate(path);
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).at(0).toBool(), existsFirst);

        if (change == u"write") {
            QVERIFY(m_app->write(u"c.html"_s, "<html><body>c, new</body></html>"));
        } else if (change == u"touch") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
            QVERIFY(file.setFileTime(modified.addSecs(-60), QFileDevice::FileModificationTime));
        }
        view.navigate(path);
        QCOMPARE(view.navigationCount(), 2);
        QCOMPARE(view.loadCount(), loadedAgain ? 2 : 1);
        if (!loadedAgain || !QFileInfo::exists(path))
            return;
        QTRY_COMPARE(loaded.size(), 2);
        QVERIFY(loaded.at(1).at(0).toBool());
        // Loaded as it is now: the next order finds nothing new.
        view.navigate(path);
        QCOMPARE(view.loadCount(), 2);
    }

    void followedLinkIsNotThePageShown()
    {
        DocumentView view;
        QSignalSpy loaded(view.webView(), &QWebEngineView::loadFinished);
        view.navigate(page(u"a.html"_s));
        QTRY_COMPARE(loaded.size(), 1);
        // Pages run no scripts of their own; the test's world does.
        view.webView()->page()->runJavaScript(u"document.getElementById('go').click()"_s,
                                              QWebEngineScript::ApplicationWorld);
        QTRY_COMPARE(view.webView()->url(), QUrl::fromLocalFile(page(u"b.html"_s)));
        // The view shows another page now: told to show the first one, it loads it again.
        view.navigate(page(u"a.html"_s));
        QCOMPARE(view.loadCount(), 2);
        QTRY_COMPARE(view.webView()->url(), QUrl::fromLocalFile(page(u"a.html"_s)));
    }
};

TAVIK_TEST_MAIN(TestDocumentView)
#include "test_document_view.moc"
