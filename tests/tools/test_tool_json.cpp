// tavik-data export and import: the JSON form of test files, every refusal of import with the
// output left exactly as it was, and the round trip.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

QJsonArray ParseArray(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qWarning("not a JSON array: %s", qPrintable(error.errorString()));
    return document.array();
}

QJsonArray Strings(const std::array<QString, QuestionSlots> &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

QString Repeat(QChar c, int n)
{
    return QString(n, c);
}

} // namespace

class TestToolJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportQuestions()
    {
        TQuestionValues first = SampleQuestion({u"img/ferit.jpg"_s, u"img/perlit.jpg"_s});
        first.TextCZ = u"Řádek první\r\nŘádek druhý „uvozovky“ €"_s;
        first.AnswersEN[5] = u"tab\there \"quoted\" back\\slash"_s;
        TQuestionRecord firstRecord = Record(first);
        firstRecord.Correct[2] = 2; // a byte the editor would never write: exported as it is
        firstRecord.Correct[5] = 255;

        // Text fields hold their text up to the first zero byte; bytes after it come too.
        TQuestionRecord second{};
        std::memcpy(second.TextCZ.data(), "abc\0xyz", 7);
        std::memset(second.TextEN.data(), 'e', TextBufferSize); // full field, no zero byte
        const QByteArray name = Windows1250(u"obrázek.jpg"_s);
        StringToShortString(name, second.Images[3]);

        QVERIFY(WriteBytes(path(u"export.tkt"_s), TestFileBytes({firstRecord, second})));
        const ToolRun run = RunTool({u"export"_s, path(u"export.tkt"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());

        const QJsonArray questions = ParseArray(run.out);
        QCOMPARE(questions.size(), 2);
        const QJsonObject q1 = questions.at(0).toObject();
        QCOMPARE(q1.keys(), (QStringList{u"AnswersCZ"_s, u"AnswersEN"_s, u"Correct"_s, u"Images"_s,
                                         u"TextCZ"_s, u"TextEN"_s}));
        QCOMPARE(q1.value(u"TextCZ").toString(), first.TextCZ);
        QCOMPARE(q1.value(u"TextEN").toString(), first.TextEN);
        QCOMPARE(q1.value(u"Images").toArray(), Strings(first.Images));
        QCOMPARE(q1.value(u"AnswersCZ").toArray(), Strings(first.AnswersCZ));
        QCOMPARE(q1.value(u"AnswersEN").toArray(), Strings(first.AnswersEN));
        QCOMPARE(q1.value(u"Correct").toArray(), (QJsonArray{1, 0, 2, 0, 0, 255}));

        const QJsonObject q2 = questions.at(1).toObject();
        QCOMPARE(q2.value(u"TextCZ").toString(), u"abc\0xyz"_s);
        QCOMPARE(q2.value(u"TextCZ").toString().size(), 7);
        QCOMPARE(q2.value(u"TextEN").toString(), Repeat(u'e', 1000));
        QCOMPARE(q2.value(u"Images").toArray(),
                 (QJsonArray{u""_s, u""_s, u""_s, u"obrázek.jpg"_s, u""_s, u""_s}));
        QCOMPARE(q2.value(u"AnswersCZ").toArray().size(), 6);
        QCOMPARE(q2.value(u"Correct").toArray(), (QJsonArray{0, 0, 0, 0, 0, 0}));

        // Keys in record order, so that the file reads like the question.
        const QByteArray out = run.out;
        QVERIFY(out.indexOf("\"TextCZ\"") < out.indexOf("\"TextEN\""));
        QVERIFY(out.indexOf("\"TextEN\"") < out.indexOf("\"Images\""));
        QVERIFY(out.indexOf("\"Images\"") < out.indexOf("\"AnswersCZ\""));
        QVERIFY(out.indexOf("\"AnswersEN\"") < out.indexOf("\"Correct\""));
    }

    void exportTrailingBytes_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("extra");

        QTest::newRow("empty file") << 0 << 0;
        QTest::newRow("one byte short of a record") << 0 << 15541;
        QTest::newRow("three records and 100 bytes") << 3 << 100;
        QTest::newRow("one record exactly") << 1 << 0;
    }
    void exportTrailingBytes()
    {
        QFETCH(int, records);
        QFETCH(int, extra);
        QByteArray bytes =
            TestFileBytes(std::vector<TQuestionRecord>(size_t(records), Record(SampleQuestion())));
        bytes += QByteArray(extra, 'j');
        QVERIFY(WriteBytes(path(u"trailing.tkt"_s), bytes));

        const ToolRun run = RunTool({u"export"_s, path(u"trailing.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(ParseArray(run.out).size(), records);
        if (extra == 0) {
            QVERIFY(run.err.isEmpty());
        } else {
            const QString err = QString::fromUtf8(run.err);
            QVERIFY2(err.contains(u"warning"_s) &&
                         err.contains(QString::number(extra) + u" bytes"_s),
                     qPrintable(err));
        }
    }

    void exportMissingOrUnreadable()
    {
        const QString missing = path(u"no such.tkt"_s);
        const ToolRun run = RunTool({u"export"_s, missing});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(missing), run.err.constData());

        QDir(m_dir.path()).mkdir(u"folder.tkt"_s);
        const ToolRun folder = RunTool({u"export"_s, path(u"folder.tkt"_s)});
        QCOMPARE(folder.exitCode, 2);
        QVERIFY(folder.out.isEmpty());
        QVERIFY(QString::fromUtf8(folder.err).contains(u"folder.tkt"_s));
    }

    void importQuestions()
    {
        const QString longText = Repeat(u'š', 1000); // 1000 bytes in Windows-1250: fits exactly
        const QString longName = Repeat(u'n', 251) + u".jpg"_s;
        QJsonObject full;
        full.insert(u"TextCZ"_s, u"Co je „martenzit“?\r\nDruhý řádek"_s);
        full.insert(u"TextEN"_s, u"What is martensite?"_s);
        full.insert(u"Images"_s, QJsonArray{u"img/martenzit.jpg"_s, longName});
        full.insert(u"AnswersCZ"_s, QJsonArray{u"přesycený tuhý roztok"_s, longText});
        full.insert(u"AnswersEN"_s, QJsonArray{u"a supersaturated solid solution"_s, u"€"_s, u""_s,
                                               u""_s, u""_s, u"f"_s});
        full.insert(u"Correct"_s, QJsonArray{true, false, 0, 1, 2, 255});
        // Every field missing: the empty question. Short arrays are filled with empty entries.
        const QJsonObject empty;
        QJsonObject partial;
        partial.insert(u"TextEN"_s, u"Only English"_s);
        partial.insert(u"Correct"_s, QJsonArray{false, true});
        // The topic that explains a question: accepted, and nothing of it in the record.
        partial.insert(u"Topic"_s, u"steel2"_s);

        const QByteArray json = QJsonDocument(QJsonArray{full, empty, partial}).toJson();
        QVERIFY(WriteBytes(path(u"in.json"_s), json));
        const QString out = path(u"imported.tkt"_s);
        QFile::remove(out);
        const ToolRun run = RunTool({u"import"_s, path(u"in.json"_s), out});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, "imported 3, skipped 0\n"_ba);

        TQuestionValues v1;
        v1.TextCZ = full.value(u"TextCZ").toString();
        v1.TextEN = u"What is martensite?"_s;
        v1.Images[0] = u"img/martenzit.jpg"_s;
        v1.Images[1] = longName;
        v1.AnswersCZ[0] = u"přesycený tuhý roztok"_s;
        v1.AnswersCZ[1] = longText;
        v1.AnswersEN[0] = u"a supersaturated solid solution"_s;
        v1.AnswersEN[1] = u"€"_s;
        v1.AnswersEN[5] = u"f"_s;
        TQuestionRecord r1 = Record(v1);
        const quint8 flags[] = {1, 0, 0, 1, 2, 255};
        std::memcpy(r1.Correct, flags, sizeof flags);
        TQuestionValues v3;
        v3.TextEN = u"Only English"_s;
        v3.Correct[1] = true;
        const QByteArray expected = TestFileBytes({r1, TQuestionRecord{}, Record(v3)});
        QCOMPARE(ReadBytes(out).size(), 3 * QuestionRecordSize);
        QVERIFY(ReadBytes(out) == expected);
        // The text of 1000 bytes fills its field without a zero byte.
        QCOMPARE(ReadBytes(out).mid(3536 + 1000, 1000), Windows1250(longText));
    }

    void importEmptyArray()
    {
        QVERIFY(WriteBytes(path(u"empty.json"_s), "[ ]"));
        QVERIFY(WriteBytes(path(u"was.tkt"_s), TestFileBytes({Record(SampleQuestion())})));
        const ToolRun run = RunTool({u"import"_s, path(u"empty.json"_s), path(u"was.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo::exists(path(u"was.tkt"_s)));
        QCOMPARE(QFileInfo(path(u"was.tkt"_s)).size(), 0);
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");

        const auto one = [](const QByteArray &fields) -> QByteArray {
            return "[{" + fields + "}]";
        };
        const auto second = [](const QByteArray &fields) -> QByteArray {
            return "[{\"TextCZ\": \"ok\"}, {" + fields + "}]";
        };
        const QByteArray thousandOne = QByteArray(1001, 'x');
        const QByteArray czechOverflow = Repeat(u'ž', 1001).toUtf8(); // 1001 bytes in Windows-1250

        QTest::newRow("invalid JSON") << QByteArray("[\n  {\"TextCZ\": \"a\",\n   \"TextEN\": }\n]")
                                      << u"invalid JSON at line 3, column"_s;
        QTest::newRow("unterminated")
            << QByteArray("[{\"TextCZ\": \"a") << u"invalid JSON at line 1"_s;
        QTest::newRow("not UTF-8") << QByteArray("[{\"TextCZ\": \"\xE8\"}]") << u"invalid JSON"_s;
        QTest::newRow("empty file") << QByteArray() << u"invalid JSON"_s;
        QTest::newRow("object at the top")
            << QByteArray("{\"TextCZ\": \"a\"}") << u"must be an array of questions"_s;
        QTest::newRow("question not an object")
            << QByteArray("[{}, \"text\"]") << u"question 2: must be an object"_s;
        QTest::newRow("text 1001 bytes")
            << one("\"TextCZ\": \"" + thousandOne + "\"")
            << u"question 1: field \"TextCZ\": 1001 bytes in Windows-1250, longer than the 1000"_s;
        QTest::newRow("Czech text 1001 bytes") << second("\"TextEN\": \"" + czechOverflow + "\"")
                                               << u"question 2: field \"TextEN\": 1001 bytes"_s;
        QTest::newRow("answer 1001 bytes")
            << second("\"AnswersEN\": [\"\", \"\", \"" + thousandOne + "\"]")
            << u"question 2: field \"AnswersEN[3]\": 1001 bytes"_s;
        QTest::newRow("name 256 bytes")
            << one("\"Images\": [\"a.jpg\", \"" + QByteArray(256, 'n') + "\"]")
            << u"question 1: field \"Images[2]\": 256 bytes in Windows-1250, longer than the 255"_s;
        QTest::newRow("character outside Windows-1250")
            << second("\"AnswersCZ\": [\"a\", \"b\", \"\xE4\xB8\xAD\"]")
            << u"question 2: field \"AnswersCZ[3]\": character U+4E2D '中' (character 1) cannot be "
               u"written in Windows-1250"_s;
        QTest::newRow("character beyond the BMP")
            << one("\"TextEN\": \"smile \xF0\x9F\x98\x80\"")
            << u"question 1: field \"TextEN\": character U+1F600"_s;
        QTest::newRow("image name outside Windows-1250")
            << one("\"Images\": [\"\xCE\xB1.jpg\"]")
            << u"question 1: field \"Images[1]\": character U+03B1"_s;
        QTest::newRow("flag 256") << second("\"Correct\": [1, 256]")
                                  << u"question 2: field \"Correct[2]\": 256 is not a flag"_s;
        QTest::newRow("flag -1") << one("\"Correct\": [-1]")
                                 << u"question 1: field \"Correct[1]\": -1 is not a flag"_s;
        QTest::newRow("flag 1.5") << one("\"Correct\": [0, 0, 1.5]")
                                  << u"question 1: field \"Correct[3]\": 1.5 is not a flag"_s;
        QTest::newRow("flag as text") << one("\"Correct\": [\"1\"]")
                                      << u"question 1: field \"Correct[1]\": \"1\" is not a flag"_s;
        QTest::newRow("flag null") << one("\"Correct\": [null]")
                                   << u"question 1: field \"Correct[1]\": null is not a flag"_s;
        QTest::newRow("seven answers")
            << second("\"AnswersCZ\": [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\"]")
            << u"question 2: field \"AnswersCZ\": 7 entries, more than 6"_s;
        QTest::newRow("seven flags") << one("\"Correct\": [0, 0, 0, 0, 0, 0, 1]")
                                     << u"question 1: field \"Correct\": 7 entries, more than 6"_s;
        QTest::newRow("seven images")
            << one("\"Images\": [\"\", \"\", \"\", \"\", \"\", \"\", \"\"]")
            << u"question 1: field \"Images\": 7 entries"_s;
        QTest::newRow("text not a string")
            << one("\"TextEN\": 12") << u"question 1: field \"TextEN\": must be a string"_s;
        QTest::newRow("answer not a string")
            << one("\"AnswersEN\": [\"a\", false]")
            << u"question 1: field \"AnswersEN[2]\": must be a string"_s;
        QTest::newRow("answers not an array")
            << one("\"AnswersCZ\": \"a\"")
            << u"question 1: field \"AnswersCZ\": must be an array"_s;
        QTest::newRow("misspelt field")
            << second("\"TextCz\": \"a\"") << u"question 2: unknown field \"TextCz\""_s;
        QTest::newRow("topic not a string")
            << one("\"Topic\": 3") << u"question 1: field \"Topic\": must be a string"_s;
    }
    void importRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString input = dir.filePath(u"bad.json"_s);
        QVERIFY(WriteBytes(input, json));

        // An existing test file stays byte for byte as it was ...
        const QString existing = dir.filePath(u"existing.tkt"_s);
        const QByteArray before = TestFileBytes({Record(SampleQuestion())}) + "tail";
        QVERIFY(WriteBytes(existing, before));
        const ToolRun run = RunTool({u"import"_s, input, existing});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(err.contains(input), qPrintable(err));
        QVERIFY(ReadBytes(existing) == before);

        // ... and one that did not exist is not created; nothing else is left in the folder.
        const QString absent = dir.filePath(u"absent.tkt"_s);
        const ToolRun again = RunTool({u"import"_s, input, absent});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(!QFileInfo::exists(absent));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u"bad.json"_s, u"existing.tkt"_s}));
    }

    void importWriteFailure()
    {
        QVERIFY(WriteBytes(path(u"good.json"_s), "[{\"TextCZ\": \"a\"}]"));
        const ToolRun missingFolder =
            RunTool({u"import"_s, path(u"good.json"_s), path(u"no folder/out.tkt"_s)});
        QCOMPARE(missingFolder.exitCode, 2);
        QVERIFY(QString::fromUtf8(missingFolder.err).contains(u"out.tkt"_s));
        QVERIFY(!QFileInfo::exists(path(u"no folder"_s)));

        QDir(m_dir.path()).mkpath(u"taken.tkt/inside"_s);
        const ToolRun folder = RunTool({u"import"_s, path(u"good.json"_s), path(u"taken.tkt"_s)});
        QCOMPARE(folder.exitCode, 2);
        QVERIFY(QFileInfo(path(u"taken.tkt/inside"_s)).isDir());

        const ToolRun missingInput =
            RunTool({u"import"_s, path(u"none.json"_s), path(u"never.tkt"_s)});
        QCOMPARE(missingInput.exitCode, 2);
        QVERIFY(QString::fromUtf8(missingInput.err).contains(u"none.json"_s));
        QVERIFY(!QFileInfo::exists(path(u"never.tkt"_s)));
    }

    // An input beyond any real test is refused before it is read.
    void importOversized()
    {
        const QString input = path(u"huge.json"_s);
        QVERIFY(WriteBytes(input, "["));
        QFile file(input);
        QVERIFY(file.resize((1LL << 30) + 1)); // sparse
        const ToolRun run = RunTool({u"import"_s, input, path(u"huge.tkt"_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"1073741825 bytes"_s), run.err.constData());
        QVERIFY(!QFileInfo::exists(path(u"huge.tkt"_s)));
        QFile::remove(input);
    }

    // A normalised file (as the question manager saves it) survives export and import byte for
    // byte, whatever bytes its texts hold.
    void roundTrip()
    {
        std::vector<TQuestionRecord> records;
        records.push_back(Record(SampleQuestion({u"img/a.jpg"_s, u"img/b.jpg"_s, u"img/c.jpg"_s})));
        TQuestionValues full;
        full.TextCZ = Repeat(u'ř', 1000);
        full.TextEN = u"line one\r\nline two\ttabbed \"quoted\" \\ / "_s + QChar(0x1F);
        for (int i = 0; i < QuestionSlots; ++i) {
            full.Images[size_t(i)] = Repeat(QChar(u'a' + i), 255);
            full.AnswersCZ[size_t(i)] = u"odpověď "_s + QChar(u'a' + i);
            full.AnswersEN[size_t(i)] = u"answer "_s + QChar(u'a' + i);
            full.Correct[size_t(i)] = i % 2 == 0;
        }
        records.push_back(Record(full));
        records.push_back(TQuestionRecord{});
        // Every byte value a text can hold, and flag bytes the editor would not write.
        TQuestionRecord raw{};
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        StringToTextBuffer(all, raw.TextEN);
        StringToTextBuffer(all, raw.AnswersCZ[4]);
        StringToShortString(all.left(255), raw.Images[5]);
        raw.Correct[0] = 2;
        raw.Correct[3] = 255;
        records.push_back(raw);
        // Bytes after a field's text, as older editors left them: kept to the last byte.
        TQuestionRecord leftover{};
        std::memcpy(leftover.TextCZ.data(), "abc\0xyz", 7);
        leftover.TextEN[TextBufferSize - 1] = 'z';
        std::memcpy(leftover.AnswersEN[2].data(), "\0\0old \x9A", 8);
        StringToShortString("pic.jpg", leftover.Images[1]);
        std::memcpy(leftover.Images[1].Chars + 7, "\0x.jpg", 6);
        leftover.Images[2].Chars[ShortStringMax - 1] = '\x81';
        std::memset(leftover.Images[3].Chars, 'n', ShortStringMax);
        leftover.Images[3].Length = 3;
        records.push_back(leftover);

        const QByteArray original = TestFileBytes(records);
        QVERIFY(WriteBytes(path(u"original.tkt"_s), original));
        const ToolRun exported = RunTool({u"export"_s, path(u"original.tkt"_s)});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(WriteBytes(path(u"original.json"_s), exported.out));
        const ToolRun imported =
            RunTool({u"import"_s, path(u"original.json"_s), path(u"copy.tkt"_s)});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.err,
                 "imported " + QByteArray::number(qsizetype(records.size())) + ", skipped 0\n");
        QCOMPARE(ReadBytes(path(u"copy.tkt"_s)).size(), original.size());
        QVERIFY(ReadBytes(path(u"copy.tkt"_s)) == original);

        const ToolRun again = RunTool({u"export"_s, path(u"copy.tkt"_s)});
        QCOMPARE(again.out, exported.out);
    }

    // The build makes the bundled data/qtest.tkt from samples/qtest.json with this tool, so the two
    // agree.
    void sampleTestBuiltFromItsSource()
    {
        const QString source = SourceDir() + u"/samples/qtest.json"_s;
        const QString built = BuiltBinDir() + u"/data/qtest.tkt"_s;
        QVERIFY2(QFileInfo::exists(source), qPrintable(source));
        QVERIFY2(QFileInfo::exists(built), qPrintable(built));
        const ToolRun run = RunTool({u"import"_s, source, path(u"sample.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(ReadBytes(path(u"sample.tkt"_s)) == ReadBytes(built));
        QVERIFY(ReadBytes(built).size() >= 25 * QuestionRecordSize);
    }

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

TAVIK_TEST_MAIN(TestToolJson)
#include "test_tool_json.moc"
