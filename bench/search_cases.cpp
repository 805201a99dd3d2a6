// The search cases, apart from the others so that they can change on their own:
//   bench_search generate DIR            a reference of 2,000 topics × 10 documents in DIR/data
//   bench_search index DIR ROUNDS        building its index from nothing (ReferenceSearch's
//                                        update, the cache file in a fresh folder) over the
//                                        same index built here straight from the documents
//   bench_search search DIR ROUNDS       a set of queries (ReferenceSearch::search, 100 hits
//                                        of one language with snippets) over FTS5 answering
//                                        them on a table of the same text made here
//   bench_search indexcheck APPDIR ROUNDS [CACHE]  confirming the index of an unchanged reference
//                                        (APPDIR/data, its index made once first, in CACHE
//                                        when given) over one
//                                        stat of every file of the data folder
//   bench_search lookup DIR ROUNDS       the review's look-up of every question of a generated
//                                        2,000-question test (LookUpWords and LookUpTopics, three
//                                        topics each) over FTS5 answering the same queries on
//                                        that table (bm25 over an OR of the terms, LIMIT 3)
// Prints the rounds to stderr and "ratio=R program_ms=P floor_ms=F" to stdout.

#include "bench_common.h"

#include "search/reference_search.h"
#include "search/search_query.h"
#include "search/topic_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <random>

// POSIX leaves the declaration of environ to the program. FloorCatAll hands it to posix_spawnp so
// that cat runs with this process's environment.
extern char **environ;

using namespace Qt::StringLiterals;

