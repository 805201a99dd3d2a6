// The search in the program: View → Search… opens the window, results follow the typing in
// the current language, and choosing one shows its document in the active panel through the
// panel's own state, with the words marked on the page.

#include "app/program.h"
#include "browser/document_view.h"
#include "browser/status_panels.h"
#include "search_fixture.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

class TestSearchWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TavikProgram> m_program;

    TSearch_Form &form() { return m_program->searchForm(); }
    // The results of the last query asked for are on screen (the query runs on a worker).
    bool answered()
    {
        return QTest::qWaitFor([this] { return !form().searching(); }, 5000);
    }
    bool type(const QString &query)
    {
        form().findChild<QLineEdit *>(u"ED_Search"_s)->setText(query);
        return answered();
    }
    int rowOf(const QString &file)
    {
        const QList<tavik::SearchHit> &hits = form().hits();
        for (int row = 0; row < hits.size(); ++row) {
            if (hits.at(row).file == file)
                return row;
        }
        return -1;
    }
    QStringList headings()
    {
        QStringList texts;
        auto *list = form().findChild<QListWidget *>(u"LB_Results"_s);
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        SearchFixture fixture(m_folder.filePath(u"data"_s));
        QFile other(fixture.path(u"other.txt"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("20\tiron\tLitina\tCast iron\r\n");
        // An index name is the contents file's: markup in it is characters.
        QFile markup(fixture.path(u"markup.txt"_s));
        QVERIFY(markup.open(QIODevice::WriteOnly));
        markup.write("20\t<b>x<img src=y>\tZnaky\tCharacters\r\n");
        fixture.write(u"<b>x<img src=y>CZ.html"_s,
                      "<html><title>Znaky</title><p>Cementit.</p></html>");
    }
    void init()
    {
        ResetAllState();
        m_shell = std::make_unique<FakeShell>();
        m_program = std::make_unique<TavikProgram>(ProgramSetup{
            m_folder.path() + u'/', {QCoreApplication::applicationFilePath()}, m_shell.get()});
        Language = langCzech;
        m_program->start();
        QTRY_VERIFY(m_program->search().isReady());
        m_program->mainForm().findChild<QAction *>(u"MI_View_Search"_s)->trigger();
        QVERIFY(form().isVisible());
    }
    void cleanup()
    {
        m_program.reset();
        m_shell.reset();
    }

    void resultsAsYouType()
    {
        QVERIFY(type(u"martenz"_s));
        QCOMPARE(form().hits().size(), 3);
        QVERIFY(headings().contains(u"Ocel podeutektoidní — kaleno, stránka 1 (popis)"_s));
        QVERIFY(headings().contains(u"Ocel podeutektoidní — další stránka 1"_s));
        QVERIFY(type(u"martenzit kalen"_s));
        QCOMPARE(form().hits().size(), 2);
        QVERIFY(type(u"\"(*"_s));
        QVERIFY(form().hits().isEmpty());
        QCOMPARE(m_shell->messages.size(), 0);
    }

    void newestKeystrokeWins()
    {
        // Typed letter by letter with no time for the answers in between: only the last
        // query's results are shown.
        auto *field = form().findChild<QLineEdit *>(u"ED_Search"_s);
        field->clear();
        for (const QChar c : u"martenzit kalen"_s)
            field->insert(QString(c));
        QVERIFY(answered());
        QCOMPARE(form().hits().size(), 2);
        QCOMPARE(headings().size(), 2);
    }

    void bothLanguages()
    {
        QVERIFY(type(u"c45"_s));
        QCOMPARE(headings(), QStringList{u"Ocel podeutektoidní — hlavní stránka"_s});
        form().findChild<QCheckBox *>(u"CB_BothLanguages"_s)->setChecked(true);
        QVERIFY(answered());
        QCOMPARE(headings(), (QStringList{u"Ocel podeutektoidní — hlavní stránka"_s,
                                          u"Hypoeutectoid steel — hlavní stránka [EN]"_s}));
        // In English the English pages come first, and the texts are English.
        Language = langEnglish;
        RefreshAll();
        QVERIFY(answered());
        QCOMPARE(headings(), (QStringList{u"Hypoeutectoid steel — main page"_s,
                                          u"Ocel podeutektoidní — main page [CZ]"_s}));
        QCOMPARE(form().windowTitle(), u"Search"_s);
    }

    void choosingOpensTheDocument_data()
    {
        QTest::addColumn<bool>("twoPanels");
        QTest::newRow("one panel") << false;
        QTest::newRow("right panel active") << true;
    }
    void choosingOpensTheDocument()
    {
        QFETCH(bool, twoPanels);
        TMain_Form &main = m_program->mainForm();
        if (twoPanels) {
            QVERIFY(type(u"grafit"_s));
            form().LB_ResultsClick(0); // something to split
            main.BB_SplitClick();
            main.Shape1MouseDown(1);
            QCOMPARE(WorkMode, wm_twoRight);
        }
        QVERIFY(type(u"popis martenzit"_s));
        QCOMPARE(form().hits().size(), 1);
        form().LB_ResultsClick(0);

        const TStateRecord &state = twoPanels ? RightState : LeftState;
        QVERIFY(state.Node);
        QCOMPARE(state.Node->IndexName, u"steel1"_s);
        QCOMPARE(state.Kind, dk_D);
        QCOMPARE(state.Page, 0);
        QVERIFY(state.Description);
        QVERIFY(twoPanels ? RightDescriptionOn : LeftDescriptionOn);
        QCOMPARE(state.Path, AppDir + u"data/steel1CZD0P.html"_s);
        const auto *tree = main.findChild<QTreeWidget *>(u"treeView"_s);
        QCOMPARE(TMain_Form::NodeRecordOf(tree->currentItem()), state.Node);

        // The words are marked on the page once it has loaded.
        auto *panel =
            main.findChild<DocumentView *>(twoPanels ? u"WebBrowser2"_s : u"WebBrowser1"_s);
        QVERIFY(panel);
        QTRY_VERIFY(panel->webView());
        QWebEngineView *view = panel->webView();
        // Answers may still come after the test: they write to memory of their own.
        const auto marks = std::make_shared<int>(-1);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                view->page()->runJavaScript(
                    u"document.querySelectorAll('mark[data-tavik-search]').length"_s,
                    QWebEngineScript::ApplicationWorld,
                    [marks](const QVariant &count) { *marks = count.toInt(); });
                return *marks == 2;
            }(),
            15000);

        // A page without a description next: the toggle follows the result.
        QVERIFY(type(u"vznik"_s));
        form().LB_ResultsClick(0);
        QCOMPARE(state.Kind, dk_X);
        QVERIFY(!state.Description);
        QVERIFY(!(twoPanels ? RightDescriptionOn : LeftDescriptionOn));
    }

    void anotherContentsFile()
    {
        QVERIFY(type(u"c45"_s));
        QCOMPARE(form().hits().size(), 1);
        // As the maintenance window's "load" does it.
        ContentsFileName = u"other.txt"_s;
        ReloadContents = true;
        RefreshAll();
        QTRY_VERIFY(m_program->search().isReady());
        form().RefreshSearch();
        QVERIFY(answered());
        QVERIFY(form().hits().isEmpty());
        QVERIFY(type(u"grafit"_s));
        QCOMPARE(form().hits().size(), 1);
        QCOMPARE(form().hits().first().caption, u"Litina"_s);
    }

    void resultHintShowsTheFileAsWritten()
    {
        ContentsFileName = u"markup.txt"_s;
        ReloadContents = true;
        RefreshAll();
        QTRY_VERIFY(m_program->search().isReady());
        QVERIFY(type(u"cementit"_s));
        QCOMPARE(form().hits().size(), 1);
        auto *list = form().findChild<QListWidget *>(u"LB_Results"_s);
        QCOMPARE(ShownToolTip(list->item(0)->toolTip()), u"<b>x<img src=y>CZ.html"_s);
    }

    void progressInTheStatusBar()
    {
        TMain_Form &main = m_program->mainForm();
        main.SetSearchProgress(3, 12);
        const auto *status = main.findChild<StatusPanels *>();
        QVERIFY(status);
        QCOMPARE(status->panelText(3), u"25 %"_s);
        main.SetSearchProgress(12, 12);
        QCOMPARE(status->panelText(3), QString());
    }
};

TAVIK_TEST_MAIN(TestSearchWindow)
#include "test_search_window.moc"
