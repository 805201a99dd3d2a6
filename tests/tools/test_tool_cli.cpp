// The command line of tavik-data: help texts, and the usage errors that must end with 64
// before any file is touched.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestToolCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("usage");

        QTest::newRow("tool") << QStringList{u"--help"_s} << u"Usage: tavik-data COMMAND"_s;
        QTest::newRow("tool -h") << QStringList{u"-h"_s} << u"Usage: tavik-data COMMAND"_s;
        QTest::newRow("help tree")
            << QStringList{u"help"_s, u"tree"_s} << u"Usage: tavik-data tree"_s;
        for (const QString &command :
             {u"tree"_s, u"check"_s, u"export"_s, u"import"_s, u"results"_s})
            QTest::newRow(qPrintable(command))
                << QStringList{command, u"--help"_s} << u"Usage: tavik-data "_s + command;
        // Help wins over what else the line holds: nothing is run.
        QTest::newRow("import with files")
            << QStringList{u"import"_s, u"a.json"_s, u"--help"_s} << u"Usage: tavik-data import"_s;
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, usage);
        const ToolRun run = RunTool(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(QString::fromUtf8(run.out).startsWith(usage), run.out.constData());
        QVERIFY(run.err.isEmpty());
        // A few lines, not a manual.
        QVERIFY(run.outLines().size() >= 3 && run.outLines().size() <= 20);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("nothing") << QStringList{} << u"a command is needed"_s;
        QTest::newRow("unknown command")
            << QStringList{u"frobnicate"_s} << u"unknown command 'frobnicate'"_s;
        QTest::newRow("option as command") << QStringList{u"--json"_s} << u"unknown command"_s;
        QTest::newRow("unknown option")
            << QStringList{u"tree"_s, u"--bogus"_s} << u"Unknown option 'bogus'"_s;
        QTest::newRow("short option")
            << QStringList{u"check"_s, u"-x"_s} << u"Unknown option 'x'"_s;
        QTest::newRow("option of another command")
            << QStringList{u"check"_s, u"--json"_s} << u"Unknown option 'json'"_s;
        QTest::newRow("missing value")
            << QStringList{u"tree"_s, u"--data"_s} << u"Missing value after '--data'"_s;
        QTest::newRow("value for a switch")
            << QStringList{u"tree"_s, u"--json=yes"_s} << u"Unexpected value after '--json'"_s;
        QTest::newRow("twice") << QStringList{u"tree"_s, u"--data"_s, u"a"_s, u"--data=b"_s}
                               << u"'--data' given more than once"_s;
        QTest::newRow("language") << QStringList{u"tree"_s, u"--language"_s, u"de"_s}
                                  << u"--language must be cz or en"_s;
        QTest::newRow("language case")
            << QStringList{u"tree"_s, u"--language=EN"_s} << u"--language must be cz or en"_s;
        QTest::newRow("tree argument")
            << QStringList{u"tree"_s, u"toc.txt"_s} << u"unexpected argument 'toc.txt'"_s;
        QTest::newRow("export none") << QStringList{u"export"_s}
                                     << u"export needs a test file and at most one output file"_s;
        QTest::newRow("export three") << QStringList{u"export"_s, u"a.tkt"_s, u"b.json"_s, u"c"_s}
                                      << u"export needs a test file and at most one output file"_s;
        QTest::newRow("import one") << QStringList{u"import"_s, u"a.json"_s}
                                    << u"import needs an input file and a test file"_s;
        QTest::newRow("import three") << QStringList{u"import"_s, u"a"_s, u"b"_s, u"c"_s}
                                      << u"import needs an input file and a test file"_s;
        QTest::newRow("help with extra")
            << QStringList{u"--help"_s, u"tree"_s} << u"unexpected argument 'tree'"_s;
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Run where a file the arguments name would be created, to see that none is.
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const ToolRun run = RunTool(arguments);
        QDir::setCurrent(previous);

        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 64);
        QVERIFY(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(err.contains(u"Usage: tavik-data"_s), qPrintable(err));
        QVERIFY(err.split(u'\n', Qt::SkipEmptyParts).size() <= 4);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // "--data DIR", "--data=DIR" and "--" before a name that begins with a dash.
    void optionForms()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(u"toc.txt"_s), "10\tnone\tOceli\tSteels\n"));
        const QString expected = u"Steels [none]"_s;
        for (const QStringList &arguments :
             {QStringList{u"tree"_s, u"--data"_s, dir.path()},
              QStringList{u"tree"_s, u"--data="_s + dir.path()},
              QStringList{u"tree"_s, u"--language=en"_s, u"--data"_s, dir.path()}}) {
            const ToolRun run = RunTool(arguments);
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.outLines().size(), 1);
            QVERIFY2(run.outLines().first().startsWith(expected), run.out.constData());
        }

        QVERIFY(WriteBytes(dir.filePath(u"-odd.tkt"_s), TestFileBytes({Record(SampleQuestion())})));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const ToolRun dashed = RunTool({u"export"_s, u"--"_s, u"-odd.tkt"_s});
        const ToolRun unguarded = RunTool({u"export"_s, u"-odd.tkt"_s});
        QDir::setCurrent(previous);
        QCOMPARE(dashed.exitCode, 0);
        QVERIFY(dashed.out.contains("ferrite and pearlite"));
        QCOMPARE(unguarded.exitCode, 64);
    }
};

TAVIK_TEST_MAIN(TestToolCli)
#include "test_tool_cli.moc"