namespace
{

// Both generate and the floor table in searchCase loop up to this count. After changing it the
// folder must be generated again, or the two sides search different sets of documents and the hit
// totals can part.
constexpr int Topics = 2000;
constexpr int Warmups = 1;

// What every round searches: a common word, a rare one, two words, a prefix, a word typed
// without its diacritics.
const QStringList Queries = {u"ocel"_s, u"martenzit"_s, u"ferit perlit"_s, u"žíh"_s, u"zusle"_s};

// The documents of a topic: the main page, two further pages, a not-treated and a quenched
// page, in each language.
struct Page {
    QString suffix; // after the index name
    quint8 language;
};
// The order matters: the index into this table is part of the seed in DocumentText, and generate
// takes entries 0 and 5 as the first Czech and the first English page. Language 0 is Czech, the
// value that searchCase filters by.
const Page Pages[] = {{u"CZ"_s, 0}, {u"CZX0"_s, 0}, {u"CZX1"_s, 0}, {u"CZA0"_s, 0}, {u"CZD0"_s, 0},
                      {u"EN"_s, 1}, {u"ENX0"_s, 1}, {u"ENX1"_s, 1}, {u"ENA0"_s, 1}, {u"END0"_s, 1}};

// No word may contain a space, because generate splits the body at spaces and counts on 200 words.
// Some queries depend on entries here: "žíh" begins "žíhání" and "žíhaná", and "zusle" begins
// "zušlechtění" once its diacritics are dropped. Changing the order or the length of the list
// changes the generated texts.
const QStringList CzechWords = {
    u"ocel"_s,        u"oceli"_s,      u"ocelí"_s,       u"žíhání"_s,     u"žíhaná"_s,
    u"kalení"_s,      u"kalená"_s,     u"martenzit"_s,   u"martenzitu"_s, u"ferit"_s,
    u"feritu"_s,      u"perlit"_s,     u"perlitu"_s,     u"cementit"_s,   u"austenit"_s,
    u"zušlechtění"_s, u"popouštění"_s, u"tvrdost"_s,     u"pevnost"_s,    u"houževnatost"_s,
    u"zrno"_s,        u"zrna"_s,       u"hranice"_s,     u"struktura"_s,  u"struktury"_s,
    u"teplota"_s,     u"teplotě"_s,    u"ochlazování"_s, u"rychlost"_s,   u"uhlík"_s,
    u"uhlíku"_s,      u"legura"_s,     u"chrom"_s,       u"nikl"_s,       u"molybden"_s,
    u"lupínkový"_s,   u"grafit"_s,     u"litina"_s,      u"litiny"_s,     u"výbrus"_s,
    u"leptání"_s,     u"nital"_s,      u"zvětšení"_s,    u"snímek"_s,     u"obrázek"_s,
    u"je"_s,          u"a"_s,          u"v"_s,           u"se"_s,         u"při"_s,
    u"po"_s,          u"na"_s,         u"z"_s,           u"do"_s,         u"který"_s,
    u"která"_s,       u"vzniká"_s,     u"tvoří"_s,       u"vidíme"_s,     u"jemný"_s,
    u"hrubý"_s,       u"světlý"_s,     u"tmavý"_s,       u"lamelární"_s,  u"globulární"_s};
const QStringList EnglishWords = {
    u"steel"_s,         u"steels"_s,     u"annealing"_s,  u"annealed"_s, u"quenching"_s,
    u"quenched"_s,      u"martensite"_s, u"ferrite"_s,    u"pearlite"_s, u"cementite"_s,
    u"austenite"_s,     u"tempering"_s,  u"tempered"_s,   u"hardness"_s, u"strength"_s,
    u"toughness"_s,     u"grain"_s,      u"grains"_s,     u"boundary"_s, u"structure"_s,
    u"temperature"_s,   u"cooling"_s,    u"rate"_s,       u"carbon"_s,   u"alloy"_s,
    u"chromium"_s,      u"nickel"_s,     u"molybdenum"_s, u"flake"_s,    u"graphite"_s,
    u"cast"_s,          u"iron"_s,       u"section"_s,    u"etching"_s,  u"nital"_s,
    u"magnification"_s, u"picture"_s,    u"is"_s,         u"and"_s,      u"in"_s,
    u"the"_s,           u"of"_s,         u"at"_s,         u"after"_s,    u"on"_s,
    u"from"_s,          u"to"_s,         u"which"_s,      u"forms"_s,    u"shows"_s,
    u"fine"_s,          u"coarse"_s,     u"light"_s,      u"dark"_s,     u"lamellar"_s};

// The body is one run of words joined by single spaces, without paragraph marks; generate puts the
// paragraphs back by counting words.
struct Text {
    QString caption;
    QString title;
    QString body;
};

// The text of one document, the same for the generator and the floor.
Text DocumentText(int topic, int page)
{
    // Each document has its own seed as long as there are at most 16 pages: topic 3, page 5 gives
    // 53. The standard fixes the numbers of mt19937 but not how uniform_int_distribution maps
    // them, so a folder should come from a build with the same standard library as the one that
    // measures.
    std::mt19937 random(quint32(topic * 16 + page));
    const bool czech = Pages[page].language == 0;
    const QStringList &words = czech ? CzechWords : EnglishWords;
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
    Text text;
    // The caption depends on the topic and the language alone, so the five pages of a language
    // share it. Every Czech caption holds "ocel", so that query matches all 10,000 Czech documents
    // and the limit of 100 cuts it.
    text.caption = (czech ? u"Téma %1 ocel"_s : u"Topic %1 steel"_s).arg(topic);
    text.title = text.caption + u' ' + words.at(pick(random));
    for (int paragraph = 0; paragraph < 5; ++paragraph) {
        for (int word = 0; word < 40; ++word) {
            // The space goes before each word but the first, so a split at spaces gives exactly 5
            // × 40 = 200 words and no empty ones.
            if (!text.body.isEmpty())
                text.body += u' ';
            text.body += words.at(pick(random));
        }
    }
    return text;
}

QString IndexName(int topic)
{
    // Topic 7 becomes "topic0007".
    return u"topic"_s + QString::number(topic).rightJustified(4, u'0');
}

// Files of the same name are overwritten, but others already in the folder stay, and indexCase
// counts every .html file it finds there.
int generate(const QString &dir)
{
    const QString data = dir + u"/data"_s;
    QDir().mkpath(data);
    QByteArray toc;
    for (int topic = 0; topic < Topics; ++topic) {
        // Only the captions of these two are used, for the contents line of the topic.
        const Text cz = DocumentText(topic, 0);
        const Text en = DocumentText(topic, 5);
        // A group line comes before topics 0, 20, 40 and so on, which makes 100 groups of 20
        // topics.
        if (topic % 20 == 0)
            toc += "10\tnone\tSkupina\tGroup\r\n";
        // The Czech caption is written in windows-1250 and the rest of the line is not, so the
        // contents are put together as bytes and not as one QString.
        QStringEncoder cp1250("windows-1250");
        toc += "20\t" + IndexName(topic).toLatin1() + '\t' + QByteArray(cp1250.encode(cz.caption)) +
               '\t' + en.caption.toUtf8() + "\r\n";
        for (int page = 0; page < int(std::size(Pages)); ++page) {
            const Text text = DocumentText(topic, page);
            // A page as authors write them: a title, a style sheet, a script, paragraphs with
            // some markup and a picture.
            QString html = u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s +
                           text.title +
                           u"</title>\n<style>body { font: 12pt serif }</style>\n"
                           u"<script>var shown = 0;</script></head>\n<body>\n"_s;
            const QStringList words = text.body.split(u' ');
            for (int paragraph = 0; paragraph < 5; ++paragraph) {
                html += u"<p>"_s;
                for (int word = 0; word < 40; ++word) {
                    // Word 5 of paragraph 2 is word 85 of the body.
                    const QString &w = words.at(paragraph * 40 + word);
                    // The tags enclose a whole word, so without the markup the text has the same
                    // words as the floor's.
                    html += word == 7 ? u"<b>"_s + w + u"</b>"_s : w;
                    html += word == 39 ? u""_s : u" "_s;
                }
                html += u"</p>\n"_s;
                // The picture has an empty alt text and so adds no words that the floor's table
                // lacks.
                if (paragraph == 1)
                    html += u"<figure><img src=\"img/a.jpg\" alt=\"\"></figure>\n"_s;
            }
            html += u"</body></html>\n"_s;
            QFile file(data + u'/' + IndexName(topic) + Pages[page].suffix + u".html"_s);
            if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
                return 1;
        }
    }
    QFile contents(data + u"/toc.txt"_s);
    if (!contents.open(QIODevice::WriteOnly) || contents.write(toc) != toc.size())
        return 1;
    std::fprintf(stderr, "  search: %d topics, %d documents in %s\n", Topics,
                 Topics * int(std::size(Pages)), qPrintable(data));
    return 0;
}

// The visible text of a page and its title, by libxml2's HTML parser: text nodes outside
// <script> and <style>.
void PageText(const char *bytes, int size, std::string &title, std::string &body)
{
    const htmlDocPtr doc =
        htmlReadMemory(bytes, size, nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                           HTML_PARSE_NOWARNING | HTML_PARSE_COMPACT);
    std::vector<std::pair<xmlNodePtr, bool>> stack;
    for (xmlNodePtr node = doc ? doc->children : nullptr; node; node = node->next)
        stack.push_back({node, false});
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const auto [node, inTitle] = stack.back();
        stack.pop_back();
        if (node->type == XML_TEXT_NODE && node->content) {
            std::string &to = inTitle ? title : body;
            to += reinterpret_cast<const char *>(node->content);
            to += ' ';
        } else if (node->type == XML_ELEMENT_NODE) {
            const char *name = reinterpret_cast<const char *>(node->name);
            if (std::strcmp(name, "script") == 0 || std::strcmp(name, "style") == 0)
                continue;
            const bool title = inTitle || std::strcmp(name, "title") == 0;
            std::vector<xmlNodePtr> children;
            for (xmlNodePtr child = node->children; child; child = child->next)
                children.push_back(child);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back({*it, title});
        }
    }
    xmlFreeDoc(doc);
}

