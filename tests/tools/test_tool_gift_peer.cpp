// The GIFT that `tavik-data export` writes, read by a GIFT parser that others maintain
// (gift-pegjs from the npm registry, installed by the suite's set-up step): it must accept
// every file and find in it the questions, texts, answers and correct answers we meant.

#include "test_support.h"
#include "tool_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// Entry i of each answer list goes into slot i, and so does character i of `correct`: "0101" marks
// the second and fourth answers. Nothing checks the lengths, so a list or flag string longer than
// the number of slots would write past the array.
TQuestionValues Question(const QString &cz, const QString &en, const QStringList &answersCZ,
                         const QStringList &answersEN, const QString &correct)
{
    TQuestionValues values;
    values.TextCZ = cz;
    values.TextEN = en;
    for (qsizetype i = 0; i < answersCZ.size(); ++i)
        values.AnswersCZ[size_t(i)] = answersCZ.at(i);
    for (qsizetype i = 0; i < answersEN.size(); ++i)
        values.AnswersEN[size_t(i)] = answersEN.at(i);
    // Only '1' counts as correct; any other character gives false.
    for (qsizetype i = 0; i < correct.size(); ++i)
        values.Correct[size_t(i)] = correct.at(i) == u'1';
    return values;
}

// What the parser reads for a text of ours: line breaks as "\n".
QString Meant(QString text)
{
    // Only the pair is replaced, so a lone carriage return would remain and show up as a
    // difference.
    return text.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

// The expected values also make the input: they become records in t.tkt, the tool turns that into
// t.gift, node parses it and prints JSON, and the JSON is compared with the values again.
class TestToolGiftPeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void peerReadsWhatWeMeant_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("cz") << u"cz"_s;
    }
    void peerReadsWhatWeMeant()
    {
        QFETCH(QString, lang);
        // The same `lang` goes to the tool and picks the expected texts, so the two cannot drift
        // apart.
        const bool english = lang == u"en";
        const QString node = QStandardPaths::findExecutable(u"node"_s);
        QVERIFY2(!node.isEmpty(), "node is missing: scripts/install-deps installs nodejs and npm");
        const QString modules = QStringLiteral(TAVIK_GIFT_PARSER_DIR) + u"/node_modules"_s;
        QVERIFY2(QFileInfo::exists(modules + u"/gift-pegjs/package.json"_s),
                 "gift-pegjs is not installed: the test set-up gift_parser_setup installs it");

        // The second question puts characters with a meaning in GIFT into the text and every
        // answer. The third has a single, correct answer, which GIFT could also read as a short
        // answer; the loop insists on multiple choice. The fifth tries "//" and "->", GIFT's marks
        // for a comment and a matching pair, and the last has no text at all.
        const QList<TQuestionValues> questions{
            Question(u"Která fáze je měkká?"_s, u"Which phase is soft?"_s,
                     {u"ferit"_s, u"cementit"_s, u"martenzit"_s},
                     {u"ferrite"_s, u"cementite"_s, u"martensite"_s}, u"100"_s),
            Question(u"Znaky ~ = # { } : \\ a řádek\r\ndruhý"_s,
                     u"Characters ~ = # { } : \\ and line\r\ntwo"_s,
                     {u"a~b"_s, u"c=d"_s, u"e#f"_s, u"{g}"_s, u"h:i"_s, u"j\\k"_s},
                     {u"a~b"_s, u"c=d"_s, u"e#f"_s, u"{g}"_s, u"h:i"_s, u"j\\k"_s}, u"011001"_s),
            Question(u"Jediná, správná"_s, u"Single and right"_s, {u"ano"_s}, {u"yes"_s}, u"1"_s),
            Question(u"Dvě ze čtyř"_s, u"Two of four"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s},
                     {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"0101"_s),
            Question(u"Uvozovky „“ a <b>značky</b> & //lomítka"_s,
                     u"Quotes \"'\" and <b>tags</b> & //slashes"_s, {u"x"_s, u"-> y"_s},
                     {u"x"_s, u"-> y"_s}, u"01"_s),
            Question(QString(), QString(), {u"bez textu"_s, u"b"_s}, {u"no text"_s, u"b"_s},
                     u"10"_s),
        };
        std::vector<TQuestionRecord> records;
        for (const TQuestionValues &values : questions)
            records.push_back(Record(values));
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(u"t.tkt"_s), TestFileBytes(records)));

        const QString gift = dir.filePath(u"t.gift"_s);
        const ToolRun exported =
            RunTool({u"export"_s, u"--lang"_s, lang, dir.filePath(u"t.tkt"_s), gift});
        QCOMPARE(exported.exitCode, 0);

        QProcess parser;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Node searches NODE_PATH when the folders above the script do not hold a module. The
        // value replaces an inherited one in the child's environment only.
        environment.insert(u"NODE_PATH"_s, modules);
        parser.setProcessEnvironment(environment);
        parser.start(node, {SourceDir() + u"/tests/gift/parse.js"_s, gift});
        // False if node could not be started or is still running after 60 seconds.
        QVERIFY(parser.waitForFinished(60000));
        QVERIFY2(parser.exitCode() == 0, parser.readAllStandardError().constData());
        // Output that is not JSON gives an empty array here, so the size check below catches it.
        const QJsonArray files = QJsonDocument::fromJson(parser.readAllStandardOutput()).array();
        QCOMPARE(files.size(), 1);
        // An entry that is not an array means the file was not parsed; its "error" text then
        // becomes the failure message.
        QVERIFY2(files.at(0).isArray(), qPrintable(files.at(0)[u"error"_s].toString()));
        const QJsonArray read = files.at(0).toArray();
        QCOMPARE(read.size(), questions.size());

        for (qsizetype q = 0; q < questions.size(); ++q) {
            const TQuestionValues &values = questions.at(q);
            const QJsonObject question = read.at(q).toObject();
            const QByteArray where = "question " + QByteArray::number(q + 1);
            QVERIFY2(question[u"type"_s].toString() == u"MC", where.constData());
            QCOMPARE(question[u"title"_s].toString(), u"Q"_s + QString::number(q + 1));
            QCOMPARE(question[u"hasEmbeddedAnswers"_s].toBool(), false);
            QCOMPARE(question[u"stem"_s][u"text"_s].toString(),
                     Meant(english ? values.TextEN : values.TextCZ));
            const QJsonArray choices = question[u"choices"_s].toArray();
            const auto &answers = english ? values.AnswersEN : values.AnswersCZ;
            qsizetype k = 0;
            // `i` walks our slots and `k` the parser's choices. Empty slots are skipped without
            // moving `k`, so three answers in slots 0 to 2 leave `k` at 3.
            for (int i = 0; i < QuestionSlots; ++i) {
                if (answers[size_t(i)].isEmpty())
                    continue;
                QVERIFY2(k < choices.size(), where.constData());
                const QJsonObject choice = choices.at(k++).toObject();
                QCOMPARE(choice[u"text"_s][u"text"_s].toString(), Meant(answers[size_t(i)]));
                // Correct when marked '=' without a weight, or weighted above zero.
                const QJsonValue weight = choice[u"weight"_s];
                // A missing "weight" is undefined, not null, so it takes the second branch, reads
                // as 0 and counts as wrong.
                const bool correct =
                    weight.isNull() ? choice[u"isCorrect"_s].toBool() : weight.toDouble() > 0;
                QCOMPARE(correct, values.Correct[size_t(i)]);
            }
            // Catches choices the parser found beyond the answers we wrote.
            QCOMPARE(k, choices.size());
        }
    }
};

TAVIK_TEST_MAIN(TestToolGiftPeer)
#include "test_tool_gift_peer.moc"
