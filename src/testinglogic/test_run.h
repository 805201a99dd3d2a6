#pragma once

// The running test: the drawn questions, which one is shown, since when and for how long, the
// one-second tick and the end of the test by the quit command or by the time limit. The
// testing window draws what it says.

#include "testinglogic/testing_logic.h"

#include <QObject>
#include <QString>

class QTimer;

class TestRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestRun)

public:
    static constexpr int TickMs = 1000;

    explicit TestRun(QObject *parent = nullptr);

    TTestSession &session() { return m_session; }
    const TTestSession &session() const { return m_session; }

    // The start command: draws `questions` questions. Drawn: NoTestLoaded := false and
    // TestingState := stTest; too few questions: NoTestLoaded := true and TestingState :=
    // stSettings. Either way the first question becomes current, the clock starts now and the
    // timer runs with the limit (its ticks do nothing outside a test). True when drawn.
    bool start(qint32 questions, qint32 timeLimitMinutes);
    // The same for a practice of the questions answered wrongly in the evaluated test, with as
    // much time for each as the test drawn last had (PracticeMinutes). False, with nothing changed,
    // when no test was evaluated or it had no mistakes.
    bool startPractice();
    // The next or the previous question, wrapping around at both ends; questionLeft comes
    // first. False, with nothing changed, outside a test.
    bool moveNext();
    bool movePrevious();
    // The quit command's end of a running test; false when none runs.
    bool quit();
    // The settings page again (a new test, the window closed).
    void returnToSettings();
    // The timer's handler: the countdown, and the end once the time is up; nothing outside a
    // test.
    void tick();

    qint32 currentQuestion() const { return m_currentQuestion; }
    qint32 timeLimit() const { return m_timeLimit; }
    // Points of appClock(), in milliseconds: the start of the test, its end once it ended.
    qint64 startTime() const { return m_startTime; }
    qint64 endTime() const { return m_endTime; }
    qint64 elapsedMs() const;
    bool timerActive() const;

Q_SIGNALS:
    // The question at this position is about to be left (moving, quitting, the time up): its
    // ticks must be stored now.
    void questionLeft(qint32 position);
    // Minutes left as "HH:MM", after each tick of a running test.
    void countdownChanged(const QString &countdown);
    // The test is over and evaluated (TestingState is stResults); by the time limit or not.
    void ended(bool timeUp);

private:
    bool move(bool forward);
    void end(bool timeUp, qint64 endTime);

    TTestSession m_session;
    QTimer *Timer = nullptr;
    qint32 m_currentQuestion = 0;
    qint64 m_startTime = 0;
    qint64 m_endTime = 0;
    qint32 m_timeLimit = 0; // minutes
    // The test drawn by the last start command, which practices take their time from.
    qint32 m_drawnQuestions = 0;
    qint32 m_drawnMinutes = 0;
};
