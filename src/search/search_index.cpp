#include "search/search_index.h"

#include "core/support_unit.h"
#include "search/html_text.h"
#include "search/search_query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <memory>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A cache that fails is replaced without a word to the user; the details only on demand
// (QT_LOGGING_RULES="tavik.search.index.info=true").
Q_LOGGING_CATEGORY(lcSearchIndex, "tavik.search.index", QtWarningMsg)

namespace tavik
{

namespace
{

// Bumped whenever the tables or what goes into them change; an older cache starts again.
constexpr int SchemaVersion = 2;
// The mark of this program's caches in the database header ("TVIK"): a database without it is
// someone else's and is never changed.
constexpr qint64 ApplicationId = 0x5456494B;
// The tables of a cache; one of them without the mark is a cache made before it was set.
const QStringList OwnTables{u"meta"_s,          u"documents"_s,   u"texts"_s,
                            u"texts_data"_s,    u"texts_idx"_s,   u"texts_content"_s,
                            u"texts_docsize"_s, u"texts_config"_s};
// Matches are marked in snippets with these; documents never hold them (controls are blanked).
constexpr char16_t MarkOpen = 0x02;
constexpr char16_t MarkClose = 0x03;
// How long the writer keeps one transaction open: long enough to write in bulk, short enough
// that an end of the program loses little.
constexpr qint64 CommitEveryMs = 500;
// How long a write waits for another run of the program (or tavik-data) holding the cache.
constexpr int BusyTimeoutMs = 2000;

const char *const SchemaSql = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE documents(
  id INTEGER PRIMARY KEY,
  file TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL,
  mtime INTEGER NOT NULL,
  index_name TEXT NOT NULL,
  kind INTEGER NOT NULL,
  page INTEGER NOT NULL,
  lang INTEGER NOT NULL,
  description INTEGER NOT NULL,
  caption TEXT NOT NULL);
CREATE VIRTUAL TABLE texts USING fts5(caption, title, body,
  tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');
INSERT INTO texts(texts, rank) VALUES('rank', 'bm25(10.0, 4.0, 1.0)');
)";

// A prepared statement, finalised on every path.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            qCWarning(lcSearchIndex) << "prepare:" << sqlite3_errmsg(db);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Q_DISABLE_COPY_MOVE(Statement)

