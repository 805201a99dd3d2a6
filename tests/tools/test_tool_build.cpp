// tavik-data build and new as a teacher runs them: the example builds and checks clean, the
// sample reference's source does too, and a problem is a line on standard error and exit 1.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestToolBuild : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void newExampleBuildsAndChecksClean()
    {
        const ToolRun made = RunTool({u"new"_s, path(u"example"_s)});
        QCOMPARE(made.exitCode, 0);
        QVERIFY(made.err.isEmpty());

        const ToolRun built = RunTool({u"build"_s, path(u"example"_s), path(u"example-data"_s)});
        QVERIFY2(built.exitCode == 0, built.err.constData());
        QCOMPARE(built.outLines(), QStringList{u"built 1 topic, 6 pages"_s});
        QVERIFY(built.err.isEmpty());

        const ToolRun checked = RunTool({u"check"_s, u"--data"_s, path(u"example-data"_s)});
        QVERIFY2(checked.exitCode == 0, checked.out.constData());

        // The example's picture and links lead where they should.
        const QByteArray page = ReadBytes(path(u"example-data/steelCZA0P.html"_s));
        QVERIFY(page.contains("<img src=\"steel/micro.svg\""));
        QVERIFY(page.contains("<a href=\"steelCZ.html\">"));
        QVERIFY(QFileInfo(path(u"example-data/steel/micro.svg"_s)).isFile());
    }

    // The example goes only into a new or empty folder, and a refusal changes nothing.
    void newRefusesAFolderInUse()
    {
        QVERIFY(WriteBytes(path(u"used/contents.txt"_s), "mine"));
        const ToolRun run = RunTool({u"new"_s, path(u"used"_s)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("not empty"));
        QCOMPARE(QDir(path(u"used"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{u"contents.txt"_s});
        QCOMPARE(ReadBytes(path(u"used/contents.txt"_s)), "mine");
    }

    // The sample reference built from its source, here into a folder of its own, is what the
    // build put beside the program, and that folder (with the test the build adds) checks
    // clean.
    void sampleSourceBuildsClean()
    {
        const QString data = path(u"sample"_s);
        const ToolRun built = RunTool({u"build"_s, SourceDir() + u"/samples/reference"_s, data});
        QVERIFY2(built.exitCode == 0, built.err.constData());
        QVERIFY(built.out.startsWith("built "));
        const QString beside = BuiltBinDir() + u"/data"_s;
        QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = file.sliced(data.size() + 1);
            QVERIFY2(ReadBytes(file) == ReadBytes(beside + u'/' + name), qPrintable(name));
            ++files;
        }
        QVERIFY(files > 100);
        const ToolRun checked = RunTool({u"check"_s, u"--data"_s, beside});
        QVERIFY2(checked.exitCode == 0, checked.out.constData());
    }

    void problemsAndExitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("firstError");
        QTest::newRow("no source folder") << QStringList{u"build"_s, u"nowhere"_s, u"out"_s} << 2
                                          << "tavik-data: nowhere: no such folder"_ba;
        QTest::newRow("a source problem")
            << QStringList{u"build"_s, u"broken"_s, u"out"_s} << 1
            << "broken/contents.txt:1: a caption in both languages is needed: Czech caption | "
               "English caption"_ba;
        QTest::newRow("build without a data folder")
            << QStringList{u"build"_s, u"broken"_s} << 64
            << "tavik-data: build needs a source folder and a data folder: tavik-data build SRC "
               "DATA"_ba;
        QTest::newRow("new with two folders")
            << QStringList{u"new"_s, u"a"_s, u"b"_s} << 64
            << "tavik-data: new needs the folder to write: tavik-data new SRC"_ba;
    }
    void problemsAndExitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, firstError);
        QVERIFY(WriteBytes(path(u"broken/contents.txt"_s), "no captions here\n"));
        QVERIFY(WriteBytes(path(u"broken/title.md"_s), "# Title\n"));
        // Relative folders, as a teacher types them.
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const ToolRun run = RunTool(arguments);
        QVERIFY(QDir::setCurrent(here));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err.split('\n').first(), firstError);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(path(u"out"_s)));
    }
};

QTEST_GUILESS_MAIN(TestToolBuild)
#include "test_tool_build.moc"
