// tavik-data search, run as a process: what it prints, its exit status, and its cache.

#include "search_fixture.h"
#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestToolSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_data = m_root.filePath(u"data"_s);
        SearchFixture fixture(m_data);
        // The tool keeps its index in the user's cache folder: here, one of the test's own.
        m_cacheHome = m_root.filePath(u"cache-home"_s);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
    }

    void lines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");

        const QString data = u"DATA"_s;
        QTest::newRow("Czech first, then English")
            << QStringList{data, u"c45"_s} << 0
            << QStringList{u"steel1CZ.html\tsteel1\tmain\t0\tcz\tOcel podeutektoidní"_s,
                           u"steel1EN.html\tsteel1\tmain\t0\ten\tHypoeutectoid steel"_s};
        QTest::newRow("words in several arguments, description page")
            << QStringList{data, u"POPIS"_s, u"martenzit"_s, u"--lang"_s, u"cz"_s} << 0
            << QStringList{u"steel1CZD0P.html\tsteel1\tD\t0\tcz\tOcel podeutektoidní"_s};
        QTest::newRow("English only")
            << QStringList{data, u"--lang=en"_s, u"martens"_s} << 0
            << QStringList{u"steel1ENX0.html\tsteel1\tX\t0\ten\tHypoeutectoid steel"_s};
        QTest::newRow("syntax characters are words")
            << QStringList{data, u"NEAR(graphite"_s, u"-"_s, u"\"flakes*"_s} << 0
            << QStringList{u"ironEN.html\tiron\tmain\t0\ten\tGrey cast iron"_s};
        QTest::newRow("a word after --")
            << QStringList{data, u"--"_s, u"-minus"_s} << 0
            << QStringList{u"ironEN.html\tiron\tmain\t0\ten\tGrey cast iron"_s};
        QTest::newRow("nothing found") << QStringList{data, u"wolfram"_s} << 1 << QStringList{};
        QTest::newRow("no words at all") << QStringList{data, u"*()"_s} << 1 << QStringList{};
        QTest::newRow("no query") << QStringList{data} << 64 << QStringList{};
        QTest::newRow("no arguments") << QStringList{} << 64 << QStringList{};
        QTest::newRow("wrong language")
            << QStringList{data, u"ocel"_s, u"--lang"_s, u"de"_s} << 64 << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{data, u"ocel"_s, u"--limit"_s} << 64 << QStringList{};
        QTest::newRow("no contents file")
            << QStringList{u"MISSING"_s, u"ocel"_s} << 2 << QStringList{};
    }
    void lines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        for (QString &argument : arguments) {
            if (argument == u"DATA")
                argument = m_data;
            else if (argument == u"MISSING")
                argument = m_root.filePath(u"missing"_s);
        }
        const ToolRun run = RunTool(QStringList{u"search"_s} + arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.outLines(), lines);
        // Messages only for a wrong command line or a missing file.
        QCOMPARE(run.err.isEmpty(), exitCode < 2);
    }

    void json()
    {
        const ToolRun run = RunTool({u"search"_s, m_data, u"martenzit"_s, u"--json"_s});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray hits = document.array();
        QCOMPARE(hits.size(), 3);
        QJsonObject description;
        for (const QJsonValue &hit : hits) {
            QCOMPARE(hit.toObject().keys(),
                     (QStringList{u"caption"_s, u"description"_s, u"file"_s, u"index"_s, u"kind"_s,
                                  u"lang"_s, u"page"_s, u"snippet"_s}));
            if (hit[u"description"_s].toBool())
                description = hit.toObject();
        }
        QCOMPARE(description, (QJsonObject{{u"file"_s, u"steel1CZD0P.html"_s},
                                           {u"index"_s, u"steel1"_s},
                                           {u"kind"_s, u"D"_s},
                                           {u"page"_s, 0},
                                           {u"description"_s, true},
                                           {u"lang"_s, u"cz"_s},
                                           {u"caption"_s, u"Ocel podeutektoidní"_s},
                                           {u"snippet"_s, u"Popis obrázku: [martenzit]."_s}}));
    }

    void cache()
    {
        const QDir folder(m_cacheHome + u"/tavik/search"_s);
        const ToolRun first = RunTool({u"search"_s, m_data, u"zihani"_s});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(folder.entryList({u"*.sqlite"_s}, QDir::Files).size(), 1);
        // Found again from the cache, and a document changed meanwhile is seen.
        SearchFixture(m_data).write(u"ironCZ.html"_s, "<p>Grafit.</p>");
        const ToolRun second = RunTool({u"search"_s, m_data, u"zihani"_s});
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.outLines(),
                 QStringList{u"steel1CZ.html\tsteel1\tmain\t0\tcz\tOcel podeutektoidní"_s});

        // No cache can be kept: still an answer, and not a word about it.
        const QString blocked = m_root.filePath(u"blocked"_s);
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));
        const ToolRun inMemory = RunTool({u"search"_s, m_data, u"zihani"_s});
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
        QCOMPARE(inMemory.exitCode, 0);
        QCOMPARE(inMemory.outLines(), second.outLines());
        QCOMPARE(inMemory.err, QByteArray());
    }

    // One element of a million attributes (8 MB): both tools that read the pages return, and
    // the page's text is found.
    void pageOfAMillionAttributes()
    {
        const QString data = m_root.filePath(u"million"_s);
        SearchFixture fixture(data);
        QByteArray page = "<html><body><p";
        for (int i = 0; i < 1000000; ++i)
            page += " a" + QByteArray::number(i) + "=x";
        page += ">wolfram</p></body></html>";
        fixture.write(u"steel1CZ.html"_s, page);

        const ToolRun search = RunTool({u"search"_s, data, u"wolfram"_s}, QString(), 30000);
        QVERIFY(search.finished);
        QCOMPARE(search.exitCode, 0);
        QCOMPARE(search.outLines(),
                 QStringList{u"steel1CZ.html\tsteel1\tmain\t0\tcz\tOcel podeutektoidní"_s});
        const ToolRun check = RunTool({u"check"_s, u"--data"_s, data}, QString(), 30000);
        QVERIFY(check.finished);
        QVERIFY2(check.out.contains("more than 256 attributes"), check.out.constData());
    }

private:
    QTemporaryDir m_root;
    QString m_data;
    QString m_cacheHome;
};

TAVIK_TEST_MAIN(TestToolSearch)
#include "test_tool_search.moc"
