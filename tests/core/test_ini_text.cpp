// The settings file edited as text: a change touches the one line of its key, and the values
// read and write as QSettings did, so that the files written by earlier versions read on.

#include "core/ini_text.h"
#include "test_support.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// QSettings writes the value and we read it back, and the text we would write is the text it
// wrote; then we write it and QSettings reads it back.
template <typename T, typename ValueOf, typename TextOf>
void BothWaysAsQSettings(const T &value, ValueOf valueOf, TextOf textOf)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString theirs = dir.filePath(u"theirs.ini"_s);
    {
        QSettings settings(theirs, QSettings::IniFormat);
        settings.setValue(u"S/k"_s, value);
    }
    const std::optional<QByteArray> text = tavik::IniText(ReadBytes(theirs)).value("S", "k");
    QVERIFY(text);
    QCOMPARE(valueOf(*text), value);
    QCOMPARE(textOf(value), *text);

    const QString ours = dir.filePath(u"ours.ini"_s);
    tavik::IniText ini;
    ini.setValue("S", "k", textOf(value));
    QVERIFY(WriteBytes(ours, ini.bytes()));
    const QSettings settings(ours, QSettings::IniFormat);
    QCOMPARE(settings.value(u"S/k"_s).template value<T>(), value);
}

} // namespace

