// The review of an evaluated test: the verdict of every answer and the counts per question
// as the evaluation made them, moving through the questions with and without the filter,
// and the text a question is looked up by.

#include "test_support.h"
#include "testing_fixtures.h"
#include "testinglogic/review.h"

using namespace Qt::StringLiterals;

namespace
{

TAnswerSet ticksOf(const QString &ticks)
{
    TAnswerSet set{};
    for (int k = 0; k < QuestionSlots; ++k)
        set[size_t(k)] = ticks.at(k) == u'1';
    return set;
}

// Four questions in the file, drawn as the test's 1st to 4th in the order 3, 1, 4, 2:
//   file 1: correct (a), (c); ticked (a), (b)  -> (a) found, (b) wrongly ticked, (c) missed
//   file 2: correct (b);      ticked (b)       -> all right
//   file 3: no correct answer; nothing ticked  -> nothing to count
//   file 4: flags 2, 1, 0...; ticked (a), (f)  -> (a) not judged, (b) missed, (f) wrongly ticked
TTestSession fixtureSession()
{
    TTestSession session;
    session.daTest.push_back(MakeQuestion(1, u"101000"_s));
    session.daTest.push_back(MakeQuestion(2, u"010000"_s));
    session.daTest.push_back(MakeQuestion(3, u"000000"_s));
    TQuestionRecord fourth = MakeQuestion(4, u"010000"_s);
    fourth.Correct[0] = 2;
    session.daTest.push_back(fourth);
    session.daQuestions = {2, 0, 3, 1};
    session.daAnswers = {ticksOf(u"000000"_s), ticksOf(u"110000"_s), ticksOf(u"100001"_s),
                         ticksOf(u"010000"_s)};
    return session;
}

// One letter per answer: F found, M missed, W wrongly ticked, . nothing.
QString verdicts(const TReviewQuestion &question)
{
    QString letters;
    for (const TReviewAnswer &answer : question.answers) {
        switch (answer.verdict) {
        case TAnswerVerdict::Found:
            letters += u'F';
            break;
        case TAnswerVerdict::Missed:
            letters += u'M';
            break;
        case TAnswerVerdict::WronglyTicked:
            letters += u'W';
            break;
        case TAnswerVerdict::None:
            letters += u'.';
            break;
        }
    }
    return letters;
}

QString ticks(const TReviewQuestion &question)
{
    QString letters;
    for (const TReviewAnswer &answer : question.answers)
        letters += answer.ticked ? u'1' : u'0';
    return letters;
}

QString correct(const TReviewQuestion &question)
{
    QString letters;
    for (const TReviewAnswer &answer : question.answers)
        letters += answer.correct ? u'1' : u'0';
    return letters;
}

} // namespace

class TestReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        TestingState = stResults;
    }

    void questionsInTestOrder_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("verdicts");
        QTest::addColumn<QString>("counts"); // found/total wrong
        QTest::newRow("1st: nothing to count")
            << 0 << u"Question 3"_s << u"000000"_s << u"000000"_s << u"......"_s << u"0/0 0"_s;
        QTest::newRow("2nd: found, wrongly ticked, missed")
            << 1 << u"Question 1"_s << u"110000"_s << u"101000"_s << u"FWM..."_s << u"1/2 2"_s;
        QTest::newRow("3rd: a flag judged neither way")
            << 2 << u"Question 4"_s << u"100001"_s << u"110000"_s << u".M...W"_s << u"0/2 2"_s;
        QTest::newRow("4th: all right")
            << 3 << u"Question 2"_s << u"010000"_s << u"010000"_s << u".F...."_s << u"1/1 0"_s;
    }
    void questionsInTestOrder()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, ticks);
        QFETCH(QString, correct);
        QFETCH(QString, verdicts);
        QFETCH(QString, counts);
        const QList<TReviewQuestion> review = BuildReview(fixtureSession(), langEnglish);
        QCOMPARE(review.size(), 4);
        const TReviewQuestion &question = review.at(position);
        QCOMPARE(question.position, position);
        QCOMPARE(question.text, text);
        QCOMPARE(::ticks(question), ticks);
        QCOMPARE(::correct(question), correct);
        QCOMPARE(::verdicts(question), verdicts);
        QCOMPARE(
            u"%1/%2 %3"_s.arg(question.correctFound).arg(question.correctTotal).arg(question.wrong),
            counts);
        QCOMPARE(question.hasMistakes(), question.wrong > 0);
        QCOMPARE(question.answers[1].text,
                 QString(text).replace(u"Question "_s, u"answer "_s) + u'b');
    }

    void countsAddUpToTheEvaluation()
    {
        TTestSession session = fixtureSession();
        session.EvaluateTest();
        qint32 found = 0, total = 0, wrong = 0;
        for (const TReviewQuestion &question : BuildReview(session, langEnglish)) {
            found += question.correctFound;
            total += question.correctTotal;
            wrong += question.wrong;
        }
        QCOMPARE(found, session.nmCorrect);
        QCOMPARE(total, session.nmTotal);
        QCOMPARE(wrong, session.nmWrong);
    }

    void textsOfTheLanguage()
    {
        const QList<TReviewQuestion> review = BuildReview(fixtureSession(), langCzech);
        QCOMPARE(review.at(1).text, u"Otázka 1"_s);
        QCOMPARE(review.at(1).answers[2].text, u"odpověď 1c"_s);
    }

    void nothingWhileATestRuns()
    {
        TestingState = stTest;
        QVERIFY(BuildReview(fixtureSession(), langEnglish).isEmpty());
    }

    void navigation_data()
    {
        // mistakes: one character per question of the test ('1' had mistakes);
        // steps: n next, p previous, m filter on, a filter off, jK jump to position K;
        // then the question on screen, what is shown, and whether previous / next can move.
        QTest::addColumn<QString>("mistakes");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<qint32>>("shown");
        QTest::addColumn<bool>("canPrevious");
        QTest::addColumn<bool>("canNext");
        using L = QList<qint32>;
        QTest::newRow("starts at the first")
            << u"0101"_s << u""_s << 0 << L{0, 1, 2, 3} << false << true;
        QTest::newRow("stops at the last")
            << u"0101"_s << u"nnnnn"_s << 3 << L{0, 1, 2, 3} << true << false;
        QTest::newRow("and at the first")
            << u"0101"_s << u"npppp"_s << 0 << L{0, 1, 2, 3} << false << true;
        QTest::newRow("filter moves on to a mistake")
            << u"0101"_s << u"m"_s << 1 << L{1, 3} << false << true;
        QTest::newRow("filter keeps a mistake on screen")
            << u"0101"_s << u"nnnm"_s << 3 << L{1, 3} << true << false;
        QTest::newRow("filter goes back from the end")
            << u"0110"_s << u"nnnm"_s << 2 << L{1, 2} << true << false;
        QTest::newRow("next skips what is filtered")
            << u"1001"_s << u"mn"_s << 3 << L{0, 3} << true << false;
        QTest::newRow("filter off keeps the question")
            << u"1001"_s << u"mna"_s << 3 << L{0, 1, 2, 3} << true << false;
        QTest::newRow("jump") << u"0101"_s << u"j2"_s << 2 << L{0, 1, 2, 3} << true << true;
        QTest::newRow("no jump to a hidden question")
            << u"0101"_s << u"mj2"_s << 1 << L{1, 3} << false << true;
        QTest::newRow("no mistakes at all") << u"0000"_s << u"mnp"_s << -1 << L{} << false << false;
        QTest::newRow("then all again")
            << u"0000"_s << u"ma"_s << 0 << L{0, 1, 2, 3} << false << true;
        QTest::newRow("empty test") << u""_s << u"nmpa"_s << -1 << L{} << false << false;
    }
    void navigation()
    {
        QFETCH(QString, mistakes);
        QFETCH(QString, steps);
        QFETCH(int, current);
        QFETCH(QList<qint32>, shown);
        QFETCH(bool, canPrevious);
        QFETCH(bool, canNext);
        QList<TReviewQuestion> questions;
        for (const QChar m : mistakes) {
            TReviewQuestion question;
            question.position = qint32(questions.size());
            question.wrong = m == u'1' ? 1 : 0;
            questions << question;
        }
        TReviewNavigator navigator(questions);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            switch (steps.at(i).unicode()) {
            case u'n':
                navigator.next();
                break;
            case u'p':
                navigator.previous();
                break;
            case u'm':
                navigator.setOnlyMistakes(true);
                break;
            case u'a':
                navigator.setOnlyMistakes(false);
                break;
            case u'j':
                navigator.jumpTo(steps.at(++i).digitValue());
                break;
            }
        }
        QCOMPARE(navigator.current(), current);
        QCOMPARE(navigator.shown(), shown);
        QCOMPARE(navigator.canPrevious(), canPrevious);
        QCOMPARE(navigator.canNext(), canNext);
    }

    void lookUpText()
    {
        TReviewQuestion question;
        question.text = u"Which structure?"_s;
        question.answers[0].text = u"martensite"_s;
        question.answers[0].correct = true;
        question.answers[1].text = u"cementite"_s;
        question.answers[1].ticked = true;
        question.answers[3].text = u"bainite"_s;
        question.answers[3].correct = true;
        // The correct answers, ticked or not; the wrong ones are no part of it.
        QCOMPARE(LookUpText(question), u"Which structure?\nmartensite\nbainite"_s);
    }
};

TAVIK_TEST_MAIN(TestReview)
#include "test_review.moc"
