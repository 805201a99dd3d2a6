#include "search/latest_search.h"

#include "search/reference_search.h"
#include "search/search_query.h"

#include <QMetaObject>

namespace tavik
{

LatestSearch::LatestSearch(const ReferenceSearch &search, QObject *parent)
    : QObject(parent), m_search(search)
{
}

LatestSearch::~LatestSearch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

quint64 LatestSearch::request(const QString &query, const SearchOptions &options)
{
    quint64 ticket;
    {
        const std::lock_guard lock(m_mutex);
        ticket = m_latest.load() + 1;
        m_latest.store(ticket);
        m_pending = true;
        m_pendingTicket = ticket;
        m_query = query;
        m_options = options;
    }
    // The thread is made at the first request: a window that is never used costs none.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { work(); });
    m_wake.notify_one();
    return ticket;
}

void LatestSearch::deliver(quint64 ticket, const QList<SearchHit> &hits, bool complete)
{
    // Queued to the object's thread; a newer request may have come in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this, ticket, hits, complete] {
            if (ticket != m_latest.load())
                return;
            if (complete)
                m_answered.store(ticket);
            Q_EMIT found(ticket, hits, complete);
        },
        Qt::QueuedConnection);
}

void LatestSearch::work()
{
    for (;;) {
        quint64 ticket;
        QString query;
        SearchOptions options;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending || m_stopping; });
            if (m_stopping)
                return;
            m_pending = false;
            ticket = m_pendingTicket;
            query = m_query;
            options = m_options;
        }
        const auto stale = [&] { return ticket != m_latest.load(); };
        const QStringList words = QueryWords(query);
        SearchOptions first = options;
        first.bothLanguages = false;
        QList<SearchHit> hits = m_search.searchWords(words, first);
        if (stale())
            continue;
        if (options.bothLanguages && !words.isEmpty()) {
            deliver(ticket, hits, false);
            SearchOptions second = first;
            second.language = options.language == langCzech ? langEnglish : langCzech;
            hits += m_search.searchWords(words, second);
            if (stale())
                continue;
        }
        deliver(ticket, hits, true);
    }
}

} // namespace tavik