class TestIniText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setValue_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("after"); // with the value set to 0

        QTest::newRow("comments and layout kept")
            << QByteArray("; the author's notes\n[Main]   ; ours\n  language = 1  ; 0 is Czech\n"
                          "\n# other\n[Documents]\njavascript=1\n")
            << QByteArray("Main") << QByteArray("language")
            << QByteArray("; the author's notes\n[Main]   ; ours\n  language = 0  ; 0 is Czech\n"
                          "\n# other\n[Documents]\njavascript=1\n");
        QTest::newRow("comment in Windows-1250")
            << QByteArray("; \x9e\xed"
                          "h\xe1n\xed\r\n[Main]\r\nlanguage=1\r\n")
            << QByteArray("Main") << QByteArray("language")
            << QByteArray("; \x9e\xed"
                          "h\xe1n\xed\r\n[Main]\r\nlanguage=0\r\n");
        QTest::newRow("CR LF, key added")
            << QByteArray("[Main]\r\nsize=3\r\n\r\n[Documents]\r\njavascript=1\r\n")
            << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\r\nsize=3\r\nlanguage=0\r\n\r\n[Documents]\r\njavascript=1\r\n");
        QTest::newRow("CR LF, section added")
            << QByteArray("[Documents]\r\njavascript=1\r\n") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("[Documents]\r\njavascript=1\r\n\r\n[Main]\r\nlanguage=0\r\n");
        QTest::newRow("CR alone") << QByteArray("[Main]\rlanguage=1\r; end\r") << QByteArray("Main")
                                  << QByteArray("language")
                                  << QByteArray("[Main]\rlanguage=0\r; end\r");
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF[Main]\nlanguage=1\n") << QByteArray("Main")
            << QByteArray("language") << QByteArray("\xEF\xBB\xBF[Main]\nlanguage=0\n");
        QTest::newRow("byte order mark, empty otherwise")
            << QByteArray("\xEF\xBB\xBF") << QByteArray("Main") << QByteArray("language")
            << QByteArray("\xEF\xBB\xBF[Main]\nlanguage=0\n");
        QTest::newRow("section in capitals")
            << QByteArray("[MAIN]\nlanguage=1\n") << QByteArray("Main") << QByteArray("language")
            << QByteArray("[MAIN]\nlanguage=0\n");
        QTest::newRow("key with a capital")
            << QByteArray("[Main]\nLanguage=1\n") << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\nLanguage=0\n");
        QTest::newRow("section missing, no last line end")
            << QByteArray("[Documents]\njavascript=1") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("[Documents]\njavascript=1\n\n[Main]\nlanguage=0\n");
        QTest::newRow("key missing, no last line end")
            << QByteArray("[Main]\nsize=3") << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\nsize=3\nlanguage=0\n");
        QTest::newRow("key missing, comment before the next section")
            << QByteArray("[Main]\n; size\nsize=3\n; scripts\n[Documents]\n") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("[Main]\n; size\nsize=3\nlanguage=0\n; scripts\n[Documents]\n");
        QTest::newRow("empty section")
            << QByteArray("[Main]\n[Documents]\n") << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\nlanguage=0\n[Documents]\n");
        QTest::newRow("empty file") << QByteArray("") << QByteArray("Main")
                                    << QByteArray("language") << QByteArray("[Main]\nlanguage=0\n");
        QTest::newRow("lines QSettings cannot parse")
            << QByteArray("\x01\xff[[[garbage=\x02\nno equals sign\n[Main\n\"open quote\n"
                          "language=\"1\nmore junk\n")
            << QByteArray("Main") << QByteArray("language")
            << QByteArray("\x01\xff[[[garbage=\x02\nno equals sign\n[Main\n\"open quote\n"
                          "language=0\nmore junk\n");
        QTest::newRow("twice in a section: the first")
            << QByteArray("[Main]\nlanguage=1\nlanguage=1\n") << QByteArray("Main")
            << QByteArray("language") << QByteArray("[Main]\nlanguage=0\nlanguage=1\n");
        QTest::newRow("in the second section of the name")
            << QByteArray("[Main]\nsize=1\n[Other]\nlanguage=1\n[main]\nlanguage=1\n")
            << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\nsize=1\n[Other]\nlanguage=1\n[main]\nlanguage=0\n");
        QTest::newRow("before any section: not in it")
            << QByteArray("language=1\n[Main]\n") << QByteArray("Main") << QByteArray("language")
            << QByteArray("language=1\n[Main]\nlanguage=0\n");
        QTest::newRow("commented out: not the key")
            << QByteArray("[Main]\n;language=1\n") << QByteArray("Main") << QByteArray("language")
            << QByteArray("[Main]\nlanguage=0\n;language=1\n");
        QTest::newRow("a group key either way")
            << QByteArray("[LastSession]\nleft/page=3\n") << QByteArray("LastSession")
            << QByteArray("left\\page") << QByteArray("[LastSession]\nleft/page=0\n");
        // Runs of notes are held as one piece; what they hold still decides.
        QTest::newRow("notes in CR LF first, section added")
            << QByteArray("; one\r\n; two\n[Documents]\njavascript=1\n") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("; one\r\n; two\n[Documents]\njavascript=1\n\r\n[Main]\r\n"
                          "language=0\r\n");
        QTest::newRow("notes ending in a blank line, section added")
            << QByteArray("[Documents]\njavascript=1\n; one\n; two\n\n") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("[Documents]\njavascript=1\n; one\n; two\n\n[Main]\nlanguage=0\n");
        QTest::newRow("notes without a last line end, section added")
            << QByteArray("[Documents]\n; one\n\nno equals") << QByteArray("Main")
            << QByteArray("language")
            << QByteArray("[Documents]\n; one\n\nno equals\n\n[Main]\nlanguage=0\n");
        QTest::newRow("notes with an escaped line end are no key")
            << QByteArray("[Main]\nnote \\\n=x\nlanguage=1\n") << QByteArray("Main")
            << QByteArray("language") << QByteArray("[Main]\nnote \\\n=x\nlanguage=0\n");
        QTest::newRow("semicolon in quotes is no comment")
            << QByteArray("[S]\nk=\"a;b\" ; note\n") << QByteArray("S") << QByteArray("k")
            << QByteArray("[S]\nk=0 ; note\n");
    }
    void setValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, after);
        tavik::IniText ini(before);
        QCOMPARE(ini.bytes(), before);
        ini.setValue(section, key, "0");
        QCOMPARE(ini.bytes(), after);
        QCOMPARE(ini.value(section, key), std::optional<QByteArray>("0"));
        // Setting it again changes nothing more.
        ini.setValue(section, key, "0");
        QCOMPARE(ini.bytes(), after);
    }

    void value_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("expected"); // null: none
        QTest::newRow("plain") << QByteArray("[Main]\nlanguage=0\n") << QByteArray("0");
        QTest::newRow("other case") << QByteArray("[mAiN]\nLANGUAGE=0\n") << QByteArray("0");
        QTest::newRow("blanks and comment")
            << QByteArray("[ Main ]\n\t language =\t0 1 ;x\n") << QByteArray("0 1");
        QTest::newRow("empty value") << QByteArray("[Main]\nlanguage=\n") << QByteArray("");
        QTest::newRow("first of two")
            << QByteArray("[Main]\nlanguage=0\nlanguage=1\n") << QByteArray("0");
        QTest::newRow("first of two sections")
            << QByteArray("[Main]\n[Other]\nlanguage=1\n[MAIN]\nlanguage=0\n[main]\nlanguage=1\n")
            << QByteArray("0");
        QTest::newRow("in another section") << QByteArray("[Other]\nlanguage=0\n") << QByteArray();
        QTest::newRow("before any section") << QByteArray("language=0\n[Main]\n") << QByteArray();
        QTest::newRow("commented out") << QByteArray("[Main]\n ; language=0\n") << QByteArray();
        QTest::newRow("a longer key") << QByteArray("[Main]\nlanguage2=0\n") << QByteArray();
        QTest::newRow("section after a byte order mark")
            << QByteArray("\xEF\xBB\xBF[Main]\nlanguage=0\n") << QByteArray("0");
        QTest::newRow("escaped semicolon")
            << QByteArray("[Main]\nlanguage=a\\;b;c\n") << QByteArray("a\\;b");
    }
    void value()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> found = tavik::IniText(contents).value("Main", "language");
        QCOMPARE(found.has_value(), !expected.isNull());
        if (found)
            QCOMPARE(*found, expected);
    }

    void removeKey()
    {
        tavik::IniText ini(QByteArray("[LastSession]\n; ours\nleft\\zoom=1\nkind=A\nLEFT/ZOOM=3\n"
                                      "[Other]\nleft\\zoom=2\n[lastsession]\nleft\\zoom=4\n"));
        QCOMPARE(ini.keys("LastSession"), (QList<QByteArray>{"left\\zoom", "kind"}));
        ini.removeKey("LastSession", "left/zoom");
        QCOMPARE(
            ini.bytes(),
            QByteArray("[LastSession]\n; ours\nkind=A\n[Other]\nleft\\zoom=2\n[lastsession]\n"));
        QVERIFY(!ini.value("LastSession", "left\\zoom"));
    }

    // Strings as QSettings writes and reads them: each way, the other side reads the same.
    void stringsAsQSettings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"steel1"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks around") << u"  two blanks  "_s;
        QTest::newRow("comma, quotes") << u"iron 2, \"grey\""_s;
        QTest::newRow("semicolon and equals") << u"a;b=c"_s;
        QTest::newRow("backslashes") << u"sub\\steel\\"_s;
        QTest::newRow("controls") << u"a\tb\nc\rd\x01"
                                     u"2\x1f"_s;
        QTest::newRow("zero then digit") << QStringView(u"x\0"
                                                        u"7",
                                                        3)
                                                .toString();
        QTest::newRow("at sign") << u"@ByteArray(x)"_s;
        QTest::newRow("two at signs") << u"@@x"_s;
        QTest::newRow("Czech") << u"žíhání Ř"_s;
        QTest::newRow("beyond the BMP") << u"a\U0001F600b"_s;
        QTest::newRow("delete and Latin-1") << u"\x7f\xa0\xff"_s;
    }
    void stringsAsQSettings()
    {
        QFETCH(QString, value);
        BothWaysAsQSettings(value, tavik::IniStringValue, tavik::IniStringText);
    }

    void bytesAsQSettings_data()
    {
        QTest::addColumn<QByteArray>("value");
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte)
            all += char(byte);
        QTest::newRow("every byte") << all;
        QTest::newRow("escapes before digits") << QByteArray("\x01"
                                                             "1\x00"
                                                             "0\xff"
                                                             "f",
                                                             6);
        QTest::newRow("parentheses and quotes") << QByteArray(")(\"),;= ");
    }
    void bytesAsQSettings()
    {
        QFETCH(QByteArray, value);
        BothWaysAsQSettings(value, tavik::IniByteArrayValue, tavik::IniByteArrayText);
    }

    // Values QSettings reads, though not as it writes them.
    void handWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quoted number") << QByteArray("\"0\"");
        QTest::newRow("quoted part") << QByteArray("ab\"  c\"  d  ");
        QTest::newRow("list") << QByteArray("a, b");
        QTest::newRow("escapes") << QByteArray("\\x41\\102\\q\\'");
        QTest::newRow("escape cut short") << QByteArray("a  \\x");
        QTest::newRow("backslash last") << QByteArray("a  \\");
        QTest::newRow("string of a zero") << QByteArray("@String(a)");
        QTest::newRow("rectangle") << QByteArray("@Rect(1 2 3 4)");
        QTest::newRow("bytes as a string") << QByteArray("@ByteArray(\\xc5\\xbe)");
    }
    void handWrittenValues()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"hand.ini"_s);
        QVERIFY(WriteBytes(path, "[S]\nk=" + text + "\n"));
        const QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(tavik::IniStringValue(text), settings.value(u"S/k"_s).toString());
        QCOMPARE(tavik::IniByteArrayValue(text), settings.value(u"S/k"_s).toByteArray());
    }
};

TAVIK_TEST_MAIN(TestIniText)
#include "test_ini_text.moc"
