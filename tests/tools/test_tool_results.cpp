// tavik-data results: the summary per test file of the record of results.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray Header =
    "date,test file,questions,length (min),time used (s),correct,total correct,wrong,score,"
    "language\r\n";

QByteArray Line(const QByteArray &file, int score)
{
    return "2024-03-05T14:07:09+01:00," + file + ",20,10,433,12,15,5," + QByteArray::number(score) +
           ",en\r\n";
}

} // namespace

class TestToolResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaryPerTestFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/results.csv"_s;
        QVERIFY(WriteBytes(
            path, Header + Line("qtest.tkt", 4) + Line("\"unit 3, \"\"steels\"\".tkt\"", -2) +
                      Line("qtest.tkt", 9) + "half a line\r\n" + Line("qtest.tkt", 6)));
        const ToolRun run = RunTool({u"results"_s, path});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.outLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).simplified(), u"test file count best mean last"_s);
        QCOMPARE(lines.at(1).simplified(), u"qtest.tkt 3 9 6.3 6"_s);
        QCOMPARE(lines.at(2).simplified(), u"unit 3, \"steels\".tkt 1 -2 -2.0 -2"_s);
        // The columns line up whatever the names' lengths.
        QCOMPARE(lines.at(1).size(), lines.at(0).size());
        QCOMPARE(lines.at(2).size(), lines.at(0).size());
        QVERIFY2(run.err.contains("1 line(s)"), run.err.constData());
    }

    // A shared folder: a file of each machine's user, one of them written before names were
    // kept and before text fields were neutralised; the same test file in both forms.
    void folderMergedPerStudent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray newHeader = Header.chopped(2) + ",student\r\n";
        QVERIFY(WriteBytes(dir.path() + u"/eva@pc-1.csv"_s,
                           Header + Line("=1+1.tkt", 4) + Line("qtest.tkt", -3)));
        QVERIFY(WriteBytes(dir.path() + u"/petr@pc-2.csv"_s,
                           newHeader + Line("'=1+1.tkt", 7).chopped(2) + ",Petr N.\r\n" +
                               Line("'=1+1.tkt", 5).chopped(2) + ",\r\n"));
        QVERIFY(QDir(dir.path()).mkdir(u"not-a-record.csv"_s)); // passed over
        const QString csv = dir.path() + u"/out/summary.csv"_s;
        QVERIFY(QDir().mkpath(dir.path() + u"/out"_s));
        const ToolRun run = RunTool({u"results"_s, u"--folder"_s, dir.path(), u"--csv"_s, csv});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QStringList lines = run.outLines();
        for (QString &line : lines)
            line = line.simplified();
        QCOMPARE(lines,
                 (QStringList{u"test file student count best mean last"_s,
                              u"=1+1.tkt eva 1 4 4.0 4"_s, u"qtest.tkt eva 1 -3 -3.0 -3"_s,
                              u"=1+1.tkt Petr N. 1 7 7.0 7"_s, u"=1+1.tkt petr 1 5 5.0 5"_s}));
        // For a spreadsheet: names neutralised, numbers (a negative one too) left numbers.
        QCOMPARE(ReadBytes(csv), "test file,student,tests,best,mean,last\r\n"
                                 "'=1+1.tkt,eva,1,4,4.00,4\r\n"
                                 "qtest.tkt,eva,1,-3,-3.00,-3\r\n"
                                 "'=1+1.tkt,Petr N.,1,7,7.00,7\r\n"
                                 "'=1+1.tkt,petr,1,5,5.00,5\r\n"_ba);
    }

    void folderRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such folder")
            << QStringList{u"--folder"_s, u"DIR/none"_s} << 2 << u"not a folder"_s;
        QTest::newRow("a file and a folder")
            << QStringList{u"DIR/results.csv"_s, u"--folder"_s, u"DIR"_s} << 64
            << u"one file or one folder"_s;
        QTest::newRow("csv into a folder")
            << QStringList{u"--folder"_s, u"DIR"_s, u"--csv"_s, u"DIR"_s} << 2 << u"cannot write"_s;
    }
    void folderRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (QString &argument : arguments)
            argument.replace(u"DIR"_s, dir.path());
        const ToolRun run = RunTool(QStringList{u"results"_s} + arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    void theProgramsOwnRecordByDefault()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteBytes(dir.path() + u"/tavik/results.csv"_s, Header + Line("a.tkt", 3)));
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        const ToolRun run = RunTool({u"results"_s});
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outLines().value(1).simplified(), u"a.tkt 1 3 3.0 3"_s);
    }

    void missingOrNoFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"missing"_s << 2 << u"no results recorded yet"_s;
        QTest::newRow("folder") << u"folder"_s << 2 << u"not a file"_s;
        QTest::newRow("only the header") << u"header"_s << 0 << QString();
    }
    void missingOrNoFile()
    {
        QFETCH(QString, what);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/results.csv"_s;
        if (what == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (what == u"header")
            QVERIFY(WriteBytes(path, Header));
        const ToolRun run = RunTool({u"results"_s, path});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        if (message.isEmpty()) {
            QCOMPARE(run.outLines(), QStringList{u"no results in "_s + path});
        } else {
            QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
            QVERIFY(run.out.isEmpty());
        }
    }
};

TAVIK_TEST_MAIN(TestToolResults)
#include "test_tool_results.moc"
