// tavik-data check: a clean data folder built here gives no line and status 0; each kind of
// problem, added to it alone, gives exactly its lines and status 1.

#include "contents/contents.h"
#include "jpeg/jpeg_loader.h"
#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using tavik::SkipReason;
using tavik::SkipReasonText;

namespace
{

// A small data folder that is clean: two topics under a heading, one in a subfolder, pages,
// descriptions, the title page, one picture and a test that uses it.
class DataFolder
{
public:
    explicit DataFolder(const QString &dir) : dir(dir) {}

    const QString dir;
    QStringList tocLines;
    std::vector<TQuestionRecord> questions;

    QString path(const QString &name) const { return dir + u'/' + name; }
    void page(const QString &name) const
    {
        QVERIFY(WriteBytes(path(name), "<html><body>" + name.toUtf8() + "</body></html>\n"));
    }
    void remove(const QString &name) const { QVERIFY(QFile::remove(path(name))); }

    void build()
    {
        tocLines = {u"% Obsah ukázkových dat"_s,
                    u"10\tnone\tUhlíkové oceli\tCarbon steels"_s,
                    u"20\tsteel1\tOcel podeutektoidní\tHypoeutectoid steel"_s,
                    QString(),
                    u"20\tsteel2\tOcel eutektoidní\tEutectoid steel"_s,
                    u"20\tcast/grey\tŠedá litina\tGrey cast iron"_s};
        for (const QString &name :
             {u"title.html"_s, u"steel1CZ.html"_s, u"steel1EN.html"_s, u"steel1CZX0.html"_s,
              u"steel1ENX0.html"_s, u"steel1CZA0.html"_s, u"steel1CZA1.html"_s,
              u"steel1ENA0.html"_s, u"steel1ENA1.html"_s, u"steel1CZA0P.html"_s,
              u"steel1ENA0P.html"_s, u"steel1ENP.html"_s, u"steel2CZ.html"_s, u"steel2EN.html"_s,
              u"cast/greyCZ.html"_s, u"cast/greyEN.html"_s, u"cast/greyCZB0.html"_s,
              u"cast/greyENB0.html"_s})
            page(name);
        QVERIFY(WriteBytes(path(u"img/ferrite.jpg"_s), JpegBytes(300, 200)));
        TQuestionValues none = SampleQuestion();
        none.Correct[0] = false; // a question without a correct answer is allowed
        questions = {Record(SampleQuestion({u"img/ferrite.jpg"_s})), Record(none)};
        write();
    }

    void write() const
    {
        QVERIFY(WriteBytes(path(u"toc.txt"_s), Windows1250(tocLines.join(u"\r\n"_s) + u"\r\n"_s)));
        QVERIFY(WriteBytes(path(u"qtest.tkt"_s), TestFileBytes(questions)));
    }

    void setQuestions(const std::vector<TQuestionRecord> &records)
    {
        questions = records;
        write();
    }
};

using Mutation = std::function<void(DataFolder &)>;

TQuestionRecord WithImages(const QStringList &images)
{
    return Record(SampleQuestion(images));
}

} // namespace

Q_DECLARE_METATYPE(Mutation)

class TestToolCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void problems_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("clean") << Mutation([](DataFolder &) {}) << QStringList{};
        QTest::newRow("files that are not pages") << Mutation([](DataFolder &d) {
            d.page(u"steel1ENAustenite.html"_s);
            d.page(u"steel1.css"_s);
            QVERIFY(WriteBytes(d.path(u"steel1ENX1.png"_s), "png"));
            // A topic whose name begins like the pages of another.
            d.tocLines << u"20\tsteel1ENA\tVložený\tNested"_s;
            d.page(u"steel1ENACZ.html"_s);
            d.page(u"steel1ENAEN.html"_s);
            d.write();
        }) << QStringList{};

        // The text of the documents.
        QTest::newRow("document not valid text or HTML")
            << Mutation([](DataFolder &d) {
                   QVERIFY(WriteBytes(d.path(u"steel1CZA1.html"_s),
                                      "<html><body><p>ocel\x98</q></body></html>"));
                   QVERIFY(WriteBytes(d.path(u"cast/greyEN.html"_s),
                                      QByteArray("<p>grey\0iron</p>", 16)));
               })
            << QStringList{u"steel1CZA1.html: not valid text in UTF-8 or Windows-1250"_s,
                           u"steel1CZA1.html: not valid HTML: line 1: Unexpected end tag : q"_s,
                           u"cast/greyEN.html: not text: holds zero bytes"_s};
        QTest::newRow("pictures without alt text")
            << Mutation([](DataFolder &d) {
                   QVERIFY(WriteBytes(d.path(u"steel1CZA1.html"_s),
                                      "<html lang=\"cs\"><body><h1>Ocel</h1>"
                                      "<img src=\"img/a.svg\" alt=\"Ferit a perlit\">"
                                      "<IMG SRC=\"img/b.svg\"><img src=\"img/c.svg\" alt=\"\">"
                                      "<img src=\"img/d.svg\" alt=\"  \"></body></html>"));
               })
            << QStringList{u"steel1CZA1.html: picture img/b.svg has no alt text"_s,
                           u"steel1CZA1.html: picture img/c.svg has no alt text"_s,
                           u"steel1CZA1.html: picture img/d.svg has no alt text"_s};
        QTest::newRow("document in an unknown encoding") << Mutation([](DataFolder &d) {
            QVERIFY(WriteBytes(d.path(u"steel1ENA0P.html"_s),
                               "<meta charset=\"x-nothing\"><p>steel</p>"));
        }) << QStringList{u"steel1ENA0P.html: declares an unknown character set: x-nothing"_s};
        // Not reachable, so not read.
        QTest::newRow("unreachable document not read")
            << Mutation([](DataFolder &d) {
                   QVERIFY(WriteBytes(d.path(u"steel1CZX5.html"_s), QByteArray("\0\0\0", 3)));
               })
            << QStringList{u"steel1CZX5.html: hidden behind a gap: steel1CZX1.html is missing, so "
                           u"paging stops after 1 page"_s};

        // The contents file.
        QTest::newRow("too few TABs")
            << Mutation([](DataFolder &d) {
                   d.tocLines << u"20 steel2 Ocel Steel"_s;
                   d.write();
               })
            << QStringList{u"toc.txt:7: line skipped: "_s + SkipReasonText(SkipReason::TooFewTabs) +
                           u": \"20 steel2 Ocel Steel\""_s};
        QTest::newRow("level code not a number")
            << Mutation([](DataFolder &d) {
                   d.tocLines << u"2x\tsteel2\tŽíhaná\tAnnealed"_s;
                   d.write();
               })
            << QStringList{u"toc.txt:7: line skipped: "_s +
                           SkipReasonText(SkipReason::LevelNotNumber) +
                           u": \"2x\\tsteel2\\tŽíhaná\\tAnnealed\""_s};
        QTest::newRow("depth out of range")
            << Mutation([](DataFolder &d) {
                   d.tocLines.insert(3, u"60\tsteel2\tA\tB"_s);
                   d.write();
               })
            << QStringList{u"toc.txt:4: line skipped: "_s +
                           SkipReasonText(SkipReason::DepthOutOfRange) +
                           u": \"60\\tsteel2\\tA\\tB\""_s};
        QTest::newRow("topic without parent")
            << Mutation([](DataFolder &d) {
                   d.tocLines << u"10\tnone\tJiné\tOther"_s << u"30\tsteel2\tA\tB"_s;
                   d.write();
               })
            << QStringList{u"toc.txt:8: topic \"steel2\" of depth 3 has no topic of depth 2 above "
                           u"it; it is shown at the top level, first"_s};
        QTest::newRow("captions missing")
            << Mutation([](DataFolder &d) {
                   d.tocLines[4] = u"20\tsteel2\t\tEutectoid steel"_s;
                   d.tocLines[1] = u"10\tnone\tUhlíkové oceli\t  "_s;
                   d.write();
               })
            << QStringList{u"toc.txt: topic \"none\": no English caption"_s,
                           u"toc.txt: topic \"steel2\": no Czech caption"_s};

        // Documents, in both languages.
        QTest::newRow("main page missing")
            << Mutation([](DataFolder &d) {
                   d.remove(u"steel1CZ.html"_s);
                   d.page(u"steel1CZP.html"_s);
                   d.remove(u"cast/greyEN.html"_s);
               })
            << QStringList{u"steel1CZ.html: missing: the Czech main page of topic \"steel1\""_s,
                           u"steel1CZP.html: description of a page that does not exist "
                           u"(steel1CZ.html)"_s,
                           u"cast/greyEN.html: missing: the English main page of topic "
                           u"\"cast/grey\""_s};
        QTest::newRow("page behind a gap")
            << Mutation([](DataFolder &d) { d.page(u"steel1ENA3.html"_s); })
            << QStringList{u"steel1ENA3.html: hidden behind a gap: steel1ENA2.html is missing, so "
                           u"paging stops after 2 pages"_s};
        QTest::newRow("first page missing")
            << Mutation([](DataFolder &d) {
                   d.remove(u"steel1CZX0.html"_s);
                   d.page(u"steel1CZX1.html"_s);
               })
            << QStringList{u"steel1CZX1.html: hidden behind a gap: steel1CZX0.html is missing, so "
                           u"paging stops after 0 pages"_s};
        QTest::newRow("description of a hidden page")
            << Mutation([](DataFolder &d) {
                   d.page(u"cast/greyCZB2.html"_s);
                   d.page(u"cast/greyCZB2P.html"_s);
               })
            << QStringList{u"cast/greyCZB2.html: hidden behind a gap: cast/greyCZB1.html is "
                           u"missing, so paging stops after 1 page"_s,
                           u"cast/greyCZB2P.html: hidden behind a gap: cast/greyCZB1.html is "
                           u"missing, so paging stops after 1 page"_s};
        QTest::newRow("description without its page")
            << Mutation([](DataFolder &d) {
                   d.page(u"steel2ENE0P.html"_s);
                   d.page(u"steel1CZA5P.html"_s);
               })
            << QStringList{u"steel1CZA5P.html: description of a page that does not exist "
                           u"(steel1CZA5.html)"_s,
                           u"steel2ENE0P.html: description of a page that does not exist "
                           u"(steel2ENE0.html)"_s};
        QTest::newRow("pages past the 36th")
            << Mutation([](DataFolder &d) {
                   for (const QChar digit : PageDigits)
                       d.page(u"steel2ENC"_s + digit + u".html"_s);
                   d.page(u"steel2ENC10.html"_s);
                   d.page(u"steel2ENCZ1P.html"_s);
               })
            << QStringList{
                   u"steel2ENC10.html: a page past the 36th: only pages 0-9 and A-Z can be "
                   u"shown"_s,
                   u"steel2ENCZ1P.html: a page past the 36th: only pages 0-9 and A-Z can be "
                   u"shown"_s};
        QTest::newRow("not a page digit")
            << Mutation([](DataFolder &d) {
                   d.page(u"steel2CZDa.html"_s);
                   d.page(u"cast/greyENB1.html"_s);
                   d.page(u"cast/greyENBb.html"_s);
               })
            << QStringList{
                   u"steel2CZDa.html: not a page name: pages are numbered 0-9, then A-Z, so "
                   u"no paging reaches it"_s,
                   u"cast/greyENBb.html: not a page name: pages are numbered 0-9, then A-Z, "
                   u"so no paging reaches it"_s};
        QTest::newRow("title page missing")
            << Mutation([](DataFolder &d) { d.remove(u"title.html"_s); })
            << QStringList{u"title.html: missing: a panel without a topic shows it"_s};

        // The test file.
        QTest::newRow("test file missing")
            << Mutation([](DataFolder &d) { d.remove(u"qtest.tkt"_s); })
            << QStringList{u"qtest.tkt: test file not found"_s};
        QTest::newRow("test file without a whole question")
            << Mutation([](DataFolder &d) {
                   QVERIFY(WriteBytes(d.path(u"qtest.tkt"_s), QByteArray(15541, 0)));
               })
            << QStringList{
                   u"qtest.tkt: holds no whole question (15541 bytes), so the testing window "
                   u"cannot load it"_s};
        QTest::newRow("empty test file")
            << Mutation(
                   [](DataFolder &d) { QVERIFY(WriteBytes(d.path(u"qtest.tkt"_s), QByteArray())); })
            << QStringList{
                   u"qtest.tkt: holds no whole question (empty file), so the testing window "
                   u"cannot load it"_s};
        QTest::newRow("bytes after the last question") << Mutation([](DataFolder &d) {
            QVERIFY(WriteBytes(d.path(u"qtest.tkt"_s),
                               TestFileBytes(d.questions) + QByteArray(100, 'x')));
        }) << QStringList{u"qtest.tkt: 100 bytes after the last whole question are ignored"_s};
        QTest::newRow("gap: empty slot")
            << Mutation([](DataFolder &d) {
                   d.setQuestions(
                       {WithImages({u"img/ferrite.jpg"_s, QString(), u"img/ferrite.jpg"_s})});
               })
            << QStringList{u"qtest.tkt: question 1: gap in the images: image 2 is not there but "
                           u"image 3 is, so the test shows no image for this question"_s};
        QTest::newRow("gap: missing file")
            << Mutation([](DataFolder &d) {
                   d.setQuestions(
                       {Record(SampleQuestion()),
                        WithImages({QString(), QString(), QString(), u"img/ferrite.jpg"_s}),
                        WithImages(
                            {u"img/ferrite.jpg"_s, u"img/none.jpg"_s, u"img/ferrite.jpg"_s})});
               })
            << QStringList{u"qtest.tkt: question 2: gap in the images: image 1 is not there but "
                           u"image 4 is, so the test shows no image for this question"_s,
                           u"qtest.tkt: question 3: image 2 \"img/none.jpg\": file is missing"_s,
                           u"qtest.tkt: question 3: gap in the images: image 2 is not there but "
                           u"image 3 is, so the test shows no image for this question"_s};
        QTest::newRow("last image missing")
            << Mutation([](DataFolder &d) {
                   d.setQuestions({WithImages({u"img/ferrite.jpg"_s, u"img/Ferrite.jpg"_s}),
                                   WithImages({u"img"_s})});
               })
            << QStringList{u"qtest.tkt: question 1: image 2 \"img/Ferrite.jpg\": file is missing"_s,
                           u"qtest.tkt: question 2: image 1 \"img\": file is missing"_s};
        QTest::newRow("names that leave the data folder")
            << Mutation([](DataFolder &d) {
                   // The files exist: only the name keeps them from being shown.
                   const QString outside = QFileInfo(d.dir).absolutePath() + u"/outside.jpg"_s;
                   QVERIFY(WriteBytes(outside, JpegBytes(200, 200)));
                   d.setQuestions({WithImages({u"../outside.jpg"_s, outside,
                                               u"img/../../outside.jpg"_s, u"..\\outside.jpg"_s})});
               })
            << QStringList{u"\"../outside.jpg\""_s, u"OUTSIDE"_s, u"\"img/../../outside.jpg\""_s,
                           u"\"..\\\\outside.jpg\""_s};
        QTest::newRow("texts in both languages")
            << Mutation([](DataFolder &d) {
                   TQuestionValues noEnglish = SampleQuestion();
                   noEnglish.TextEN.clear();
                   noEnglish.AnswersCZ[2] = u"jen česky"_s;
                   noEnglish.AnswersEN[3] = u"English only"_s;
                   noEnglish.Correct[4] = true;
                   TQuestionRecord flags = Record(SampleQuestion());
                   flags.Correct[1] = 2;
                   TQuestionValues noAnswers;
                   noAnswers.TextCZ = u"Otázka"_s;
                   noAnswers.TextEN = u"Question"_s;
                   TQuestionValues noCzech = SampleQuestion();
                   noCzech.TextCZ.clear();
                   d.setQuestions({Record(noEnglish), flags, TQuestionRecord{}, Record(noAnswers),
                                   Record(noCzech)});
               })
            << QStringList{
                   u"qtest.tkt: question 1: no English question text"_s,
                   u"qtest.tkt: question 1: answer (c) has a Czech text but no English one"_s,
                   u"qtest.tkt: question 1: answer (d) has an English text but no Czech one"_s,
                   u"qtest.tkt: question 1: answer (e) is marked correct but has no text"_s,
                   u"qtest.tkt: question 2: answer (b): flag byte 2 is neither 0 nor 1; the "
                   u"test counts it as a correct answer that can never be found"_s,
                   u"qtest.tkt: question 3: empty question"_s,
                   u"qtest.tkt: question 4: no answers"_s,
                   u"qtest.tkt: question 5: no Czech question text"_s};
    }
    void problems()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QStringList, expected);
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"site/data"_s));
        folder.build();
        mutate(folder);
        if (QByteArray(QTest::currentDataTag()) == "names that leave the data folder") {
            // The absolute name depends on the temporary folder.
            const QString outside = root.filePath(u"site/outside.jpg"_s);
            for (QString &line : expected) {
                if (line == u"OUTSIDE")
                    line = u'"' + outside + u'"';
            }
            for (int k = 0; k < expected.size(); ++k)
                expected[k] = u"qtest.tkt: question 1: image "_s + QString::number(k + 1) + u' ' +
                              expected[k] +
                              u": the name leaves the data folder, so it is never shown"_s;
        }

        const ToolRun run = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QVERIFY(run.finished);
        QCOMPARE(run.outLines(), expected);
        QCOMPARE(run.exitCode, expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QVERIFY2(QString::fromUtf8(run.err).contains(QString::number(expected.size()) +
                                                         u" problem"_s),
                     run.err.constData());
    }

    void undecodableImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\nnot really a picture");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("truncated") << TruncatedJpeg();
        QTest::newRow("claims 65000 x 65000") << JpegClaimingSize(65000, 65000);
    }
    // The message is the program's own loader's, whatever it says.
    void undecodableImages()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        QVERIFY(WriteBytes(folder.path(u"img/bad.jpg"_s), bytes));
        folder.setQuestions(
            {WithImages({u"img/ferrite.jpg"_s, u"img/bad.jpg"_s}), WithImages({u"img/bad.jpg"_s})});
        const JpegResult loaded = LoadJpegForSlot(folder.path(u"img/bad.jpg"_s));
        QVERIFY(!loaded.ok());
        QVERIFY(!loaded.error.isEmpty());

        const ToolRun run = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.outLines(),
            (QStringList{u"qtest.tkt: question 1: image 2 \"img/bad.jpg\": cannot be decoded: "_s +
                             loaded.error,
                         u"qtest.tkt: question 2: image 1 \"img/bad.jpg\": cannot be decoded: "_s +
                             loaded.error}));
    }

    void questionNumbersAcrossBatches()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        std::vector<TQuestionRecord> records(200, Record(SampleQuestion({u"img/ferrite.jpg"_s})));
        records[64] = WithImages({u"img/gone.jpg"_s});
        records[199] = TQuestionRecord{};
        folder.setQuestions(records);
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.outLines(),
            (QStringList{u"qtest.tkt: question 65: image 1 \"img/gone.jpg\": file is missing"_s,
                         u"qtest.tkt: question 200: empty question"_s}));
    }

    // A file of junk must not bury the report: a share of lines per file, the rest counted.
    void manyProblemsAreCounted()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        folder.setQuestions(std::vector<TQuestionRecord>(150));
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.outLines();
        QCOMPARE(lines.size(), 101);
        QCOMPARE(lines.at(99), u"qtest.tkt: question 100: empty question"_s);
        QCOMPARE(lines.last(), u"qtest.tkt: 50 more problems not listed"_s);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"150 problems found"_s), run.err.constData());
    }

    void namedTestFiles()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        QVERIFY(
            WriteBytes(folder.path(u"qtest.tkt"_s), "junk")); // not checked once files are named
        const QString inside = folder.path(u"tests/other.tkt"_s);
        QVERIFY(WriteBytes(inside, TestFileBytes({WithImages({u"img/ferrite.jpg"_s})})));
        const QString outside = root.filePath(u"drafts/draft.tkt"_s);
        QVERIFY(WriteBytes(outside, TestFileBytes({WithImages({u"img/ferrite.jpg"_s})})));

        const ToolRun clean = RunTool({u"check"_s, u"--data"_s, folder.dir, inside, outside});
        QCOMPARE(clean.outLines(), QStringList{});
        QCOMPARE(clean.exitCode, 0);

        // Images are found in the data folder wherever the test file lies.
        QVERIFY(WriteBytes(outside, TestFileBytes({WithImages({u"img/missing.jpg"_s})})));
        const QString absent = root.filePath(u"absent.tkt"_s);
        const ToolRun problems = RunTool({u"check"_s, u"--data"_s, folder.dir, outside, absent});
        QCOMPARE(problems.exitCode, 1);
        QCOMPARE(
            problems.outLines(),
            (QStringList{outside + u": question 1: image 1 \"img/missing.jpg\": file is missing"_s,
                         absent + u": test file not found"_s}));
    }

    // Image names resolve inside the folder checked, whatever it is called.
    void folderNotCalledData()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"authoring"_s));
        folder.build();
        const ToolRun clean = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(clean.outLines(), QStringList{});
        QCOMPARE(clean.exitCode, 0);

        folder.remove(u"img/ferrite.jpg"_s);
        QVERIFY(
            WriteBytes(root.filePath(u"data/img/ferrite.jpg"_s), JpegBytes(200, 200))); // a decoy
        const ToolRun missing = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(
            missing.outLines(),
            QStringList{u"qtest.tkt: question 1: image 1 \"img/ferrite.jpg\": file is missing"_s});
    }

    void otherContentsFile()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        QVERIFY(
            WriteBytes(folder.path(u"toc2.txt"_s), Windows1250(u"10\tsteel3\tOcel\tSteel\n"_s)));
        const ToolRun run =
            RunTool({u"check"_s, u"--data"_s, folder.dir, u"--contents=toc2.txt"_s});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.outLines(),
            (QStringList{u"steel3CZ.html: missing: the Czech main page of topic \"steel3\""_s,
                         u"steel3EN.html: missing: the English main page of topic \"steel3\""_s}));
    }

    void missingContents()
    {
        QTemporaryDir root;
        DataFolder folder(root.filePath(u"data"_s));
        folder.build();
        folder.remove(u"toc.txt"_s);
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, folder.dir});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(folder.path(u"toc.txt"_s)),
                 run.err.constData());

        const ToolRun noFolder = RunTool({u"check"_s, u"--data"_s, root.filePath(u"nowhere"_s)});
        QCOMPARE(noFolder.exitCode, 2);
    }
};

TAVIK_TEST_MAIN(TestToolCheck)
#include "test_tool_check.moc"
