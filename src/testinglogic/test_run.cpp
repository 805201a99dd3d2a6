#include "testinglogic/test_run.h"

#include "core/shell.h"
#include "core/support_unit.h"

#include <QTimer>

using namespace Qt::StringLiterals;

TestRun::TestRun(QObject *parent) : QObject(parent), Timer(new QTimer(this))
{
    Timer->setObjectName(u"Timer"_s);
    Timer->setInterval(TickMs);
    connect(Timer, &QTimer::timeout, this, &TestRun::tick);
}

bool TestRun::start(qint32 questions, qint32 timeLimitMinutes)
{
    const bool drawn = m_session.GenerateTest(questions);
    NoTestLoaded = !drawn;
    TestingState = drawn ? stTest : stSettings;
    m_currentQuestion = 0;
    m_startTime = appClock().monotonicMs();
    Timer->start();
    m_timeLimit = timeLimitMinutes;
    m_drawnQuestions = questions;
    m_drawnMinutes = timeLimitMinutes;
    return drawn;
}

bool TestRun::startPractice()
{
    if (TestingState != stResults)
        return false;
    const QList<qint32> mistaken = m_session.MistakenQuestions();
    if (mistaken.isEmpty() || !m_session.GeneratePractice(mistaken))
        return false;
    TestingState = stTest;
    m_currentQuestion = 0;
    m_startTime = appClock().monotonicMs();
    Timer->start();
    // The time of each question of the test drawn, not of the last round, which was rounded.
    m_timeLimit = PracticeMinutes(m_drawnMinutes, m_drawnQuestions, qint32(mistaken.size()));
    return true;
}

bool TestRun::moveNext()
{
    return move(true);
}

bool TestRun::movePrevious()
{
    return move(false);
}

bool TestRun::move(bool forward)
{
    if (TestingState != stTest || m_session.daQuestions.isEmpty())
        return false;
    Q_EMIT questionLeft(m_currentQuestion);
    const auto last = qint32(m_session.daQuestions.size() - 1);
    if (forward)
        m_currentQuestion = m_currentQuestion >= last ? 0 : m_currentQuestion + 1;
    else
        m_currentQuestion = m_currentQuestion <= 0 ? last : m_currentQuestion - 1;
    return true;
}

bool TestRun::quit()
{
    if (TestingState != stTest)
        return false;
    end(false, appClock().monotonicMs());
    return true;
}

void TestRun::returnToSettings()
{
    TestingState = stSettings;
}

qint64 TestRun::elapsedMs() const
{
    return appClock().monotonicMs() - m_startTime;
}

bool TestRun::timerActive() const
{
    return Timer->isActive();
}

void TestRun::tick()
{
    if (TestingState != stTest)
        return;
    const qint64 elapsed = elapsedMs();
    Q_EMIT countdownChanged(CountdownText(elapsed, m_timeLimit));
    if (TimeIsUp(elapsed, m_timeLimit))
        end(true, m_startTime + elapsed);
}

void TestRun::end(bool timeUp, qint64 endTime)
{
    Q_EMIT questionLeft(m_currentQuestion);
    m_endTime = endTime;
    TestingState = stResults;
    Timer->stop();
    m_session.EvaluateTest();
    m_currentQuestion = 0;
    Q_EMIT ended(timeUp);
}
