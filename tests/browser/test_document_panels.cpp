// The real document panels, offscreen: links between topics move a panel's state as the
// naming rule reads them, other files of the folder are plain pages until the next order,
// zoom per panel (keys, wheel, limits, kept across pages and runs) and the find bar.

#include "app_folder.h"
#include "browser/document_view.h"
#include "browser/find_bar.h"
#include "browser/main_unit.h"
#include "browser/panel_widgets.h"
#include "contents/document_path.h"
#include "contents/session_memory.h"
#include "core/refresh.h"
#include "corewidgets/preferences_unit.h"
#include "test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray Contents = "10\tnone\tOceli\tSteels\r\n"
                            "20\tsteel1\tOcel 1\tSteel one\r\n"
                            "20\tsteel2\tOcel 2\tSteel two\r\n";

// The links of steel1's main page, one block of 40 pixels each, from the top.
const QStringList Links{
    u"steel2EN.html"_s,          u"steel2ENE1.html"_s, u"steel2ENE0P.html"_s,
    u"steel1ENX1.html"_s,        u"steel2CZ.html"_s,   u"plain.html"_s,
    u"steel2ENX5.html"_s,        u"../secret.txt"_s,   u"steel3EN.html"_s,
    u"sub/../steel2ENA0.html"_s,
};

QByteArray page(const QString &title, const QString &body)
{
    return (u"<!DOCTYPE html><html><head><meta charset=utf-8><title>"_s + title +
            u"</title><style>a { position: absolute; left: 0; width: 600px; height: 40px;"
            u"display: block } body { margin: 0 }</style></head><body>"_s +
            body + u"</body></html>"_s)
        .toUtf8();
}

QByteArray linkPage()
{
    QString body;
    for (int i = 0; i < Links.size(); ++i)
        body += u"<a href=\"%1\" style=\"top: %2px\">%1</a>"_s.arg(Links[i]).arg(i * 40);
    body += u"<p style=\"position:absolute;top:500px\">Žíháno naměkko, potom ŽÍHÁNO; zihano "
            u"bez háčků.</p>"_s;
    return page(u"steel1EN"_s, body);
}

const char *const KindNames[] = {"none", "info", "X", "A", "B", "C", "D", "E"};

// "steel2 E/1", with " P" when the panel's description toggle is on.
QString where(const TStateRecord &state, bool toggle)
{
    if (!state.Node)
        return u"nothing"_s;
    return state.Node->IndexName + u' ' + QLatin1StringView(KindNames[state.Kind]) + u'/' +
           QString::number(state.Page) + (toggle ? u" P"_s : QString());
}

} // namespace

class TestDocumentPanels : public QObject
{
    Q_OBJECT

    AppFolder *m_app = nullptr;
    std::unique_ptr<TMain_Form> m_form;
    std::unique_ptr<TOptions_Form> m_options;
    FakeShell *m_shell = nullptr;
    std::unique_ptr<TestRefreshSteps> m_steps;

