// The running test without the window: the start, moving with wrap-around, the countdown on
// the clock seam, the end by the time limit and by the quit command.

#include "core/support_unit.h"
#include "test_support.h"
#include "testing_fixtures.h"
#include "testinglogic/test_run.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// What the run told, in order, with the state at each signal.
struct Recorder {
    QStringList events;

    // The state is written into the text at the moment of the signal, so the order of signal and
    // state change can be checked afterwards. The connections keep a plain pointer to this object,
    // so it must stay in place for as long as the run can send signals.
    explicit Recorder(TestRun &run)
    {
        QObject::connect(&run, &TestRun::questionLeft, [this](qint32 position) {
            events << u"left %1 in %2"_s.arg(position).arg(TestingState);
        });
        QObject::connect(&run, &TestRun::countdownChanged,
                         [this](const QString &countdown) { events << countdown; });
        QObject::connect(&run, &TestRun::ended, [this](bool timeUp) {
            events << (timeUp ? u"time up in %1"_s : u"quit in %1"_s).arg(TestingState);
        });
    }
};

} // namespace

class TestTestRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TestRun> m_run;

    // Loads the questions without drawing any; that is left to start().
    void load(int questions) { m_run->session().daTest = MakeTest(questions); }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_clock = std::make_unique<FakeClock>();
        // The clock counts in milliseconds: 600 seconds later the end time is 600'000 greater.
        m_clock->now = 7'000'000;
        // A fixed seed makes the draw the same on every run.
        SeedRandomGenerator(99);
        m_run = std::make_unique<TestRun>();
    }
    void cleanup()
    {
        // The run goes before the clock it reads.
        m_run.reset();
        m_clock.reset();
    }

    void start_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("all of them") << 5 << 5 << true;
        QTest::newRow("some") << 5 << 2 << true;
        // Asking for 3 with 1 available draws nothing, not the one there is.
        QTest::newRow("too few") << 1 << 3 << false;
        QTest::newRow("none loaded") << 0 << 1 << false;
    }
    void start()
    {
        QFETCH(int, available);
        QFETCH(int, requested);
        QFETCH(bool, drawn);
        load(available);
        auto *timer = m_run->findChild<QTimer *>(u"Timer"_s);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        // The timer exists from the beginning but stands still until start(). The tests call
        // tick() themselves and do not wait for it.
        QVERIFY(!timer->isActive());

        QCOMPARE(m_run->start(requested, 25), drawn);
        QCOMPARE(NoTestLoaded, !drawn);
        QCOMPARE(TestingState, drawn ? stTest : stSettings);
        QCOMPARE(m_run->session().daQuestions.size(), drawn ? requested : 0);
        // This and the next two hold after a refused start as well: the limit and the start time
        // are set whether or not questions were drawn.
        QCOMPARE(m_run->currentQuestion(), 0);
        QCOMPARE(m_run->timeLimit(), 25);
        QCOMPARE(m_run->startTime(), m_clock->now);
        // Started also when nothing was drawn; its ticks then do nothing.
        QVERIFY(m_run->timerActive());
        Recorder recorder(*m_run);
        // An hour is past the limit of 25 minutes, so a running test has something to report at
        // this tick, while one without questions has to stay silent.
        m_clock->advanceSeconds(3600);
        m_run->tick();
        QCOMPARE(recorder.events.isEmpty(), !drawn);
    }

    void movesWrapAround_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("moves"); // n: next, p: previous
        QTest::addColumn<QList<int>>("positions");
        // From position 0 the moves go 1, 2 and then back to 0, as there is no position 3.
        QTest::newRow("forward past the last") << 3 << u"nnn"_s << QList<int>{1, 2, 0};
        QTest::newRow("back from the first") << 3 << u"pp"_s << QList<int>{2, 1};
        // With one question both moves lead back to 0. They still succeed and still announce the
        // question as left, so its ticks are stored.
        QTest::newRow("one question") << 1 << u"np"_s << QList<int>{0, 0};
    }
    void movesWrapAround()
    {
        QFETCH(int, questions);
        QFETCH(QString, moves);
        QFETCH(QList<int>, positions);
        load(questions);
        QVERIFY(m_run->start(questions, 10));
        Recorder recorder(*m_run);
        QStringList left;
        QList<int> visited;
        for (const QChar move : moves) {
            // Noted before the move, as currentQuestion() gives the new position afterwards.
            left << u"left %1 in %2"_s.arg(m_run->currentQuestion()).arg(stTest);
            QVERIFY(move == u'n' ? m_run->moveNext() : m_run->movePrevious());
            visited << m_run->currentQuestion();
        }
        QCOMPARE(visited, positions);
        // The ticks of each question left are asked for before it changes.
        QCOMPARE(recorder.events, left);
    }

    void noMovingOutsideATest()
    {
        load(3);
        Recorder recorder(*m_run);
        // Questions are loaded but start() was not called, so each command returns false, sends no
        // signal and leaves the position alone.
        QVERIFY(!m_run->moveNext());
        QVERIFY(!m_run->movePrevious());
        QVERIFY(!m_run->quit());
        QCOMPARE(m_run->currentQuestion(), 0);
        QVERIFY(recorder.events.isEmpty());
    }

    void countdown_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("countdown");
        // The countdown shows hours and minutes, with a begun minute counted as whole: after 1
        // second 9:59 is left, shown as 00:10.
        QTest::newRow("10 min, first tick") << 10 << 1 << u"00:10"_s;
        // One second is left, and it still shows 00:01; 00:00 is kept for the end.
        QTest::newRow("10 min, last minute") << 10 << 599 << u"00:01"_s;
        // 2400 seconds are 40 minutes, and exactly 50 remain, so nothing is rounded.
        QTest::newRow("90 min after 40") << 90 << 2400 << u"00:50"_s;
        QTest::newRow("120 min at the start") << 120 << 0 << u"02:00"_s;
    }
    void countdown()
    {
        QFETCH(int, limit);
        QFETCH(int, seconds);
        QFETCH(QString, countdown);
        load(2);
        QVERIFY(m_run->start(2, limit));
        // Attached after start(), so the single expected event is the one from the tick.
        Recorder recorder(*m_run);
        m_clock->advanceSeconds(seconds);
        m_run->tick();
        QCOMPARE(recorder.events, QStringList{countdown});
        QCOMPARE(TestingState, stTest);
        QVERIFY(m_run->timerActive());
    }

    void timeUpEndsAndEvaluates()
    {
        // The same correct answer in both, whatever order they are drawn in.
        m_run->session().daTest = {MakeQuestion(1, u"100000"_s), MakeQuestion(2, u"100000"_s)};
        QVERIFY(m_run->start(2, 10));
        // Moves to position 1, so the question stored at the end is not the first. The listener
        // below is connected later and therefore stores nothing for position 0.
        QVERIFY(m_run->moveNext());
        // The window stores the ticks when asked; evaluation must see them.
        connect(m_run.get(), &TestRun::questionLeft, this, [this](qint32 position) {
            // Ticks (a) and (b) of the question being left; with (a) correct this gives one found
            // and one wrong.
            m_run->session().daAnswers[position] = {true, true, false, false, false, false};
        });
        Recorder recorder(*m_run);
        m_clock->advanceSeconds(600);
        m_run->tick();
        // The order matters: the question is left while the state is still stTest, so its ticks
        // are in before evaluation, and the end is told when the results are ready.
        QCOMPARE(recorder.events, (QStringList{u"00:00"_s, u"left 1 in %1"_s.arg(stTest),
                                               u"time up in %1"_s.arg(stResults)}));
        QCOMPARE(TestingState, stResults);
        QVERIFY(!m_run->timerActive());
        // The position goes back to the first question although the test ended on the second.
        QCOMPARE(m_run->currentQuestion(), 0);
        QCOMPARE(m_run->endTime(), m_run->startTime() + 600'000);
        QCOMPARE(m_run->session().nmTotal, 2);
        // (a) of the second ticked, (b) of it wrongly, (a) of the first missed.
        QCOMPARE(m_run->session().nmCorrect, 1);
        QCOMPARE(m_run->session().nmWrong, 2);
        // Over: later ticks do nothing.
        m_run->tick();
        // The count stays at the three events above, so a late tick neither evaluates again nor
        // repeats the end.
        QCOMPARE(recorder.events.size(), 3);
    }

    void quitEndsAndEvaluates()
    {
        m_run->session().daTest = {MakeQuestion(1, u"100000"_s)};
        QVERIFY(m_run->start(1, 10));
        Recorder recorder(*m_run);
        m_clock->advanceSeconds(125);
        QVERIFY(m_run->quit());
        // Quitting sends no countdown, unlike the end by time, but it leaves the question in the
        // same way first.
        QCOMPARE(recorder.events,
                 (QStringList{u"left 0 in %1"_s.arg(stTest), u"quit in %1"_s.arg(stResults)}));
        QVERIFY(!m_run->timerActive());
        QCOMPARE(m_run->endTime(), m_run->startTime() + 125'000);
        QCOMPARE(m_run->session().nmTotal, 1);
        // Nothing was ticked, so the one correct answer is missed and counts as wrong.
        QCOMPARE(m_run->session().nmWrong, 1);
        // The state is already stResults, so a second quit is refused.
        QVERIFY(!m_run->quit()); // once

        // The end of a test stays at the results; going back to the settings takes this separate
        // call.
        m_run->returnToSettings();
        QCOMPARE(TestingState, stSettings);
    }
};

TAVIK_TEST_MAIN(TestTestRun)
#include "test_test_run.moc"
