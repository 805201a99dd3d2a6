#pragma once

// The index of a reference's documents: an SQLite database with an FTS5 table, kept as a
// cache (a file of the user's cache folder) or, where no file can be kept, in memory.
//
// Every public member may be called from any thread; one mutex guards the connection, held
// only for one document's rows or one query at a time, so that a search while the index is
// being brought up to date answers from what is indexed so far.

#include "search/reachable_documents.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>

struct sqlite3;

namespace tavik
{

struct SearchHit {
    QString file; // relative to the data folder
    QString indexName;
    TDocKind kind = dk_info;
    qint32 page = 0;
    quint8 language = langCzech;
    bool description = false;
    QString caption; // the topic's caption in the document's language
    QString snippet; // a piece of the document's text around the matches, plain text
    QList<std::pair<qsizetype, qsizetype>> marks; // start and length of each match in snippet
};

struct SearchOptions {
    quint8 language = langCzech; // the documents of this language come first (or alone)
    bool bothLanguages = false;
    // Hits of each language at most; 0 for all.
    int limit = 50;
    // One hit per topic and language, the best: for asking which topics speak of something.
    bool onePerTopic = false;
    // With a limit, the best hits of the first this many matches of each language (in the
    // order the documents were indexed); 0 ranks every match. Ranking costs a few microseconds
    // a match, and a prefix of one letter matches nearly everything.
    int rankAtMost = 2000;
    // A document matches when any of the words begins one of its words, ranked by how well all
    // of them do (bm25): for a whole question rather than what a user types.
    bool anyWord = false;
};

struct IndexUpdateStats {
    qint64 documents = 0; // reachable documents
    qint64 indexed = 0;   // read and indexed anew (added or changed)
    qint64 removed = 0;   // rows dropped: gone, changed into something else, no longer reachable
    bool rebuiltInMemory = false; // the cache failed on the way and the index moved to memory
};

class SearchIndex
{
    Q_DISABLE_COPY_MOVE(SearchIndex)

public:
    SearchIndex();
    ~SearchIndex();

    // Opens the cache file, making it (and its folder) when missing. A file that is damaged,
    // of another version or of another data folder starts again empty; when no file can be
    // kept there (or cacheFile is empty), the index lives in memory. Never fails.
    void open(const QString &cacheFile, const QString &dataDir);
    bool inMemory() const;

    // Brings the index in line with the documents: a document whose size, modification time
    // and place (topic, kind, page, language, caption) are what the index holds is not read;
    // one that changed or is new is read and indexed; rows of documents not listed are dropped.
    // progress(done, total) is called after each document; cancel stops it, inside a
    // document too (what was read of that document is not kept).
    // A cache that fails on the way is left and the index built again in memory.
    IndexUpdateStats update(const QList<ReachableDocument> &documents,
                            const std::function<void(qint64, qint64)> &progress = {},
                            const std::atomic_bool *cancel = nullptr);

    // The documents in which every word begins some word (case and diacritics ignored), best
    // first; the language asked for first. No words, no hits. Prefixes of up to three
    // letters have an index of their own.
    QList<SearchHit> search(const QStringList &words, const SearchOptions &options) const;

    // Rows held, for tests and the status.
    qint64 documentCount() const;

private:
    bool openFile(const QString &cacheFile);
    void openMemory();
    bool prepare();
    void closeDatabase();
    bool exec(const char *sql);
    bool runUpdate(const QList<ReachableDocument> &documents,
                   const std::function<void(qint64, qint64)> &progress,
                   const std::atomic_bool *cancel, IndexUpdateStats &stats);
    void searchLanguage(const QString &expression, quint8 language, const SearchOptions &options,
                        QList<SearchHit> &hits) const;

    mutable QMutex m_mutex;
    sqlite3 *m_db = nullptr;
    QString m_cacheFile;   // empty in memory
    QString m_dataDir;     // with a trailing '/'
    bool m_failed = false; // an update failed on the database
    int m_failure = 0;     // the SQLite error it failed with
};

// The cache file of a data folder in a cache folder: one file per data folder, named from a
// hash of its canonical path.
QString SearchCacheFile(const QString &cacheFolder, const QString &dataDir);

// The program's cache folder for the index: QStandardPaths' CacheLocation of the program
// ("~/.cache/tavik"), "search" below it; tavik-data uses the same one.
QString DefaultSearchCacheFolder();

} // namespace tavik
