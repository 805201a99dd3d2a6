// The program as main() runs it: each menu command reaches its window, the windows that close
// give the main window back, and the shell it is given is the program's while it exists.

#include "auxiliary/about_unit.h"
#include "browser/document_view.h"
#include "corewidgets/webengine_env.h"
#include "program_fixture.h"
#include "testinglogic/results_record.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <signal.h>
#include <sys/resource.h>

#include <csignal>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

class TestProgram : public QObject
{
    Q_OBJECT

    ProgramFixture m_run;
    TavikProgram *m_program = nullptr;

    void start(bool maintenance)
    {
        m_program = &m_run.start(maintenance);
        QVERIFY(QTest::qWaitForWindowExposed(&m_program->mainForm()));
    }

    // The soft and hard data limits of a process, as the kernel reports them.
    static std::pair<quint64, quint64> dataLimits(qint64 pid)
    {
        QFile file(u"/proc/"_s + QString::number(pid) + u"/limits"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {0, 0};
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.startsWith("Max data size"))
                continue;
            const QList<QByteArray> fields = line.mid(13).simplified().split(' ');
            // "unlimited" reads as no number: the largest.
            const auto value = [&](int i) {
                bool ok = false;
                const quint64 n = fields.value(i).toULongLong(&ok);
                return ok ? n : std::numeric_limits<quint64>::max();
            };
            return {value(0), value(1)};
        }
        return {0, 0};
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_run.makeFolder("10\tsteel1\tOcel\tSteel\r\n"));
    }
    void cleanup()
    {
        m_program = nullptr;
        m_run.reset();
    }

    void setupReachesTheWindows()
    {
        start(true);
        QCOMPARE(AppDir, m_run.appDir());
        QVERIFY(MasterMode);
        QVERIFY(AppReady);
        QCOMPARE(TestFileName, AppDir + u"data/qtest.tkt"_s);
        // The first RefreshAll read the contents file of the program's own folder.
        QVERIFY(!ReloadContents);
        QVERIFY(m_run.shell().messages.isEmpty());
    }

    void modelessWindowsFromTheMenu()
    {
        start(true);
        TMain_Form &main = m_program->mainForm();
        main.MI_View_PreferencesClick();
        QVERIFY(m_program->optionsForm().isVisible());
        main.MI_View_MasterClick();
        QVERIFY(m_program->masterForm().isVisible());
    }

    void modalWindowsFromTheMenu_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("testing") << u"testing"_s << u"Testing_Form"_s;
        QTest::newRow("question manager") << u"qManager"_s << u"QM_Form"_s;
        QTest::newRow("about") << u"about"_s << u"About_Form"_s;
        QTest::newRow("print") << u"print"_s << u"Print_Form"_s;
    }
    void modalWindowsFromTheMenu()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        start(true);
        TMain_Form &main = m_program->mainForm();
        QString opened;
        WhenModalOpens([&](QWidget *modal) {
            opened = modal->objectName();
            modal->close();
        });
        if (command == u"testing")
            main.MI_View_TestingClick();
        else if (command == u"qManager")
            main.MI_View_qManagerClick();
        else if (command == u"print")
            main.MI_File_PrintClick();
        else
            main.MI_Help_AboutClick();
        QCOMPARE(opened, window);
    }

    void printDialogStartsFromTheTestingWindowsFile()
    {
        start(false);
        // As the testing window leaves it after another file was chosen there.
        TestFileName = m_run.appDir() + u"elsewhere/chosen.tkt"_s;
        Language = langCzech;
        QString file;
        bool czech = false;
        WhenModalOpens([&](QWidget *modal) {
            file = modal->findChild<QLineEdit *>(u"ED_PrintFile"_s)->text();
            czech = modal->findChild<QRadioButton *>(u"RG_PrintLanguage_0"_s)->isChecked();
            modal->close();
        });
        QTest::keyClick(&m_program->mainForm(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(file, TestFileName);
        QVERIFY(czech);
    }

    // Exit asks about the question manager's unsaved edits, kept while its window is hidden;
    // cancelling keeps the program running.
    void exitAsksAboutUnsavedEdits_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("unedited") << false << mrNone << true;
        QTest::newRow("edited, cancel") << true << mrCancel << false;
        QTest::newRow("edited, discard") << true << mrNo << true;
    }
    void exitAsksAboutUnsavedEdits()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        start(true);
        if (edited)
            m_program->qmForm().findChild<QLineEdit *>(u"EAEN1"_s)->setText(u"unsaved"_s);
        m_run.shell().messageAnswers << answer;
        TMain_Form &main = m_program->mainForm();
        main.MI_File_ExitClick();
        QCOMPARE(m_run.shell().messages.size(), edited ? 1 : 0);
        QCOMPARE(main.isVisible(), !ends);
    }

    void closingPreferencesGivesTheMainWindowBack()
    {
        start(false);
        TOptions_Form &options = m_program->optionsForm();
        m_program->mainForm().MI_View_PreferencesClick();
        options.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&options));
        options.close();
        QTRY_COMPARE(QApplication::activeWindow(), &m_program->mainForm());
    }

    // Help → Results… shows the record the testing window appends to, read at each showing.
    void resultsWindowShowsTheTestingRecord()
    {
        start(false);
        TTesting_Form &testing = m_program->testingForm();
        testing.setResultsFile(m_run.appDir() + u"records/results.csv"_s);
        const auto line = [](const QString &file) {
            TResultRecord record;
            record.when = QDateTime::currentDateTime();
            record.testFile = file;
            return ResultCsvLine(record);
        };
        QVERIFY(WriteBytes(testing.resultsFile(), ResultHeaderLine() + line(u"a.tkt"_s)));
        m_program->mainForm().MI_Help_ResultsClick();
        TResults_Form &results = m_program->resultsForm();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QCOMPARE(results.resultsFile(), testing.resultsFile());
        QCOMPARE(results.records().size(), 1);
        results.close();
        QVERIFY(WriteBytes(testing.resultsFile(),
                           ResultHeaderLine() + line(u"a.tkt"_s) + line(u"b.tkt"_s)));
        m_program->mainForm().MI_Help_ResultsClick();
        QCOMPARE(results.records().size(), 2);
        results.close();
    }

    void reviewLooksUpTheReference()
    {
        QVERIFY(WriteBytes(m_run.dataPath(u"toc.txt"_s),
                           "10\tsteel1\tOcel\tSteel\r\n10\tiron1\tLitina\tCast iron\r\n"));
        QVERIFY(WriteBytes(m_run.dataPath(u"steel1EN.html"_s),
                           "<html><body>Martensite forms when austenite is quenched "
                           "fast.</body></html>"));
        QVERIFY(WriteBytes(m_run.dataPath(u"iron1EN.html"_s),
                           "<html><body>Graphite flakes in a steel matrix.</body></html>"));
        start(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_program->search().isReady(), 20000);

        TReviewQuestion question;
        question.text = u"Which structure forms when steel is quenched?"_s;
        question.answers[0] = {u"Martensite"_s, true, 1, true, TAnswerVerdict::Found};
        question.answers[1] = {u"Graphite"_s, false, 0, false, TAnswerVerdict::None};
        TReview_Form &review = m_program->testingForm().reviewForm();
        review.setReview({question});
        review.show();
        QVERIFY(QTest::qWaitForWindowExposed(&review));
        const int narrow = review.width();
        review.findChild<QPushButton *>(u"BB_Review_LookUp"_s)->click();
        // No page holds all the words: the page holding most of them comes first, the other
        // one ("steel") after it.
        auto *list = review.findChild<QListWidget *>(u"LB_Review_Topics"_s);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), u"Steel"_s);
        QCOMPARE(list->item(1)->text(), u"Cast iron"_s);
        QCOMPARE(review.findChild<QLabel *>(u"LReview_Search"_s)->text(),
                 u"structure forms steel quenched martensite"_s);
        // The best topic is shown at once beside the question, in the review's own panel; a
        // click shows another. The main window is not asked.
        auto *panel = review.findChild<DocumentView *>(u"ReviewBrowser"_s);
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QVERIFY(review.width() > narrow);
        QTRY_VERIFY_WITH_TIMEOUT(panel->webView(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(panel->webView()->url(),
                                  QUrl::fromLocalFile(m_run.dataPath(u"steel1EN.html"_s)), 20000);
        list->setCurrentRow(1);
        Q_EMIT list->itemClicked(list->currentItem());
        QTRY_COMPARE_WITH_TIMEOUT(panel->webView()->url(),
                                  QUrl::fromLocalFile(m_run.dataPath(u"iron1EN.html"_s)), 20000);
        QCOMPARE(LeftState.Node, nullptr);
        review.hide();
    }

    void shellOnlyWhileTheProgramExists()
    {
        FakeShell outer;
        // A shell that does not install itself, as main()'s does not.
        class OwnShell final : public Shell
        {
        public:
            int showMessage(const MessageRequest &) override { return mrOk; }
            QString getOpenFileName(const FileDialogRequest &) override { return {}; }
            QString getSaveFileName(const FileDialogRequest &) override { return {}; }
            bool openUrl(const QUrl &) override { return false; }
        } own;
        QCOMPARE(&appShell(), &outer);
        {
            TavikProgram program(ProgramSetup{m_run.appDir(), {}, &own});
            QCOMPARE(&appShell(), &own);
        }
        QCOMPARE(&appShell(), &outer);
        // Without a shell of its own the program keeps the one installed.
        TavikProgram program(ProgramSetup{m_run.appDir(), {}, nullptr});
        QCOMPARE(&appShell(), &outer);
    }

    // After the program's preparation a write past the file size limit fails with EFBIG, to be
    // reported like a full disk, instead of the signal killing the program and its edits.
    // The program's own start bounds the data memory of the title page's renderer, and of the
    // fresh renderer that follows one the system ended.
    void renderersHaveTheMemoryBound_data()
    {
        QTest::addColumn<bool>("afterAnEnd");
        QTest::newRow("first renderer") << false;
        QTest::newRow("renderer after one ended") << true;
    }
    void renderersHaveTheMemoryBound()
    {
        QFETCH(bool, afterAnEnd);
        QVERIFY(WriteBytes(m_run.dataPath(u"title.html"_s), "<p>title</p>"));
        start(false);
        const auto *view = m_program->mainForm().findChild<DocumentView *>(u"WebBrowser1"_s);
        QVERIFY(view && view->webView());
        QWebEnginePage *page = view->webView()->page();
        const QUrl title = QUrl::fromLocalFile(m_run.dataPath(u"title.html"_s));
        // The title page shown by a renderer other than `before`.
        const auto shown = [&](qint64 before) {
            return WaitUntil(
                [&] {
                    const qint64 now = page->renderProcessPid();
                    return now > 0 && now != before && !page->isLoading() && page->url() == title;
                },
                20000);
        };
        QVERIFY(shown(0));
        qint64 pid = page->renderProcessPid();
        if (afterAnEnd) {
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
            QVERIFY(WaitUntil([&] { return view->leftPath(); }, 20000));
            m_program->mainForm().RefreshAll();
            QVERIFY(shown(pid));
            pid = page->renderProcessPid();
        }
        const auto [soft, hard] = dataLimits(pid);
        QVERIFY2(soft > 0 && soft <= RendererDataLimitBytes, qPrintable(QString::number(soft)));
        QVERIFY2(hard > 0 && hard <= RendererDataLimitBytes, qPrintable(QString::number(hard)));
    }

    void writePastTheFileSizeLimitFails()
    {
        std::signal(SIGXFSZ, SIG_DFL);
        PrepareProgramStart();
        struct sigaction action {
        };
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_IGN);

        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        QFile file(m_run.appDir() + u"big.bin"_s);
        const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const qint64 written = opened ? file.write(QByteArray(8192, 'x')) : -1;
        const qint64 after = opened ? file.write(QByteArray(1, 'x')) : -1;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Still here: the writes came back short or failed, and the file stops at the limit.
        QVERIFY(opened);
        QVERIFY(written < 8192);
        QCOMPARE(after, -1);
        file.close();
        QCOMPARE(QFileInfo(file.fileName()).size(), 4096);
    }
};

TAVIK_TEST_MAIN(TestProgram)
#include "test_program.moc"