// The same index built straight from the same documents: read each, take its text with
// libxml2, and write the rows into a cache of the same tables, tokenizer, weights, prefix
// index and journal, committed as often.
double FloorBuildIndex(const QString &data)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(u"floor.sqlite"_s));
    const std::int64_t start = bench::nowNs();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        return -1;
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE documents(id INTEGER PRIMARY KEY, file TEXT NOT NULL UNIQUE, "
                 "size INTEGER NOT NULL, mtime INTEGER NOT NULL, index_name TEXT NOT NULL, "
                 "kind INTEGER NOT NULL, page INTEGER NOT NULL, lang INTEGER NOT NULL, "
                 "description INTEGER NOT NULL, caption TEXT NOT NULL);"
                 "CREATE VIRTUAL TABLE texts USING fts5(caption, title, body, "
                 "tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');"
                 "INSERT INTO texts(texts, rank) VALUES('rank', 'bm25(10.0, 4.0, 1.0)');",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *row = nullptr, *text = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO documents(file, size, mtime, index_name, kind, page, lang, "
                       "description, caption) VALUES(?1, ?2, ?3, ?4, 0, ?5, ?6, 0, ?7)",
                       -1, &row, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO texts(rowid, caption, title, body) VALUES(?1, ?2, ?3, ?4)",
                       -1, &text, nullptr);
    std::int64_t committed = bench::nowNs();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<char> bytes;
    for (int topic = 0; topic < Topics; ++topic) {
        const QByteArray index = IndexName(topic).toUtf8();
        for (int page = 0; page < int(std::size(Pages)); ++page) {
            const QByteArray name = (IndexName(topic) + Pages[page].suffix + u".html"_s).toUtf8();
            const QByteArray caption = DocumentText(topic, page).caption.toUtf8();
            const std::string file = QFile::encodeName(data).toStdString() + '/' + name.constData();
            struct stat info;
            FILE *in = std::fopen(file.c_str(), "rb");
            if (!in || ::fstat(::fileno(in), &info) != 0)
                return -1;
            bytes.resize(size_t(info.st_size));
            const size_t read = std::fread(bytes.data(), 1, bytes.size(), in);
            std::fclose(in);
            std::string title, body;
            PageText(bytes.data(), int(read), title, body);
            sqlite3_bind_text(row, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(row, 2, info.st_size);
            sqlite3_bind_int64(
                row, 3, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
            sqlite3_bind_text(row, 4, index.constData(), int(index.size()), SQLITE_STATIC);
            sqlite3_bind_int(row, 5, page);
            sqlite3_bind_int(row, 6, Pages[page].language);
            sqlite3_bind_text(row, 7, caption.constData(), int(caption.size()), SQLITE_STATIC);
            sqlite3_step(row);
            sqlite3_reset(row);
            sqlite3_bind_int64(text, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_text(text, 2, caption.constData(), int(caption.size()), SQLITE_STATIC);
            sqlite3_bind_text(text, 3, title.data(), int(title.size()), SQLITE_STATIC);
            sqlite3_bind_text(text, 4, body.data(), int(body.size()), SQLITE_STATIC);
            sqlite3_step(text);
            sqlite3_reset(text);
            if (bench::msSince(committed) >= 500) {
                sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
                committed = bench::nowNs();
            }
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(row);
    sqlite3_finalize(text);
    sqlite3_close(db);
    return bench::msSince(start);
}

int indexCase(const QString &dir, int rounds)
{
    const QString data = dir + u"/data"_s;
    std::vector<std::string> files;
    for (const QString &name : QDir(data).entryList({u"*.html"_s}, QDir::Files))
        files.push_back(QFile::encodeName(data + u'/' + name).toStdString());
    bool failed = false;
    qint64 indexed = 0;
    const auto program = [&] {
        QTemporaryDir cache; // from nothing: no cache file yet
        tavik::ReferenceSearch search;
        const std::int64_t start = bench::nowNs();
        const tavik::IndexUpdateStats stats = search.updateNow(data, u"toc.txt"_s, cache.path());
        const double ms = bench::msSince(start);
        indexed = stats.indexed;
        failed = failed || search.inMemory() || !search.isReady();
        return ms;
    };
    const auto floor = [&] { return FloorBuildIndex(data); };
    bench::runPair("index", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  index: %lld documents indexed, %zu files\n", qlonglong(indexed),
                 files.size());
    return failed || indexed != qint64(files.size()) ? 1 : 0;
}

// One fstatat of every name of the folder, as listed.
double FloorStatAll(const std::string &folder, qint64 &files)
{
    const std::int64_t start = bench::nowNs();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    files = 0;
    struct stat info;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            ++files;
    }
    ::closedir(dir);
    return bench::msSince(start);
}

int indexCheckCase(const QString &appDir, int rounds, const QString &cacheFolder)
{
    const QString data = appDir + u"/data"_s;
    QTemporaryDir temporary;
    const QString cache = cacheFolder.isEmpty() ? temporary.path() : cacheFolder;
    qint64 documents = 0, indexed = 0;
    {
        tavik::ReferenceSearch search;
        const std::int64_t start = bench::nowNs();
        documents = search.updateNow(data, u"toc.txt"_s, cache).documents;
        std::fprintf(stderr, "  indexcheck: %lld documents indexed in %.0f ms\n",
                     qlonglong(documents), bench::msSince(start));
    }
    bool failed = false;
    const auto program = [&] {
        tavik::ReferenceSearch search;
        const std::int64_t start = bench::nowNs();
        const tavik::IndexUpdateStats stats = search.updateNow(data, u"toc.txt"_s, cache);
        const double ms = bench::msSince(start);
        indexed += stats.indexed + stats.removed;
        failed = failed || search.inMemory() || !search.isReady() || stats.documents != documents;
        return ms;
    };
    qint64 files = 0;
    const std::string folder = QFile::encodeName(data).toStdString();
    const auto floor = [&] { return FloorStatAll(folder, files); };
    bench::runPair("indexcheck", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  indexcheck: %lld documents, %lld files stat'ed by the floor\n",
                 qlonglong(documents), qlonglong(files));
    return failed || indexed != 0 ? 1 : 0;
}

// The floor's own query text: every run of letters and digits a quoted prefix.
QByteArray FloorExpression(const QString &query)
{
    QString expression, word;
    const QString composed = query.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i <= composed.size(); ++i) {
        if (i < composed.size() && composed.at(i).isLetterOrNumber()) {
            word += composed.at(i);
        } else if (!word.isEmpty()) {
            expression += (expression.isEmpty() ? u"\""_s : u" \""_s) + word + u"\"*"_s;
            word.clear();
        }
    }
    return expression.toUtf8();
}

// The floor's own index: the same caption, title and text of each document, in a table of
// FTS5 with the same tokenizer, and the language beside it.
sqlite3 *OpenFloorIndex()
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE VIRTUAL TABLE t USING fts5(caption, title, body, lang UNINDEXED, "
                 "tokenize = 'unicode61 remove_diacritics 2');"
                 "INSERT INTO t(t, rank) VALUES('rank', 'bm25(10.0, 4.0, 1.0)'); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    for (int topic = 0; topic < Topics; ++topic) {
        for (int page = 0; page < int(std::size(Pages)); ++page) {
            const Text text = DocumentText(topic, page);
            const QByteArray caption = text.caption.toUtf8(), title = text.title.toUtf8(),
                             body = text.body.toUtf8();
            sqlite3_bind_text(insert, 1, caption.constData(), int(caption.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, title.constData(), int(title.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, body.constData(), int(body.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, Pages[page].language);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

int searchCase(const QString &dir, int rounds)
{
    const QString data = dir + u"/data"_s;
    QTemporaryDir cache;
    tavik::ReferenceSearch search;
    search.updateNow(data, u"toc.txt"_s, cache.path());

    sqlite3 *db = OpenFloorIndex();
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, snippet(t, 2, char(2), char(3), '…', 16) FROM t "
                       "WHERE t MATCH ?1 AND lang = 0 ORDER BY rank LIMIT 100",
                       -1, &query, nullptr);

    tavik::SearchOptions options;
    options.language = 0;
    options.limit = 100;
    qsizetype programHits = 0, floorHits = 0;
    const auto program = [&] {
        programHits = 0;
        const std::int64_t start = bench::nowNs();
        for (const QString &q : Queries)
            programHits += search.search(q, options).size();
        return bench::msSince(start);
    };
    const auto floor = [&] {
        floorHits = 0;
        const std::int64_t start = bench::nowNs();
        for (const QString &q : Queries) {
            const QByteArray expression = FloorExpression(q);
            sqlite3_bind_text(query, 1, expression.constData(), int(expression.size()),
                              SQLITE_STATIC);
            while (sqlite3_step(query) == SQLITE_ROW) {
                sqlite3_column_int64(query, 0);
                sqlite3_column_text(query, 1);
                ++floorHits;
            }
            sqlite3_reset(query);
        }
        return bench::msSince(start);
    };
    bench::runPair("search", Warmups, rounds * 3, program, floor);
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::fprintf(stderr, "  search: %lld hits by the program, %lld by the floor\n",
                 qlonglong(programHits), qlonglong(floorHits));
    return programHits == floorHits && programHits > 0 ? 0 : 1;
}

constexpr int LookUpQuestions = 2000;

// Words of questions that the generated reference never uses, as a real test has many.
const QStringList RareWords = {u"vanad"_s,  u"wolfram"_s,   u"kobalt"_s, u"titan"_s,  u"niob"_s,
                               u"bor"_s,    u"síra"_s,      u"fosfor"_s, u"dusík"_s,  u"měď"_s,
                               u"hliník"_s, u"olovo"_s,     u"zinek"_s,  u"cín"_s,    u"lisování"_s,
                               u"tažení"_s, u"svařování"_s, u"pájení"_s, u"koroze"_s, u"únava"_s};

// A question and its correct answer as a test file holds them, the same for every round: the
// number of a topic (its caption has it) and words no page has; every tenth one also a word of
// the reference. Those are on nearly every generated page, where ranking costs both sides
// alike (some 10 ms a word): more of them would make the case slower, not different.
QString QuestionText(int question)
{
    std::mt19937 random(quint32(900000 + question));
    std::uniform_int_distribution<qsizetype> common(0, CzechWords.size() - 1);
    std::uniform_int_distribution<qsizetype> rare(0, RareWords.size() - 1);
    std::uniform_int_distribution<int> topic(0, Topics - 1);
    QString text = u"Co ukazuje %1? %2, %3 a %4"_s.arg(topic(random))
                       .arg(RareWords.at(rare(random)), RareWords.at(rare(random)),
                            RareWords.at(rare(random)));
    if (question % 10 == 0)
        text += u' ' + CzechWords.at(common(random));
    return text + u'\n' + RareWords.at(rare(random));
}

int lookUpCase(const QString &dir, int rounds)
{
    const QString data = dir + u"/data"_s;
    QTemporaryDir cache;
    tavik::ReferenceSearch search;
    search.updateNow(data, u"toc.txt"_s, cache.path());
    QStringList texts;
    for (int q = 0; q < LookUpQuestions; ++q)
        texts << QuestionText(q);

    // The floor asks the same terms the program's look-up asks (found before, outside the
    // timing): an OR of quoted prefixes, ranked by bm25, three rows.
    std::vector<QByteArray> expressions;
    for (const QString &text : std::as_const(texts)) {
        QByteArray expression;
        QStringList stems;
        for (const QString &word : tavik::LookUpWords(text)) {
            const QString stem = tavik::LookUpStem(tavik::FoldWord(word));
            if (stems.contains(stem))
                continue;
            stems << stem;
            expression += (expression.isEmpty() ? "\"" : " OR \"") + stem.toUtf8() + "\"*";
        }
        expressions.push_back(expression);
    }
    sqlite3 *db = OpenFloorIndex();
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid FROM t WHERE t MATCH ?1 AND lang = 0 ORDER BY rank LIMIT 3",
                       -1, &query, nullptr);

    qsizetype programTopics = 0, floorRows = 0, empty = 0, floorEmpty = 0;
    const auto program = [&] {
        programTopics = 0;
        empty = 0;
        const std::int64_t start = bench::nowNs();
        for (const QString &text : std::as_const(texts)) {
            const qsizetype found = tavik::LookUpTopics(search, tavik::LookUpWords(text), 0).size();
            programTopics += found;
            empty += found == 0;
        }
        return bench::msSince(start);
    };
    const auto floor = [&] {
        floorRows = 0;
        floorEmpty = 0;
        const std::int64_t start = bench::nowNs();
        for (const QByteArray &expression : expressions) {
            sqlite3_bind_text(query, 1, expression.constData(), int(expression.size()),
                              SQLITE_STATIC);
            qsizetype rows = 0;
            while (sqlite3_step(query) == SQLITE_ROW) {
                sqlite3_column_int64(query, 0);
                ++rows;
            }
            sqlite3_reset(query);
            floorRows += rows;
            floorEmpty += rows == 0;
        }
        return bench::msSince(start);
    };
    bench::runPair("lookup", Warmups, rounds, program, floor);
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::fprintf(stderr,
                 "  lookup: %d questions, %lld topics by the program (%lld without), "
                 "%lld rows by the floor\n",
                 LookUpQuestions, qlonglong(programTopics), qlonglong(empty), qlonglong(floorRows));
    // Both find something for every question (the floor's rows may be of fewer topics).
    return empty == 0 && floorEmpty == 0 && floorRows >= programTopics ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: bench_search generate|index|search|indexcheck|lookup DIR [ROUNDS]\n");
        return 64;
    }
    const int rounds = bench::intArg(argc, argv, 3, 7);
    if (args.at(1) == u"generate")
        return generate(args.at(2));
    if (args.at(1) == u"index")
        return indexCase(args.at(2), rounds);
    if (args.at(1) == u"search")
        return searchCase(args.at(2), rounds);
    if (args.at(1) == u"lookup")
        return lookUpCase(args.at(2), rounds);
    if (args.at(1) == u"indexcheck")
        return indexCheckCase(args.at(2), rounds, args.size() > 4 ? args.at(4) : QString());
    return 64;
}
