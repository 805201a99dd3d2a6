// The main window's creation and destruction: the start and end of the program.

#include "browser/main_unit.h"
#include "core/refresh.h"
#include "test_support.h"

#include <QFile>

namespace
{

// Takes the main form through its whole life, with a settings file beside the test executable as
// its input and output. A test puts the file in place, the constructor takes the language from it
// into the global Language, and the destructor writes that global back. Forms whose output is
// inspected therefore live in an inner block, and the file is read again once the block has
// closed.
QString iniPath()
{
    // The program's settings live beside the program, here the test itself.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavik.ini");
}

// A null array stands for no file at all, while an empty but non-null one would still create a
// file. A failed check returns from this helper alone, so the calling test carries on.
void writeIni(const QByteArray &contents)
{
    QFile::remove(iniPath());
    if (contents.isNull())
        return;
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray readIni()
{
    return ReadBytes(iniPath());
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }
    void cleanup() { QFile::remove(iniPath()); }

    void creationAndEnd_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("language");
        // Without a file the language falls back to 1, and the end must still create the file.
        QTest::newRow("no settings file") << QByteArray() << 1;
        QTest::newRow("czech") << QByteArray("[Main]\nlanguage=0\n") << 0;
        QTest::newRow("english") << QByteArray("[Main]\nlanguage=1\n") << 1;
    }
    void creationAndEnd()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, language);
        FakeShell shell;
        writeIni(ini);
        {
            TMain_Form form(QStringList{QCoreApplication::applicationFilePath()});
            QCOMPARE(int(Language), language);
            QCOMPARE(AppDir, QCoreApplication::applicationDirPath() + u'/');
            QVERIFY(!MasterMode);
            QCOMPARE(form.size(), QSize(1020, 770));
            QCOMPARE(form.minimumSize(), QSize(800, 700));
            QCOMPARE(form.windowTitle(), QStringLiteral("Tavik"));
            // With the input gone, whatever is read after the block must have been written by the
            // destructor.
            QFile::remove(iniPath());
        }
        // Written at the end, always.
        const QByteArray written = readIni();
        QVERIFY2(written.contains("[Main]"), written.constData());
        QVERIFY2(written.contains(QByteArray("language=").append(QByteArray::number(language))),
                 written.constData());
        QVERIFY(shell.messages.isEmpty());
    }

    void chosenLanguageIsSavedAtTheEnd()
    {
        FakeShell shell;
        writeIni(QByteArray("[Main]\nlanguage=1\n"));
        {
            TMain_Form form(QStringList{QCoreApplication::applicationFilePath()});
            // Differs from the 1 on disk, so a 0 found after the block shows that the current
            // value is saved, not the loaded one.
            Language = langCzech;
            // Nothing is written before the end.
            QVERIFY(readIni().contains("language=1"));
        }
        QVERIFY(readIni().contains("language=0"));
    }

    void outerSizeOnceShown()
    {
        FakeShell shell;
        TMain_Form form(QStringList{QCoreApplication::applicationFilePath()});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Frame included, as a window manager would measure it.
        QTRY_COMPARE(form.frameGeometry().size(), QSize(1020, 770));
        // The minimum is set on the inner size, so the frame is added back: a frame of 10 x 30
        // would mean an inner minimum of 790 x 670.
        QTRY_COMPARE(form.minimumSize() + (form.frameGeometry().size() - form.size()),
                     QSize(800, 700));
    }

    void maintenanceWordSwitchesMasterMode()
    {
        FakeShell shell;
        TMain_Form form(QStringList{QCoreApplication::applicationFilePath(), MaintenanceWord()});
        QVERIFY(MasterMode);
    }
};

TAVIK_TEST_MAIN(TestStartup)
#include "test_startup.moc"
