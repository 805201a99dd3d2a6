// tavik-data import and export in GIFT and Moodle XML, run as authors run it: the way out and
// back gives the same questions, what cannot travel is reported, and the output is written
// whole or not at all.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

using Questions = QList<TQuestionValues>;

TQuestionValues Question(const QString &cz, const QString &en, const QStringList &answersCZ,
                         const QStringList &answersEN, const QString &correct,
                         const QStringList &images = {})
{
    TQuestionValues values;
    values.TextCZ = cz;
    values.TextEN = en;
    for (qsizetype i = 0; i < answersCZ.size(); ++i)
        values.AnswersCZ[size_t(i)] = answersCZ.at(i);
    for (qsizetype i = 0; i < answersEN.size(); ++i)
        values.AnswersEN[size_t(i)] = answersEN.at(i);
    for (qsizetype i = 0; i < correct.size(); ++i)
        values.Correct[size_t(i)] = correct.at(i) == u'1';
    for (qsizetype i = 0; i < images.size(); ++i)
        values.Images[size_t(i)] = images.at(i);
    return values;
}

daTest ReadTest(const QString &path)
{
    daTest test;
    if (!ReadTestFile(path, test).ok)
        qWarning("cannot read %s", qPrintable(path));
    return test;
}

void WriteTest(const QString &path, const Questions &questions)
{
    std::vector<TQuestionRecord> records;
    for (const TQuestionValues &values : questions)
        records.push_back(Record(values));
    QVERIFY(WriteBytes(path, TestFileBytes(records)));
}

} // namespace

class TestToolExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<Questions>("questions");

        const TQuestionValues pictured =
            Question(u"Která fáze je v oceli C45 za pokojové teploty?"_s,
                     u"Which phase is found in C45 steel at room temperature?"_s,
                     {u"ferit a perlit"_s, u"ledeburit"_s, u"martenzit"_s},
                     {u"ferrite and pearlite"_s, u"ledeburite"_s, u"martensite"_s}, u"100"_s,
                     {u"img/pearlite.jpg"_s, u"img/ferrite.jpg"_s});
        const TQuestionValues special = Question(
            u"Znaky ~ = # { } : \\ a <b>tučně</b> & spol.\r\nDruhý řádek"_s,
            u"Characters ~ = # { } : \\ and <b>bold</b> & co.\r\nSecond line"_s,
            {u"a ~ b"_s, u"c = d"_s, u"e # f"_s, u"{g}"_s, u"h: i"_s, u"j \\ k"_s},
            {u"a ~ b"_s, u"c = d"_s, u"e # f"_s, u"{g}"_s, u"h: i"_s, u"j \\ k"_s}, u"101001"_s);
        const TQuestionValues allCorrect =
            Question(u"Jediná odpověď"_s, u"A single answer"_s, {u"ano"_s}, {u"yes"_s}, u"1"_s);
        const TQuestionValues twoOfFive = Question(
            u"Kovy?"_s, u"Metals?"_s, {u"železo"_s, u"sklo"_s, u"měď"_s, u"dřevo"_s, u"guma"_s},
            {u"iron"_s, u"glass"_s, u"copper"_s, u"wood"_s, u"rubber"_s}, u"10100"_s);
        const TQuestionValues sameText = Question(u"Fe3C"_s, u"Fe3C"_s, {u"cementit"_s, u"ferit"_s},
                                                  {u"cementite"_s, u"ferrite"_s}, u"01"_s);

        QTest::newRow("moodle") << u"moodle"_s << QString()
                                << Questions{pictured, special, allCorrect, twoOfFive, sameText};
        QTest::newRow("moodle, blanks and lone line ends")
            << u"moodle"_s << QString()
            << Questions{
                   Question(u"  dvě  mezery\ttab "_s, u"a\nb\rc"_s, {u" x "_s}, {u"y"_s}, u"1"_s)};
        QTest::newRow("gift en") << u"gift"_s << u"en"_s
                                 << Questions{special, allCorrect, twoOfFive, sameText};
        QTest::newRow("gift cz") << u"gift"_s << u"cz"_s
                                 << Questions{special, allCorrect, twoOfFive, sameText};
    }
    void roundTrip()
    {
        QFETCH(QString, format);
        QFETCH(QString, lang);
        QFETCH(Questions, questions);

        const QByteArray pearlite = JpegBytes(64, 48);
        const QByteArray ferrite = JpegBytes(30, 30);
        QVERIFY(WriteBytes(path(u"data/img/pearlite.jpg"_s), pearlite));
        QVERIFY(WriteBytes(path(u"data/img/ferrite.jpg"_s), ferrite));
        WriteTest(path(u"data/bank.tkt"_s), questions);

        const QString exported = path(format == u"gift" ? u"bank.gift"_s : u"bank.xml"_s);
        QStringList exportArguments{u"export"_s, path(u"data/bank.tkt"_s), exported};
        if (!lang.isEmpty())
            exportArguments << u"--lang"_s << lang;
        const ToolRun out = RunTool(exportArguments);
        QVERIFY(out.finished);
        QCOMPARE(out.exitCode, 0);
        QVERIFY2(QString::fromUtf8(out.err).endsWith(
                     u"exported "_s + QString::number(questions.size()) + u", skipped 0\n"_s),
                 out.err.constData());

        // Into another data folder: the pictures come along with the questions.
        QVERIFY(QDir().mkpath(path(u"other"_s)));
        const ToolRun in = RunTool({u"import"_s, exported, path(u"other/back.tkt"_s)});
        QVERIFY(in.finished);
        QCOMPARE(in.exitCode, 0);
        QVERIFY2(QString::fromUtf8(in.err) ==
                     u"imported "_s + QString::number(questions.size()) + u", skipped 0\n"_s,
                 in.err.constData());

        const daTest back = ReadTest(path(u"other/back.tkt"_s));
        QCOMPARE(qsizetype(back.size()), questions.size());
        for (qsizetype q = 0; q < questions.size(); ++q) {
            const TQuestionValues &sent = questions.at(q);
            const TQuestionValues got = QuestionValuesFromRecord(back[size_t(q)]);
            if (format == u"moodle") {
                QCOMPARE(got.TextCZ, sent.TextCZ);
                QCOMPARE(got.TextEN, sent.TextEN);
                QCOMPARE(got.AnswersCZ, sent.AnswersCZ);
                QCOMPARE(got.AnswersEN, sent.AnswersEN);
                // The same pictures, byte for byte, named by the importer beside the test.
                for (int k = 0; k < QuestionSlots; ++k) {
                    if (sent.Images[size_t(k)].isEmpty()) {
                        QCOMPARE(got.Images[size_t(k)], QString());
                        continue;
                    }
                    QVERIFY2(got.Images[size_t(k)].startsWith(u"back/"_s),
                             qPrintable(got.Images[size_t(k)]));
                    QCOMPARE(ReadBytes(path(u"other/"_s) + got.Images[size_t(k)]),
                             ReadBytes(path(u"data/"_s) + sent.Images[size_t(k)]));
                }
            } else {
                // GIFT carries one language, which fills both sides.
                const bool english = lang == u"en";
                QCOMPARE(got.TextCZ, english ? sent.TextEN : sent.TextCZ);
                QCOMPARE(got.TextEN, got.TextCZ);
                QCOMPARE(got.AnswersCZ, english ? sent.AnswersEN : sent.AnswersCZ);
                QCOMPARE(got.AnswersEN, got.AnswersCZ);
            }
            QCOMPARE(got.Correct, sent.Correct);
        }
    }

    void importReport()
    {
        QVERIFY(WriteBytes(path(u"in.gift"_s), "::Good:: Soft? {=ferrite ~cementite}\n\n"
                                               "::Num:: 2+2? {#4}\n\n"
                                               "Too long? {=" +
                                                   QByteArray(1001, 'x') +
                                                   " ~b}\n\n"
                                                   "Second good {T}\n"));
        const ToolRun run = RunTool({u"import"_s, path(u"in.gift"_s), path(u"out.tkt"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.err).trimmed().split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).contains(u"question 2 \"Num\": a numerical question"_s),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(u"question 3: field \"AnswersCZ[1]\": 1001 bytes"_s),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), u"imported 2, skipped 2"_s);
        const daTest test = ReadTest(path(u"out.tkt"_s));
        QCOMPARE(test.size(), size_t(2));
        QCOMPARE(QuestionValuesFromRecord(test[1]).AnswersEN[0], u"True"_s);
    }

    void importReportsReplacements()
    {
        QVERIFY(WriteBytes(path(u"in.gift"_s), u"::Fe:: Je α-Fe ferit? {T}\n"_s.toUtf8()));
        const ToolRun run = RunTool({u"import"_s, path(u"in.gift"_s), path(u"out.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.err).trimmed().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).endsWith(u"in.gift: question 1 \"Fe\": characters replaced: field "
                                      u"\"TextCZ\": 'α' → 'alfa'; field \"TextEN\": 'α' → "
                                      u"'alpha'"_s),
                 qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), u"imported 1, skipped 0"_s);
        QCOMPARE(QuestionValuesFromRecord(ReadTest(path(u"out.tkt"_s)).at(0)).TextEN,
                 u"Je alpha-Fe ferit?"_s);
    }

    void importNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("gift, only other types")
            << u"in.gift"_s << "A {#1}\n\nB {=x}\n"_ba << u"imported 0, skipped 2"_s;
        QTest::newRow("gift, empty")
            << u"in.txt"_s << "// nothing\n"_ba << u"imported 0, skipped 0"_s;
        QTest::newRow("xml, broken")
            << u"in.xml"_s << "<quiz><question>"_ba << u"not well-formed"_s;
    }
    void importNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(WriteBytes(path(name), content));
        const QByteArray before = TestFileBytes({Record(SampleQuestion())});
        QVERIFY(WriteBytes(path(u"out.tkt"_s), before));
        const ToolRun run = RunTool({u"import"_s, path(name), path(u"out.tkt"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QCOMPARE(ReadBytes(path(u"out.tkt"_s)), before);
        QVERIFY(!QFileInfo::exists(path(u"out"_s))); // no picture folder either
    }

    void importPicturesWhereAsked()
    {
        const QByteArray jpeg = JpegBytes(20, 20);
        const QString quiz =
            u"<quiz><question type=\"multichoice\"><name><text>P</text></name>"
            u"<questiontext format=\"html\"><text>&lt;img src=\"@@PLUGINFILE@@/a.jpg\"&gt;</text>"
            u"<file name=\"a.jpg\" path=\"/\" encoding=\"base64\">"_s +
            QString::fromLatin1(jpeg.toBase64()) +
            u"</file></questiontext><answer fraction=\"100\"><text>x</text></answer>"
            u"<answer fraction=\"0\"><text>y</text></answer></question></quiz>"_s;
        QVERIFY(WriteBytes(path(u"bank.xml"_s), quiz.toUtf8()));
        QVERIFY(QDir().mkpath(path(u"data/tests"_s)));
        const ToolRun run = RunTool({u"import"_s, u"--data"_s, path(u"data"_s), path(u"bank.xml"_s),
                                     path(u"data/tests/Oceli 2.tkt"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const daTest test = ReadTest(path(u"data/tests/Oceli 2.tkt"_s));
        QCOMPARE(test.size(), size_t(1));
        const QString name = QuestionValuesFromRecord(test[0]).Images[0];
        QCOMPARE(name, u"Oceli_2/q1-a.jpg"_s);
        QCOMPARE(ReadBytes(path(u"data/"_s) + name), jpeg);

        // A picture's place taken by a folder: the test file is left as it was.
        const QByteArray before = ReadBytes(path(u"data/tests/Oceli 2.tkt"_s));
        QVERIFY(QFile::remove(path(u"data/"_s) + name));
        QDir().mkpath(path(u"data/"_s) + name);
        const ToolRun same = RunTool({u"import"_s, u"--data"_s, path(u"data"_s),
                                      path(u"bank.xml"_s), path(u"data/tests/Oceli 2.tkt"_s)});
        QCOMPARE(same.exitCode, 2);
        QVERIFY2(QString::fromUtf8(same.err).contains(u"not a regular file"_s),
                 same.err.constData());
        QCOMPARE(ReadBytes(path(u"data/tests/Oceli 2.tkt"_s)), before);
    }

    // The records of an import (15,542 bytes each) are made one at a time as they are written:
    // held all at once, they were most of an import's memory.
    void largeGiftImportNeverHoldsItsRecords()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("a sanitizer's allocator keeps freed memory aside: its peak is not the tool's");
#endif
        QByteArray gift;
        for (int q = 0; q < 5000; ++q)
            gift += "::Q" + QByteArray::number(q) +
                    ":: Která struktura vzniká při kalení? {\n"
                    "=martenzit\n~ferit\n~perlit\n}\n\n";
        QVERIFY(WriteBytes(path(u"bank.gift"_s), gift));
        const ToolRun run = RunTool(
            {u"import"_s, u"--format"_s, u"gift"_s, path(u"bank.gift"_s), path(u"t.tkt"_s)});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const qint64 written = QFileInfo(path(u"t.tkt"_s)).size();
        QCOMPARE(written, 5000 * qint64(sizeof(TQuestionRecord)));
        // The largest child this test process has waited for: none so far is larger than this
        // import (it runs before the larger Moodle one below).
        rusage usage{};
        QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
        const qint64 peakBytes = qint64(usage.ru_maxrss) * 1024;
        QVERIFY2(peakBytes < written / 2,
                 qPrintable(QString::number(peakBytes / (1024 * 1024)) + u" MiB"_s));
    }

    // A large question bank is read as it goes: the tool's peak stays within three times the
    // file and its own start, where reading it whole into one string took about five times.
    void largeMoodleFileWithinThreeTimesItsSize()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("a sanitizer's allocator keeps freed memory aside: its peak is not the tool's");
#endif
        const QString base64 = QString::fromLatin1(JpegBytes(900, 900).toBase64());
        QByteArray quiz = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
        for (int q = 0; quiz.size() < 80 * 1024 * 1024; ++q) {
            const QString name = u"p"_s + QString::number(q) + u".jpg"_s;
            quiz += (u"<question type=\"multichoice\"><name><text>Q%1</text></name>"
                     u"<questiontext format=\"html\"><text>&lt;img src=\"@@PLUGINFILE@@/%2\"&gt;"
                     u"</text><file name=\"%2\" path=\"/\" encoding=\"base64\">"_s.arg(q)
                         .arg(name) +
                     base64 +
                     u"</file></questiontext><answer fraction=\"100\"><text>x</text></answer>"
                     u"<answer fraction=\"0\"><text>y</text></answer></question>\n"_s)
                        .toUtf8();
        }
        quiz += "</quiz>\n";
        QVERIFY(WriteBytes(path(u"bank.xml"_s), quiz));
        const ToolRun run = RunTool(
            {u"import"_s, u"--format"_s, u"moodle"_s, path(u"bank.xml"_s), path(u"t.tkt"_s)});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(!ReadTest(path(u"t.tkt"_s)).empty());
        // The largest child this test process has waited for: none is larger than the import.
        rusage usage{};
        QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
        const qint64 peakBytes = qint64(usage.ru_maxrss) * 1024;
        QVERIFY2(peakBytes < 3 * qint64(quiz.size()) + 64 * 1024 * 1024,
                 qPrintable(QString::number(peakBytes / (1024 * 1024)) + u" MiB"_s));
    }

    void importKeepsModeAndOwner()
    {
        // An administrator importing over a user's read-only test file leaves it the user's.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another owner");
        QVERIFY(WriteBytes(path(u"in.gift"_s), "Soft? {=ferrite ~cementite}\n"));
        QVERIFY(WriteBytes(path(u"out.tkt"_s), TestFileBytes({Record(SampleQuestion())})));
        const QByteArray native = QFile::encodeName(path(u"out.tkt"_s));
        QCOMPARE(::chown(native.constData(), 65534, 65533), 0);
        QCOMPARE(::chmod(native.constData(), 0440), 0);
        const ToolRun run = RunTool({u"import"_s, path(u"in.gift"_s), path(u"out.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QuestionValuesFromRecord(ReadTest(path(u"out.tkt"_s)).at(0)).TextEN, u"Soft?"_s);
        struct stat info;
        QCOMPARE(::stat(native.constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0440));
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(info.st_gid, gid_t(65533));
    }

    void importPicturesNotThroughLinks()
    {
        // The pictures' folder is a link out of the data folder: nothing goes there, and the
        // test file is not written either.
        const QByteArray jpeg = JpegBytes(20, 20);
        const QString quiz =
            u"<quiz><question type=\"multichoice\"><name><text>P</text></name>"
            u"<questiontext format=\"html\"><text>&lt;img src=\"@@PLUGINFILE@@/a.jpg\"&gt;</text>"
            u"<file name=\"a.jpg\" path=\"/\" encoding=\"base64\">"_s +
            QString::fromLatin1(jpeg.toBase64()) +
            u"</file></questiontext><answer fraction=\"100\"><text>x</text></answer>"
            u"<answer fraction=\"0\"><text>y</text></answer></question></quiz>"_s;
        QVERIFY(WriteBytes(path(u"bank.xml"_s), quiz.toUtf8()));
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        QVERIFY(QDir().mkpath(path(u"elsewhere"_s)));
        QVERIFY(QFile::link(path(u"elsewhere"_s), path(u"data/bank"_s)));
        const ToolRun run = RunTool({u"import"_s, u"--data"_s, path(u"data"_s), path(u"bank.xml"_s),
                                     path(u"data/bank.tkt"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"a link that leads out of"_s),
                 run.err.constData());
        QCOMPARE(QDir(path(u"elsewhere"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(!QFileInfo::exists(path(u"data/bank.tkt"_s)));
    }

    void importUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown extension")
            << QStringList{u"import"_s, u"bank.dat"_s, u"o.tkt"_s} << 64 << u"--format"_s;
        QTest::newRow("unknown format")
            << QStringList{u"import"_s, u"--format"_s, u"qti"_s, u"a.xml"_s, u"o.tkt"_s} << 64
            << u"--format must be json, gift or moodle"_s;
        QTest::newRow("export language")
            << QStringList{u"export"_s, u"--lang"_s, u"de"_s, u"a.tkt"_s} << 64
            << u"--lang must be cz or en"_s;
        QTest::newRow("missing input")
            << QStringList{u"import"_s, u"--format"_s, u"gift"_s, u"none.dat"_s, u"o.tkt"_s} << 2
            << u"none.dat: no such file"_s;
        QTest::newRow("folder as input")
            << QStringList{u"import"_s, u"dir.gift"_s, u"o.tkt"_s} << 2 << u"not a regular file"_s;
    }
    void importUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QDir(m_dir->path()).mkdir(u"dir.gift"_s);
        for (QString &argument : arguments) {
            if (argument.contains(u'.'))
                argument = path(argument);
        }
        const ToolRun run = RunTool(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, status);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(!QFileInfo::exists(path(u"o.tkt"_s)));
    }

    void exportReports()
    {
        QVERIFY(WriteBytes(path(u"data/img/a.jpg"_s), JpegBytes(10, 10)));
        WriteTest(path(u"data/t.tkt"_s),
                  {Question(u"a"_s, u"a"_s, {u"x"_s, u"y"_s}, {u"x"_s, u"y"_s}, u"10"_s,
                            {u"img/a.jpg"_s, u"img/missing.jpg"_s}),
                   Question(u"b"_s, u"b"_s, {u"x"_s, u"y"_s}, {u"x"_s, u"y"_s}, u"00"_s),
                   Question(u"c"_s, u"c"_s, {u"x"_s}, {QString()}, u"1"_s)});

        const ToolRun gift = RunTool({u"export"_s, path(u"data/t.tkt"_s), path(u"t.gift"_s)});
        QCOMPARE(gift.exitCode, 0);
        const QString giftErr = QString::fromUtf8(gift.err);
        QVERIFY2(giftErr.contains(u"question 1: 2 pictures left out: GIFT cannot carry pictures"_s),
                 qPrintable(giftErr));
        QVERIFY2(giftErr.contains(u"question 2: skipped: no correct answer"_s),
                 qPrintable(giftErr));
        QVERIFY2(
            giftErr.contains(u"question 3: skipped: correct answer (a) has no text in English"_s),
            qPrintable(giftErr));
        QVERIFY2(giftErr.endsWith(u"exported 1, skipped 2\n"_s), qPrintable(giftErr));

        const ToolRun moodle =
            RunTool({u"export"_s, u"--format"_s, u"moodle"_s, path(u"data/t.tkt"_s)});
        QCOMPARE(moodle.exitCode, 0);
        const QString moodleErr = QString::fromUtf8(moodle.err);
        QVERIFY2(moodleErr.contains(u"question 1: picture 2 \"img/missing.jpg\" not found"_s),
                 qPrintable(moodleErr));
        QVERIFY2(moodleErr.endsWith(u"exported 2, skipped 1\n"_s), qPrintable(moodleErr));
        QVERIFY(moodle.out.startsWith("<?xml"));
        QCOMPARE(moodle.out.count("<file "), 1);
        QCOMPARE(moodle.out.count("<question "), 2);
    }

    void exportPictureLinks_data()
    {
        QTest::addColumn<QString>("image");  // the name in the question
        QTest::addColumn<QString>("report"); // empty: embedded
        QTest::newRow("a link to a file outside")
            << u"img/key.jpg"_s << u"is a link that leads out of the data folder"_s;
        QTest::newRow("through a folder link outside")
            << u"out/secret.jpg"_s << u"is a link that leads out of the data folder"_s;
        QTest::newRow("a link that stays inside") << u"img/same.jpg"_s << QString();
        QTest::newRow("climbing out by name") << u"../secret.jpg"_s << u"leaves the data folder"_s;
    }
    void exportPictureLinks()
    {
        QFETCH(QString, image);
        QFETCH(QString, report);
        // What is outside is a picture too, so that only the rule can keep it out.
        const QByteArray secret = JpegBytes(12, 12);
        QVERIFY(WriteBytes(path(u"secret.jpg"_s), secret));
        QVERIFY(WriteBytes(path(u"data/img/a.jpg"_s), JpegBytes(10, 10)));
        QVERIFY(QFile::link(path(u"secret.jpg"_s), path(u"data/img/key.jpg"_s)));
        QVERIFY(QFile::link(u"a.jpg"_s, path(u"data/img/same.jpg"_s)));
        QVERIFY(QFile::link(m_dir->path(), path(u"data/out"_s)));
        WriteTest(path(u"data/t.tkt"_s),
                  {Question(u"a"_s, u"a"_s, {u"x"_s, u"y"_s}, {u"x"_s, u"y"_s}, u"10"_s, {image})});
        const ToolRun run =
            RunTool({u"export"_s, u"--format"_s, u"moodle"_s, path(u"data/t.tkt"_s)});
        QCOMPARE(run.exitCode, 0);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY(!run.out.contains(secret.toBase64()));
        if (report.isEmpty()) {
            QCOMPARE(run.out.count("<file "), 1);
            QVERIFY2(!err.contains(u"picture"_s), qPrintable(err));
        } else {
            QCOMPARE(run.out.count("<file "), 0);
            QVERIFY2(err.contains(u"question 1: picture 1 \""_s + image + u"\" "_s + report +
                                  u": not exported"_s),
                     qPrintable(err));
        }
    }

    void exportNothing()
    {
        WriteTest(path(u"t.tkt"_s), {Question(u"b"_s, u"b"_s, {u"x"_s}, {u"x"_s}, u"0"_s)});
        QVERIFY(WriteBytes(path(u"t.xml"_s), "old"));
        const ToolRun run = RunTool({u"export"_s, path(u"t.tkt"_s), path(u"t.xml"_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"not written"_s), run.err.constData());
        QCOMPARE(ReadBytes(path(u"t.xml"_s)), "old"_ba);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const
    {
        return m_dir->filePath(name);
    }
};

TAVIK_TEST_MAIN(TestToolExchange)
#include "test_tool_exchange.moc"
