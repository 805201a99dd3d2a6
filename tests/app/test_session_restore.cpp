// The program reopens where it was left: what the end stores, what the next start brings back,
// and each kind of stale memory dropped on its own while the rest comes back.

#include "contents/session_memory.h"
#include "core/settings.h"
#include "program_fixture.h"

#include <QPushButton>
#include <QScreen>
#include <QSettings>

using namespace Qt::StringLiterals;

// The tests start the program over a small data folder and compare the global panel states, the
// window and the reported messages with what tavik.ini should bring back. The memory comes either
// from a real first run closed by end(), or from writeMemory(), which stores a hand-made record so
// that one value can be spoilt at a time. The program, its folder and its shell belong to m_run.
// ResetAllState() stands between two runs for the fresh globals of a new process.
class TestSessionRestore : public QObject
{
    Q_OBJECT

    ProgramFixture m_run;
    // Borrowed from m_run: usable from start() until end() or cleanup(), both of which clear it
    // before m_run lets the program go.
    TavikProgram *m_program = nullptr;

    QString data(const QString &name) const { return m_run.dataPath(name); }
    QString ini() const { return m_run.appDir() + u"tavik.ini"_s; }

    void start(bool maintenance = false) { m_program = &m_run.start(maintenance); }
    // The end of the program, and the state of a new run before its start.
    void end()
    {
        m_program = nullptr;
        m_run.end();
        // The panel states are globals and outlive the program object. Without this reset the next
        // start could show the old panels even if nothing had been stored.
        ResetAllState();
    }
    QPushButton *button(const QString &name) const
    {
        return m_program->mainForm().findChild<QPushButton *>(name);
    }
    // Empty for a panel without a topic, so the data rows can expect a plain QString() there.
    QString topic(const TStateRecord &state) const
    {
        return state.Node ? state.Node->IndexName : QString();
    }
    // The memory stored by a run that left the panels like this.
    void writeMemory(const tavik::SessionMemory &memory)
    {
        // The language section is written first, so the memory joins a settings file that already
        // has content.
        QVERIFY(WriteBytes(ini(), "[Main]\nlanguage=1\n"));
        QVERIFY(tavik::WriteSessionMemory(ini(), memory));
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_run.makeFolder({}));
        // steel1: the main page, 4 X pages, 2 natural-state pages, descriptions of A1;
        // steel2: the main page; toc2.txt holds iron1 only.
        QVERIFY(WriteBytes(data(u"toc.txt"_s), "10\tnone\tOceli\tSteels\r\n"
                                               "20\tsteel1\tOcel 1\tSteel 1\r\n"
                                               "20\tsteel2\tOcel 2\tSteel 2\r\n"));
        QVERIFY(WriteBytes(data(u"toc2.txt"_s), "10\tiron1\tLitina\tIron\r\n"));
        // The files are empty because the tests look only at which pages exist. Pages count from
        // 0: X0 to X3 are the four X pages.
        for (const QString &file :
             {u"title.html"_s, u"steel1EN.html"_s, u"steel1ENX0.html"_s, u"steel1ENX1.html"_s,
              u"steel1ENX2.html"_s, u"steel1ENX3.html"_s, u"steel1ENA0.html"_s,
              u"steel1ENA1.html"_s, u"steel1ENA1P.html"_s, u"steel2EN.html"_s, u"iron1EN.html"_s})
            QVERIFY(WriteBytes(data(file), {}));
    }
    void cleanup()
    {
        m_program = nullptr;
        m_run.reset();
    }

    void restartShowsTheSame()
    {
        start();
        TMain_Form &form = m_program->mainForm();
        form.ShowTopic(u"steel1"_s);
        button(u"BB_lTheme1"_s)->click();
        button(u"BB_lNext"_s)->click(); // natural state, page 2 of 2
        button(u"BB_Split"_s)->click();
        // After this the next ShowTopic goes to the right panel, so steel1 stays on the left and
        // steel2 opens beside it.
        form.Shape1MouseDown(1);
        form.ShowTopic(u"steel2"_s);
        // Pressed while the left panel is on page A1, the one natural-state page that has a
        // description file.
        button(u"BB_lDescription"_s)->click();
        // Checked before the end as well, so that a failure after the restart points to the memory
        // and not to the clicks.
        QCOMPARE(int(WorkMode), int(wm_twoRight));
        QVERIFY(LeftState.Description);
        end();

        // The language keeps its section to itself.
        QSettings settings(ini(), QSettings::IniFormat);
        settings.beginGroup(u"Main"_s);
        QCOMPARE(settings.allKeys(), QStringList{u"language"_s});
        settings.endGroup();

        start();
        QCOMPARE(int(WorkMode), int(wm_twoRight));
        QCOMPARE(topic(LeftState), u"steel1"_s);
        QCOMPARE(LeftState.Kind, dk_A);
        // The second page, as pages count from 0.
        QCOMPARE(LeftState.Page, 1);
        QVERIFY(LeftDescriptionOn);
        QVERIFY(LeftState.Description);
        // The description of the page comes back, not the page itself: A1 with P added to the
        // name.
        QCOMPARE(LeftState.Path, data(u"steel1ENA1P.html"_s));
        QCOMPARE(topic(RightState), u"steel2"_s);
        QCOMPARE(RightState.Kind, dk_info);
        QVERIFY(!RightDescriptionOn);
        QVERIFY(button(u"BB_Split"_s)->isEnabled());
        QVERIFY(m_run.shell().messages.isEmpty());
    }

    void withoutTheSectionStartsAsAlways()
    {
        QVERIFY(WriteBytes(ini(), "[Main]\nlanguage=1\n"));
        start();
        QCOMPARE(int(WorkMode), int(wm_one));
        QVERIFY(!LeftState.Node);
        QVERIFY(!RightState.Node);
        QCOMPARE(LeftState.Path, data(u"title.html"_s));
        // Measured with the frame, and retried because a window manager may add the frame some
        // time after the start.
        QTRY_COMPARE(m_program->mainForm().frameGeometry().size(), QSize(1020, 770));
        QCOMPARE(ContentsFileName, u"toc.txt"_s);
        QVERIFY(m_run.shell().messages.isEmpty());
    }

    void staleMemory_data()
    {
        // What the last run left, spoilt one way each; the rest comes back all the same.
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<QString>("leftTopic");
        QTest::addColumn<int>("leftKind");
        QTest::addColumn<int>("leftPage");
        QTest::addColumn<QString>("rightTopic");
        QTest::addColumn<int>("workMode");
        // The unspoilt memory comes back whole; the other rows differ from this one only by what
        // their spoilt value costs.
        QTest::newRow("nothing") << QString() << u"steel1"_s << int(dk_X) << 2 << u"steel2"_s
                                 << int(wm_twoLeft);
        // Two panels need two topics: losing either one gives the single-panel mode, while the
        // other panel keeps its topic.
        QTest::newRow("right topic gone")
            << u"right topic"_s << u"steel1"_s << int(dk_X) << 2 << QString() << int(wm_one);
        QTest::newRow("left topic gone")
            << u"left topic"_s << QString() << int(dk_none) << 0 << u"steel2"_s << int(wm_one);
        // The stored page is 4 and the last X page is 3. The kind is kept and the page falls back
        // to 0, not to the nearest existing page.
        QTest::newRow("page beyond the pages")
            << u"page"_s << u"steel1"_s << int(dk_X) << 0 << u"steel2"_s << int(wm_twoLeft);
        // steel1 has no C pages, so the panel falls back to the main page, and the stored page 2
        // goes with the kind.
        QTest::newRow("kind without pages")
            << u"kind"_s << u"steel1"_s << int(dk_info) << 0 << u"steel2"_s << int(wm_twoLeft);
        // The stored mode is 9. Both topics still come back, but the window starts with one panel.
        QTest::newRow("work mode")
            << u"mode"_s << u"steel1"_s << int(dk_X) << 2 << u"steel2"_s << int(wm_one);
        QTest::newRow("geometry off every screen")
            << u"geometry"_s << u"steel1"_s << int(dk_X) << 2 << u"steel2"_s << int(wm_twoLeft);
        QTest::newRow("geometry not one")
            << u"garbage"_s << u"steel1"_s << int(dk_X) << 2 << u"steel2"_s << int(wm_twoLeft);
    }
    void staleMemory()
    {
        QFETCH(QString, spoilt);
        QFETCH(QString, leftTopic);
        QFETCH(int, leftKind);
        QFETCH(int, leftPage);
        QFETCH(QString, rightTopic);
        QFETCH(int, workMode);
        tavik::SessionMemory memory;
        memory.workMode = wm_twoLeft;
        memory.activePanel = u"left"_s;
        // The memory names the kind as text, which the start turns into the dk_ value the rows
        // expect. Page 2 is valid here, within 0 to 3.
        memory.panels[0] = {u"steel1"_s, u"X"_s, 2, false, std::nullopt};
        memory.panels[1] = {u"steel2"_s, u"info"_s, 0, false, std::nullopt};
        if (spoilt == u"right topic")
            memory.panels[1].topic = u"steel9"_s;
        else if (spoilt == u"left topic")
            memory.panels[0].topic = u"steel9"_s;
        else if (spoilt == u"page")
            memory.panels[0].page = 4;
        else if (spoilt == u"kind")
            memory.panels[0].kind = u"C"_s;
        else if (spoilt == u"mode")
            memory.workMode = 9;
        // Never shown: it only lends its position to saveGeometry(), which packs it in the form
        // that Qt restores.
        QWidget far;
        far.setGeometry(QRect(QPoint(20000, 20000), QSize(1020, 770)));
        if (spoilt == u"geometry")
            memory.geometry = far.saveGeometry();
        else if (spoilt == u"garbage")
            memory.geometry = "not a geometry";
        writeMemory(memory);

        start();
        QCOMPARE(topic(LeftState), leftTopic);
        QCOMPARE(int(LeftState.Kind), leftKind);
        QCOMPARE(LeftState.Page, leftPage);
        QCOMPARE(topic(RightState), rightTopic);
        QCOMPARE(int(WorkMode), workMode);
        // A dropped geometry leaves the window as the start makes it.
        QTRY_COMPARE(m_program->mainForm().frameGeometry().size(), QSize(1020, 770));
        // Stale memory is dropped without a message to the user.
        QVERIFY(m_run.shell().messages.isEmpty());
    }

    void contentsGoneSinceTheLastRun()
    {
        start();
        m_program->mainForm().ShowTopic(u"steel1"_s);
        end();
        // Removed between the runs, so the stored steel1 refers to a contents file that the second
        // start cannot read.
        QVERIFY(QFile::remove(data(u"toc.txt"_s)));
        start();
        // One start, one report, stored session or not.
        QCOMPARE(m_run.shell().messages.size(), 1);
        QCOMPARE(m_run.shell().messages.first().text,
                 u"Table of contents (toc.txt) has not been found."_s);
        QVERIFY(!LeftState.Node);
        // Still set, because no contents were read.
        QVERIFY(ReloadContents);
    }

    void geometryThatFitsComesBack()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget saved;
        // The intersection shrinks the rectangle on a small screen, which the size check below
        // then notices. A screen of 800 by 600 leaves 797 by 596, and the test is skipped.
        saved.setGeometry(
            QRect(screen.topLeft() + QPoint(3, 4), QSize(820, 710)).intersected(screen));
        if (saved.geometry().size() != QSize(820, 710))
            QSKIP("the screen is smaller than the main window");
        tavik::SessionMemory memory;
        memory.geometry = saved.saveGeometry();
        writeMemory(memory);
        start();
        // Compared without the frame, as the saved geometry was set without it. The size differs
        // from the usual 1020 by 770, so a start that ignored the memory would fail here.
        QCOMPARE(m_program->mainForm().size(), QSize(820, 710));
    }

    void contentsFileOfTheMaintenanceMode_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("leftTopic");
        QTest::newRow("maintenance mode") << true << u"toc2.txt"_s << u"toc2.txt"_s << u"iron1"_s;
        // toc3.txt is never created, so the start falls back to toc.txt, which does not list
        // iron1, and the left panel stays empty.
        QTest::newRow("file gone") << true << u"toc3.txt"_s << u"toc.txt"_s << QString();
        QTest::newRow("outside the data folder")
            << true << u"../toc2.txt"_s << u"toc.txt"_s << QString();
        // The file exists, but only the maintenance mode may open another contents file than
        // toc.txt.
        QTest::newRow("not in the maintenance mode")
            << false << u"toc2.txt"_s << u"toc.txt"_s << QString();
    }
    void contentsFileOfTheMaintenanceMode()
    {
        QFETCH(bool, maintenance);
        QFETCH(QString, stored);
        QFETCH(QString, contents);
        QFETCH(QString, leftTopic);
        tavik::SessionMemory memory;
        // Only toc2.txt lists iron1, so the left topic shows which contents file was really read,
        // beyond the name in ContentsFileName.
        memory.panels[0] = {u"iron1"_s, u"info"_s, 0, false, std::nullopt};
        memory.contentsFile = stored;
        writeMemory(memory);
        start(maintenance);
        QCOMPARE(ContentsFileName, contents);
        QCOMPARE(topic(LeftState), leftTopic);
        QVERIFY(m_run.shell().messages.isEmpty());
        // The end stores the session anew; read before it, the file would only give back what
        // writeMemory() put there.
        end();
        // Outside the maintenance mode what it left is kept for its next run.
        if (!maintenance)
            QCOMPARE(tavik::ReadSessionMemory(ini()).contentsFile, stored);
    }
};

TAVIK_TEST_MAIN(TestSessionRestore)
#include "test_session_restore.moc"
