#pragma once

// The review of an evaluated test: every question in the order of the test, with the ticks
// given, which answers were correct and which decisions the evaluation counted wrong; moving
// through it, with or without the questions that had no mistakes; and the words to look a
// question up by.

#include "testinglogic/testing_logic.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// How the evaluation judged one answer.
enum class TAnswerVerdict : quint8 {
    None,          // an incorrect answer left unticked, or a flag that is judged neither way
    Found,         // a correct answer ticked
    Missed,        // a correct answer left unticked: counted wrong
    WronglyTicked, // an incorrect answer ticked: counted wrong
};

struct TReviewAnswer {
    QString text;
    bool ticked = false;
    quint8 flag = 0;      // the file's flag: 1 correct, 0 incorrect, other values not judged
    bool correct = false; // the answer is a correct one (its flag is not zero, as counted)
    TAnswerVerdict verdict = TAnswerVerdict::None;
    bool countedWrong() const
    {
        return verdict == TAnswerVerdict::Missed || verdict == TAnswerVerdict::WronglyTicked;
    }
};

struct TReviewQuestion {
    qint32 position = 0;  // 0-based place in the test
    qint32 testIndex = 0; // the question's index in the test file
    QString text;
    std::array<QString, QuestionSlots> images; // picture names as the file gives them
    std::array<TReviewAnswer, QuestionSlots> answers;
    qint32 correctFound = 0; // as the evaluation counts nmCorrect, nmTotal and nmWrong
    qint32 correctTotal = 0;
    qint32 wrong = 0;
    bool hasMistakes() const { return wrong > 0; }
};

// The drawn test with its ticks, in the language's texts. Empty while a test is running:
// the answers are not to be seen before the evaluation.
QList<TReviewQuestion> BuildReview(const TTestSession &session, quint8 language);

// Moving through a review: Previous and Next go to the neighbours among the questions shown
// (no wrap-around: the ends are where the review starts and stops), the list jumps to any of
// them, and the filter shows only the questions with mistakes.
class TReviewNavigator
{
public:
    TReviewNavigator() = default;
    explicit TReviewNavigator(const QList<TReviewQuestion> &questions);

    // The positions shown, in test order.
    const QList<qint32> &shown() const { return m_shown; }
    // The position on screen; -1 when nothing is shown (no question, or none with mistakes).
    qint32 current() const { return m_current; }
    bool onlyMistakes() const { return m_onlyMistakes; }

    bool canPrevious() const;
    bool canNext() const;
    void previous();
    void next();
    // To a position among those shown; anything else is ignored.
    void jumpTo(qint32 position);
    // The question on screen stays when it is still shown; otherwise the next shown one after
    // it, else the last shown one before it.
    void setOnlyMistakes(bool on);

private:
    void refilter();

    QList<bool> m_mistakes; // by position
    QList<qint32> m_shown;
    qint32 m_current = -1;
    bool m_onlyMistakes = false;
};

// What a question is looked up by: its text and its correct answers.
QString LookUpText(const TReviewQuestion &question);
