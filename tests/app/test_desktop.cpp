// The program's windows as a desktop shows them: what depends on the window manager's frame
// and on which window has the keyboard. Offscreen every window is active and has no frame; the
// desktop run (Xvfb with openbox) checks the same against a real window manager.

#include "browser/status_panels.h"
#include "core/refresh.h"
#include "corewidgets/window_frame.h"
#include "program_fixture.h"

#include <QFontMetrics>

using namespace Qt::StringLiterals;

class TestDesktop : public QObject
{
    Q_OBJECT

    ProgramFixture m_run;
    TavikProgram *m_program = nullptr;

    // The program as main() starts it, with the keyboard.
    void startProgram(bool maintenance)
    {
        m_program = &m_run.start(maintenance);
        TMain_Form &main = m_program->mainForm();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_run.makeFolder("10\tsteel\tOcel\tSteel\r\n"));
    }
    void cleanup()
    {
        m_program = nullptr;
        m_run.reset();
    }

    void statusPanelsFollowThePanelsFromTheStart()
    {
        startProgram(false);
        TMain_Form &main = m_program->mainForm();
        const auto *status = main.findChild<StatusPanels *>(u"StatusBar"_s);
        const auto *panel1 = main.findChild<QWidget *>(u"Panel1"_s);
        const auto *area = main.findChild<QWidget *>(u"main_panel"_s);
        // The first refresh ran before the window had its size: no later refresh is needed.
        QTRY_COMPARE(panel1->width(), area->width());
        QTRY_COMPARE(status->panelWidth(1), panel1->width() + 2);
        QCOMPARE(status->panelWidth(0), 185 + 1);
        if (UnderWindowManager()) {
            // 1020 from edge to edge, the side panel and the frame taken off.
            const QMargins frame = FrameMargins(&main);
            QCOMPARE(status->panelWidth(1), 1020 - frame.left() - frame.right() - 185 + 2);
        }
    }

    // The modeless windows of the menu take the keyboard at once.
    void modelessWindowsTakeTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("F6 preferences") << int(Qt::Key_F6) << u"Options_Form"_s;
        QTest::newRow("F7 maintenance window") << int(Qt::Key_F7) << u"Master_Form"_s;
    }
    void modelessWindowsTakeTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(QString, window);
        startProgram(true);
        TMain_Form &main = m_program->mainForm();
        QWidget *shown = window == u"Options_Form"_s
                             ? static_cast<QWidget *>(&m_program->optionsForm())
                             : &m_program->masterForm();
        QTest::keyClick(&main, Qt::Key(key));
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_VERIFY(shown->isActiveWindow());
        QVERIFY(!main.isActiveWindow());
        // Shown again from behind the main window, it takes the keyboard again.
        main.activateWindow();
        QTRY_VERIFY(main.isActiveWindow());
        QTest::keyClick(&main, Qt::Key(key));
        QTRY_VERIFY(shown->isActiveWindow());
    }

    // The modeless windows and the dialogs open centred on the main window, wherever it is,
    // and stay on its screen.
    void windowsOpenOnTheMainWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("mainAt");
        for (const char *window : {"Options_Form", "Search_Form", "Master_Form", "Print_Form"}) {
            QTest::addRow("%s", window) << QString::fromLatin1(window) << QPoint(40, 30);
            QTest::addRow("%s, main window at the left edge", window)
                << QString::fromLatin1(window) << QPoint(0, 0);
        }
    }
    void windowsOpenOnTheMainWindow()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, mainAt);
        startProgram(true);
        TMain_Form &main = m_program->mainForm();
        main.resize(820, 560);
        main.move(mainAt);
        QTRY_COMPARE(main.frameGeometry().topLeft(), mainAt);
        QWidget *shown = m_run.window(window);
        QVERIFY(shown);
        QRect placed;
        QRect expected;
        const auto measure = [&] {
            const QRect area = main.screen()->availableGeometry();
            placed = shown->frameGeometry();
            expected = QRect(CentredOn(main.frameGeometry(), placed.size()), placed.size());
            expected.moveTopLeft(KeptWithin(expected, area));
            return (placed.center() - expected.center()).manhattanLength() <= 2;
        };
        if (window == u"Print_Form") {
            WhenModalOpens([&](QWidget *modal) {
                if (QTest::qWaitForWindowExposed(modal))
                    (void)QTest::qWaitFor(measure, 2000); // judged below
                modal->close();
            });
            main.MI_File_PrintClick();
        } else {
            if (window == u"Options_Form")
                main.MI_View_PreferencesClick();
            else if (window == u"Search_Form")
                main.MI_View_SearchClick();
            else
                main.MI_View_MasterClick();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            (void)QTest::qWaitFor(measure, 2000); // judged below
        }
        QVERIFY2((placed.center() - expected.center()).manhattanLength() <= 2,
                 qPrintable(u"at %1,%2, expected %3,%4"_s.arg(placed.x())
                                .arg(placed.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }

    // The preferences window is wide enough for its title beside the title bar's icon and
    // buttons (openbox draws four of them, 110 pixels with their gaps).
    void preferencesTitleHasRoom_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("czech") << int(langCzech) << u"Nastavení"_s;
        QTest::newRow("english") << int(langEnglish) << u"Preferences"_s;
    }
    void preferencesTitleHasRoom()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        startProgram(false);
        Language = quint8(language);
        RefreshAll();
        TOptions_Form &options = m_program->optionsForm();
        QCOMPARE(options.windowTitle(), title);
        QTest::keyClick(&m_program->mainForm(), Qt::Key_F6);
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        QFont titleFont = options.font();
        titleFont.setBold(true);
        const int text = QFontMetrics(titleFont).horizontalAdvance(title);
        QTRY_VERIFY2(
            options.frameGeometry().width() >= text + 110,
            qPrintable(
                u"%1 wide for a title of %2"_s.arg(options.frameGeometry().width()).arg(text)));
    }
};

TAVIK_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
