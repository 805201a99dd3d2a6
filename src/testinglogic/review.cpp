#include "testinglogic/review.h"

#include <QSet>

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

namespace
{

// Words that say nothing about a topic, in both languages (lower case).
const QSet<QString> &StopWords()
{
    static const QSet<QString> words{
        // English
        u"the"_s,
        u"and"_s,
        u"for"_s,
        u"are"_s,
        u"but"_s,
        u"not"_s,
        u"you"_s,
        u"all"_s,
        u"any"_s,
        u"can"_s,
        u"had"_s,
        u"has"_s,
        u"have"_s,
        u"her"_s,
        u"his"_s,
        u"how"_s,
        u"its"_s,
        u"may"_s,
        u"one"_s,
        u"our"_s,
        u"out"_s,
        u"she"_s,
        u"that"_s,
        u"their"_s,
        u"them"_s,
        u"then"_s,
        u"there"_s,
        u"these"_s,
        u"they"_s,
        u"this"_s,
        u"those"_s,
        u"was"_s,
        u"were"_s,
        u"what"_s,
        u"when"_s,
        u"where"_s,
        u"which"_s,
        u"while"_s,
        u"who"_s,
        u"whom"_s,
        u"why"_s,
        u"will"_s,
        u"with"_s,
        u"would"_s,
        u"from"_s,
        u"into"_s,
        u"than"_s,
        u"does"_s,
        u"did"_s,
        u"been"_s,
        u"being"_s,
        u"such"_s,
        u"each"_s,
        u"other"_s,
        u"only"_s,
        u"also"_s,
        u"more"_s,
        u"most"_s,
        u"some"_s,
        u"very"_s,
        u"about"_s,
        u"after"_s,
        u"before"_s,
        u"between"_s,
        u"both"_s,
        u"following"_s,
        u"correct"_s,
        u"answer"_s,
        u"answers"_s,
        u"true"_s,
        u"false"_s,
        u"none"_s,
        // Czech
        u"ale"_s,
        u"ani"_s,
        u"aby"_s,
        u"jak"_s,
        u"jaká"_s,
        u"jaké"_s,
        u"jaký"_s,
        u"jako"_s,
        u"jen"_s,
        u"jenž"_s,
        u"již"_s,
        u"když"_s,
        u"kde"_s,
        u"kdy"_s,
        u"kdo"_s,
        u"který"_s,
        u"která"_s,
        u"které"_s,
        u"kteří"_s,
        u"čím"_s,
        u"což"_s,
        u"nebo"_s,
        u"než"_s,
        u"pro"_s,
        u"při"_s,
        u"pod"_s,
        u"nad"_s,
        u"před"_s,
        u"mezi"_s,
        u"tak"_s,
        u"také"_s,
        u"tedy"_s,
        u"ten"_s,
        u"tento"_s,
        u"tato"_s,
        u"toto"_s,
        u"tím"_s,
        u"této"_s,
        u"toho"_s,
        u"tomu"_s,
        u"jsou"_s,
        u"jsme"_s,
        u"jste"_s,
        u"byl"_s,
        u"byla"_s,
        u"bylo"_s,
        u"byly"_s,
        u"být"_s,
        u"bude"_s,
        u"jeho"_s,
        u"její"_s,
        u"jejich"_s,
        u"své"_s,
        u"svůj"_s,
        u"sebe"_s,
        u"nějaký"_s,
        u"žádná"_s,
        u"žádný"_s,
        u"žádné"_s,
        u"všechny"_s,
        u"všechna"_s,
        u"vše"_s,
        u"pouze"_s,
        u"velmi"_s,
        u"více"_s,
        u"odpověď"_s,
        u"odpovědi"_s,
        u"správná"_s,
        u"správné"_s,
        u"správný"_s,
        u"platí"_s,
        u"následující"_s,
    };
    return words;
}

QStringList WordsOf(const QString &text)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            words << word.toLower();
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark())
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

} // namespace

QStringList LookUpWords(const TReviewQuestion &question, int limit)
{
    QString text = question.text;
    for (const TReviewAnswer &answer : question.answers) {
        if (answer.correct)
            text += u' ' + answer.text;
    }
    QStringList candidates;
    for (const QString &word : WordsOf(text)) {
        if (word.size() < 3 || StopWords().contains(word) || candidates.contains(word))
            continue;
        // A number alone ("12", "1000") finds any page with a table.
        if (std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }))
            continue;
        candidates << word;
    }
    // The longest words say most; a stable sort keeps the text's order among equals.
    QList<qsizetype> order(candidates.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return candidates.at(a).size() > candidates.at(b).size();
    });
    if (limit >= 0 && order.size() > limit)
        order.resize(limit);
    std::sort(order.begin(), order.end());
    QStringList words;
    for (const qsizetype i : order)
        words << candidates.at(i);
    return words;
}

QList<QStringList> LookUpAttempts(const QStringList &words)
{
    // Drop the shortest first; among equals the later one, the text's order kept otherwise.
    QList<qsizetype> order(words.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return words.at(a).size() > words.at(b).size();
    });
    QList<QStringList> attempts;
    for (qsizetype keep = order.size(); keep > 0; --keep) {
        QList<qsizetype> kept = order.first(keep);
        std::sort(kept.begin(), kept.end());
        QStringList attempt;
        for (const qsizetype i : kept)
            attempt << words.at(i);
        attempts << attempt;
    }
    return attempts;
}