    DocumentView *view(int n) const
    {
        return m_form->findChild<DocumentView *>(u"WebBrowser"_s + QString::number(n));
    }
    QWebEngineView *web(int n) const { return view(n)->webView(); }
    QTreeWidget *tree() const { return m_form->findChild<QTreeWidget *>(u"treeView"_s); }
    QTreeWidgetItem *item(const QString &indexName) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
            if (record && record->IndexName == indexName)
                return *it;
        }
        return nullptr;
    }
    QString data(const QString &name) const { return m_app->dataDir() + name; }

    void makeForm()
    {
        m_form = std::make_unique<TMain_Form>(QStringList{QCoreApplication::applicationFilePath()},
                                              m_app->appDir());
        Language = langEnglish;
        // A new run reads the contents file again.
        ReloadContents = true;
        m_steps = std::make_unique<TestRefreshSteps>();
        m_steps->updateMainWindow = [form = m_form.get()] { form->UpdateMainWindow(); };
        m_steps->applyLanguage = [this](quint8 language) {
            if (m_options)
                m_options->ApplyLanguage(language);
        };
        AppReady = true;
        m_form->resize(1020, 770);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_options = std::make_unique<TOptions_Form>();
        m_form->RefreshAll();
        tree()->expandAll();
    }
    void dropForm()
    {
        m_steps.reset();
        m_options.reset();
        m_form.reset();
    }

    // Waits until the panel's web view has loaded the file.
    bool shows(int n, const QString &path, int timeoutMs = 10000)
    {
        return WaitUntil(
            [&] {
                return web(n) && web(n)->url() == QUrl::fromLocalFile(path) &&
                       !web(n)->page()->isLoading();
            },
            timeoutMs);
    }
    void clickTopic(const QString &indexName)
    {
        QTreeWidgetItem *target = item(indexName);
        QVERIFY(target);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(target).center());
    }
    void clickLink(int n, int index)
    {
        QWidget *input = web(n)->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(300, index * 40 + 20));
    }
    // The width of the page in CSS pixels, which zoom divides.
    int pageWidth(int n)
    {
        // An answer after the wait writes to memory of its own.
        const auto width = std::make_shared<int>(-1);
        web(n)->page()->runJavaScript(u"window.innerWidth"_s, QWebEngineScript::ApplicationWorld,
                                      [width](const QVariant &value) { *width = value.toInt(); });
        if (!WaitUntil([&] { return *width >= 0; }, 5000))
            return -1;
        return *width;
    }
    bool pageWidthFits(int n, int percent)
    {
        return WaitUntil([&] { return qAbs(pageWidth(n) - web(n)->width() * 100 / percent) <= 2; });
    }
    QLabel *findCount(QChar side) const
    {
        return m_form->findChild<QLabel *>(u"Label_"_s + side + u"FindCount");
    }
    // Shows the topic's page in the left panel and types "html" into its find bar: the bar's
    // edit once its count reads `count`, else nullptr.
    QLineEdit *findHtmlOn(const QString &topic, const QString &page, const QString &count)
    {
        clickTopic(topic);
        if (!shows(1, data(page)))
            return nullptr;
        m_form->MI_View_FindClick();
        auto *edit = m_form->findChild<QLineEdit *>(u"ED_lFind"_s);
        QTest::keyClicks(edit, u"html"_s);
        return WaitUntil([&] { return findCount(u'l')->text() == count; }, 20000) ? edit : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_shell = new FakeShell;
        m_app = new AppFolder;
        QVERIFY(m_app->isValid());
        QVERIFY(m_app->write(u"toc.txt"_s, Contents));
        QVERIFY(m_app->write(u"title.html"_s, page(u"title"_s, u"title"_s)));
        QVERIFY(m_app->write(u"steel1EN.html"_s, linkPage()));
        QVERIFY(m_app->write(u"steel1CZ.html"_s, linkPage()));
        for (const QString &name :
             {u"steel1ENX0.html"_s, u"steel1ENX1.html"_s, u"steel2EN.html"_s, u"steel2CZ.html"_s,
              u"steel2ENA0.html"_s, u"steel2ENE0.html"_s, u"steel2ENE0P.html"_s,
              u"steel2ENE1.html"_s, u"steel2ENX5.html"_s, u"steel3EN.html"_s, u"plain.html"_s})
            QVERIFY(m_app->write(name, page(name, name)));
        QVERIFY(QDir(m_app->dataDir()).mkdir(u"sub"_s));
        QFile secret(m_app->appDir() + u"secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        makeForm();
    }
    void cleanup()
    {
        dropForm();
        delete m_app;
        delete m_shell;
    }

    void links_data()
    {
        QTest::addColumn<int>("link");
        // The panel's state after the click, or "plain" for a page the state does not name,
        // or "stays" for a link that does nothing.
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown"); // the file the panel shows then

        QTest::newRow("main page of another topic")
            << 0 << u"steel2 info/0"_s << u"steel2EN.html"_s;
        QTest::newRow("theme page") << 1 << u"steel2 E/1"_s << u"steel2ENE1.html"_s;
        QTest::newRow("description") << 2 << u"steel2 E/0 P"_s << u"steel2ENE0P.html"_s;
        QTest::newRow("further page of the same topic")
            << 3 << u"steel1 X/1"_s << u"steel1ENX1.html"_s;
        QTest::newRow("the other language's name") << 4 << u"steel2 info/0"_s << u"steel2EN.html"_s;
        QTest::newRow("dot-dot inside the folder") << 9 << u"steel2 A/0"_s << u"steel2ENA0.html"_s;
        QTest::newRow("other file of the folder") << 5 << u"plain"_s << u"plain.html"_s;
        QTest::newRow("page past the counted ones") << 6 << u"plain"_s << u"steel2ENX5.html"_s;
        QTest::newRow("topic not in the contents") << 8 << u"plain"_s << u"steel3EN.html"_s;
        QTest::newRow("outside the folder") << 7 << u"stays"_s << u"steel1EN.html"_s;
    }
    void links()
    {
        QFETCH(int, link);
        QFETCH(QString, after);
        QFETCH(QString, shown);

        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        const int navigations = view(1)->navigationCount();
        clickLink(1, link);
        QVERIFY2(shows(1, data(shown)), qPrintable(web(1)->url().toString()));

        if (after == u"plain" || after == u"stays") {
            QCOMPARE(where(LeftState, LeftDescriptionOn), u"steel1 info/0"_s);
            QCOMPARE(view(1)->navigationCount(), navigations);
            QCOMPARE(view(1)->leftPath(), after == u"plain");
            QCOMPARE(tree()->currentItem(), item(u"steel1"_s));
            if (after == u"plain") {
                // The next order to the panel shows its state's page again.
                m_form->findChild<QPushButton *>(u"BB_lTheme6"_s)->click();
                QVERIFY(shows(1, data(u"steel1EN.html"_s)));
                QVERIFY(!view(1)->leftPath());
            }
            return;
        }
        QVERIFY2(WaitUntil([&] { return where(LeftState, LeftDescriptionOn) == after; }),
                 qPrintable(where(LeftState, LeftDescriptionOn)));
        // The normal refresh showed it: the path, the tree, the counter, the buttons agree.
        QCOMPARE(LeftState.Path, data(shown));
        QCOMPARE(view(1)->lastPath(), data(shown));
        QVERIFY(!view(1)->leftPath());
        QCOMPARE(tree()->currentItem(), item(LeftState.Node->IndexName));
        const QString counter = m_form->findChild<QLabel *>(u"Label1"_s)->text();
        if (LeftState.Kind == dk_E)
            QCOMPARE(counter, u"%1/2"_s.arg(LeftState.Page + 1));
        QVERIFY(m_shell->openedUrls.isEmpty());
    }

    // A link in the panel that is not the active one moves that panel; the tree keeps the
    // active panel's topic.
    void linkInTheInactivePanel()
    {
        clickTopic(u"steel1"_s);
        m_form->findChild<QPushButton *>(u"BB_Split"_s)->click();
        m_form->Shape1MouseDown(1);
        QCOMPARE(WorkMode, quint8(wm_twoRight));
        clickTopic(u"steel2"_s);
        QCOMPARE(where(RightState, false), u"steel2 info/0"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        clickLink(1, 1);
        QVERIFY(WaitUntil([&] { return where(LeftState, false) == u"steel2 E/1"; }));
        QVERIFY(shows(1, data(u"steel2ENE1.html"_s)));
        QCOMPARE(tree()->currentItem(), item(u"steel2"_s));
        QCOMPARE(where(RightState, false), u"steel2 info/0"_s);
    }

    // A click on the panel's own topic after a plain page brings its page back; without one
    // the view is not reloaded.
    void topicClickAfterAPlainPage()
    {
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        const int loads = view(1)->loadCount();
        clickTopic(u"steel1"_s);
        QCOMPARE(view(1)->loadCount(), loads);
        clickLink(1, 5);
        QVERIFY(shows(1, data(u"plain.html"_s)));
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
    }

    void zoomKeys_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<int>("percent");
        const auto keys = [](std::initializer_list<const char16_t *> list) {
            QList<QKeySequence> out;
            for (const char16_t *key : list)
                out << QKeySequence(QString::fromUtf16(key));
            return out;
        };
        QTest::newRow("in") << keys({u"Ctrl++"}) << 110;
        QTest::newRow("in without shift") << keys({u"Ctrl+="}) << 110;
        QTest::newRow("out") << keys({u"Ctrl+-"}) << 90;
        QTest::newRow("out three steps") << keys({u"Ctrl+-", u"Ctrl+-", u"Ctrl+-"}) << 67;
        QTest::newRow("back to 100") << keys({u"Ctrl++", u"Ctrl++", u"Ctrl+0"}) << 100;
        QTest::newRow("up to the top")
            << keys({u"Ctrl++", u"Ctrl++", u"Ctrl++", u"Ctrl++", u"Ctrl++", u"Ctrl++", u"Ctrl++",
                     u"Ctrl++", u"Ctrl++"})
            << 300;
        QTest::newRow("down to the bottom")
            << keys({u"Ctrl+-", u"Ctrl+-", u"Ctrl+-", u"Ctrl+-", u"Ctrl+-", u"Ctrl+-", u"Ctrl+-"})
            << 30;
    }
    void zoomKeys()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(int, percent);
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        QCursor::setPos(m_form->mapToGlobal(QPoint(-500, -500)));
        // Typed into the page, where the keys usually are.
        QWidget *input = web(1)->focusProxy();
        input->setFocus();
        for (const QKeySequence &key : keys)
            QTest::keySequence(input, key);
        QCOMPARE(m_form->PanelZoom(0), percent);
        QCOMPARE(m_form->PanelZoom(1), 100);
        QVERIFY(pageWidthFits(1, percent));
    }

    void zoomWheelAndPanels()
    {
        clickTopic(u"steel1"_s);
        m_form->findChild<QPushButton *>(u"BB_Split"_s)->click();
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        QVERIFY(shows(2, data(u"steel1EN.html"_s)));

        // Ctrl and the wheel over the right panel zoom that one; the wheel alone does not.
        QWidget *rightInput = web(2)->focusProxy();
        const QPoint at(100, 100);
        QWheelEvent up(at, rightInput->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rightInput, &up);
        QApplication::sendEvent(rightInput, &up);
        QCOMPARE(m_form->PanelZoom(1), 125);
        QWheelEvent plain(at, rightInput->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rightInput, &plain);
        QCOMPARE(m_form->PanelZoom(1), 125);
        QWheelEvent down(at, rightInput->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rightInput, &down);
        QCOMPARE(m_form->PanelZoom(1), 110);
        QCOMPARE(m_form->PanelZoom(0), 100);

        // The keys go to the panel under the pointer, although the left one is active.
        QCursor::setPos(web(2)->mapToGlobal(QPoint(50, 50)));
        tree()->setFocus();
        QTest::keySequence(tree(), QKeySequence(u"Ctrl++"_s));
        QCOMPARE(m_form->PanelZoom(1), 125);
        QCOMPARE(m_form->PanelZoom(0), 100);
        QVERIFY(pageWidthFits(2, 125));
        QVERIFY(pageWidthFits(1, 100));

        // Kept across pages: the next page of the right panel is at 125 % too.
        m_form->findChild<QPushButton *>(u"BB_rNext"_s)->click();
        QVERIFY(shows(2, data(u"steel1ENX0.html"_s)));
        QVERIFY(pageWidthFits(2, 125));
        QVERIFY(pageWidthFits(1, 100));
    }

    // Kept across runs in the session's section; [Main] keeps exactly its key.
    void zoomKeptAcrossRuns()
    {
        m_form->SetPanelZoom(0, 150);
        m_form->SetPanelZoom(1, 67);
        dropForm();
        {
            QSettings settings(m_app->appDir() + u"tavik.ini", QSettings::IniFormat);
            settings.beginGroup(u"Main"_s);
            QCOMPARE(settings.childKeys(), QStringList{u"language"_s});
        }
        makeForm();
        QCOMPARE(m_form->PanelZoom(0), 100);
        m_form->RestoreSession(tavik::ReadSessionMemory(m_app->appDir() + u"tavik.ini"));
        QCOMPARE(m_form->PanelZoom(0), 150);
        QCOMPARE(m_form->PanelZoom(1), 67);
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        QVERIFY(pageWidthFits(1, 150));
    }

    void find()
    {
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        auto *bar = m_form->findChild<FindBar *>(u"panel_lFind"_s);
        auto *edit = m_form->findChild<QLineEdit *>(u"ED_lFind"_s);
        QVERIFY(bar && edit);
        QVERIFY(bar->isHidden());
        QCOMPARE(edit->placeholderText(), u"find on page"_s);

        web(1)->focusProxy()->setFocus();
        QTest::keySequence(web(1)->focusProxy(), QKeySequence(u"Ctrl+F"_s));
        QVERIFY(bar->isVisible());
        QVERIFY(WaitUntil([&] { return edit->hasFocus(); }));
        // Found as it is typed, case and diacritics aside.
        QTest::keyClicks(edit, u"zihano"_s);
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"1 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"2 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"1 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"3 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));
        QTest::keySequence(edit, QKeySequence(Qt::Key_F3));
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"1 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));
        QTest::keySequence(edit, QKeySequence(u"Shift+F3"_s));
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"3 of 3"_s; }),
                 qPrintable(findCount(u'l')->text()));

        // In Czech, from the same table.
        Language = langCzech;
        m_form->RefreshAll();
        QCOMPARE(findCount(u'l')->text(), u"3 z 3"_s);
        QCOMPARE(edit->placeholderText(), u"hledat na stránce"_s);
        QVERIFY(shows(1, data(u"steel1CZ.html"_s)));
        QTest::keyClicks(edit, u"q"_s);
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"nenalezeno"_s; }),
                 qPrintable(findCount(u'l')->text()));

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QCOMPARE(findCount(u'l')->text(), QString());
        // Opened again, it finds its text anew.
        m_form->MI_View_FindClick();
        QVERIFY(bar->isVisible());
        QVERIFY2(WaitUntil([&] { return findCount(u'l')->text() == u"nenalezeno"_s; }),
                 qPrintable(findCount(u'l')->text()));
    }

    void findAfterThePageChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another topic") << u"topic"_s << u"steel2EN.html"_s;
        QTest::newRow("a followed link") << u"link"_s << u"plain.html"_s;
        QTest::newRow("the next page") << u"next"_s << u"steel1ENX0.html"_s;
    }
    // The count speaks of the page on screen: another page under the open bar is searched
    // again, from its first match.
    void findAfterThePageChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, shown);
        // Nine of the page's links name an HTML file; each other page names itself once.
        QLineEdit *edit = findHtmlOn(u"steel1"_s, u"steel1EN.html"_s, u"1 of 9"_s);
        QVERIFY2(edit, qPrintable(findCount(u'l')->text()));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(findCount(u'l')->text(), u"2 of 9"_s, 20000);

        if (change == u"topic") {
            clickTopic(u"steel2"_s);
        } else if (change == u"next") {
            m_form->findChild<QPushButton *>(u"BB_lNext"_s)->click();
        } else {
            // A click the renderer did not take yet on a busy machine is made again.
            for (int attempt = 0; attempt < 4; ++attempt) {
                clickLink(1, 5);
                if (shows(1, data(shown), 2500))
                    break;
            }
        }
        QVERIFY2(shows(1, data(shown)), qPrintable(web(1)->url().toString()));
        QTRY_COMPARE_WITH_TIMEOUT(findCount(u'l')->text(), u"1 of 1"_s, 20000);
        QCOMPARE(edit->text(), u"html"_s);
    }

    // A search asked for while a page loads, as a user typing at once after a click: the page
    // is searched once it has loaded, from its first match, and nothing moves it on after.
    void findWhileThePageLoads()
    {
        QLineEdit *edit = findHtmlOn(u"steel2"_s, u"steel2EN.html"_s, u"1 of 1"_s);
        QVERIFY2(edit, qPrintable(findCount(u'l')->text()));

        // The new page is there, but not loaded to its end yet.
        const QMetaObject::Connection asked = connect(
            web(1), &QWebEngineView::urlChanged, this,
            [&] { QTest::keyClick(edit, Qt::Key_Return); }, Qt::SingleShotConnection);
        clickTopic(u"steel1"_s);
        QVERIFY(shows(1, data(u"steel1EN.html"_s)));
        disconnect(asked);
        QTRY_COMPARE_WITH_TIMEOUT(findCount(u'l')->text(), u"1 of 9"_s, 20000);
        QTest::qWait(300);
        QCOMPARE(findCount(u'l')->text(), u"1 of 9"_s);
    }

    // Ctrl+F goes to the active panel's bar.
    void findInTheActivePanel()
    {
        clickTopic(u"steel1"_s);
        m_form->findChild<QPushButton *>(u"BB_Split"_s)->click();
        m_form->Shape1MouseDown(1);
        QVERIFY(shows(2, data(u"steel1EN.html"_s)));
        QTest::keySequence(tree(), QKeySequence(u"Ctrl+F"_s));
        QVERIFY(m_form->findChild<FindBar *>(u"panel_rFind"_s)->isVisible());
        QVERIFY(m_form->findChild<FindBar *>(u"panel_lFind"_s)->isHidden());
        auto *edit = m_form->findChild<QLineEdit *>(u"ED_rFind"_s);
        QTest::keyClicks(edit, u"NAMEKKO"_s);
        QVERIFY2(WaitUntil([&] { return findCount(u'r')->text() == u"1 of 1"_s; }),
                 qPrintable(findCount(u'r')->text()));
    }
};

TAVIK_TEST_MAIN(TestDocumentPanels)
#include "test_document_panels.moc"
