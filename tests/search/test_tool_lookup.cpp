// tavik-data lookup, run as a process: its lines, its JSON and exit status on a small
// reference, and on the bundled sample the topic that explains each question among the three
// it offers, in each language.

#include "search_fixture.h"
#include "test_support.h"
#include "tool_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

TQuestionValues Question(const QString &czech, const QString &english, const QString &answerCz,
                         const QString &answerEn, bool correct)
{
    TQuestionValues values;
    values.TextCZ = czech;
    values.TextEN = english;
    values.AnswersCZ[0] = answerCz;
    values.AnswersEN[0] = answerEn;
    values.Correct[0] = correct;
    return values;
}

} // namespace

class TestToolLookUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_data = m_root.filePath(u"data"_s);
        SearchFixture fixture(m_data);
        m_test = m_root.filePath(u"three.tkt"_s);
        // The answer counts only when it is a correct one: "graphite" of the second is not.
        QVERIFY(WriteBytes(
            m_test,
            TestFileBytes(
                {Record(Question(u"Co vzniká kalením?"_s, u"What forms on quenching?"_s,
                                 u"martenzit"_s, u"martensite"_s, true)),
                 Record(Question(u"Litina?"_s, u"Iron?"_s, u"grafit"_s, u"graphite"_s, false)),
                 Record(Question(u"Wolfram?"_s, u"Tungsten?"_s, QString(), QString(), false))})));
        // The tool keeps its index in the user's cache folder: here, one of the test's own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_root.filePath(u"cache-home"_s)));
    }

    void lines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English, a question without a topic")
            << QStringList{u"DATA"_s, u"TEST"_s} << 1
            << QStringList{u"1\tsteel1"_s, u"2\tiron"_s, u"3"_s};
        // A steel page speaks of cast iron too, less than the iron's own caption does.
        QTest::newRow("Czech") << QStringList{u"DATA"_s, u"TEST"_s, u"--lang"_s, u"cz"_s} << 1
                               << QStringList{u"1\tsteel1"_s, u"2\tiron\tsteel1"_s, u"3"_s};
        QTest::newRow("no contents file")
            << QStringList{u"MISSING"_s, u"TEST"_s} << 2 << QStringList{};
        QTest::newRow("no test file") << QStringList{u"DATA"_s, u"MISSING"_s} << 2 << QStringList{};
        QTest::newRow("no test file named") << QStringList{u"DATA"_s} << 64 << QStringList{};
        QTest::newRow("wrong language")
            << QStringList{u"DATA"_s, u"TEST"_s, u"--lang=de"_s} << 64 << QStringList{};
    }
    void lines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        for (QString &argument : arguments) {
            if (argument == u"DATA")
                argument = m_data;
            else if (argument == u"TEST")
                argument = m_test;
            else if (argument == u"MISSING")
                argument = m_root.filePath(u"missing"_s);
        }
        const ToolRun run = RunTool(QStringList{u"lookup"_s} + arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.outLines(), lines);
        QCOMPARE(run.err.isEmpty(), exitCode < 2);
    }

    void json()
    {
        const ToolRun run = RunTool({u"lookup"_s, m_data, m_test, u"--json"_s});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray expected{
            QJsonObject{{u"question"_s, 1}, {u"topics"_s, QJsonArray{u"steel1"_s}}},
            QJsonObject{{u"question"_s, 2}, {u"topics"_s, QJsonArray{u"iron"_s}}},
            QJsonObject{{u"question"_s, 3}, {u"topics"_s, QJsonArray{}}}};
        QCOMPARE(document.array(), expected);
    }

    // The sample test's source names the topic that explains each question.
    void sampleQuestionsFindTheirTopic_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Czech") << u"cz"_s;
        QTest::newRow("English") << u"en"_s;
    }
    void sampleQuestionsFindTheirTopic()
    {
        QFETCH(QString, language);
        const QJsonArray questions =
            QJsonDocument::fromJson(ReadBytes(SourceDir() + u"/samples/qtest.json"_s)).array();
        QVERIFY(!questions.isEmpty());
        const QString data = BuiltBinDir() + u"/data"_s;
        const ToolRun run = RunTool(
            {u"lookup"_s, data, data + u"/qtest.tkt"_s, u"--lang"_s, language, u"--json"_s});
        QVERIFY(run.finished);
        // Every question finds some topic.
        QCOMPARE(run.exitCode, 0);
        const QJsonArray found = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(found.size(), questions.size());
        qsizetype named = 0;
        qsizetype held = 0;
        QStringList missed;
        for (qsizetype q = 0; q < questions.size(); ++q) {
            const QString topic = questions.at(q)[u"Topic"_s].toString();
            if (topic.isEmpty())
                continue;
            ++named;
            const QJsonArray topics = found.at(q)[u"topics"_s].toArray();
            QVERIFY(topics.size() <= 3);
            if (topics.contains(topic))
                ++held;
            else
                missed << u"%1 (%2)"_s.arg(q + 1).arg(topic);
        }
        QVERIFY(named > 0);
        QVERIFY2(held * 10 >= named * 9,
                 qPrintable(u"%1 of %2 held; missed: %3"_s.arg(held).arg(named).arg(
                     missed.join(u", "_s))));
    }

private:
    QTemporaryDir m_root;
    QString m_data;
    QString m_test;
};

TAVIK_TEST_MAIN(TestToolLookUp)
#include "test_tool_lookup.moc"
