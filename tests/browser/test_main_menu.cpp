// The main window's menu: the shortcuts, the refusal outside the maintenance mode, the help
// documents and the hints in the status bar.

#include "app_folder.h"
#include "browser/main_unit.h"
#include "browser/status_panels.h"
#include "core/refresh.h"
#include "test_support.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

class TestMainMenu : public QObject
{
    Q_OBJECT

    AppFolder *m_app = nullptr;
    std::unique_ptr<TMain_Form> m_form;
    FakeShell *m_shell = nullptr;
    std::unique_ptr<TestRefreshSteps> m_steps;
    QStringList m_calls;

    void makeForm(bool maintenanceWord)
    {
        QStringList arguments{QCoreApplication::applicationFilePath()};
        if (maintenanceWord)
            arguments << MaintenanceWord();
        m_form = std::make_unique<TMain_Form>(arguments);
        AppDir = m_app->appDir();
        Language = langEnglish;
        m_steps = std::make_unique<TestRefreshSteps>();
        m_steps->updateMainWindow = [form = m_form.get()] { form->UpdateMainWindow(); };
        const auto record = [this](auto signal, const QString &call) {
            connect(m_form.get(), signal, this, [this, call] { m_calls << call; });
        };
        record(&TMain_Form::testingRequested, u"testing"_s);
        record(&TMain_Form::preferencesRequested, u"preferences"_s);
        record(&TMain_Form::masterRequested, u"master"_s);
        record(&TMain_Form::questionManagerRequested, u"qManager"_s);
        record(&TMain_Form::aboutRequested, u"about"_s);
        record(&TMain_Form::printRequested, u"print"_s);
        AppReady = true;
        QVERIFY(m_app->write(u"toc.txt"_s, "10\tsteel1\tOcel\tSteel\n"));
        m_form->RefreshAll();
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Under a window manager the window takes its outer size once framed; the pointer
        // is aimed at controls only after that.
        QTRY_COMPARE(m_form->frameGeometry().size(), QSize(1020, 770));
    }
    QAction *action(const QString &name) const { return m_form->findChild<QAction *>(name); }
    void press(Qt::Key key) { QTest::keyClick(m_form.get(), key); }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_calls.clear();
        m_shell = new FakeShell;
        m_app = new AppFolder;
    }
    void cleanup()
    {
        m_form.reset();
        m_steps.reset();
        delete m_app;
        delete m_shell;
    }

    void menuStructure()
    {
        makeForm(false);
        QMenuBar *bar = m_form->menuBar();
        QStringList menus;
        for (QAction *menuAction : bar->actions())
            menus << menuAction->menu()->objectName();
        QCOMPARE(menus, QStringList({u"MI_File"_s, u"MI_View"_s, u"MI_Help"_s}));
        const auto itemsOf = [this](const QString &menu) {
            QStringList items;
            for (QAction *item : m_form->findChild<QMenu *>(menu)->actions())
                items << item->objectName() + (item->isSeparator() ? u"-"_s : QString());
            return items;
        };
        QCOMPARE(itemsOf(u"MI_File"_s), QStringList({u"MI_File_Print"_s, u"MI_File_Rebuild"_s,
                                                     u"N2-"_s, u"MI_File_Exit"_s}));
        QCOMPARE(action(u"MI_File_Print"_s)->shortcut(), QKeySequence(u"Ctrl+P"_s));
        QStringList view;
        for (QAction *item : m_form->findChild<QMenu *>(u"MI_View"_s)->actions())
            view << item->objectName() + (item->isSeparator() ? u"-"_s : QString());
        // The fixed items first, then the panels' own commands.
        QCOMPARE(view, QStringList({u"MI_View_Testing"_s, u"MI_View_Preferences"_s, u"N1-"_s,
                                    u"MI_View_Master"_s, u"MI_View_qManager"_s, u"MI_View_Search"_s,
                                    u"N3-"_s, u"MI_View_Find"_s, u"MI_View_FindNext"_s,
                                    u"MI_View_FindPrevious"_s, u"N4-"_s, u"MI_View_ZoomIn"_s,
                                    u"MI_View_ZoomOut"_s, u"MI_View_ZoomReset"_s}));
        QCOMPARE(action(u"MI_View_Find"_s)->shortcut(), QKeySequence(u"Ctrl+F"_s));
        QCOMPARE(action(u"MI_View_FindNext"_s)->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(action(u"MI_View_FindPrevious"_s)->shortcut(), QKeySequence(u"Shift+F3"_s));
        QCOMPARE(action(u"MI_View_ZoomIn"_s)->shortcuts(),
                 QList<QKeySequence>({QKeySequence(u"Ctrl++"_s), QKeySequence(u"Ctrl+="_s)}));
        QCOMPARE(action(u"MI_View_ZoomOut"_s)->shortcut(), QKeySequence(u"Ctrl+-"_s));
        QCOMPARE(action(u"MI_View_ZoomReset"_s)->shortcut(), QKeySequence(u"Ctrl+0"_s));
        QCOMPARE(action(u"MI_File_Exit"_s)->shortcut(), QKeySequence(Qt::Key_F10));
        QCOMPARE(action(u"MI_View_Search"_s)->shortcut(), QKeySequence(u"Ctrl+Shift+F"_s));
        QCOMPARE(action(u"MI_View_Testing"_s)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(action(u"MI_View_Preferences"_s)->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(action(u"MI_View_qManager"_s)->shortcut(), QKeySequence(Qt::Key_F8));
        QVERIFY(!action(u"MI_View_Master"_s)->isVisible());
        auto *master = m_form->findChild<QShortcut *>(u"MI_View_Master_Shortcut"_s);
        QCOMPARE(master->key(), QKeySequence(Qt::Key_F7));
        QVERIFY(master->isEnabled());
        QVERIFY(action(u"MI_Help_Show"_s));
        QVERIFY(action(u"MI_Help_Results"_s));
        QVERIFY(action(u"MI_Help_About"_s));
    }

    void outsideMaintenanceMode()
    {
        makeForm(false);
        QAction *qManager = action(u"MI_View_qManager"_s);
        QVERIFY(!qManager->isVisible());
        QVERIFY(!qManager->isEnabled());
        QVERIFY(!action(u"MI_File_Rebuild"_s)->isVisible());

        press(Qt::Key_F8);
        QVERIFY(m_shell->messages.isEmpty());
        QVERIFY(m_calls.isEmpty());

        press(Qt::Key_F7);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].text, u"Not authorized."_s);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        QVERIFY(m_calls.isEmpty());

        Language = langCzech;
        press(Qt::Key_F7);
        QCOMPARE(m_shell->messages.size(), 2);
        QCOMPARE(m_shell->messages[1].text, u"Nedostatečné oprávnění."_s);

        // The handlers refuse on their own as well.
        m_form->MI_View_qManagerClick();
        QCOMPARE(m_shell->messages.size(), 3);
        m_form->MI_File_RebuildClick();
        QCOMPARE(m_shell->messages.size(), 4);
        QCOMPARE(m_shell->messages[3].text, u"Nedostatečné oprávnění."_s);
        QVERIFY(m_shell->openRequests.isEmpty());
        QVERIFY(m_calls.isEmpty());
    }

    void inMaintenanceMode()
    {
        makeForm(true);
        QVERIFY(MasterMode);
        QVERIFY(action(u"MI_View_qManager"_s)->isVisible());
        QVERIFY(action(u"MI_View_qManager"_s)->isEnabled());
        QVERIFY(action(u"MI_File_Rebuild"_s)->isVisible());
        QVERIFY(action(u"MI_File_Rebuild"_s)->isEnabled());
        press(Qt::Key_F7);
        press(Qt::Key_F8);
        QCOMPARE(m_calls, QStringList({u"master"_s, u"qManager"_s}));
        QVERIFY(m_shell->messages.isEmpty());

        // Disabled, F7 does nothing.
        m_form->findChild<QShortcut *>(u"MI_View_Master_Shortcut"_s)->setEnabled(false);
        press(Qt::Key_F7);
        QCOMPARE(m_calls.size(), 2);
    }

    // File → Rebuild from source… asks for the source the first time, builds the data folder
    // from it, reads the contents again and leaves the panel on its page; later it builds from
    // the same source without asking, and a source with problems changes nothing.
    void rebuildFromSource()
    {
        makeForm(true);
        QTemporaryDir sourceDir;
        const QString src = sourceDir.path();
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(WriteBytes(src + u'/' + name, bytes));
        };
        write(u"contents.txt"_s, "Oceli | Steels\n  steel: Ocel | Steel\n");
        write(u"title.md"_s, "# Tavik\n");
        for (const QString &language : {u"cz"_s, u"en"_s}) {
            write(u"steel/main."_s + language + u".md"_s, "# Steel\n");
            write(u"steel/more-1."_s + language + u".md"_s, "more\n");
        }
        m_shell->openAnswers << src + u"/contents.txt"_s;
        m_form->MI_File_RebuildClick();
        QCOMPARE(m_shell->openRequests.size(), 1);
        QCOMPARE(m_shell->openRequests[0].title, u"Choose the contents.txt of the source folder"_s);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].type, MsgType::Information);
        QCOMPARE(m_shell->messages[0].text, u"The data folder is built from the source "_s +
                                                QDir::toNativeSeparators(src) +
                                                u" (topics: 1, pages: 4)."_s);
        QVERIFY(QFileInfo(m_app->dataDir() + u"steelENX0.html"_s).isFile());
        QVERIFY(m_form->FindNodeRecord(u"steel"_s));
        QCOMPARE(m_form->FindNodeRecord(u"steel"_s)->docsX, 1);

        m_form->ShowTopic(u"steel"_s);
        m_form->BB_lNextClick(1);
        QCOMPARE(LeftState.Kind, dk_X);

        // A problem: told with its line, nothing written, nothing asked.
        write(u"steel/more-1.en.md"_s, "more\n\n[cast iron](iron)\n");
        const QByteArray before = ReadBytes(m_app->dataDir() + u"steelENX0.html"_s);
        m_form->MI_File_RebuildClick();
        QCOMPARE(m_shell->openRequests.size(), 1);
        QCOMPARE(m_shell->messages.size(), 2);
        QCOMPARE(m_shell->messages[1].type, MsgType::Error);
        QVERIFY2(
            m_shell->messages[1].text.contains(QDir::cleanPath(src + u"/steel/more-1.en.md"_s) +
                                               u":3: a link to no topic, page or file: 'iron'"_s),
            qPrintable(m_shell->messages[1].text));
        QCOMPARE(ReadBytes(m_app->dataDir() + u"steelENX0.html"_s), before);

        // Fixed, with a topic more: the new tree, the panel still on its page.
        write(u"contents.txt"_s, "Oceli | Steels\n  steel: Ocel | Steel\n  iron: Litina | Iron\n");
        for (const QString &language : {u"cz"_s, u"en"_s})
            write(u"iron/main."_s + language + u".md"_s, "# Iron\n");
        m_form->MI_File_RebuildClick();
        QCOMPARE(m_shell->openRequests.size(), 1);
        QCOMPARE(m_shell->messages.size(), 3);
        QCOMPARE(m_shell->messages[2].type, MsgType::Information);
        QVERIFY(m_form->FindNodeRecord(u"iron"_s));
        QVERIFY(LeftState.Node);
        QCOMPARE(LeftState.Node->IndexName, u"steel"_s);
        QCOMPARE(LeftState.Kind, dk_X);
        QVERIFY(ReadBytes(m_app->dataDir() + u"steelENX0.html"_s).contains("ironEN.html"));
    }

    void otherCommands()
    {
        makeForm(false);
        press(Qt::Key_F5);
        press(Qt::Key_F6);
        action(u"MI_Help_About"_s)->trigger();
        QTest::keyClick(m_form.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_calls, QStringList({u"testing"_s, u"preferences"_s, u"about"_s, u"print"_s}));
        press(Qt::Key_F10);
        QTRY_VERIFY(!m_form->isVisible());
    }

    void help_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("Czech") << int(langCzech) << u"tavik_cz.html"_s;
        QTest::newRow("English") << int(langEnglish) << u"tavik_en.html"_s;
        QTest::newRow("another value") << 2 << QString();
    }
    void help()
    {
        QFETCH(int, language);
        QFETCH(QString, file);
        makeForm(false);
        // The language at the moment of the click counts.
        Language = quint8(language);
        action(u"MI_Help_Show"_s)->trigger();
        if (file.isEmpty()) {
            QVERIFY(m_shell->openedUrls.isEmpty());
        } else {
            QCOMPARE(m_shell->openedUrls, QList<QUrl>{QUrl::fromLocalFile(m_app->appDir() + file)});
        }
        // Opened, it needs no word.
        QVERIFY(m_shell->messages.isEmpty());
    }

    // When nothing can open it, a message says where the help or the folder is, in the
    // interface language.
    void nothingToOpenWith_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::newRow("help, czech")
            << u"MI_Help_Show"_s << int(langCzech)
            << u"Nápovědu se nepodařilo otevřít. Najdete ji v souboru %1."_s;
        QTest::newRow("help, english")
            << u"MI_Help_Show"_s << int(langEnglish)
            << u"The help could not be opened. You will find it in the file %1."_s;
        // The results window's folder button has the same rule (test_results_window).
    }
    void nothingToOpenWith()
    {
        QFETCH(QString, item);
        QFETCH(int, language);
        QFETCH(QString, text);
        makeForm(false);
        Language = quint8(language);
        m_shell->openUrlAnswer = false;
        action(item)->trigger();
        QCOMPARE(m_shell->openedUrls.size(), 1);
        QCOMPARE(m_shell->messages.size(), 1);
        const QString path = m_shell->openedUrls.first().toLocalFile();
        QCOMPARE(m_shell->messages.first().text, text.arg(path));
        QCOMPARE(m_shell->messages.first().type, MsgType::Information);
    }

    // The window of the record of results, which the program opens.
    void resultsAsksForTheResultsWindow()
    {
        makeForm(false);
        QSignalSpy asked(m_form.get(), &TMain_Form::resultsRequested);
        action(u"MI_Help_Results"_s)->trigger();
        QCOMPARE(asked.size(), 1);
        QVERIFY(m_shell->openedUrls.isEmpty());
        QVERIFY(m_shell->messages.isEmpty());
    }

    void hintsReachStatusPanel0()
    {
        makeForm(false);
        auto *status = m_form->findChild<StatusPanels *>(u"StatusBar"_s);
        QPushButton *theme = m_form->findChild<QPushButton *>(u"BB_lTheme3"_s);
        theme->setStatusTip(u"choose theme"_s);
        // From elsewhere: on a desktop the pointer may rest on the button since an earlier run,
        // and a pointer that does not move enters nothing.
        QTest::mouseMove(m_form.get(), QPoint(5, 5));
        QTest::mouseMove(theme);
        QTRY_COMPARE(status->panelText(0), u"choose theme"_s);

        // A menu item's hint, the way a menu sends it while the mouse rests on the item.
        QAction *exit = action(u"MI_File_Exit"_s);
        exit->setStatusTip(u"quit tavik"_s);
        exit->showStatusText(m_form->menuBar());
        QCOMPARE(status->panelText(0), u"quit tavik"_s);

        QStatusTipEvent cleared{QString()};
        QCoreApplication::sendEvent(m_form->menuBar(), &cleared);
        QCOMPARE(status->panelText(0), QString());
    }

    // A hint longer than panel 0 is cut at its end, never at both; the whole of it stays
    // with the bar for a screen reader and the tooltip.
    void longHintsAreCutAtTheirEnd_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << u"show/hide second panel"_s << false;
        QTest::newRow("long") << u"double-click to open the page in the active panel, "_s
                                 u"or drag it to the other panel to compare the two"_s
                              << true;
    }
    void longHintsAreCutAtTheirEnd()
    {
        QFETCH(QString, hint);
        QFETCH(bool, cut);
        makeForm(false);
        auto *status = m_form->findChild<StatusPanels *>(u"StatusBar"_s);
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(m_form->findChild<QPushButton *>(u"BB_Split"_s), &tip);
        QCOMPARE(status->panelText(0), hint);
        const QString shown = status->shownText(0);
        QVERIFY2(status->fontMetrics().horizontalAdvance(shown) <= status->panelRect(0).width(),
                 qPrintable(shown));
        if (cut) {
            QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
            QVERIFY2(hint.startsWith(shown.chopped(1)), qPrintable(shown));
        } else {
            QCOMPARE(shown, hint);
        }
        QVERIFY(status->accessibleName().contains(hint));
    }

    // A window closed or a control gone under the pointer sends no empty hint: the hint goes
    // with them all the same.
    void hintGoesWithItsSource_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"window closed", "control hidden", "control deleted"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void hintGoesWithItsSource()
    {
        QFETCH(QString, how);
        makeForm(false);
        auto *status = m_form->findChild<StatusPanels *>(u"StatusBar"_s);
        QWidget other;
        auto *button = new QPushButton(u"Search"_s, &other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QStatusTipEvent tip(u"search the pages"_s);
        QCoreApplication::sendEvent(button, &tip);
        QCOMPARE(status->panelText(0), u"search the pages"_s);
        if (how == u"window closed")
            other.close();
        else if (how == u"control hidden")
            button->hide();
        else
            delete button;
        QCOMPARE(status->panelText(0), QString());
    }

    // A switch of language shows the hint again in the new language; a hint the language
    // table does not hold is cleared rather than left in the old language.
    void hintFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("czech");
        QTest::newRow("table") << u"BB_lPrevious"_s << u"previous"_s << u"předchozí"_s;
        QTest::newRow("not in the table") << u"main_panel"_s << u"somewhere else"_s << QString();
    }
    void hintFollowsTheLanguage()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        QFETCH(QString, czech);
        makeForm(false);
        auto *status = m_form->findChild<StatusPanels *>(u"StatusBar"_s);
        // The pointer rests on the control, so that no other control is entered meanwhile.
        QWidget *source = m_form->findChild<QWidget *>(control);
        QTest::mouseMove(source);
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(source, &tip);
        QCOMPARE(status->panelText(0), hint);
        Language = langCzech;
        m_form->UpdateMainWindow();
        QCOMPARE(status->panelText(0), czech);
    }
};

TAVIK_TEST_MAIN(TestMainMenu)
#include "test_main_menu.moc"
