// The settings file where it cannot be written: the write is reported, the file that was there
// stays byte for byte, and a program folder that cannot be written sends the settings to the
// user's configuration folder.

#include "core/settings.h"
#include "fs_faults.h"
#include "test_support.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{
const QByteArray CzechSettings = "[Main]\nlanguage=0\n";

enum class Fault { ReadOnlyMount, NoWritePermission, FolderIsAFile, FileIsAFolder };
} // namespace
Q_DECLARE_METATYPE(Fault)

class TestSettingsFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { ResetAllState(); }

    void writeWhereItCannotBeWritten_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("read-only folder") << Fault::ReadOnlyMount;
        QTest::newRow("no write permission on file and folder") << Fault::NoWritePermission;
        QTest::newRow("folder that is a file") << Fault::FolderIsAFile;
        QTest::newRow("settings file that is a folder") << Fault::FileIsAFolder;
    }
    void writeWhereItCannotBeWritten()
    {
        QFETCH(Fault, fault);
        FakeShell shell;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"app"_s);
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + u"/tavik.ini"_s;
        QString untouched = path; // the file that must keep its bytes
        QByteArray before = CzechSettings;
        QVERIFY(WriteBytes(path, before));

        std::optional<faults::PermissionChecks> checks;
        QString whyNot;
        switch (fault) {
        case Fault::ReadOnlyMount:
            if (!faults::BindReadOnly(folder, &whyNot))
                QSKIP(qPrintable(u"no read-only bind mount here: "_s + whyNot));
            break;
        case Fault::NoWritePermission:
            // The file too: in a closed folder a writable file is written over in place.
            QVERIFY(faults::SetMode(path, 0444));
            QVERIFY(faults::SetMode(folder, 0555));
            checks.emplace();
            if (!checks->active())
                QSKIP("root's permission overrides cannot be dropped here");
            break;
        case Fault::FolderIsAFile:
            path = path + u"/tavik.ini"_s; // below the settings file itself
            break;
        case Fault::FileIsAFolder:
            untouched = folder + u"/tavik.ini/keep"_s;
            path = folder + u"/tavik.ini"_s;
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
            QVERIFY(WriteBytes(untouched, before));
            break;
        }

        QVERIFY(!WriteLanguageSetting(path, langEnglish));
        checks.reset();
        if (fault == Fault::ReadOnlyMount)
            QVERIFY(faults::Unmount(folder));
        QVERIFY(faults::SetMode(folder, 0755));

        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages[0].type, MsgType::Error);
        QCOMPARE(shell.messages[0].text, u"Unable to write to "_s + path);
        QCOMPARE(ReadBytes(untouched), before);
        // No temporary or lock file left behind.
        QCOMPARE(QDir(QFileInfo(untouched).absolutePath()).entryList(QDir::Files),
                 QStringList{QFileInfo(untouched).fileName()});
    }

    // A folder that lets no file be made around a file that may be written: the file is
    // written over in place, its other lines kept, and that is no failure.
    void closedFolderWritableFile()
    {
        FakeShell shell;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"app"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/tavik.ini"_s;
        QVERIFY(WriteBytes(path, "; kept\n" + CzechSettings));
        QVERIFY(faults::SetMode(folder, 0555));
        std::optional<faults::PermissionChecks> checks;
        checks.emplace();
        if (!checks->active()) {
            QVERIFY(faults::SetMode(folder, 0755));
            QSKIP("root's permission overrides cannot be dropped here");
        }
        const bool written = WriteLanguageSetting(path, langEnglish);
        checks.reset();
        QVERIFY(faults::SetMode(folder, 0755));

        QVERIFY(written);
        QVERIFY(shell.messages.isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("; kept\n[Main]\nlanguage=1\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"tavik.ini"_s});
    }

    // A named pipe where the settings file should be: neither read nor written (opening it
    // would wait for a writer that never comes), and the write is reported.
    void namedPipeSettingsFile()
    {
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tavik.ini"_s);
        QVERIFY(faults::MakeFifo(path));
        QVERIFY(!WriteLanguageSetting(path, langCzech));
        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages[0].text, u"Unable to write to "_s + path);
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }

    // A program folder on a read-only mount: the settings go to the user's configuration
    // folder, where they can be written and read back.
    void readOnlyProgramFolder()
    {
        FakeShell shell;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppDir = dir.path() + u"/app/"_s;
        QVERIFY(QDir().mkpath(AppDir));
        QVERIFY(WriteBytes(AppDir + u"tavik.ini"_s, CzechSettings));
        QString whyNot;
        if (!faults::BindReadOnly(AppDir, &whyNot))
            QSKIP(qPrintable(u"no read-only bind mount here: "_s + whyNot));
        const QString path = SettingsFilePath();
        const bool written = WriteLanguageSetting(path, langCzech);
        const quint8 read = ReadLanguageSetting(path);
        QVERIFY(faults::Unmount(AppDir));

        QVERIFY2(!path.startsWith(AppDir), qPrintable(path));
        QVERIFY(
            path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        QVERIFY(written);
        QVERIFY(shell.messages.isEmpty());
        QCOMPARE(read, langCzech);
        QCOMPARE(ReadBytes(AppDir + u"tavik.ini"_s), CzechSettings);
        QFile::remove(path);
    }

    // A program folder that cannot be written may hold an administrator's defaults. The
    // language is written to the user's own file, and what that file lacks still comes from the
    // administrator's, at every run: the scripts switch as much as the language before the
    // user had one.
    void administratorsDefault()
    {
        FakeShell shell;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppDir = dir.path() + u"/app/"_s;
        QVERIFY(QDir().mkpath(AppDir));
        const QByteArray administrators =
            CzechSettings +
            "\n; pages of this folder need their scripts\n[Documents]\njavascript=1\n";
        QVERIFY(WriteBytes(AppDir + u"tavik.ini"_s, administrators));
        const QString users =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/tavik.ini"_s;
        QFile::remove(users);
        QString whyNot;
        if (!faults::BindReadOnly(AppDir, &whyNot))
            QSKIP(qPrintable(u"no read-only bind mount here: "_s + whyNot));
        const QStringList readPaths = SettingsReadPaths();
        const quint8 first = ReadLanguageSetting(readPaths);
        const bool firstScripts = ReadDocumentScriptsSetting(readPaths);
        const QString writePath = SettingsFilePath();
        const bool written = WriteLanguageSetting(writePath, langEnglish);
        const quint8 second = ReadLanguageSetting(SettingsReadPaths());
        const bool secondScripts = ReadDocumentScriptsSetting(SettingsReadPaths());
        QVERIFY(faults::Unmount(AppDir));

        QCOMPARE(readPaths, (QStringList{users, AppDir + u"tavik.ini"_s}));
        QCOMPARE(first, langCzech);
        QVERIFY(firstScripts);
        QVERIFY(written);
        QVERIFY(shell.messages.isEmpty());
        QCOMPARE(writePath, users);
        QCOMPARE(second, langEnglish);
        QVERIFY(secondScripts);
        QCOMPARE(ReadBytes(users), QByteArray("[Main]\nlanguage=1\n"));
        QCOMPARE(ReadBytes(AppDir + u"tavik.ini"_s), administrators);
        QFile::remove(users);
    }

    // A settings file that cannot be read, or is not a file, reads as the default: English.
    void unreadableSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << u"mode 0000"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("named pipe") << u"fifo"_s;
    }
    void unreadableSettingsFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tavik.ini"_s);
        std::optional<faults::PermissionChecks> checks;
        if (kind == u"mode 0000") {
            QVERIFY(WriteBytes(path, CzechSettings));
            QVERIFY(faults::SetMode(path, 0));
            checks.emplace();
            if (!checks->active())
                QSKIP("root's permission overrides cannot be dropped here");
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(faults::MakeFifo(path));
        }
        QCOMPARE(ReadLanguageSetting(path), langEnglish);
    }
};

TAVIK_TEST_MAIN(TestSettingsFaults)
#include "test_settings_faults.moc"