    bool ok() const { return m_statement != nullptr; }
    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    // The column's UTF-8 bytes, valid until the next step.
    QByteArrayView bytes(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
    }
    QUtf8StringView utf8(int column) const
    {
        const QByteArrayView b = bytes(column);
        return QUtf8StringView(b.data(), b.size());
    }
    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The rows of each language have ids of their own range, so that a search of one language is a
// range of FTS5's rows: the index walks only that language's matches.
constexpr int LanguageRowBits = 40;
qint64 FirstRowOf(int language)
{
    return (qint64(language) << LanguageRowBits) + 1;
}

bool Failed(int rc)
{
    return rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE;
}

struct FileStamp {
    bool regular = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
};

FileStamp Stamp(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        stamp.regular = true;
        stamp.size = info.st_size;
        stamp.mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    return stamp;
}

// The stamp of a file below an open folder.
FileStamp StampAt(int folder, const QByteArray &relativeName)
{
    FileStamp stamp;
    struct stat info;
    if (::fstatat(folder, relativeName.constData(), &info, 0) == 0 && S_ISREG(info.st_mode)) {
        stamp.regular = true;
        stamp.size = info.st_size;
        stamp.mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    return stamp;
}

// The bytes of a regular file, at most one byte past the extractor's limit (so that it can
// tell a longer file); empty when it cannot be read.
QByteArray ReadDocument(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The size asked for is allocated whole: ask for what the file holds.
    return file.read(std::min<qint64>(file.size(), MaxDocumentBytes) + 1);
}

enum class CacheOwner : quint8 {
    Ours,      // marked, or new, or one of ours from before the mark
    Foreign,   // another program's database
    Damaged,   // no database at all, or a damaged one: a cache of ours that went bad
    Unreadable // cannot be read now (held by another run, a failing disk)
};

bool IsDamage(int rc)
{
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

CacheOwner OwnerOf(sqlite3 *db)
{
    Statement id(db, "PRAGMA application_id");
    if (!id.ok() || id.step() != SQLITE_ROW)
        return IsDamage(sqlite3_errcode(db)) ? CacheOwner::Damaged : CacheOwner::Unreadable;
    if (id.integer(0) == ApplicationId)
        return CacheOwner::Ours;
    if (id.integer(0) != 0)
        return CacheOwner::Foreign;
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables.ok())
        return IsDamage(sqlite3_errcode(db)) ? CacheOwner::Damaged : CacheOwner::Unreadable;
    int rc;
    bool empty = true;
    while ((rc = tables.step()) == SQLITE_ROW) {
        if (!OwnTables.contains(tables.text(0)))
            return CacheOwner::Foreign;
        empty = false;
    }
    if (rc != SQLITE_DONE)
        return IsDamage(rc) ? CacheOwner::Damaged : CacheOwner::Unreadable;
    if (empty)
        return CacheOwner::Ours;
    // Only our tables: ours when the meta table names our schema.
    Statement schema(db, "SELECT count(*) FROM meta WHERE key = 'schema'");
    return schema.step() == SQLITE_ROW && schema.integer(0) > 0 ? CacheOwner::Ours
                                                                : CacheOwner::Foreign;
}

void RemoveDatabaseFiles(const QString &path)
{
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(path + suffix);
}

} // namespace

SearchIndex::SearchIndex() = default;

SearchIndex::~SearchIndex()
{
    closeDatabase();
}

void SearchIndex::closeDatabase()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SearchIndex::exec(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        qCInfo(lcSearchIndex) << "sqlite:" << (message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void SearchIndex::open(const QString &cacheFile, const QString &dataDir)
{
    const QMutexLocker locker(&m_mutex);
    closeDatabase();
    m_dataDir = QDir::cleanPath(QDir(dataDir).absolutePath()) + u'/';
    if (cacheFile.isEmpty() || !openFile(cacheFile))
        openMemory();
}

bool SearchIndex::inMemory() const
{
    const QMutexLocker locker(&m_mutex);
    return m_cacheFile.isEmpty();
}

bool SearchIndex::openFile(const QString &cacheFile)
{
    if (!QDir().mkpath(QFileInfo(cacheFile).absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(cacheFile);
    const auto refuse = [&cacheFile](const char *what) {
        qCWarning(lcSearchIndex).noquote()
            << "search cache" << QDir::toNativeSeparators(cacheFile) << what
            << "- left as it is; the index is kept in memory for this run";
        return false;
    };
    // Something else there (a folder, a pipe, a link to anywhere, a file with another name
    // too) is not ours to write or replace.
    if (const QFileInfo info(cacheFile); info.isSymLink() || (info.exists() && !info.isFile()))
        return refuse("is a link or no regular file");
    if (struct stat info; ::lstat(name.constData(), &info) == 0 && info.st_nlink > 1)
        return refuse("has other names (hard links)");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int rc = sqlite3_open_v2(
            name.constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc == SQLITE_OK && !sqlite3_db_readonly(m_db, "main")) {
            sqlite3_busy_timeout(m_db, BusyTimeoutMs);
            const CacheOwner owner = OwnerOf(m_db);
            if (owner == CacheOwner::Foreign || owner == CacheOwner::Unreadable) {
                closeDatabase();
                return refuse(owner == CacheOwner::Foreign ? "is another program's database"
                                                           : "cannot be read now");
            }
            m_cacheFile = cacheFile;
            if (owner == CacheOwner::Ours && prepare())
                return true;
            // Ours, but another run holds it: it is not damaged, and stays.
            if (const int failure = sqlite3_errcode(m_db);
                owner == CacheOwner::Ours && (failure == SQLITE_BUSY || failure == SQLITE_LOCKED)) {
                closeDatabase();
                m_cacheFile.clear();
                qCInfo(lcSearchIndex) << "cache" << cacheFile << "busy, indexing in memory";
                return false;
            }
        }
        qCInfo(lcSearchIndex) << "cache" << cacheFile << "unusable, starting it again";
        closeDatabase();
        m_cacheFile.clear();
        RemoveDatabaseFiles(cacheFile);
    }
    return false;
}

void SearchIndex::openMemory()
{
    closeDatabase();
    m_cacheFile.clear();
    sqlite3_open(":memory:", &m_db);
    if (!prepare())
        qCWarning(lcSearchIndex) << "no index in memory either";
}

// Checks an opened database and makes its tables; false when it cannot be used.
bool SearchIndex::prepare()
{
    m_failed = false;
    m_failure = SQLITE_OK;
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // A cache: losing the last moments to a power cut is fine, a damaged file is found below.
    if (!m_cacheFile.isEmpty() && !exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"))
        return false;
    if (!m_cacheFile.isEmpty()) {
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.ok() || check.step() != SQLITE_ROW || check.text(0) != u"ok")
            return false;
    }
    int version = 0;
    QString folder;
    bool hasMeta = false;
    {
        Statement table(m_db, "SELECT count(*) FROM sqlite_master WHERE name = 'meta'");
        hasMeta = table.step() == SQLITE_ROW && table.integer(0) > 0;
    }
    if (hasMeta) {
        Statement meta(m_db, "SELECT key, value FROM meta");
        if (meta.ok()) {
            while (meta.step() == SQLITE_ROW) {
                if (meta.text(0) == u"schema")
                    version = meta.text(1).toInt();
                else if (meta.text(0) == u"data")
                    folder = meta.text(1);
            }
        }
    }
    if (!m_cacheFile.isEmpty()) {
        bool marked = false;
        {
            Statement id(m_db, "PRAGMA application_id");
            marked = id.step() == SQLITE_ROW && id.integer(0) == ApplicationId;
        }
        const QByteArray mark = "PRAGMA application_id = " + QByteArray::number(ApplicationId);
        if (!marked && !exec(mark.constData()))
            return false;
    }
    if (version == SchemaVersion && folder == m_dataDir)
        return true;
    // Another version, another folder, or new: the cache starts again.
    if (!exec("DROP TABLE IF EXISTS texts; DROP TABLE IF EXISTS documents; "
              "DROP TABLE IF EXISTS meta;") ||
        !exec(SchemaSql))
        return false;
    Statement put(m_db, "INSERT INTO meta(key, value) VALUES('schema', ?1), ('data', ?2)");
    put.bind(1, QString::number(SchemaVersion));
    put.bind(2, m_dataDir);
    return put.step() == SQLITE_DONE;
}

IndexUpdateStats SearchIndex::update(const QList<ReachableDocument> &documents,
                                     const std::function<void(qint64, qint64)> &progress,
                                     const std::atomic_bool *cancel)
{
    IndexUpdateStats stats;
    if (runUpdate(documents, progress, cancel, stats))
        return stats;
    if (cancel && cancel->load())
        return stats;
    // The cache failed (full disk, damaged on the way, taken away): start again in memory.
    {
        const QMutexLocker locker(&m_mutex);
        if (m_cacheFile.isEmpty())
            return stats;
        qCInfo(lcSearchIndex) << "cache failed, indexing in memory";
        const QString cacheFile = m_cacheFile;
        // Only a damaged file goes: a busy one may be another run's, a full disk may clear.
        const bool damaged =
            m_failed && (m_failure == SQLITE_CORRUPT || m_failure == SQLITE_NOTADB);
        openMemory();
        if (damaged)
            RemoveDatabaseFiles(cacheFile);
    }
    stats = IndexUpdateStats{};
    runUpdate(documents, progress, cancel, stats);
    stats.rebuiltInMemory = true;
    return stats;
}

bool SearchIndex::runUpdate(const QList<ReachableDocument> &documents,
                            const std::function<void(qint64, qint64)> &progress,
                            const std::atomic_bool *cancel, IndexUpdateStats &stats)
{
    stats.documents = documents.size();
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    // The documents in the order of their names' bytes, which is the order in which SQLite
    // gives the rows by their unique file name: one pass over both finds what changed.
    // Each stamp is taken relative to the data folder, without walking its path again.
    struct Listed {
        QByteArray file; // UTF-8
        qsizetype index = 0;
        FileStamp stamp;
    };
    std::vector<Listed> listed(size_t(documents.size()));
    {
        const int folder =
            ::open(QFile::encodeName(m_dataDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (qsizetype i = 0; i < documents.size(); ++i) {
            Listed &entry = listed[size_t(i)];
            entry.file = documents.at(i).file.toUtf8();
            entry.index = i;
            if (folder >= 0)
                entry.stamp = StampAt(folder, entry.file);
            if ((i & 1023) == 0 && cancelled())
                break;
        }
        if (folder >= 0)
            ::close(folder);
    }
    if (cancelled())
        return true;
    std::sort(listed.begin(), listed.end(),
              [](const Listed &a, const Listed &b) { return a.file < b.file; });

    // What the pass finds: the documents to read (new or changed) and the rows to drop
    // (changed, gone, or no longer reachable).
    std::vector<qsizetype> toRead;
    std::vector<qint64> toDrop;
    qint64 replaced = 0; // rows dropped whose document is read again
    qint64 nextRow[] = {FirstRowOf(langCzech), FirstRowOf(langEnglish)};
    {
        QMutexLocker locker(&m_mutex);
        if (!m_db)
            return false;
        Statement rows(m_db, "SELECT id, file, size, mtime, index_name, kind, page, lang, "
                             "description, caption FROM documents ORDER BY file");
        if (!rows.ok())
            return false;
        size_t at = 0;
        const auto readIfFile = [&](const Listed &entry) {
            if (entry.stamp.regular)
                toRead.push_back(entry.index);
        };
        int rc;
        qint64 stepped = 0;
        while ((rc = rows.step()) == SQLITE_ROW) {
            const qint64 id = rows.integer(0);
            for (int language = langCzech; language <= langEnglish; ++language) {
                if (id >= FirstRowOf(language) && id < FirstRowOf(language + 1))
                    nextRow[language] = std::max(nextRow[language], id + 1);
            }
            const QByteArrayView file = rows.bytes(1);
            while (at < listed.size() && QByteArrayView(listed[at].file) < file)
                readIfFile(listed[at++]);
            if (at < listed.size() && QByteArrayView(listed[at].file) == file) {
                const Listed &entry = listed[at++];
                const ReachableDocument &d = documents.at(entry.index);
                const bool unchanged = entry.stamp.regular && rows.integer(2) == entry.stamp.size &&
                                       rows.integer(3) == entry.stamp.mtimeNs &&
                                       rows.integer(5) == d.kind && rows.integer(6) == d.page &&
                                       rows.integer(7) == d.language &&
                                       (rows.integer(8) != 0) == d.description &&
                                       QAnyStringView::compare(rows.utf8(4), d.indexName) == 0 &&
                                       QAnyStringView::compare(rows.utf8(9), d.caption) == 0;
                if (!unchanged) {
                    toDrop.push_back(id);
                    replaced += entry.stamp.regular;
                    readIfFile(entry);
                }
            } else {
                toDrop.push_back(id);
            }
            // Searches come in between.
            if ((++stepped & 4095) == 0) {
                locker.unlock();
                locker.relock();
                if (cancelled())
                    return true;
            }
        }
        if (Failed(rc)) {
            m_failed = true;
            m_failure = rc;
            return false;
        }
        while (at < listed.size())
            readIfFile(listed[at++]);
    }
    // Read in the contents file's order, as a reader meets them.
    std::sort(toRead.begin(), toRead.end());
    const qint64 unchanged = documents.size() - qint64(toRead.size());
    listed = {};

    // One transaction at a time, committed every CommitEveryMs, with the mutex given up after
    // each document so that searches come in between.
    bool inTransaction = false;
    QElapsedTimer sinceCommit;
    bool ok = true;
    const auto fail = [&] {
        if (!m_failed)
            m_failure = sqlite3_errcode(m_db);
        m_failed = true;
        ok = false;
    };
    const auto commit = [&] {
        if (inTransaction && !exec("COMMIT"))
            fail();
        inTransaction = false;
    };
    const auto begin = [&] {
        if (!inTransaction) {
            if (!exec("BEGIN"))
                fail();
            inTransaction = true;
            sinceCommit.start();
        }
    };

    // Prepared once for the whole update; the connection is only used under the mutex.
    std::unique_ptr<Statement> statements[4];
    {
        const QMutexLocker locker(&m_mutex);
        if (!m_db)
            return false;
        statements[0] = std::make_unique<Statement>(m_db, "DELETE FROM texts WHERE rowid = ?1");
        statements[1] = std::make_unique<Statement>(m_db, "DELETE FROM documents WHERE id = ?1");
        statements[2] = std::make_unique<Statement>(
            m_db, "INSERT INTO documents(file, size, mtime, index_name, kind, page, lang, "
                  "description, caption, id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        statements[3] = std::make_unique<Statement>(
            m_db, "INSERT INTO texts(rowid, caption, title, body) VALUES(?1, ?2, ?3, ?4)");
        for (const auto &statement : statements) {
            if (!statement->ok())
                return false;
        }
    }
    Statement &dropText = *statements[0];
    Statement &dropRow = *statements[1];
    Statement &addRow = *statements[2];
    Statement &addText = *statements[3];
    // Finalised under the mutex, before the connection may be closed.
    const auto finalise = qScopeGuard([&] {
        const QMutexLocker locker(&m_mutex);
        for (auto &statement : statements)
            statement.reset();
    });

    // Rows of documents that changed go before their new rows come, so that a file name is
    // never held twice.
    if (!toDrop.empty()) {
        const QMutexLocker locker(&m_mutex);
        begin();
        for (const qint64 id : toDrop) {
            dropText.bind(1, id);
            dropRow.bind(1, id);
            if (Failed(dropText.step()) || Failed(dropRow.step())) {
                fail();
                break;
            }
            dropText.reset();
            dropRow.reset();
        }
    }
    qint64 done = unchanged;
    if (ok && progress)
        progress(done, documents.size());
    for (const qsizetype index : toRead) {
        if (!ok || cancelled())
            break;
        const ReachableDocument &document = documents.at(index);
        const QString path = m_dataDir + document.file;
        // Read and parsed without the mutex: only the rows need it.
        const FileStamp stamp = Stamp(path);
        if (!stamp.regular)
            continue;
        const DocumentText text = ExtractDocumentText(ReadDocument(path), cancel);
        // Stopped inside the document: its text is not whole.
        if (cancelled())
            break;
        const QMutexLocker locker(&m_mutex);
        begin();
        addRow.bind(1, document.file);
        addRow.bind(2, stamp.size);
        addRow.bind(3, stamp.mtimeNs);
        addRow.bind(4, document.indexName);
        addRow.bind(5, qint64(document.kind));
        addRow.bind(6, qint64(document.page));
        addRow.bind(7, qint64(document.language));
        addRow.bind(8, qint64(document.description));
        addRow.bind(9, document.caption);
        const qint64 id = nextRow[document.language == langEnglish ? 1 : 0]++;
        addRow.bind(10, id);
        if (Failed(addRow.step())) {
            fail();
        } else {
            addText.bind(1, id);
            addText.bind(2, document.caption);
            addText.bind(3, text.title);
            addText.bind(4, text.body);
            if (Failed(addText.step()))
                fail();
            addText.reset();
        }
        addRow.reset();
        ++stats.indexed;
        if (ok && sinceCommit.elapsed() >= CommitEveryMs)
            commit();
        ++done;
        if (progress)
            progress(done, documents.size());
    }
    if (ok && !cancelled()) {
        stats.removed = qint64(toDrop.size()) - replaced;
        if (progress && done < documents.size())
            progress(documents.size(), documents.size());
    }
    const QMutexLocker locker(&m_mutex);
    if (ok) {
        commit();
    } else if (inTransaction) {
        exec("ROLLBACK");
    }
    return ok;
}

QList<SearchHit> SearchIndex::search(const QStringList &words, const SearchOptions &options) const
{
    QList<SearchHit> hits;
    const QString expression = options.anyWord ? FtsAnyExpression(words) : FtsExpression(words);
    if (expression.isEmpty())
        return hits;
    const QMutexLocker locker(&m_mutex);
    if (!m_db)
        return hits;
    searchLanguage(expression, options.language, options, hits);
    if (options.bothLanguages)
        searchLanguage(expression, options.language == langCzech ? langEnglish : langCzech, options,
                       hits);
    return hits;
}

void SearchIndex::searchLanguage(const QString &expression, quint8 language,
                                 const SearchOptions &options, QList<SearchHit> &hits) const
{
    const qint64 first = FirstRowOf(language);
    qint64 last = FirstRowOf(language + 1) - 1;
    // Ranking computes bm25 for every row it orders, and a prefix of one letter matches nearly
    // every document: with a limit, only the earliest matches are ranked, which a walk over
    // the index in row order finds without ranking anything.
    if (options.limit > 0 && options.rankAtMost > 0) {
        Statement bound(m_db, "SELECT rowid FROM texts WHERE texts MATCH ?1 AND rowid >= ?2 "
                              "AND rowid <= ?3 LIMIT 1 OFFSET ?4");
        if (!bound.ok())
            return;
        bound.bind(1, expression);
        bound.bind(2, first);
        bound.bind(3, last);
        bound.bind(4, qint64(options.rankAtMost - 1));
        if (bound.step() == SQLITE_ROW)
            last = bound.integer(0);
    }
    // FTS5 orders by its rank itself and computes the snippets only of the rows taken.
    Statement query(m_db, "SELECT d.file, d.index_name, d.kind, d.page, d.lang, d.description, "
                          "d.caption, snippet(texts, 2, char(2), char(3), '…', 16) "
                          "FROM texts JOIN documents AS d ON d.id = texts.rowid "
                          "WHERE texts MATCH ?1 AND texts.rowid >= ?2 AND texts.rowid <= ?3 "
                          "ORDER BY rank");
    if (!query.ok())
        return;
    query.bind(1, expression);
    query.bind(2, first);
    query.bind(3, last);
    QSet<QString> topics;
    qsizetype taken = 0;
    int rc;
    while ((options.limit <= 0 || taken < options.limit) && (rc = query.step()) == SQLITE_ROW) {
        SearchHit hit;
        hit.indexName = query.text(1);
        if (options.onePerTopic) {
            if (topics.contains(hit.indexName))
                continue;
            topics.insert(hit.indexName);
        }
        hit.file = query.text(0);
        hit.kind = TDocKind(query.integer(2));
        hit.page = qint32(query.integer(3));
        hit.language = quint8(query.integer(4));
        hit.description = query.integer(5) != 0;
        hit.caption = query.text(6);
        const QString marked = query.text(7);
        hit.snippet.reserve(marked.size());
        qsizetype openedAt = -1;
        for (const QChar c : marked) {
            if (c == MarkOpen) {
                openedAt = hit.snippet.size();
            } else if (c == MarkClose) {
                if (openedAt >= 0)
                    hit.marks.append({openedAt, hit.snippet.size() - openedAt});
                openedAt = -1;
            } else {
                hit.snippet += c;
            }
        }
        hits << hit;
        ++taken;
    }
}

qint64 SearchIndex::documentCount() const
{
    const QMutexLocker locker(&m_mutex);
    if (!m_db)
        return 0;
    Statement count(m_db, "SELECT count(*) FROM documents");
    return count.step() == SQLITE_ROW ? count.integer(0) : 0;
}

QString SearchCacheFile(const QString &cacheFolder, const QString &dataDir)
{
    QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(cacheFolder).filePath(QString::fromLatin1(hash) + u".sqlite"_s);
}

QString DefaultSearchCacheFolder()
{
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (generic.isEmpty())
        return QString();
    return generic + u'/' + ApplicationTitle + u"/search"_s;
}

} // namespace tavik
