// Reading contents files: line rules, the tree built from the level codes, the document
// counts, skip reports, read errors and hostile input.

#include "app_folder.h"
#include "contents/contents.h"
#include "contents/document_path.h"
#include "test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <random>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

// "1a 2b 1c": depth and index name of every node in index order.
QString shape(const ContentsTree &tree)
{
    QStringList parts;
    ForEachNode(tree, [&](const ContentsNode &node, int depth) {
        parts << QString::number(depth) + node.record.IndexName;
    });
    return parts.join(u' ');
}

ContentsReadResult readBytes(const QByteArray &bytes, QList<SkippedLine> *skipped = nullptr,
                             QList<OrphanTopic> *orphans = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const DocumentDirectory documents(u"/nonexistent-tavik-data"_s);
    ContentsListener listener;
    if (skipped)
        listener.skipped = [skipped](const SkippedLine &line) { *skipped << line; };
    if (orphans)
        listener.orphaned = [orphans](const OrphanTopic &topic) { *orphans << topic; };
    return ReadContents(buffer, langEnglish, documents, listener);
}

// A device that hands out its data and then fails.
class FailingDevice final : public QIODevice
{
public:
    explicit FailingDevice(QByteArray data) : m_data(std::move(data)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        if (m_data.isEmpty()) {
            setErrorString(u"Input/output error"_s);
            return -1;
        }
        const qint64 n = qMin(max, qint64(m_data.size()));
        memcpy(out, m_data.constData(), size_t(n));
        m_data.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

// What probing each file in turn says: the reference for the listing.
qint32 probeEachFile(const QString &appDir, const QString &indexName, quint8 language,
                     TDocKind kind)
{
    qint32 pages = 0;
    while (pages < 36 &&
           QFileInfo(DocumentPath(appDir, language, indexName, kind, pages, false)).isFile())
        ++pages;
    return pages;
}

} // namespace

class TestContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void treeShape_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("codes 10 11 19 are top level")
            << QByteArray("10\ta\t\t\n11\tb\t\t\n19\tc\t\t\n") << u"1a 1b 1c"_s;
        QTest::newRow("codes 9 60 -10 1a give nothing")
            << QByteArray("9\ta\t\t\n60\tb\t\t\n-10\tc\t\t\n1a\td\t\t\n10\te\t\t\n") << u"1e"_s;
        QTest::newRow("empty, signs and blanks around the code")
            << QByteArray("\tx\t\t\n+10\ta\t\t\n 10 \tb\t\t\n-5\ty\t\t\n1 0\tz\t\t\n")
            << u"1a 1b"_s;
        QTest::newRow("truncation towards zero")
            << QByteArray("-15\tx\t\t\n15\ta\t\t\n29\tb\t\t\n59\tc\t\t\n") << u"1c 1a 2b"_s;
        QTest::newRow("code beyond 32 bits")
            << QByteArray("99999999999\tx\t\t\n2147483648\ty\t\t\n10\ta\t\t\n") << u"1a"_s;
        QTest::newRow("depth-first nesting")
            << QByteArray("10\ta\t\t\n20\tb\t\t\n30\tc\t\t\n20\td\t\t\n10\te\t\t\n40\tf\t\t\n")
            << u"1f 1a 2b 3c 2d 1e"_s;
        QTest::newRow("five levels")
            << QByteArray("10\ta\t\t\n20\tb\t\t\n30\tc\t\t\n40\td\t\t\n50\te\t\t\n51\tf\t\t\n")
            << u"1a 2b 3c 4d 5e 5f"_s;
        QTest::newRow("orphan at the start, then a first top-level topic above it")
            << QByteArray("30\tx\t\t\n10\ta\t\t\n20\tb\t\t\n") << u"1a 2b 1x"_s;
        QTest::newRow("orphans: first above all, second of its depth last")
            << QByteArray("10\ta\t\t\n30\tx\t\t\n30\ty\t\t\n") << u"1x 1a 1y"_s;
        QTest::newRow("orphan after a shallower topic goes first again")
            << QByteArray("10\ta\t\t\n20\tb\t\t\n30\tc\t\t\n10\td\t\t\n30\te\t\t\n")
            << u"1e 1a 2b 3c 1d"_s;
        QTest::newRow("comment only when % comes first")
            << QByteArray("%10\tx\t\t\n10\ta%\t\t\n %10\ty\t\t\n") << u"1a%"_s;
        QTest::newRow("fewer than three TABs")
            << QByteArray("10\tx\t\n10\n\n10\ta\t\t\n10 y z w\n") << u"1a"_s;
        QTest::newRow("CR LF, lone CR dropped, last line without end")
            << QByteArray("10\ta\t\t\r\n1\r0\tb\r\t\t\n10\tc\t\t\r\r\n10\td\t\t")
            << u"1a 1b 1c 1d"_s;
        QTest::newRow("NUL bytes are ordinary characters")
            << QByteArray("10\ta\0b\t\t\n\0\t\t\t\n", 14) << QString(u"1a"_s + QChar(0) + u"b");
    }
    void treeShape()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, expected);
        const ContentsReadResult result = readBytes(contents);
        QVERIFY(result.ok);
        QCOMPARE(shape(result.topics), expected);
        QCOMPARE(result.topicCount, expected.isEmpty() ? 0 : expected.count(u' ') + 1);
    }

    void fields_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("indexName");
        QTest::addColumn<QString>("captionCZ");
        QTest::addColumn<QString>("captionEN");

        QTest::newRow("plain") << QByteArray("10\tsteel1\tOcel\tSteel") << u"steel1"_s << u"Ocel"_s
                               << u"Steel"_s;
        QTest::newRow("nothing after the third TAB")
            << QByteArray("10\tsteel1\tOcel\t") << u"steel1"_s << u"Ocel"_s << QString();
        QTest::newRow("English caption keeps further TABs")
            << QByteArray("10\ts\tc\te1\te2\t") << u"s"_s << u"c"_s << u"e1\te2\t"_s;
        QTest::newRow("no trimming") << QByteArray("10\t steel \t Ocel \t Steel ") << u" steel "_s
                                     << u" Ocel "_s << u" Steel "_s;
        QTest::newRow("empty fields")
            << QByteArray("10\t\t\t") << QString() << QString() << QString();
        QTest::newRow("Windows-1250")
            << QByteArray("10\t\x9e\t\x8a"
                          "ed\xe1 litina, \x9e\xedhan\xe1 \xe8\xe1st\t\xe8\xec\xf8\xf9")
            << u"ž"_s << u"Šedá litina, žíhaná část"_s << u"čěřů"_s;
    }
    void fields()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, indexName);
        QFETCH(QString, captionCZ);
        QFETCH(QString, captionEN);
        const ContentsReadResult result = readBytes(line);
        QCOMPARE(result.topics.size(), size_t(1));
        const TNodeRecord &record = result.topics[0]->record;
        QCOMPARE(record.IndexName, indexName);
        QCOMPARE(record.CaptionCZ, captionCZ);
        QCOMPARE(record.CaptionEN, captionEN);
    }

    void skippedLinesAreReported_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("expected"); // "line:reason"

        QTest::newRow("each reason, comments not reported")
            << QByteArray("% comment\n\n10\tx\n1a\tx\t\t\n70\tx\t\t\n10\tok\t\t\n")
            << QStringList{u"2:empty"_s, u"3:tabs"_s, u"4:number"_s, u"5:depth"_s};
        QTest::newRow("numbering with CR LF and a last line without end")
            << QByteArray("10\ta\t\t\r\n\r\n%\t\t\t\r\nbad")
            << QStringList{u"2:empty"_s, u"4:tabs"_s};
        QTest::newRow("blank before %") << QByteArray(" %\t\t\t\n") << QStringList{u"1:number"_s};
        QTest::newRow("a final line end adds no line")
            << QByteArray("x\n") << QStringList{u"1:tabs"_s};
    }
    void skippedLinesAreReported()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, expected);
        QList<SkippedLine> skipped;
        readBytes(contents, &skipped);
        QStringList actual;
        for (const SkippedLine &line : skipped) {
            static const char *const names[] = {"empty", "tabs", "number", "depth", "long"};
            actual << QString::number(line.lineNumber) + u':' +
                          QLatin1StringView(names[int(line.reason)]);
        }
        QCOMPARE(actual, expected);
    }

    void everyCodePageByteDecodes()
    {
        // Every byte but the separators, in a caption: what the system's decoder makes of it.
        QByteArray caption;
        for (int byte = 1; byte < 256; ++byte) {
            if (byte != '\t' && byte != '\n' && byte != '\r')
                caption += char(byte);
        }
        const ContentsReadResult result = readBytes("10\tx\t" + caption + "\t" + caption);
        QCOMPARE(result.topics.size(), size_t(1));
        QStringDecoder decoder("windows-1250");
        QVERIFY(decoder.isValid());
        const QString expected = decoder.decode(caption);
        QCOMPARE(result.topics[0]->record.CaptionCZ, expected);
        QCOMPARE(result.topics[0]->record.CaptionEN, expected);
        QCOMPARE(expected.size(), caption.size());
    }

    void skipReportQuotesTheLine()
    {
        QList<SkippedLine> skipped;
        readBytes(QByteArray("10\t\xe8\x61st\n") + QByteArray(300, 'y'), &skipped);
        QCOMPARE(skipped.size(), 2);
        QCOMPARE(skipped[0].excerpt, u"10\tčast"_s);
        QCOMPARE(skipped[1].excerpt, QString(80, u'y'));
        QCOMPARE(SkipReasonText(skipped[0].reason), u"fewer than three TABs"_s);
    }

    void orphansAreReported()
    {
        QList<OrphanTopic> orphans;
        const ContentsReadResult result =
            readBytes(QByteArray("30\tx\t\t\n10\ta\t\t\n20\tb\t\t\n40\ty\t\t\n40\tz\t\t\n"),
                      nullptr, &orphans);
        QCOMPARE(shape(result.topics), u"1y 1a 2b 1x 1z"_s);
        QCOMPARE(orphans.size(), 3);
        QCOMPARE(orphans[0].lineNumber, 1);
        QCOMPARE(orphans[0].depth, 3);
        QVERIFY(orphans[0].placedFirst);
        QCOMPARE(orphans[1].lineNumber, 4);
        QVERIFY(orphans[1].placedFirst);
        QCOMPARE(orphans[2].lineNumber, 5);
        QVERIFY(!orphans[2].placedFirst);
        QCOMPARE(orphans[2].record->IndexName, u"z"_s);
    }

    void counts_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("indexName");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");

        QTest::newRow("pages 0 1 3")
            << QStringList{u"s1CZA0.html"_s, u"s1CZA1.html"_s, u"s1CZA3.html"_s} << u"s1"_s << 0
            << int(dk_A) << 2;
        QStringList forty;
        for (int p = 0; p < 36; ++p)
            forty << u"s1ENX"_s + PageDigits.at(p) + u".html";
        forty << u"s1ENX_.html"_s << u"s1ENXa.html"_s << u"s1ENX36.html"_s << u"s1ENX10.html"_s;
        QTest::newRow("40 pages count 36") << forty << u"s1"_s << 1 << int(dk_X) << 36;
        QTest::newRow("page 10 is A")
            << QStringList{u"s1ENE0.html"_s, u"s1ENE1.html"_s, u"s1ENE2.html"_s, u"s1ENE3.html"_s,
                           u"s1ENE4.html"_s, u"s1ENE5.html"_s, u"s1ENE6.html"_s, u"s1ENE7.html"_s,
                           u"s1ENE8.html"_s, u"s1ENE9.html"_s, u"s1ENEA.html"_s, u"s1ENE10.html"_s}
            << u"s1"_s << 1 << int(dk_E) << 11;
        QTest::newRow("other language only")
            << QStringList{u"s1ENA0.html"_s} << u"s1"_s << 0 << int(dk_A) << 0;
        QTest::newRow("description only")
            << QStringList{u"s1CZB0P.html"_s} << u"s1"_s << 0 << int(dk_B) << 0;
        QTest::newRow("case-sensitive")
            << QStringList{u"s1cza0.html"_s, u"S1CZA0.html"_s} << u"s1"_s << 0 << int(dk_A) << 0;
        QTest::newRow("other kind")
            << QStringList{u"s1CZC0.html"_s} << u"s1"_s << 0 << int(dk_D) << 0;
        QTest::newRow("folder in the name")
            << QStringList{u"steels/s1CZD0.html"_s, u"steels/s1CZD1.html"_s} << u"steels/s1"_s << 0
            << int(dk_D) << 2;
        QTest::newRow("backslash is a folder")
            << QStringList{u"steels/s1CZD0.html"_s} << u"steels\\s1"_s << 0 << int(dk_D) << 1;
        QTest::newRow("dot dot") << QStringList{u"a/s1CZA0.html"_s} << u"a/../a/s1"_s << 0
                                 << int(dk_A) << 1;
        QTest::newRow("non-ASCII index name")
            << QStringList{u"ocelčENC0.html"_s, u"ocelčENC1.html"_s} << u"ocelč"_s << 1 << int(dk_C)
            << 2;
        QTest::newRow("main page has no pages")
            << QStringList{u"s1CZ.html"_s} << u"s1"_s << 0 << int(dk_info) << 0;
    }
    void counts()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, indexName);
        QFETCH(int, language);
        QFETCH(int, kind);
        QFETCH(int, expected);
        AppFolder app;
        QVERIFY(app.writeAll(files));
        const DocumentDirectory documents(app.dataDir());
        QCOMPARE(CountDocuments(documents, indexName, quint8(language), TDocKind(kind)), expected);
        if (kind != dk_info)
            QCOMPARE(probeEachFile(app.appDir(), indexName, quint8(language), TDocKind(kind)),
                     expected);

        // A reading counts the same, from its one pass over each folder.
        QStringEncoder encoder("windows-1250");
        QByteArray toc = "10\t" + QByteArray(encoder.encode(indexName)) + "\tc\te\n";
        QBuffer buffer(&toc);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const ContentsReadResult read = ReadContents(buffer, quint8(language), documents);
        QCOMPARE(read.topics.size(), size_t(1));
        const TNodeRecord &r = read.topics[0]->record;
        const qint32 counts[] = {0, 0, r.docsX, r.docsA, r.docsB, r.docsC, r.docsD, r.docsE};
        QCOMPARE(counts[kind], expected);
    }

    void linksAndFoldersAsProbingSaysThem()
    {
        AppFolder app;
        QVERIFY(app.write(u"target.html"_s));
        QVERIFY(QDir(app.dataDir()).mkdir(u"s1CZA0.html"_s)); // a folder, not a page
        QVERIFY(QFile::link(app.dataDir() + u"target.html", app.dataDir() + u"s1CZB0.html"));
        QVERIFY(QFile::link(app.dataDir() + u"missing.html", app.dataDir() + u"s1CZC0.html"));
        const DocumentDirectory documents(app.dataDir());
        for (TDocKind kind : {dk_A, dk_B, dk_C}) {
            QCOMPARE(CountDocuments(documents, u"s1"_s, langCzech, kind),
                     probeEachFile(app.appDir(), u"s1"_s, langCzech, kind));
        }
        QCOMPARE(CountDocuments(documents, u"s1"_s, langCzech, dk_B), 1);
        QVERIFY(documents.contains(u"target.html"_s));
        QVERIFY(documents.contains(u"s1CZB0.html"_s));
        QVERIFY(!documents.contains(u"s1CZA0.html"_s));
        QVERIFY(!documents.contains(u"s1CZC0.html"_s));
        QVERIFY(!documents.contains(u"TARGET.html"_s));
        QVERIFY(!documents.contains(QString()));
    }

    void noneIsNotProbed()
    {
        AppFolder app;
        QVERIFY(app.writeAll({u"noneCZX0.html"_s, u"NoneCZX0.html"_s, u"NoneCZX1.html"_s}));
        QByteArray toc("10\tnone\tA\tA\n10\tNone\tB\tB\n");
        QBuffer buffer(&toc);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const DocumentDirectory documents(app.dataDir());
        const ContentsReadResult result = ReadContents(buffer, langCzech, documents);
        QCOMPARE(result.topics.size(), size_t(2));
        const TNodeRecord &none = result.topics[0]->record;
        QCOMPARE(none.docsX + none.docsA + none.docsB + none.docsC + none.docsD + none.docsE, 0);
        QCOMPARE(result.topics[1]->record.docsX, 2);
        // Only "None" was looked up, once for all six kinds.
        QCOMPARE(documents.lookups(), 1);
    }

    void oneListingPerReading()
    {
        AppFolder app;
        QByteArray toc;
        for (int topic = 0; topic < 50; ++topic) {
            toc += "10\ttopic" + QByteArray::number(topic) + "\tc\te\n";
            for (const char kind : QByteArray("XABCDE"))
                QVERIFY(app.write(
                    u"topic%1EN%2%3.html"_s.arg(topic).arg(QLatin1Char(kind)).arg(topic % 3)));
        }
        QVERIFY(app.write(u"toc.txt"_s, toc));
        const DocumentDirectory documents(app.dataDir());
        QFile file(app.dataDir() + u"toc.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ContentsReadResult result = ReadContents(file, langEnglish, documents);
        QCOMPARE(result.topicCount, 50);
        QCOMPARE(documents.listings(), 1);
        // Topics whose page 0 is missing count nothing, even with later pages present (enough
        // topics that the reading's table of stems has to grow).
        for (int topic = 0; topic < 50; ++topic) {
            const TNodeRecord &r = result.topics[size_t(topic)]->record;
            const int expected = topic % 3 == 0 ? 1 : 0;
            QCOMPARE(QList<int>({r.docsX, r.docsA, r.docsB, r.docsC, r.docsD, r.docsE}),
                     QList<int>(6, expected));
        }
    }

    void readFileRecordsCounts()
    {
        AppFolder app;
        QVERIFY(app.write(u"toc.txt"_s, "10\tnone\tOceli\tSteels\n20\tsteel1\tOcel\tSteel\n"));
        QVERIFY(app.writeAll({u"steel1ENX0.html"_s, u"steel1ENB0.html"_s, u"steel1ENB1.html"_s,
                              u"steel1CZA0.html"_s}));
        ContentsReadResult result =
            ReadContentsFile(app.dataDir() + u"toc.txt", langEnglish, app.dataDir());
        QVERIFY(result.ok);
        QCOMPARE(shape(result.topics), u"1none 2steel1"_s);
        const TNodeRecord &steel = result.topics[0]->children[0]->record;
        QCOMPARE(QList<int>({steel.docsX, steel.docsA, steel.docsB, steel.docsC, steel.docsD,
                             steel.docsE}),
                 QList<int>({1, 0, 2, 0, 0, 0}));
        // Counted in the language of the reading.
        result = ReadContentsFile(app.dataDir() + u"toc.txt", langCzech, app.dataDir());
        QCOMPARE(result.topics[0]->children[0]->record.docsA, 1);
    }

    void missingFileIsAnError()
    {
        AppFolder app;
        const ContentsReadResult result =
            ReadContentsFile(app.dataDir() + u"toc.txt", langEnglish, app.dataDir());
        QVERIFY(!result.ok);
        QVERIFY(!result.errorText.isEmpty());
        QVERIFY(result.topics.empty());
    }

    void readErrorKeepsWhatWasRead()
    {
        FailingDevice device("10\ta\t\t\n20\tb\t\t\n10\tc\t\t");
        QVERIFY(device.open(QIODevice::ReadOnly));
        const DocumentDirectory documents(u"/nonexistent-tavik-data"_s);
        const ContentsReadResult result = ReadContents(device, langEnglish, documents);
        QVERIFY(!result.ok);
        QCOMPARE(result.errorText, u"Input/output error"_s);
        // The line being read when the error came is dropped.
        QCOMPARE(shape(result.topics), u"1a 2b"_s);
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("topics");

        std::mt19937 random(20240611);
        QByteArray junk(256 * 1024, '\0');
        for (char &c : junk)
            c = char(random() & 0xff);
        QTest::newRow("binary junk") << junk << -1;
        QTest::newRow("junk with topic lines around")
            << QByteArray("10\ta\t\t\n") + junk + "\n10\tb\t\t\n"
            << -1;

        QByteArray longLine = "10\tlong\t\t" + QByteArray(3 * MaxContentsLineLength, 'x');
        QTest::newRow("very long line") << longLine + "\n10\tb\t\t\n" << 1;
        QTest::newRow("very long line of CRs")
            << "10\tb\t\t" + QByteArray(3 * MaxContentsLineLength, '\r') + "\n"
            << 1;
        QTest::newRow("very long comment")
            << "%" + QByteArray(2 * MaxContentsLineLength, '\t') << 0;
        QTest::newRow("line just at the limit")
            << "10\ta\t\t" + QByteArray(MaxContentsLineLength - 6, 'x') << 1;

        QByteArray many;
        for (int i = 0; i < 100000; ++i)
            many += (i % 7 == 0 ? "30" : i % 3 == 0 ? "10" : "20") + QByteArray("\tt\tc\te\n");
        QTest::newRow("100000 lines") << many << 100000;
        QTest::newRow("only line ends") << QByteArray(500000, '\n') << 0;
    }
    void hostileInput()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, topics);
        QList<SkippedLine> skipped;
        const ContentsReadResult result = readBytes(contents, &skipped);
        QVERIFY(result.ok);
        if (topics >= 0)
            QCOMPARE(result.topicCount, topics);
        qint64 nodes = 0;
        ForEachNode(result.topics, [&](const ContentsNode &, int depth) {
            QVERIFY(depth >= 1 && depth <= 5);
            ++nodes;
        });
        QCOMPARE(nodes, result.topicCount);
        for (const SkippedLine &line : skipped)
            QVERIFY(line.lineNumber >= 1 && line.lineNumber <= result.lineCount);
    }

    void longLineIsReportedAndReadingGoesOn()
    {
        QList<SkippedLine> skipped;
        const ContentsReadResult result = readBytes(
            "10\tx\t\t" + QByteArray(MaxContentsLineLength, 'x') + "\r\n10\tb\t\t\n", &skipped);
        QCOMPARE(shape(result.topics), u"1b"_s);
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped[0].lineNumber, 1);
        QCOMPARE(skipped[0].reason, SkipReason::LineTooLong);
    }
};

TAVIK_TEST_MAIN(TestContents)
#include "test_contents.moc"
