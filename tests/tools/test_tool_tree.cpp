// tavik-data tree: the topic tree as the main window reads it, with the page counts of the
// language asked for, as text and as JSON.

#include "test_support.h"
#include "tool_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// Brace lists such as {1, 3, 0, 0, 0, 0} depend on this order: X is 1, A is 3.
struct Counts {
    int X, A, B, C, D, E;
};

// A node without children still gets the key, with an empty array. QJsonObject does not keep
// insertion order, which is why json() checks the order of keys on the raw bytes.
QJsonObject Node(const QString &index, const QString &cz, const QString &en, Counts c,
                 const QJsonArray &children = {})
{
    return QJsonObject{{u"IndexName"_s, index},  {u"CaptionCZ"_s, cz}, {u"CaptionEN"_s, en},
                       {u"docsX"_s, c.X},        {u"docsA"_s, c.A},    {u"docsB"_s, c.B},
                       {u"docsC"_s, c.C},        {u"docsD"_s, c.D},    {u"docsE"_s, c.E},
                       {u"children"_s, children}};
}

} // namespace

// json(), text() and missingContents() read the folder that initTestCase() fills and do not change
// it; hostileCaptions() builds its own, and defaultDataFolder() uses the one beside the tool.
class TestToolTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_data = m_dir.filePath(u"data"_s);
        // Windows-1250 with CR LF, a comment, an orphan-free tree three levels deep, an English
        // caption holding a TAB, and a line that is skipped.
        QVERIFY(WriteBytes(m_data + u"/toc.txt"_s,
                           Windows1250(u"% obsah\r\n"
                                       u"10\tnone\tUhlíkové oceli\tCarbon steels\r\n"
                                       u"20\tsteel1\tOcel podeutektoidní\tHypoeutectoid steel\r\n"
                                       u"30\tsteel1a\tŽíhaná\tAnnealed\r\n"
                                       u"20 steel9 skipped\r\n"
                                       u"21\tsteel2\tOcel\tSteel\twith a tab\r\n"
                                       u"10\tnone\tLitiny\tCast irons"_s)));
        // A page is named by index name, language, letter and digit. Counting stops at the first
        // gap: with A0, A1 and A3, Czech A is 2, not 3. steel1ENA2P does not count as a page of
        // its own, so English A is 3.
        QStringList pages{u"steel1CZX0"_s, u"steel1CZX1"_s, u"steel1CZA0"_s,  u"steel1CZA1"_s,
                          u"steel1CZA3"_s, u"steel1CZB0"_s, u"steel1ENX0"_s,  u"steel1ENA0"_s,
                          u"steel1ENA1"_s, u"steel1ENA2"_s, u"steel1ENA2P"_s, u"steel1aCZD0"_s};
        // One page for each entry of PageDigits gives the 36 expected under E; E10 has one digit
        // too many and must not raise that.
        for (const QChar digit : PageDigits)
            pages << u"steel1aENE"_s + digit;
        pages << u"steel1aENE10"_s; // no 37th page
        for (const QString &page : pages)
            QVERIFY(WriteBytes(m_data + u'/' + page + u".html"_s, "<html></html>"));
    }

    void json_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonArray>("expected");

        // Both captions are in the output whatever the language, so only the counts of steel1 and
        // steel1a differ between the rows.
        const auto tree = [](Counts steel1, Counts steel1a) {
            return QJsonArray{
                Node(u"none"_s, u"Uhlíkové oceli"_s, u"Carbon steels"_s, {0, 0, 0, 0, 0, 0},
                     {Node(u"steel1"_s, u"Ocel podeutektoidní"_s, u"Hypoeutectoid steel"_s, steel1,
                           {Node(u"steel1a"_s, u"Žíhaná"_s, u"Annealed"_s, steel1a)}),
                      Node(u"steel2"_s, u"Ocel"_s, u"Steel\twith a tab"_s, {0, 0, 0, 0, 0, 0})}),
                Node(u"none"_s, u"Litiny"_s, u"Cast irons"_s, {0, 0, 0, 0, 0, 0})};
        };
        QTest::newRow("en") << u"en"_s << tree({1, 3, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 36});
        QTest::newRow("cz") << u"cz"_s << tree({2, 2, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0});
    }
    void json()
    {
        QFETCH(QString, language);
        QFETCH(QJsonArray, expected);
        const ToolRun run =
            RunTool({u"tree"_s, u"--json"_s, u"--data"_s, m_data, u"--language"_s, language});
        QCOMPARE(run.exitCode, 0);
        // The skipped line of toc.txt is no error and is not mentioned on stderr.
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isArray());
        // Arrays compare in order, so this also checks that siblings stay in file order; the order
        // of keys is not compared.
        QCOMPARE(document.array(), expected);
        // The keys in the order of the record, the children last.
        const QByteArray out = run.out;
        // indexOf() finds the first occurrence, which is in the first record. The comparison above
        // has proved that the keys exist, so no -1 can pass for an early position.
        QVERIFY(out.indexOf("\"IndexName\"") < out.indexOf("\"CaptionCZ\""));
        QVERIFY(out.indexOf("\"CaptionEN\"") < out.indexOf("\"docsX\""));
        QVERIFY(out.indexOf("\"docsE\"") < out.indexOf("\"children\""));
    }

    void text()
    {
        // No --language here: the captions and counts expected below are the English ones, so
        // English has to be the default.
        const ToolRun run = RunTool({u"tree"_s, u"--data"_s, m_data});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.outLines();
        QCOMPARE(lines.size(), 5);
        // Groups 1 to 3 are indent, caption and index name, 4 to 9 the counts. The whole line must
        // match, so nothing may follow the last count.
        const QRegularExpression line(
            uR"(^( *)(.*) \[(\S+)\] +X +(\d+) +A +(\d+) +B +(\d+) +C +(\d+) +D +(\d+) +E +(\d+)$)"_s);
        struct Expected {
            int indent;
            QString caption, index;
            Counts counts;
        };
        // Depth first in file order, with two blanks of indent for each level.
        const Expected expected[] = {{0, u"Carbon steels"_s, u"none"_s, {0, 0, 0, 0, 0, 0}},
                                     {2, u"Hypoeutectoid steel"_s, u"steel1"_s, {1, 3, 0, 0, 0, 0}},
                                     {4, u"Annealed"_s, u"steel1a"_s, {0, 0, 0, 0, 0, 36}},
                                     // A TAB of a caption is shown escaped.
                                     {2, u"Steel\\twith a tab"_s, u"steel2"_s, {0, 0, 0, 0, 0, 0}},
                                     {0, u"Cast irons"_s, u"none"_s, {0, 0, 0, 0, 0, 0}}};
        // Stays -1 until the first line sets the column; each later line is then compared with the
        // one before it.
        qsizetype countsColumn = -1;
        for (int i = 0; i < 5; ++i) {
            const QRegularExpressionMatch m = line.match(lines.at(i));
            QVERIFY2(m.hasMatch(), qPrintable(lines.at(i)));
            const Expected &e = expected[i];
            QCOMPARE(m.captured(1).size(), e.indent);
            QCOMPARE(m.captured(2), e.caption);
            QCOMPARE(m.captured(3), e.index);
            const int counts[] = {e.counts.X, e.counts.A, e.counts.B,
                                  e.counts.C, e.counts.D, e.counts.E};
            for (int k = 0; k < 6; ++k)
                QCOMPARE(m.captured(4 + k).toInt(), counts[k]);
            // The counts stand in one column.
            const qsizetype column = lines.at(i).indexOf(u"  X "_s);
            QVERIFY(countsColumn < 0 || column == countsColumn);
            countsColumn = column;
        }

        // Covers the form with an equals sign as well. value() gives an empty string for an absent
        // line, so short output fails the check instead of asserting.
        const ToolRun czech = RunTool({u"tree"_s, u"--data"_s, m_data, u"--language=cz"_s});
        QCOMPARE(czech.exitCode, 0);
        QVERIFY(czech.outLines().value(1).startsWith(u"  Ocel podeutektoidní [steel1]"_s));
        QVERIFY(czech.outLines().value(2).startsWith(u"    Žíhaná [steel1a]"_s));
    }

    // Without --data the tool reads the data folder beside itself.
    void defaultDataFolder()
    {
        const ToolRun implicit = RunTool({u"tree"_s, u"--json"_s});
        const ToolRun explicitly =
            RunTool({u"tree"_s, u"--json"_s, u"--data"_s, BuiltBinDir() + u"/data"_s});
        // Exit code and stderr are compared too, so the test holds whether or not that folder has
        // contents.
        QCOMPARE(implicit.exitCode, explicitly.exitCode);
        QCOMPARE(implicit.out, explicitly.out);
        QCOMPARE(implicit.err, explicitly.err);
    }

    void missingContents()
    {
        // --contents names a file inside the data folder; the message has to give the full path
        // tried.
        const ToolRun run =
            RunTool({u"tree"_s, u"--data"_s, m_data, u"--contents"_s, u"toc9.txt"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(m_data + u"/toc9.txt"_s), run.err.constData());
    }

    // Captions are a file's text: terminal escapes come out escaped, and one runaway caption pads
    // no other line, so the output stays the size of the input.
    void hostileCaptions()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QByteArray longCaption(200000, 'w');
        // Printed raw, the first caption would set a terminal's title and clear its screen.
        QVERIFY(
            WriteBytes(data + u"/toc.txt"_s, "10\tsteel1\tOcel\tSteel \x1b]0;owned\x07\x1b[2J end\n"
                                             "10\tsteel2\tOcel\t" +
                                                 longCaption +
                                                 "\n"
                                                 "10\tsteel3\tOcel\tShort\n"));
        const ToolRun run = RunTool({u"tree"_s, u"--data"_s, data});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.out.contains('\x1b'));
        QVERIFY(!run.out.contains('\x07'));
        const QStringList lines = run.outLines();
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(u"Steel \\u001b]0;owned\\u0007\\u001b[2J end [steel1]"_s),
                 qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).startsWith(QString::fromLatin1(longCaption) + u" [steel2]"_s));
        // The short lines are aligned among themselves, not to the long one.
        QVERIFY2(lines.at(0).size() < 100, qPrintable(lines.at(0)));
        QVERIFY2(lines.at(2).size() < 100, qPrintable(lines.at(2)));
        QCOMPARE(lines.at(0).indexOf(u"  X "_s), lines.at(2).indexOf(u"  X "_s));
        // Padding the two short lines to the long one would give about 600000 bytes; the limit is
        // 201000.
        QVERIFY(run.out.size() < longCaption.size() + 1000);
    }

private:
    QTemporaryDir m_dir;
    QString m_data;
};

TAVIK_TEST_MAIN(TestToolTree)
#include "test_tool_tree.moc"
