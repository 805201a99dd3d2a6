#pragma once

// Searches of a reference on a thread of their own, for a window that searches as the user
// types: the interface thread never waits for the index, a request replaces the one that has
// not begun yet, and answers of a request that a newer one has replaced are dropped.
//
//     LatestSearch latest(search);
//     connect(&latest, &LatestSearch::found, this, [](quint64, QList<SearchHit> hits, bool) {...});
//     latest.request(u"žíh"_s, options);

#include "search/search_index.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavik
{

class ReferenceSearch;

class LatestSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LatestSearch)

public:
    explicit LatestSearch(const ReferenceSearch &search, QObject *parent = nullptr);
    // Waits for the query running, if any (a bounded one: a few milliseconds).
    ~LatestSearch() override;

    // Asks for the hits of query; returns the request's ticket, greater than every earlier one.
    quint64 request(const QString &query, const SearchOptions &options);
    // The newest request has not had its complete answer yet.
    bool busy() const { return m_answered.load() != m_latest.load(); }

Q_SIGNALS:
    // The hits found so far for the newest request, on the object's thread: with both
    // languages, those of the first language come before the second is searched.
    // complete: nothing more comes for this ticket.
    void found(quint64 ticket, const QList<tavik::SearchHit> &hits, bool complete);

private:
    void work();
    void deliver(quint64 ticket, const QList<SearchHit> &hits, bool complete);

    const ReferenceSearch &m_search;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex: the request not begun yet.
    bool m_pending = false;
    bool m_stopping = false;
    QString m_query;
    SearchOptions m_options;
    quint64 m_pendingTicket = 0;

    std::atomic<quint64> m_latest{0};   // the newest ticket given out
    std::atomic<quint64> m_answered{0}; // the newest ticket whose complete answer arrived
    std::thread m_worker;
};

} // namespace tavik
