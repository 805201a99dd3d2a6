// The index of a reference: which documents it holds, what a query finds in them (diacritics,
// case, prefixes, both languages, syntax characters taken as words), how it follows changed
// and removed documents, and how it copes with a cache it cannot use.

#include "contents/contents.h"
#include "search/html_text.h"
#include "search/latest_search.h"
#include "search/reachable_documents.h"
#include "search/reference_search.h"
#include "search/search_index.h"
#include "search/search_query.h"
#include "search_fixture.h"
#include "test_support.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

QStringList Files(const QList<SearchHit> &hits)
{
    QStringList files;
    for (const SearchHit &hit : hits)
        files << hit.file;
    return files;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

SearchOptions Options(quint8 language, bool both = false)
{
    SearchOptions options;
    options.language = language;
    options.bothLanguages = both;
    options.limit = 0;
    return options;
}

QList<ReachableDocument> Reachable(const QString &dataDir)
{
    return ListReachableDocuments(dataDir, u"toc.txt"_s).documents;
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_fixture = std::make_unique<SearchFixture>(m_root.filePath(u"data"_s));
        m_index.open(SearchCacheFile(m_root.filePath(u"cache"_s), m_fixture->dataDir),
                     m_fixture->dataDir);
        QVERIFY(!m_index.inMemory());
        const IndexUpdateStats stats = m_index.update(Reachable(m_fixture->dataDir));
        QCOMPARE(stats.indexed, SearchFixture::reachableFiles().size());
    }

    void reachableDocuments()
    {
        const ReachableDocuments reachable =
            ListReachableDocuments(m_fixture->dataDir, u"toc.txt"_s);
        QVERIFY(reachable.ok);
        QStringList files;
        for (const ReachableDocument &document : reachable.documents)
            files << document.file;
        QCOMPARE(files, SearchFixture::reachableFiles());
        const ReachableDocument &description = reachable.documents.at(3);
        QCOMPARE(description.indexName, u"steel1"_s);
        QCOMPARE(description.kind, dk_D);
        QCOMPARE(description.page, 0);
        QCOMPARE(description.language, langCzech);
        QVERIFY(description.description);
        // A topic listed twice keeps its first captions.
        QCOMPARE(description.caption, u"Ocel podeutektoidní"_s);
        QCOMPARE(reachable.documents.at(6).caption, u"Hypoeutectoid steel"_s);

        QVERIFY(!ListReachableDocuments(m_fixture->dataDir, u"missing.txt"_s).ok);
        // A contents file larger than any may be is one that cannot be read, here too (sparse).
        QFile runaway(m_fixture->dataDir + u"/runaway.txt"_s);
        QVERIFY(runaway.open(QIODevice::WriteOnly) && runaway.resize(MaxContentsFileBytes + 1));
        runaway.close();
        const ReachableDocuments refused =
            ListReachableDocuments(m_fixture->dataDir, u"runaway.txt"_s);
        QVERIFY(!refused.ok);
        QVERIFY(refused.documents.isEmpty());
        QFile::remove(runaway.fileName());
    }

    void queryWords_data()
    {
        // A query with an odd number of quotes is no raw string: moc reads the class and does
        // not know raw strings.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("expression");

        QTest::newRow("plain") << u"ocel  žíhání"_s << QStringList{u"ocel"_s, u"žíhání"_s}
                               << uR"("ocel"* "žíhání"*)"_s;
        QTest::newRow("syntax characters")
            << u"\"ocel* NEAR(a -b) c:d ^e + 'f'"_s
            << QStringList{u"ocel"_s, u"NEAR"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}
            << uR"("ocel"* "NEAR"* "a"* "b"* "c"* "d"* "e"* "f"*)"_s;
        QTest::newRow("decomposed letters are composed")
            << u"z\u030Cíha\u0301ní"_s << QStringList{u"žíhání"_s} << uR"("žíhání"*)"_s;
        QTest::newRow("digits and letters")
            << u"Fe3C 0,8%"_s << QStringList{u"Fe3C"_s, u"0"_s, u"8"_s}
            << uR"("Fe3C"* "0"* "8"*)"_s;
        QTest::newRow("nothing but syntax") << u"\" * ( ) - : ^"_s << QStringList{} << QString();
    }
    void queryWords()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, words);
        QFETCH(QString, expression);
        QCOMPARE(QueryWords(query), words);
        QCOMPARE(FtsExpression(QueryWords(query)), expression);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<quint8>("language");
        QTest::addColumn<bool>("both");
        QTest::addColumn<QStringList>("files");

        const QStringList annealed = {u"ironCZ.html"_s, u"steel1CZ.html"_s};
        QTest::newRow("without diacritics") << u"zihani"_s << langCzech << false << annealed;
        QTest::newRow("capitals") << u"ŽÍHÁNÍ"_s << langCzech << false << annealed;
        QTest::newRow("as written") << u"žíhání"_s << langCzech << false << annealed;
        QTest::newRow("prefix of a word")
            << u"vznik"_s << langCzech << false << QStringList{u"steel1CZX0.html"_s};
        QTest::newRow("capitals in the page")
            << u"martenzit"_s << langCzech << false
            << QStringList{u"steel1CZD0.html"_s, u"steel1CZD0P.html"_s, u"steel1CZX0.html"_s};
        QTest::newRow("every word must match")
            << u"martenzit kalen"_s << langCzech << false
            << QStringList{u"steel1CZD0.html"_s, u"steel1CZX0.html"_s};
        QTest::newRow("Windows-1250 page")
            << u"litine grafit"_s << langCzech << false << QStringList{u"ironCZ.html"_s};
        QTest::newRow("title") << u"c45"_s << langCzech << false << QStringList{u"steel1CZ.html"_s};
        QTest::newRow("caption") << u"seda"_s << langCzech << false
                                 << QStringList{u"ironCZ.html"_s, u"ironCZP.html"_s};
        QTest::newRow("English only")
            << u"martens"_s << langEnglish << false << QStringList{u"steel1ENX0.html"_s};
        QTest::newRow("one language hides the other")
            << u"martens"_s << langCzech << false << QStringList{};
        QTest::newRow("both languages")
            << u"c45"_s << langCzech << true << QStringList{u"steel1CZ.html"_s, u"steel1EN.html"_s};
        QTest::newRow("script is not text") << u"skryto"_s << langCzech << true << QStringList{};
        QTest::newRow("style is not text") << u"color"_s << langCzech << true << QStringList{};
        QTest::newRow("entities are decoded") << u"amp"_s << langCzech << true << QStringList{};
        QTest::newRow("unreachable pages") << u"mezerou"_s << langCzech << true << QStringList{};
        QTest::newRow("stray page") << u"nikoho"_s << langCzech << true << QStringList{};
        QTest::newRow("quote") << u"\"graphite"_s << langEnglish << false
                               << QStringList{u"ironEN.html"_s};
        QTest::newRow("star") << u"graph*"_s << langEnglish << false
                              << QStringList{u"ironEN.html"_s};
        QTest::newRow("NEAR is a word")
            << u"NEAR(graphite flakes)"_s << langEnglish << false << QStringList{u"ironEN.html"_s};
        QTest::newRow("minus is no negation")
            << u"graphite -minus"_s << langEnglish << false << QStringList{u"ironEN.html"_s};
        QTest::newRow("AND OR NOT are words")
            << u"steel AND soft OR NOT"_s << langEnglish << false << QStringList{};
        QTest::newRow("column filter is no filter")
            << u"title:quenching"_s << langEnglish << false << QStringList{};
        QTest::newRow("only syntax") << u"\"*()-"_s << langCzech << true << QStringList{};
        QTest::newRow("nothing") << QString() << langCzech << true << QStringList{};
    }
    void queries()
    {
        QFETCH(QString, query);
        QFETCH(quint8, language);
        QFETCH(bool, both);
        QFETCH(QStringList, files);
        QCOMPARE(Sorted(Files(m_index.search(QueryWords(query), Options(language, both)))), files);
    }

    void hitKnowsItsPlace()
    {
        const QList<SearchHit> hits =
            m_index.search({u"popis"_s, u"martenzit"_s}, Options(langCzech));
        QCOMPARE(hits.size(), 1);
        const SearchHit &hit = hits.first();
        QCOMPARE(hit.file, u"steel1CZD0P.html"_s);
        QCOMPARE(hit.indexName, u"steel1"_s);
        QCOMPARE(hit.kind, dk_D);
        QCOMPARE(hit.page, 0);
        QCOMPARE(hit.language, langCzech);
        QVERIFY(hit.description);
        QCOMPARE(hit.caption, u"Ocel podeutektoidní"_s);
        QCOMPARE(hit.snippet, u"Popis obrázku: martenzit."_s);
        QStringList marked;
        for (const auto &[start, length] : hit.marks)
            marked << hit.snippet.mid(start, length);
        QCOMPARE(marked, (QStringList{u"Popis"_s, u"martenzit"_s}));
    }

    void currentLanguageFirst()
    {
        QCOMPARE(Files(m_index.search({u"c45"_s}, Options(langEnglish, true))),
                 (QStringList{u"steel1EN.html"_s, u"steel1CZ.html"_s}));
        QCOMPARE(Files(m_index.search({u"c45"_s}, Options(langCzech, true))),
                 (QStringList{u"steel1CZ.html"_s, u"steel1EN.html"_s}));
    }

    void captionsWeighHeavier()
    {
        // "litiny" three times in a short page, against the caption "Šedá litina" of a page that
        // says nothing of it.
        const QStringList files = Files(m_index.search({u"litin"_s}, Options(langCzech)));
        QCOMPARE(files.size(), 3);
        QCOMPARE(files.last(), u"steel1CZX0.html"_s);
    }

    void onePerTopic()
    {
        SearchOptions options = Options(langCzech, true);
        options.onePerTopic = true;
        const QList<SearchHit> hits = m_index.search({u"martenzit"_s}, options);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().indexName, u"steel1"_s);
        // The best of the topic's pages.
        QCOMPARE(hits.first().file,
                 Files(m_index.search({u"martenzit"_s}, Options(langCzech))).first());
        options.limit = 1;
        QCOMPARE(m_index.search({u"c45"_s}, options).size(), 2); // one per language
    }

    // With a limit, only the first matches of each language in the index's order are ranked.
    void rankingIsBounded_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<quint8>("language");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rankAtMost");
        QTest::addColumn<int>("hits");

        QTest::newRow("fewer matches than the bound")
            << u"martenzit"_s << langCzech << 50 << 3 << 3;
        QTest::newRow("more matches than the bound") << u"martenzit"_s << langCzech << 50 << 2 << 2;
        QTest::newRow("limit under the bound") << u"martenzit"_s << langCzech << 1 << 2 << 1;
        QTest::newRow("no bound") << u"martenzit"_s << langCzech << 50 << 0 << 3;
        QTest::newRow("no limit ranks all") << u"martenzit"_s << langCzech << 0 << 1 << 3;
        // The Czech rows come first in the index: they must not use up the English bound.
        QTest::newRow("the bound is the language's") << u"c45"_s << langEnglish << 50 << 1 << 1;
        QTest::newRow("one letter") << u"m"_s << langCzech << 50 << 4 << 4;
    }
    void rankingIsBounded()
    {
        QFETCH(QString, query);
        QFETCH(quint8, language);
        QFETCH(int, limit);
        QFETCH(int, rankAtMost);
        QFETCH(int, hits);
        SearchOptions options = Options(language);
        options.limit = limit;
        options.rankAtMost = rankAtMost;
        const QList<SearchHit> found = m_index.search(QueryWords(query), options);
        QCOMPARE(found.size(), hits);
        const QList<SearchHit> all = m_index.search(QueryWords(query), Options(language));
        for (const SearchHit &hit : found) {
            QCOMPARE(hit.language, language);
            QVERIFY(Files(all).contains(hit.file));
        }
    }

    void latestRequestWins()
    {
        ReferenceSearch search;
        search.updateNow(m_fixture->dataDir, u"toc.txt"_s, QString());
        LatestSearch latest(search);
        QSignalSpy found(&latest, &LatestSearch::found);
        const QString word = u"martenzit"_s;
        quint64 ticket = 0;
        for (qsizetype letters = 1; letters <= word.size(); ++letters)
            ticket = latest.request(word.left(letters), Options(langCzech));
        QVERIFY(latest.busy());
        QTRY_VERIFY(!latest.busy());
        QVERIFY(!found.isEmpty());
        // Answers of the requests replaced meanwhile never arrive.
        for (const QList<QVariant> &answer : std::as_const(found))
            QCOMPARE(answer.at(0).toULongLong(), ticket);
        QVERIFY(found.last().at(2).toBool());
        QCOMPARE(Files(found.last().at(1).value<QList<SearchHit>>()),
                 Files(search.search(word, Options(langCzech))));

        // Both languages: the first language's hits come first, on their own.
        found.clear();
        ticket = latest.request(u"c45"_s, Options(langEnglish, true));
        QTRY_VERIFY(!latest.busy());
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first().at(0).toULongLong(), ticket);
        QVERIFY(!found.first().at(2).toBool());
        QCOMPARE(Files(found.first().at(1).value<QList<SearchHit>>()),
                 QStringList{u"steel1EN.html"_s});
        QVERIFY(found.last().at(2).toBool());
        QCOMPARE(Files(found.last().at(1).value<QList<SearchHit>>()),
                 (QStringList{u"steel1EN.html"_s, u"steel1CZ.html"_s}));
    }

    void followsChangedDocuments()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        SearchIndex index;
        index.open(SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir), fixture.dataDir);
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 9);

        const IndexUpdateStats again = index.update(Reachable(fixture.dataDir));
        QCOMPARE(again.indexed, 0);
        QCOMPARE(again.removed, 0);

        // An updated document.
        fixture.write(u"steel1CZX0.html"_s, "<p>Bainit se tvoří izotermicky.</p>");
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 1);
        QCOMPARE(Files(index.search({u"bainit"_s}, Options(langCzech))),
                 QStringList{u"steel1CZX0.html"_s});
        QCOMPARE(Files(index.search({u"vznik"_s}, Options(langCzech))), QStringList{});

        // A removed document.
        QVERIFY(QFile::remove(fixture.path(u"steel1CZD0P.html"_s)));
        const IndexUpdateStats removed = index.update(Reachable(fixture.dataDir));
        QCOMPARE(removed.indexed, 0);
        QCOMPARE(removed.removed, 1);
        QCOMPARE(Files(index.search({u"popis"_s, u"martenzit"_s}, Options(langCzech))),
                 QStringList{});
        QCOMPARE(index.documentCount(), 8);

        // A topic gone from the contents file, and a caption changed: the rows follow.
        fixture.writeContents({u"20\tsteel1\tOcel nová\tSteel new"_s});
        const IndexUpdateStats contents = index.update(Reachable(fixture.dataDir));
        QCOMPARE(contents.removed, 3); // ironCZ, ironCZP, ironEN
        QCOMPARE(contents.indexed, 5); // the captions of steel1's pages
        QCOMPARE(index.documentCount(), 5);
        QCOMPARE(Sorted(Files(index.search({u"nova"_s}, Options(langCzech)))),
                 (QStringList{u"steel1CZ.html"_s, u"steel1CZD0.html"_s, u"steel1CZX0.html"_s}));
        QCOMPARE(Files(index.search({u"grafit"_s}, Options(langCzech, true))), QStringList{});
    }

    // The check goes over the rows and the documents in the order of their names' bytes:
    // names of capitals, accents and blanks are matched all the same.
    void namesInAnyOrder()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QStringList names = {u"ž"_s, u"z"_s, u"Z"_s, u"é"_s, u"e"_s, u"a b"_s, u"a"_s};
        QStringList lines;
        for (const QString &name : names) {
            lines << u"20\t"_s + name + u"\tTéma "_s + name + u"\tTopic "_s + name;
            fixture.write(name + u"CZ.html"_s, "<p>ocel</p>");
            fixture.write(name + u"EN.html"_s, "<p>steel</p>");
        }
        fixture.writeContents(lines);
        SearchIndex index;
        index.open(SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir), fixture.dataDir);
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 14);
        const IndexUpdateStats again = index.update(Reachable(fixture.dataDir));
        QCOMPARE(again.indexed, 0);
        QCOMPARE(again.removed, 0);

        // One changed among them, one gone.
        fixture.write(u"éCZ.html"_s, "<p>litina</p>");
        QVERIFY(QFile::remove(fixture.path(u"zEN.html"_s)));
        const IndexUpdateStats changed = index.update(Reachable(fixture.dataDir));
        QCOMPARE(changed.indexed, 1);
        QCOMPARE(changed.removed, 1);
        QCOMPARE(index.documentCount(), 13);
        QCOMPARE(Files(index.search({u"litina"_s}, Options(langCzech))),
                 QStringList{u"éCZ.html"_s});
    }

    void unchangedDocumentsAreNotRead()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QString path = fixture.path(u"ironEN.html"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000);
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        SearchIndex index;
        index.open(QString(), fixture.dataDir);
        index.update(Reachable(fixture.dataDir));

        // Same size, same modification time: taken as unchanged, so the new word is not seen.
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("Graphite");
        QVERIFY(at > 0);
        bytes.replace(at, 8, "Ledebur_");
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 0);
        QCOMPARE(Files(index.search({u"ledebur"_s}, Options(langEnglish))), QStringList{});

        // Another modification time: read again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified.addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 1);
        QCOMPARE(Files(index.search({u"ledebur"_s}, Options(langEnglish))),
                 QStringList{u"ironEN.html"_s});
    }

    void damagedCache_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("not a database") << 0;
        QTest::newRow("cut short") << 1;
        QTest::newRow("pages overwritten") << 2;
        QTest::newRow("empty file") << 3;
    }
    void damagedCache()
    {
        QFETCH(int, damage);
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QString cacheFile = SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir);
        {
            SearchIndex index;
            index.open(cacheFile, fixture.dataDir);
            index.update(Reachable(fixture.dataDir));
        }
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        QVERIFY(size > 8192);
        switch (damage) {
        case 0:
            QVERIFY(file.resize(0));
            QVERIFY(file.write(QByteArray(5000, 'x')) == 5000);
            break;
        case 1:
            QVERIFY(file.resize(size / 2));
            break;
        case 2:
            QVERIFY(file.seek(4096));
            QVERIFY(file.write(QByteArray(size - 4096, '\xA5')) == size - 4096);
            break;
        case 3:
            QVERIFY(file.resize(0));
            break;
        }
        file.close();

        SearchIndex index;
        index.open(cacheFile, fixture.dataDir);
        QVERIFY(!index.inMemory());
        const IndexUpdateStats stats = index.update(Reachable(fixture.dataDir));
        QCOMPARE(stats.indexed, 9);
        QCOMPARE(Sorted(Files(index.search({u"martenzit"_s}, Options(langCzech)))),
                 (QStringList{u"steel1CZD0.html"_s, u"steel1CZD0P.html"_s, u"steel1CZX0.html"_s}));
        QVERIFY(!index.inMemory() || stats.rebuiltInMemory);
    }

    void cacheThatCannotBeWritten()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        // The cache folder would have to be made below a file: impossible, also for root.
        fixture.write(u"../blocked"_s, "not a folder");
        SearchIndex index;
        index.open(SearchCacheFile(root.filePath(u"blocked/cache"_s), fixture.dataDir),
                   fixture.dataDir);
        QVERIFY(index.inMemory());
        QCOMPARE(index.update(Reachable(fixture.dataDir)).indexed, 9);
        QCOMPARE(Sorted(Files(index.search({u"zihani"_s}, Options(langCzech)))),
                 (QStringList{u"ironCZ.html"_s, u"steel1CZ.html"_s}));

        // A folder where the cache file should be: left alone, in memory too.
        const QString cacheFile = SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir);
        QVERIFY(QDir().mkpath(cacheFile));
        SearchIndex second;
        second.open(cacheFile, fixture.dataDir);
        QVERIFY(second.inMemory());
        QVERIFY(QFileInfo(cacheFile).isDir());
    }

    void cacheThatFailsOnTheWay()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QString cacheFile = SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir);
        SearchIndex index;
        index.open(cacheFile, fixture.dataDir);
        QVERIFY(!index.inMemory());
        // Another run holds the cache for writing longer than a write waits.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(cacheFile).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const IndexUpdateStats stats = index.update(Reachable(fixture.dataDir));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(stats.rebuiltInMemory);
        QVERIFY(index.inMemory());
        QCOMPARE(stats.indexed, 9);
        QCOMPARE(Sorted(Files(index.search({u"zihani"_s}, Options(langCzech)))),
                 (QStringList{u"ironCZ.html"_s, u"steel1CZ.html"_s}));
        // Busy is not damaged: the other run's cache stays.
        QVERIFY(QFileInfo(cacheFile).isFile());
    }

    void cacheNotOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ours"); // used and marked; else left byte for byte
        QTest::newRow("a link to another program's database") << u"link"_s << false;
        QTest::newRow("a hard link to it") << u"hard link"_s << false;
        QTest::newRow("another program's database, unmarked") << u"plain"_s << false;
        QTest::newRow("another program's database, marked") << u"marked"_s << false;
        QTest::newRow("ours from before the mark") << u"unmarked cache"_s << true;
    }
    void cacheNotOurs()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ours);
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QString cacheFile = SearchCacheFile(root.filePath(u"cache"_s), fixture.dataDir);
        QVERIFY(QDir().mkpath(root.filePath(u"cache"_s)));
        const QString other = root.filePath(u"other.sqlite"_s);
        // Another program's tables, one of them by the name of ours.
        const auto makeOther = [](const QString &path, const char *extra) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            const QByteArray sql =
                QByteArray("CREATE TABLE documents(title TEXT); INSERT INTO documents "
                           "VALUES('keep me');") +
                extra;
            QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        QString foreign = other;
        if (kind == u"link") {
            makeOther(other, "");
            QVERIFY(QFile::link(other, cacheFile));
        } else if (kind == u"hard link") {
            makeOther(other, "");
            QCOMPARE(::link(QFile::encodeName(other).constData(),
                            QFile::encodeName(cacheFile).constData()),
                     0);
        } else if (kind == u"plain" || kind == u"marked") {
            makeOther(cacheFile, kind == u"marked" ? "PRAGMA application_id = 42;" : "");
            foreign = cacheFile;
        } else {
            {
                SearchIndex index;
                index.open(cacheFile, fixture.dataDir);
                index.update(Reachable(fixture.dataDir));
            }
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(cacheFile).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = ReadBytes(foreign);

        SearchIndex index;
        index.open(cacheFile, fixture.dataDir);
        QCOMPARE(index.inMemory(), !ours);
        const IndexUpdateStats stats = index.update(Reachable(fixture.dataDir));
        QCOMPARE(stats.indexed, ours ? 0 : 9);
        QCOMPARE(Sorted(Files(index.search({u"zihani"_s}, Options(langCzech)))),
                 (QStringList{u"ironCZ.html"_s, u"steel1CZ.html"_s}));
        if (!ours) {
            QCOMPARE(ReadBytes(foreign), before);
            return;
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(cacheFile).constData(), &db), SQLITE_OK);
        sqlite3_stmt *id = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &id, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(id), SQLITE_ROW);
        const qint64 mark = sqlite3_column_int64(id, 0);
        sqlite3_finalize(id);
        sqlite3_close(db);
        QVERIFY(mark != 0);
    }

    void cacheBusyWhenOpened()
    {
        // Another run holds the cache for writing while this one would start it again (for
        // another data folder): busy is not damaged, so the cache stays as it was.
        QTemporaryDir root;
        SearchFixture first(root.filePath(u"one/data"_s));
        SearchFixture second(root.filePath(u"two/data"_s));
        const QString cacheFile = root.filePath(u"cache.sqlite"_s);
        {
            SearchIndex index;
            index.open(cacheFile, first.dataDir);
            QCOMPARE(index.update(Reachable(first.dataDir)).indexed, 9);
        }
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(cacheFile).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        SearchIndex index;
        index.open(cacheFile, second.dataDir);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(index.inMemory());
        QCOMPARE(index.update(Reachable(second.dataDir)).indexed, 9);
        SearchIndex again;
        again.open(cacheFile, first.dataDir);
        QVERIFY(!again.inMemory());
        QCOMPARE(again.documentCount(), 9);
    }

    void cacheOfAnotherDataFolder()
    {
        QTemporaryDir root;
        SearchFixture first(root.filePath(u"one/data"_s));
        SearchFixture second(root.filePath(u"two/data"_s));
        second.write(u"ironEN.html"_s, "<p>Only in the second folder: cementite.</p>");
        // Two data folders never share a cache file; even when one is handed the other's file,
        // it starts again.
        QVERIFY(SearchCacheFile(u"/c"_s, first.dataDir) !=
                SearchCacheFile(u"/c"_s, second.dataDir));
        const QString cacheFile = root.filePath(u"cache.sqlite"_s);
        {
            SearchIndex index;
            index.open(cacheFile, first.dataDir);
            index.update(Reachable(first.dataDir));
        }
        SearchIndex index;
        index.open(cacheFile, second.dataDir);
        QCOMPARE(index.update(Reachable(second.dataDir)).indexed, 9);
        QCOMPARE(Files(index.search({u"cementite"_s}, Options(langEnglish))),
                 QStringList{u"ironEN.html"_s});
    }

    void updatesOnAWorker()
    {
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        const QString cache = root.filePath(u"cache"_s);
        for (const qint64 expectedIndexed : {9, 0}) {
            Q_UNUSED(expectedIndexed);
            ReferenceSearch search;
            QSignalSpy ready(&search, &ReferenceSearch::ready);
            QSignalSpy progress(&search, &ReferenceSearch::progressChanged);
            QVERIFY(!search.isReady());
            search.start(fixture.dataDir, u"toc.txt"_s, cache);
            QTRY_COMPARE(ready.size(), 1);
            QVERIFY(search.isReady());
            QVERIFY(!search.inMemory());
            QCOMPARE(progress.last(), (QVariantList{qint64(9), qint64(9)}));
            QCOMPARE(Sorted(Files(search.search(u"Žíhání"_s, Options(langCzech)))),
                     (QStringList{u"ironCZ.html"_s, u"steel1CZ.html"_s}));
        }
        // Destroyed while it runs: stops between two documents.
        auto search = std::make_unique<ReferenceSearch>();
        search->start(fixture.dataDir, u"toc.txt"_s, QString());
        search.reset();
    }

    void stopsInsideADocument()
    {
        // The first document reached takes the parser seconds: elements of as many attributes
        // as it reads, up to the size limit.
        QTemporaryDir root;
        SearchFixture fixture(root.filePath(u"data"_s));
        QByteArray element = "<p";
        for (int i = 0; i < 256; ++i)
            element += " a" + QByteArray::number(i) + "=x";
        element += ">t</p>";
        QByteArray slow;
        slow.reserve(MaxDocumentBytes);
        while (slow.size() + element.size() <= MaxDocumentBytes)
            slow += element;
        fixture.write(SearchFixture::reachableFiles().first(), slow);

        auto search = std::make_unique<ReferenceSearch>();
        search->start(fixture.dataDir, u"toc.txt"_s, QString());
        QTest::qWait(300);
        QVERIFY(!search->isReady());
        QCOMPARE(search->done(), 0);
        QElapsedTimer closing;
        closing.start();
        search.reset();
        QVERIFY2(closing.elapsed() < 1000, qPrintable(QString::number(closing.elapsed())));
    }

private:
    QTemporaryDir m_root;
    std::unique_ptr<SearchFixture> m_fixture;
    SearchIndex m_index;
};

TAVIK_TEST_MAIN(TestSearchIndex)
#include "test_search_index.moc"
