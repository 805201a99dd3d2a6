// The testing window's rules without the window: loading, drawing, evaluation, the clock
// texts, image names and the layout of the test page.

#include "core/support_unit.h"
#include "test_support.h"
#include "testing_fixtures.h"
#include "testinglogic/testing_logic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

using Presence = std::array<bool, QuestionSlots>;

namespace
{

Presence presenceFrom(const QString &pattern)
{
    Presence present{};
    for (int k = 0; k < QuestionSlots; ++k)
        present[size_t(k)] = pattern.at(k) == u'1';
    return present;
}

TAnswerSet ticksFrom(const QString &pattern)
{
    return presenceFrom(pattern);
}

} // namespace

class TestTestingLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        AppDir = m_dir.path() + u'/';
        QDir().mkpath(DataDir());
    }

    void loadTest_data()
    {
        QTest::addColumn<qint64>("bytes"); // -1: no file
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("questions");
        QTest::newRow("no file") << qint64(-1) << false << 0;
        QTest::newRow("0 bytes") << qint64(0) << false << 0;
        QTest::newRow("15541 bytes") << qint64(QuestionRecordSize - 1) << false << 0;
        QTest::newRow("one record") << qint64(QuestionRecordSize) << true << 1;
        QTest::newRow("3 records + 100") << qint64(3 * QuestionRecordSize + 100) << true << 3;
        QTest::newRow("25 records") << qint64(25 * QuestionRecordSize) << true << 25;
    }
    void loadTest()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, loaded);
        QFETCH(int, questions);
        const QString path = DataDir() + u"load.tkt";
        QFile::remove(path);
        QByteArray content;
        if (bytes >= 0) {
            const daTest test = MakeTest(int(bytes / QuestionRecordSize));
            for (const TQuestionRecord &record : test)
                content += QuestionRecordBytes(record).toByteArray();
            content += QByteArray(bytes - content.size(), 'x');
            QVERIFY(WriteBytes(path, content));
        }

        NoTestLoaded = false;
        TTestSession session;
        QString ioError = u"stale"_s;
        QCOMPARE(session.LoadTest(path, &ioError), loaded);
        QVERIFY(ioError.isEmpty());
        QCOMPARE(int(session.daTest.size()), questions);
        // Only a missing file touches NoTestLoaded inside LoadTest; the callers set it otherwise.
        QCOMPARE(NoTestLoaded, bytes < 0);
        for (int i = 0; i < questions; ++i)
            QCOMPARE(QuestionRecordBytes(session.daTest[size_t(i)]),
                     QByteArrayView(content).sliced(i * QuestionRecordSize, QuestionRecordSize));
    }

    void loadTestEmptiesThePreviousTest()
    {
        const QString good = DataDir() + u"good.tkt";
        QVERIFY(WriteTest(good, MakeTest(4)));
        TTestSession session;
        QVERIFY(session.LoadTest(good));
        QCOMPARE(session.daTest.size(), size_t(4));

        const QString shortFile = DataDir() + u"short.tkt";
        QVERIFY(WriteBytes(shortFile, QByteArray(100, '\0')));
        QVERIFY(!session.LoadTest(shortFile));
        QVERIFY(session.daTest.empty());

        QVERIFY(session.LoadTest(good));
        QVERIFY(!session.LoadTest(DataDir() + u"missing.tkt"));
        QVERIFY(session.daTest.empty());

        // A folder is not a test file.
        QVERIFY(!session.LoadTest(DataDir()));
        QVERIFY(session.daTest.empty());
    }

    void loadTestReportsAnUnreadableFile()
    {
        const QString path = DataDir() + u"locked.tkt";
        QVERIFY(WriteTest(path, MakeTest(2)));
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("file permissions do not stop this user from reading");
        TTestSession session;
        QString ioError;
        QVERIFY(!session.LoadTest(path, &ioError));
        QVERIFY(!ioError.isEmpty());
        QVERIFY(session.daTest.empty());
    }

    void generateTest_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("one of one") << 1 << 1 << true;
        QTest::newRow("all of 25") << 25 << 25 << true;
        QTest::newRow("10 of 25") << 25 << 10 << true;
        QTest::newRow("1 of 25") << 25 << 1 << true;
        QTest::newRow("26 of 25") << 25 << 26 << false;
        QTest::newRow("1 of none") << 0 << 1 << false;
        QTest::newRow("none") << 5 << 0 << false;
    }
    void generateTest()
    {
        QFETCH(int, available);
        QFETCH(int, n);
        QFETCH(bool, drawn);
        TTestSession session;
        session.daTest = MakeTest(available);
        SeedRandomGenerator(20240601);
        // Repeat so that a rule broken only now and then shows.
        for (int round = 0; round < 200; ++round) {
            QCOMPARE(session.GenerateTest(n), drawn);
            if (!drawn) {
                QVERIFY(session.daQuestions.isEmpty());
                QVERIFY(session.daAnswers.isEmpty());
                return;
            }
            QCOMPARE(session.daQuestions.size(), qsizetype(n));
            QCOMPARE(session.daAnswers.size(), qsizetype(n));
            std::set<qint32> seen;
            for (qint32 q : std::as_const(session.daQuestions)) {
                QVERIFY(q >= 0 && q < available);
                QVERIFY2(seen.insert(q).second, "a question was drawn twice");
            }
            for (const TAnswerSet &answers : std::as_const(session.daAnswers))
                QCOMPARE(answers, TAnswerSet{});
        }
        if (n == 1 && available == 1)
            QCOMPARE(session.daQuestions, QList<qint32>{0});
    }

    void generateTestFailureKeepsTheOldTest()
    {
        TTestSession session;
        session.daTest = MakeTest(5);
        QVERIFY(session.GenerateTest(3));
        session.daAnswers[1][2] = true;
        const QList<qint32> questions = session.daQuestions;
        const QList<TAnswerSet> answers = session.daAnswers;
        QVERIFY(!session.GenerateTest(6));
        QCOMPARE(session.daQuestions, questions);
        QCOMPARE(session.daAnswers, answers);

        // A new draw clears the answers of the old one.
        QVERIFY(session.GenerateTest(3));
        for (const TAnswerSet &set : std::as_const(session.daAnswers))
            QCOMPARE(set, TAnswerSet{});
    }

    void generateTestUsesTheProgramsGenerator()
    {
        TTestSession session;
        session.daTest = MakeTest(25);
        SeedRandomGenerator(7);
        QVERIFY(session.GenerateTest(25));
        const QList<qint32> first = session.daQuestions;
        QVERIFY(session.GenerateTest(25));
        const QList<qint32> second = session.daQuestions;
        // Two tests drawn one after the other differ, and a whole-file test is not in file order.
        QVERIFY(first != second);
        QList<qint32> sorted = first;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(first != sorted);
        // The same seed gives the same tests again: the draws come from the program's generator.
        SeedRandomGenerator(7);
        QVERIFY(session.GenerateTest(25));
        QCOMPARE(session.daQuestions, first);
    }

    void drawsAreUniform()
    {
        // Drawing 3 of 5 has 5 × 4 × 3 = 60 ordered outcomes, each of probability 1/60 when every
        // draw is uniform over the questions not drawn before. Chi-square over the 60 cells has 59
        // degrees of freedom; its 0.999 quantile is 98.3 (Wilson–Hilferty). The seed is fixed, so
        // the test is repeatable; a biased draw (a naive shuffle, a sorted result, a skipped
        // question) lands far above the bound.
        constexpr int available = 5, n = 3, trials = 60000;
        constexpr double expected = trials / 60.0;
        constexpr double bound = 98.3;
        TTestSession session;
        session.daTest = MakeTest(available);
        SeedRandomGenerator(12345);
        std::map<QList<qint32>, int> counts;
        for (int i = 0; i < trials; ++i) {
            QVERIFY(session.GenerateTest(n));
            ++counts[session.daQuestions];
        }
        QCOMPARE(counts.size(), size_t(60));
        double chiSquare = 0;
        for (const auto &[outcome, count] : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        QVERIFY2(chiSquare < bound, qPrintable(QString::number(chiSquare)));
    }

    void drawDistinctLargePopulation()
    {
        std::mt19937 generator(99);
        const QList<qint32> drawn = DrawDistinct(100000, 100000, generator);
        QCOMPARE(drawn.size(), qsizetype(100000));
        std::vector<bool> seen(100000, false);
        for (qint32 q : drawn) {
            QVERIFY(q >= 0 && q < 100000);
            QVERIFY(!seen[size_t(q)]);
            seen[size_t(q)] = true;
        }
        QVERIFY(DrawDistinct(10, 11, generator).isEmpty());
        QVERIFY(DrawDistinct(10, 0, generator).isEmpty());
    }

    void evaluateTest_data()
    {
        // Flags and ticks per question of the test, in test order, as six characters each.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("wrong");
        // Per position of the test, whether it is among the questions to practise.
        QTest::addColumn<QString>("mistaken");
        QTest::newRow("two questions")
            << QStringList{u"101000"_s, u"010000"_s} << QStringList{u"110000"_s, u"010000"_s} << 3
            << 2 << 2 << u"10"_s;
        QTest::newRow("exactly right")
            << QStringList{u"100100"_s, u"000001"_s} << QStringList{u"100100"_s, u"000001"_s} << 3
            << 3 << 0 << u"00"_s;
        QTest::newRow("nothing ticked")
            << QStringList{u"100100"_s, u"011000"_s} << QStringList{u"000000"_s, u"000000"_s} << 4
            << 0 << 4 << u"11"_s;
        QTest::newRow("all ticked")
            << QStringList{u"100000"_s, u"110000"_s, u"000111"_s}
            << QStringList{u"111111"_s, u"111111"_s, u"111111"_s} << 6 << 6 << 12 << u"111"_s;
        QTest::newRow("no correct answer")
            << QStringList{u"000000"_s} << QStringList{u"100010"_s} << 0 << 0 << 2 << u"1"_s;
        QTest::newRow("flag 2 ticked")
            << QStringList{u"200000"_s} << QStringList{u"100000"_s} << 1 << 0 << 0 << u"0"_s;
        QTest::newRow("flag 2 left")
            << QStringList{u"210000"_s} << QStringList{u"000000"_s} << 2 << 0 << 1 << u"1"_s;
        QTest::newRow("flag 255") << QStringList{u"x00000"_s} << QStringList{u"110000"_s} << 1 << 0
                                  << 1 << u"1"_s;
    }
    void evaluateTest()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, ticks);
        QFETCH(int, total);
        QFETCH(int, correct);
        QFETCH(int, wrong);
        QFETCH(QString, mistaken);
        TTestSession session;
        // The file holds the questions in reverse test order, so position i of the test and
        // element i of daTest differ.
        const int n = int(flags.size());
        session.daTest.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            TQuestionRecord &record = session.daTest[size_t(n - 1 - i)];
            record = MakeQuestion(i + 1);
            for (int k = 0; k < QuestionSlots; ++k) {
                const QChar c = flags.at(i).at(k);
                record.Correct[k] = c == u'x' ? 255 : quint8(c.digitValue());
            }
            session.daQuestions << (n - 1 - i);
            session.daAnswers << ticksFrom(ticks.at(i));
        }
        session.nmTotal = session.nmCorrect = session.nmWrong = 77; // recomputed, not added to
        session.EvaluateTest();
        QCOMPARE(session.nmTotal, total);
        QCOMPARE(session.nmCorrect, correct);
        QCOMPARE(session.nmWrong, wrong);
        QCOMPARE(session.score(), correct - wrong);
        QList<qint32> expected;
        for (int i = 0; i < n; ++i) {
            if (mistaken.at(i) == u'1')
                expected << session.daQuestions.at(i);
        }
        QCOMPARE(session.MistakenQuestions(), expected);
    }

    void generatePractice()
    {
        TTestSession session;
        session.daTest = MakeTest(6);
        session.daQuestions = {5, 0, 3};
        session.daAnswers = {ticksFrom(u"100000"_s), {}, {}};
        const QList<qint32> mistakes{5, 3, 1};
        QVERIFY(session.GeneratePractice(mistakes));
        // Exactly those questions, each once, with no ticks.
        QList<qint32> drawn = session.daQuestions;
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, (QList<qint32>{1, 3, 5}));
        QCOMPARE(session.daAnswers, QList<TAnswerSet>(3, TAnswerSet{}));
        // Refused, nothing changed.
        const QList<qint32> before = session.daQuestions;
        QVERIFY(!session.GeneratePractice({}));
        QVERIFY(!session.GeneratePractice({2, 6}));
        QVERIFY(!session.GeneratePractice({-1}));
        QCOMPARE(session.daQuestions, before);
    }

    void practiceMinutes_data()
    {
        QTest::addColumn<int>("testMinutes");
        QTest::addColumn<int>("testQuestions");
        QTest::addColumn<int>("practice");
        QTest::addColumn<int>("minutes");
        QTest::newRow("the same share") << 20 << 10 << 5 << 10;
        QTest::newRow("rounded up") << 10 << 3 << 1 << 4;
        QTest::newRow("never less than a minute") << 1 << 30 << 1 << 1;
        QTest::newRow("every question") << 7 << 5 << 5 << 7;
        QTest::newRow("no test before") << 10 << 0 << 3 << 1;
        QTest::newRow("long test, no overflow") << 100000 << 20000 << 19999 << 99995;
    }
    void practiceMinutes()
    {
        QFETCH(int, testMinutes);
        QFETCH(int, testQuestions);
        QFETCH(int, practice);
        QFETCH(int, minutes);
        QCOMPARE(PracticeMinutes(testMinutes, testQuestions, practice), minutes);
    }

    void countdown_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::newRow("10: start") << 10 << qint64(0) << u"00:10"_s << false;
        QTest::newRow("10: first tick") << 10 << qint64(1000) << u"00:10"_s << false;
        QTest::newRow("10: 59.999 s") << 10 << qint64(59999) << u"00:10"_s << false;
        QTest::newRow("10: one minute") << 10 << qint64(60000) << u"00:09"_s << false;
        QTest::newRow("10: last minute") << 10 << qint64(9 * 60000 + 59999) << u"00:01"_s << false;
        QTest::newRow("10: up") << 10 << qint64(10 * 60000) << u"00:00"_s << true;
        QTest::newRow("10: long over") << 10 << qint64(25 * 60000) << u"00:00"_s << true;
        QTest::newRow("90: start") << 90 << qint64(0) << u"01:30"_s << false;
        QTest::newRow("90: after 40") << 90 << qint64(40 * 60000) << u"00:50"_s << false;
        QTest::newRow("120: start") << 120 << qint64(0) << u"02:00"_s << false;
        QTest::newRow("120: 1 h 1 min 1 s") << 120 << qint64(3661000) << u"00:59"_s << false;
        QTest::newRow("120: 59 min") << 120 << qint64(59 * 60000) << u"01:01"_s << false;
        QTest::newRow("1: 59 s") << 1 << qint64(59000) << u"00:01"_s << false;
        QTest::newRow("1: 60 s") << 1 << qint64(60000) << u"00:00"_s << true;
    }
    void countdown()
    {
        QFETCH(int, limit);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        QFETCH(bool, up);
        QCOMPARE(CountdownText(elapsedMs, limit), text);
        QCOMPARE(TimeIsUp(elapsedMs, limit), up);
    }

    void timeFormatWithoutZone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("C") << u"HH:mm:ss t"_s << u"HH:mm:ss"_s;
        QTest::newRow("US") << u"h:mm:ss AP t"_s << u"h:mm:ss AP"_s;
        QTest::newRow("long zone first") << u"tttt HH:mm:ss"_s << u"HH:mm:ss"_s;
        QTest::newRow("bracketed") << u"HH:mm:ss (t)"_s << u"HH:mm:ss"_s;
        QTest::newRow("quoted t kept") << u"H 'time' mm t"_s << u"H 'time' mm"_s;
        QTest::newRow("no zone") << u"H:mm:ss"_s << u"H:mm:ss"_s;
    }
    void timeFormatWithoutZone()
    {
        QFETCH(QString, format);
        QFETCH(QString, stripped);
        QCOMPARE(TimeFormatWithoutZone(format), stripped);
    }

    void elapsedTimeText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        const QLocale czech(QLocale::Czech, QLocale::Czechia);
        QTest::newRow("Czech 2:13") << czech << qint64(133000) << u"0:02:13"_s;
        QTest::newRow("Czech start") << czech << qint64(0) << u"0:00:00"_s;
        QTest::newRow("Czech 1 h") << czech << qint64(3723400) << u"1:02:03"_s;
        QTest::newRow("C 2:13") << QLocale::c() << qint64(133000) << u"00:02:13"_s;
        QTest::newRow("US 2:13") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << qint64(133000) << u"12:02:13 AM"_s;
    }
    void elapsedTimeText()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        // The locale's own long format carries a zone ("t"); the elapsed time must not.
        QVERIFY(locale.timeFormat(QLocale::LongFormat).contains(u't'));
        QCOMPARE(ElapsedTimeText(elapsedMs, locale), text);
    }

    void resolveImagePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved"); // relative to the data folder; empty: not present
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("present") << u"a.jpg"_s << u"a.jpg"_s;
        QTest::newRow("dot slash") << u"./a.jpg"_s << u"a.jpg"_s;
        QTest::newRow("missing") << u"missing.jpg"_s << QString();
        QTest::newRow("subfolder") << u"sub/b.jpg"_s << u"sub/b.jpg"_s;
        QTest::newRow("backslash") << u"sub\\b.jpg"_s << u"sub/b.jpg"_s;
        QTest::newRow("down and up inside") << u"sub/../a.jpg"_s << u"a.jpg"_s;
        QTest::newRow("climbs out") << u"../outside.jpg"_s << QString();
        QTest::newRow("climbs out via sub") << u"sub/../../outside.jpg"_s << QString();
        QTest::newRow("climbs out, backslashes") << u"..\\outside.jpg"_s << QString();
        QTest::newRow("folder") << u"sub"_s << QString();
        QTest::newRow("data folder itself") << u"."_s << QString();
        QTest::newRow("drive") << u"C:\\a.jpg"_s << QString();
        QTest::newRow("drive relative") << u"C:a.jpg"_s << QString();
        QTest::newRow("UNC") << u"\\\\server\\share\\a.jpg"_s << QString();
        QTest::newRow("zero inside") << u"a.jpg\0.txt"_s << QString();
    }
    void resolveImagePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        QDir().mkpath(DataDir() + u"sub");
        QVERIFY(WriteBytes(DataDir() + u"a.jpg", "x"));
        QVERIFY(WriteBytes(DataDir() + u"sub/b.jpg", "x"));
        QVERIFY(WriteBytes(AppDir + u"outside.jpg", "x"));
        const QString expected = resolved.isEmpty() ? QString() : DataDir() + resolved;
        QCOMPARE(TImageLocator().locate(name).path, expected);
    }

    void questionLayout_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<int>("imageCount");
        QTest::addColumn<bool>("inOrder");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("imagesHeight"); // 0: group hidden
        QTest::addColumn<int>("answersTop");
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("no images") << u"000000"_s << 0 << true << 0 << 0 << 107 << 449;
        QTest::newRow("slot 1") << u"100000"_s << 1 << true << 1 << 240 << 357 << 699;
        QTest::newRow("slots 1 and 2") << u"110000"_s << 2 << true << 2 << 240 << 357 << 699;
        QTest::newRow("slots 1 to 3") << u"111000"_s << 3 << true << 3 << 240 << 357 << 699;
        QTest::newRow("gap at 2") << u"101000"_s << 3 << false << 0 << 0 << 107 << 449;
        QTest::newRow("only slot 2") << u"010000"_s << 2 << false << 0 << 0 << 107 << 449;
        QTest::newRow("gap at 3") << u"110100"_s << 4 << false << 0 << 0 << 107 << 449;
        QTest::newRow("only slot 6") << u"000001"_s << 6 << false << 0 << 0 << 107 << 449;
        QTest::newRow("slots 1 to 4") << u"111100"_s << 4 << true << 4 << 466 << 583 << 925;
        QTest::newRow("all six") << u"111111"_s << 6 << true << 6 << 466 << 583 << 925;
    }
    void questionLayout()
    {
        QFETCH(QString, present);
        QFETCH(int, imageCount);
        QFETCH(bool, inOrder);
        QFETCH(int, shown);
        QFETCH(int, imagesHeight);
        QFETCH(int, answersTop);
        QFETCH(int, windowHeight);
        const TQuestionLayout layout = ComputeQuestionLayout(presenceFrom(present));
        QCOMPARE(layout.ImageCount, imageCount);
        QCOMPARE(layout.inOrder, inOrder);
        QCOMPARE(layout.shownImages, shown);
        QCOMPARE(layout.imagesVisible, imagesHeight > 0);
        if (layout.imagesVisible) {
            QCOMPARE(layout.imagesTop, 107);
            QCOMPARE(layout.imagesHeight, imagesHeight);
        }
        QCOMPARE(layout.answersTop, answersTop);
        QCOMPARE(layout.windowHeight, windowHeight);
    }

    // The page in the height a screen allows: as designed where it fits, then smaller
    // pictures, then pictures that scroll under answers kept whole, then answers that scroll.
    void pageFit_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<int>("answers"); // what the answer rows need
        QTest::addColumn<int>("chrome");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("imagesHeight");
        QTest::addColumn<int>("imagesContent");
        QTest::addColumn<int>("answersHeight");
        QTest::addColumn<int>("windowHeight");
        const int any = INT_MAX;
        QTest::newRow("no pictures, any screen")
            << u"000000"_s << 257 << 85 << any << 200 << 0 << 0 << 257 << 449;
        QTest::newRow("rows shorter than designed still get the designed height")
            << u"000000"_s << 100 << 85 << any << 200 << 0 << 0 << 257 << 449;
        QTest::newRow("a larger frame than designed")
            << u"000000"_s << 257 << 100 << any << 200 << 0 << 0 << 257 << 464;
        QTest::newRow("two rows, any screen")
            << u"111111"_s << 257 << 85 << any << 200 << 466 << 466 << 257 << 925;
        QTest::newRow("two rows, just enough")
            << u"111111"_s << 257 << 85 << 925 << 200 << 466 << 466 << 257 << 925;
        QTest::newRow("two rows, a pixel short")
            << u"111111"_s << 257 << 85 << 924 << 199 << 464 << 464 << 257 << 923;
        QTest::newRow("two rows on 768")
            << u"111111"_s << 257 << 85 << 768 << 121 << 308 << 308 << 257 << 767;
        QTest::newRow("one row on 650")
            << u"111000"_s << 257 << 85 << 650 << 151 << 191 << 191 << 257 << 650;
        QTest::newRow("long answers on 768: the pictures scroll")
            << u"111111"_s << 437 << 85 << 768 << 89 << 129 << 244 << 437 << 768;
        QTest::newRow("longer answers on 768: both scroll")
            << u"111111"_s << 500 << 85 << 768 << 60 << 100 << 186 << 466 << 768;
        QTest::newRow("no pictures, answers too long")
            << u"000000"_s << 500 << 85 << 600 << 200 << 0 << 0 << 408 << 600;
        // Lower than the floors: taller than allowed, the window has to move.
        QTest::newRow("a screen too low for anything")
            << u"111111"_s << 257 << 85 << 300 << 60 << 100 << 186 << 120 << 422;
    }
    void pageFit()
    {
        QFETCH(QString, present);
        QFETCH(int, answers);
        QFETCH(int, chrome);
        QFETCH(int, allowed);
        QFETCH(int, side);
        QFETCH(int, imagesHeight);
        QFETCH(int, imagesContent);
        QFETCH(int, answersHeight);
        QFETCH(int, windowHeight);
        const TQuestionLayout layout = ComputeQuestionLayout(presenceFrom(present));
        const TPageFit fit = FitTestPage(layout, answers, chrome, allowed);
        if (imagesHeight > 0)
            QCOMPARE(fit.imageSide, side);
        QCOMPARE(fit.imagesHeight, imagesHeight);
        QCOMPARE(fit.imagesContentHeight, imagesContent);
        QCOMPARE(fit.imagesScroll(), imagesContent > imagesHeight);
        QCOMPARE(fit.answersHeight, answersHeight);
        QCOMPARE(fit.answersTop, imagesHeight > 0 ? 107 + imagesHeight + 10 : 107);
        QCOMPARE(fit.windowHeight, windowHeight);
    }

private:
    QTemporaryDir m_dir;
};

TAVIK_TEST_MAIN(TestTestingLogic)
#include "test_testing_logic.moc"
