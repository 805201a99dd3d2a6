#include "search/reference_search.h"

#include "search/search_query.h"

#include <QDeadlineTimer>
#include <QMetaObject>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavik
{

namespace
{
// Progress signals at most this often: the status bar needs no more, and the event queue of
// the window must not fill up with them.
constexpr qint64 ProgressEveryMs = 50;
} // namespace

ReferenceSearch::ReferenceSearch(QObject *parent) : QObject(parent) {}

ReferenceSearch::~ReferenceSearch()
{
    stop();
}

void ReferenceSearch::stop()
{
    m_cancel.store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_cancel.store(false);
}

IndexUpdateStats ReferenceSearch::run(const QString &dataDir, const QString &contentsName,
                                      const QString &cacheFolder, bool signal)
{
    m_ready.store(false);
    m_done.store(0);
    m_total.store(0);
    m_index.open(cacheFolder.isEmpty() ? QString() : SearchCacheFile(cacheFolder, dataDir),
                 dataDir);
    const ReachableDocuments reachable = ListReachableDocuments(dataDir, contentsName);
    m_total.store(reachable.documents.size());
    QDeadlineTimer nextSignal(ProgressEveryMs);
    const IndexUpdateStats stats = m_index.update(
        reachable.documents,
        [&](qint64 done, qint64 total) {
            m_done.store(done);
            if (signal && nextSignal.hasExpired()) {
                nextSignal.setRemainingTime(ProgressEveryMs);
                // Queued to the object's thread: receivers never run on the worker.
                QMetaObject::invokeMethod(
                    this, [this, done, total] { Q_EMIT progressChanged(done, total); },
                    Qt::QueuedConnection);
            }
        },
        &m_cancel);
    if (!m_cancel.load()) {
        m_done.store(reachable.documents.size());
        m_ready.store(true);
    }
    return stats;
}

void ReferenceSearch::start(const QString &dataDir, const QString &contentsName,
                            const QString &cacheFolder)
{
    stop();
    m_ready.store(false);
    m_worker = std::thread([this, dataDir, contentsName, cacheFolder] {
        run(dataDir, contentsName, cacheFolder, true);
#ifdef __GLIBC__
        // The update's lists of a large reference were freed, but glibc keeps such memory
        // for the process (about 120 MB at 20,000 topics) unless asked to give it back.
        malloc_trim(0);
#endif
        if (m_cancel.load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT progressChanged(m_done.load(), m_total.load());
                Q_EMIT ready();
            },
            Qt::QueuedConnection);
    });
}

IndexUpdateStats ReferenceSearch::updateNow(const QString &dataDir, const QString &contentsName,
                                            const QString &cacheFolder)
{
    stop();
    return run(dataDir, contentsName, cacheFolder, false);
}

QList<SearchHit> ReferenceSearch::search(const QString &query, const SearchOptions &options) const
{
    return m_index.search(QueryWords(query), options);
}

QList<SearchHit> ReferenceSearch::searchWords(const QStringList &words,
                                              const SearchOptions &options) const
{
    return m_index.search(words, options);
}

} // namespace tavik
