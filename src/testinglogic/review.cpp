#include "testinglogic/review.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<TReviewQuestion> BuildReview(const TTestSession &session, quint8 language)
{
    QList<TReviewQuestion> review;
    if (TestingState == stTest)
        return review;
    const bool czech = language == langCzech;
    for (qsizetype i = 0; i < session.daQuestions.size(); ++i) {
        const qint32 q = session.daQuestions.at(i);
        if (q < 0 || size_t(q) >= session.daTest.size())
            continue;
        const TQuestionRecord &record = session.daTest[size_t(q)];
        const TQuestionValues values = QuestionValuesFromRecord(record);
        const TAnswerSet ticks =
            i < session.daAnswers.size() ? session.daAnswers.at(i) : TAnswerSet{};
        TReviewQuestion question;
        question.position = qint32(i);
        question.testIndex = q;
        question.text = czech ? values.TextCZ : values.TextEN;
        question.images = values.Images;
        for (int k = 0; k < QuestionSlots; ++k) {
            TReviewAnswer &answer = question.answers[size_t(k)];
            answer.text = czech ? values.AnswersCZ[size_t(k)] : values.AnswersEN[size_t(k)];
            answer.ticked = ticks[size_t(k)];
            answer.flag = record.Correct[k];
            answer.correct = answer.flag != 0;
            if (answer.correct)
                ++question.correctTotal;
            // The rules of EvaluateTest, answer by answer.
            if (answer.flag == 1) {
                answer.verdict = answer.ticked ? TAnswerVerdict::Found : TAnswerVerdict::Missed;
                if (answer.ticked)
                    ++question.correctFound;
            } else if (answer.flag == 0 && answer.ticked) {
                answer.verdict = TAnswerVerdict::WronglyTicked;
            }
            if (answer.countedWrong())
                ++question.wrong;
        }
        review << question;
    }
    return review;
}

TReviewNavigator::TReviewNavigator(const QList<TReviewQuestion> &questions)
{
    for (const TReviewQuestion &question : questions)
        m_mistakes << question.hasMistakes();
    refilter();
    m_current = m_shown.isEmpty() ? -1 : m_shown.first();
}

void TReviewNavigator::refilter()
{
    m_shown.clear();
    for (qsizetype p = 0; p < m_mistakes.size(); ++p) {
        if (!m_onlyMistakes || m_mistakes.at(p))
            m_shown << qint32(p);
    }
}

bool TReviewNavigator::canPrevious() const
{
    const qsizetype at = m_shown.indexOf(m_current);
    return at > 0;
}

bool TReviewNavigator::canNext() const
{
    const qsizetype at = m_shown.indexOf(m_current);
    return at >= 0 && at + 1 < m_shown.size();
}

void TReviewNavigator::previous()
{
    if (canPrevious())
        m_current = m_shown.at(m_shown.indexOf(m_current) - 1);
}

void TReviewNavigator::next()
{
    if (canNext())
        m_current = m_shown.at(m_shown.indexOf(m_current) + 1);
}

void TReviewNavigator::jumpTo(qint32 position)
{
    if (m_shown.contains(position))
        m_current = position;
}

void TReviewNavigator::setOnlyMistakes(bool on)
{
    m_onlyMistakes = on;
    refilter();
    if (m_shown.isEmpty()) {
        m_current = -1;
        return;
    }
    if (m_shown.contains(m_current))
        return;
    const auto after = std::upper_bound(m_shown.cbegin(), m_shown.cend(), m_current);
    m_current = after != m_shown.cend() ? *after : m_shown.last();
}

QString LookUpText(const TReviewQuestion &question)
{
    QString text = question.text;
    for (const TReviewAnswer &answer : question.answers) {
        if (answer.correct)
            text += u'\n' + answer.text;
    }
    return text;
}
