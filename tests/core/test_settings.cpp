#include "core/settings.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void readLanguage_data()
    {
        QTest::addColumn<QByteArray>("contents"); // null: no file at all
        QTest::addColumn<int>("expected");
        QTest::newRow("no file") << QByteArray() << 1;
        QTest::newRow("empty file") << QByteArray("") << 1;
        QTest::newRow("other section") << QByteArray("[Other]\nlanguage=0\n") << 1;
        QTest::newRow("no key") << QByteArray("[Main]\nsize=3\n") << 1;
        QTest::newRow("czech") << QByteArray("[Main]\nlanguage=0\n") << 0;
        QTest::newRow("english") << QByteArray("[Main]\nlanguage=1\n") << 1;
        QTest::newRow("crlf") << QByteArray("[Main]\r\nlanguage=0\r\n") << 0;
        QTest::newRow("not a number") << QByteArray("[Main]\nlanguage=abc\n") << 1;
        QTest::newRow("out of range") << QByteArray("[Main]\nlanguage=7\n") << 1;
        QTest::newRow("negative") << QByteArray("[Main]\nlanguage=-1\n") << 1;
        QTest::newRow("empty value") << QByteArray("[Main]\nlanguage=\n") << 1;
        QTest::newRow("section in capitals") << QByteArray("[MAIN]\nlanguage=0\n") << 0;
        QTest::newRow("key with a capital") << QByteArray("[Main]\nLanguage=0\n") << 0;
        QTest::newRow("first of two") << QByteArray("[Main]\nlanguage=0\nlanguage=1\n") << 0;
        QTest::newRow("quoted") << QByteArray("[Main]\nlanguage=\"0\"\n") << 0;
    }
    void readLanguage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        if (!contents.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QCOMPARE(int(ReadLanguageSetting(path)), expected);
    }

    void writeThenRead_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("czech") << 0;
        QTest::newRow("english") << 1;
    }
    void writeThenRead()
    {
        QFETCH(int, language);
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        QVERIFY(WriteLanguageSetting(path, quint8(language)));
        QVERIFY(shell.messages.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY2(written.contains("[Main]"), written.constData());
        QVERIFY2(written.contains(QByteArray("language=").append(QByteArray::number(language))),
                 written.constData());
        QCOMPARE(int(ReadLanguageSetting(path)), language);
    }

    // "Unable to write" means the write failed, nothing else: a linked file is written through,
    // a file of junk gets the language's line, and neither is reported.
    void writeWhateverTheFileHeld_data()
    {
        QTest::addColumn<QByteArray>("before"); // the file's bytes (the link's target's)
        QTest::addColumn<QString>("link");      // how tavik.ini leads to it; empty: no link
        QTest::newRow("link to another folder")
            << QByteArray("[Main]\nlanguage=1\n") << QStringLiteral("absolute");
        QTest::newRow("relative link")
            << QByteArray("[Main]\nlanguage=1\n") << QStringLiteral("relative");
        QTest::newRow("junk") << QByteArray("\x01\xff[[[garbage=\x02\n\0\0language") << QString();
        QTest::newRow("linked junk") << QByteArray("x") << QStringLiteral("relative");
        QTest::newRow("empty file") << QByteArray("") << QString();
        QTest::newRow("language in another section")
            << QByteArray("[Other]\nlanguage=0\n") << QString();
    }
    void writeWhateverTheFileHeld()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, link);
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app/tavik.ini"));
        const QString target =
            link.isEmpty() ? path : dir.filePath(QStringLiteral("home/settings.ini"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("app"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        if (link == QStringLiteral("absolute"))
            QVERIFY(QFile::link(target, path));
        else if (!link.isEmpty())
            QVERIFY(QFile::link(QStringLiteral("../home/settings.ini"), path));

        QVERIFY(WriteLanguageSetting(path, langCzech));
        QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.value(0).text));
        QCOMPARE(int(ReadLanguageSetting(path)), 0);
        QCOMPARE(QFileInfo(path).isSymLink(), !link.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains("language=0"), qPrintable(target));
    }

    // The language's line is the only one that changes; a key in other case is that key, and a
    // section in other case is that section.
    void writeKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("author's comments")
            << QByteArray("; scripts for the animations\r\n[Documents]\r\njavascript=1 ; on\r\n"
                          "\r\n[Main]\r\nlanguage=1\r\n")
            << QByteArray("; scripts for the animations\r\n[Documents]\r\njavascript=1 ; on\r\n"
                          "\r\n[Main]\r\nlanguage=0\r\n");
        QTest::newRow("section in capitals")
            << QByteArray("[MAIN]\nlanguage=1\n") << QByteArray("[MAIN]\nlanguage=0\n");
        QTest::newRow("key with a capital")
            << QByteArray("[Main]\nLanguage=1\n") << QByteArray("[Main]\nLanguage=0\n");
        QTest::newRow("no language yet")
            << QByteArray("[Documents]\njavascript=1\n")
            << QByteArray("[Documents]\njavascript=1\n\n[Main]\nlanguage=0\n");
        QTest::newRow("junk around")
            << QByteArray("\x01\xff[[[garbage=\x02\n[Main]\nno equals\nlanguage=1\n\"\n")
            << QByteArray("\x01\xff[[[garbage=\x02\n[Main]\nno equals\nlanguage=0\n\"\n");
    }
    void writeKeepsTheRestOfTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        QVERIFY(WriteBytes(path, before));
        QVERIFY(WriteLanguageSetting(path, langCzech));
        QVERIFY(shell.messages.isEmpty());
        QCOMPARE(ReadBytes(path), after);
        QCOMPARE(int(ReadLanguageSetting(path)), 0);
    }

    // Each key from the first file that has it.
    void readFromTwoFiles_data()
    {
        QTest::addColumn<QByteArray>("users"); // null: no file
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("scripts");
        const QByteArray both = "[Main]\nlanguage=0\n[Documents]\njavascript=1\n";
        QTest::newRow("no file of the user's") << QByteArray() << both << 0 << true;
        QTest::newRow("the user's language")
            << QByteArray("[Main]\nlanguage=1\n") << both << 1 << true;
        QTest::newRow("the user's scripts off")
            << QByteArray("[Documents]\njavascript=0\n") << both << 0 << false;
        QTest::newRow("the user's language unreadable, not passed over")
            << QByteArray("[Main]\nlanguage=x\n") << both << 1 << true;
        QTest::newRow("neither has them") << QByteArray("") << QByteArray("") << 1 << false;
    }
    void readFromTwoFiles()
    {
        QFETCH(QByteArray, users);
        QFETCH(QByteArray, program);
        QFETCH(int, language);
        QFETCH(bool, scripts);
        QTemporaryDir dir;
        const QStringList paths{dir.filePath(QStringLiteral("user.ini")),
                                dir.filePath(QStringLiteral("program.ini"))};
        if (!users.isNull())
            QVERIFY(WriteBytes(paths[0], users));
        QVERIFY(WriteBytes(paths[1], program));
        QCOMPARE(int(ReadLanguageSetting(paths)), language);
        QCOMPARE(ReadDocumentScriptsSetting(paths), scripts);
    }

    void readScriptsSetting_data()
    {
        QTest::addColumn<QByteArray>("contents"); // null: no file at all
        QTest::addColumn<bool>("scripts");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("only the language") << QByteArray("[Main]\nlanguage=0\n") << false;
        QTest::newRow("on") << QByteArray("[Documents]\njavascript=1\n") << true;
        QTest::newRow("on, crlf") << QByteArray("[Documents]\r\njavascript=1\r\n") << true;
        QTest::newRow("on, blanks") << QByteArray("[Documents]\njavascript = 1 \n") << true;
        QTest::newRow("off") << QByteArray("[Documents]\njavascript=0\n") << false;
        QTest::newRow("other words") << QByteArray("[Documents]\njavascript=yes\n") << false;
        QTest::newRow("in [Main]") << QByteArray("[Main]\njavascript=1\n") << false;
    }
    void readScriptsSetting()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, scripts);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        if (!contents.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QCOMPARE(ReadDocumentScriptsSetting(path), scripts);
    }

    // The author's [Documents] line survives the program's write, and [Main] keeps its one key.
    void scriptsSettingSurvivesTheLanguage()
    {
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Documents]\njavascript=1\n");
        }
        QVERIFY(WriteLanguageSetting(path, langCzech));
        QVERIFY(shell.messages.isEmpty());
        QSettings main(path, QSettings::IniFormat);
        main.beginGroup(QStringLiteral("Main"));
        QCOMPARE(main.childKeys(), QStringList{QStringLiteral("language")});
        QVERIFY(ReadDocumentScriptsSetting(path));
    }

    void unwritableFileIsReported()
    {
        FakeShell shell;
        QTemporaryDir dir;
        // A regular file where the folder should be: no user, root included, can write there.
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = blocker + QStringLiteral("/tavik.ini");
        QVERIFY(!WriteLanguageSetting(path, langCzech));
        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages.first().text, QStringLiteral("Unable to write to ") + path);
        QCOMPARE(shell.messages.first().type, MsgType::Error);
    }

    void largeFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("written");
        // An administrator's notes made the file large: the language is still written, every
        // other byte kept; only past any sane size is it left as it is, and the one message
        // says why and what to do.
        QTest::newRow("5 MiB of notes") << qint64(5) * 1024 * 1024 << true;
        QTest::newRow("16 MiB exactly") << qint64(16) * 1024 * 1024 << true;
        QTest::newRow("one byte more") << qint64(16) * 1024 * 1024 + 1 << false;
    }
    void largeFile()
    {
        QFETCH(qint64, size);
        QFETCH(bool, written);
        FakeShell shell;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tavik.ini"));
        const QByteArray head = "[Main]\nlanguage=1\n";
        QByteArray bytes = head + "; " + QByteArray(size - head.size() - 3, 'n') + '\n';
        QCOMPARE(bytes.size(), size);
        QVERIFY(WriteBytes(path, bytes));
        QCOMPARE(WriteLanguageSetting(path, langCzech), written);
        if (written) {
            QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.value(0).text));
            QCOMPARE(int(ReadLanguageSetting(path)), int(langCzech));
            bytes.replace(0, head.size(), "[Main]\nlanguage=0\n");
            QVERIFY(ReadBytes(path) == bytes);
            return;
        }
        QCOMPARE(shell.messages.size(), 1);
        QCOMPARE(shell.messages.first().text,
                 QStringLiteral("Unable to write to ") + path +
                     QStringLiteral(": the file is 16777217 bytes, more than the 16777216 (16 MiB) "
                                    "a settings file may have, so the program leaves it as it is; "
                                    "make it smaller to have the settings kept"));
        QVERIFY(ReadBytes(path) == bytes);
    }

    void settingsBesideAWritableProgram()
    {
        QTemporaryDir dir;
        AppDir = dir.path() + u'/';
        QCOMPARE(SettingsFilePath(), AppDir + QStringLiteral("tavik.ini"));
    }

    void settingsInConfigFolderWhenProgramFolderIsNotWritable()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppDir = QStringLiteral("/nonexistent/tavik/");
        const QString path = SettingsFilePath();
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                           QStringLiteral("/tavik.ini"));
        FakeShell shell;
        QVERIFY(WriteLanguageSetting(path, langCzech));
        QCOMPARE(int(ReadLanguageSetting(path)), 0);
        QVERIFY(QFile::remove(path));
        QVERIFY(shell.messages.isEmpty());
    }
};

TAVIK_TEST_MAIN(TestSettings)
#include "test_settings.moc"
