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
    // a file of junk is replaced, and neither is reported.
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
