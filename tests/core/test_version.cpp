/*
 * Checks the version text read from a program file: from two programs that carry a version note,
 * and from inputs that give none, where the result is an empty text. The inputs without a version
 * run from a missing path to a program cut short.
 */
#include "core/useful_routines_unit.h"
#include "test_support.h"

#include <QFile>

class TestVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the program")
            << BuiltBinDir() + QStringLiteral("/tavik") << QStringLiteral("1.0.1");
        // The helper's note holds four numbers, 2, 5, 3 and 7; the text leaves out the second.
        QTest::newRow("2.5.3.7") << QStringLiteral(TAVIK_VERSION_HELPER) << QStringLiteral("2.3.7");
        // An ELF file without the note: this test itself.
        QTest::newRow("no note") << QCoreApplication::applicationFilePath() << QString();
        QTest::newRow("text file") << SourceDir() + QStringLiteral("/README.md") << QString();
        QTest::newRow("missing") << QStringLiteral("/nonexistent/tavik") << QString();
        QTest::newRow("folder") << QStringLiteral("/tmp") << QString();
    }
    void versionText()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(GetVersionText(path), expected);
    }

    void truncatedElf()
    {
        QFile program(BuiltBinDir() + QStringLiteral("/tavik"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("cut"));
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A 64-bit ELF header takes 64 bytes, so the cut file still looks like ELF while most of
        // what follows is gone.
        out.write(program.read(200));
        // Closing flushes the bytes before the file is read again by its path.
        out.close();
        QCOMPARE(GetVersionText(cut), QString());
    }
};

TAVIK_TEST_MAIN(TestVersion)
#include "test_version.moc"
