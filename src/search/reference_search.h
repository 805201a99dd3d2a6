#pragma once

// Search of a reference as the program uses it: the index of a data folder, brought up to
// date on a worker thread at start, and searched meanwhile from what is indexed so far.
//
//     ReferenceSearch search;
//     search.start(dataDir, u"toc.txt"_s, DefaultSearchCacheFolder());
//     ...
//     const QList<SearchHit> hits = search.search(u"žíhání"_s, {.language = Language});
//
// Signals arrive on the thread that owns the object.

#include "search/search_index.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace tavik
{

class ReferenceSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceSearch)

public:
    explicit ReferenceSearch(QObject *parent = nullptr);
    // Stops an update (inside a document too) and waits for it.
    ~ReferenceSearch() override;

    // Starts bringing the index of dataDir up to date with the documents its contents file
    // makes reachable, on a worker thread; an update already running is stopped first.
    // cacheFolder: where the cache file lives; empty keeps the index in memory.
    void start(const QString &dataDir, const QString &contentsName, const QString &cacheFolder);
    // The same, on the calling thread: returns when the index is up to date.
    IndexUpdateStats updateNow(const QString &dataDir, const QString &contentsName,
                               const QString &cacheFolder);

    // The last update finished: every reachable document is indexed.
    bool isReady() const { return m_ready.load(); }
    // Documents checked so far and reachable documents of the running (or last) update.
    qint64 done() const { return m_done.load(); }
    qint64 total() const { return m_total.load(); }
    bool inMemory() const { return m_index.inMemory(); }

    // The words of a query (QueryWords: anything but letters and digits separates them)
    // searched in what is indexed so far.
    QList<SearchHit> search(const QString &query, const SearchOptions &options) const;
    // Words already split, for callers that have them.
    QList<SearchHit> searchWords(const QStringList &words, const SearchOptions &options) const;

Q_SIGNALS:
    // While an update runs: at most every few dozen milliseconds, and once at its end.
    void progressChanged(qint64 done, qint64 total);
    // The update is done; isReady() is true.
    void ready();

private:
    void stop();
    // signal: emit progressChanged (the worker does; updateNow reports by its result).
    IndexUpdateStats run(const QString &dataDir, const QString &contentsName,
                         const QString &cacheFolder, bool signal);

    SearchIndex m_index;
    std::thread m_worker;
    std::atomic_bool m_cancel{false};
    std::atomic_bool m_ready{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

} // namespace tavik
