#pragma once

// The data folder listed on a worker thread while the windows are made, for the first reading
// of the contents file. In a large reference the listing (hundreds of thousands of names) is
// most of that reading, and the windows take about as long to make.

#include "contents/contents.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tavik
{

class EarlyListing
{
    Q_DISABLE_COPY_MOVE(EarlyListing)

public:
    // Nanoseconds since the epoch, on the clock the file system's times are taken from.
    using WallClock = qint64 (*)();

    // Starts listing dataDir (with or without a trailing '/'). The worker also makes the page
    // bits of every stem (FolderListing::preparePages), so that counting from the listing is
    // one look-up a topic. Given a contents file, the worker reads that first, its page counts
    // left for later (PageCounting::Later).
    explicit EarlyListing(const QString &dataDir, WallClock now = nullptr,
                          const QString &contentsFile = QString());
    // Waits for the worker.
    ~EarlyListing();

    // The worker is done: take() would not wait.
    bool ready() const { return m_result.isFinished(); }
    // Finishes with the worker, for a QFutureWatcher to tell the interface thread.
    QFuture<void> finished() const { return QFuture<void>(m_result); }

    // The listing for a reading of dataDir about to count its pages, waited for if need be;
    // only once. Null, and the reading lists the folder itself, when the listing is of another
    // folder or taken already, or when the folder may have changed since the listing began:
    // its identity or times differ now, it had changed just before (a change within the file
    // system's time step would not show), it could not be read to its end, or some of its
    // names had to be followed (where a link leads can change while the folder does not).
    std::shared_ptr<const FolderListing> take(const QString &dataDir);

    // The contents file read in advance, for a reading of `path`, waited for if need be; only
    // once. Nothing, and the reading reads the file itself, when it is another file or taken
    // already, when the reading failed, or when the file may have changed since it was read:
    // its identity, size or times differ now, or it had changed just before.
    std::optional<ContentsReadResult> takeContents(const QString &path);

private:
    struct Stamp {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct Result {
        std::shared_ptr<const FolderListing> listing;
        std::optional<Stamp> before; // taken before the first name was read
        bool settled = false;        // the folder had not changed for a while then
    };
    struct ContentsResult {
        ContentsReadResult read;
        std::optional<Stamp> before; // taken before the file was opened
        bool settled = false;
    };

    static std::optional<Stamp> stampOf(const QString &path, bool folder);
    static bool settledAt(const std::optional<Stamp> &stamp, qint64 nowNs);
    static Result list(const QString &dataDir, WallClock now);
    static ContentsResult read(const QString &dataDir, const QString &contentsFile, WallClock now);

    QString m_dataDir; // ends in '/'
    QString m_contentsFile;
    QFuture<Result> m_result;
    QFuture<ContentsResult> m_contents;
    bool m_taken = false;
    bool m_contentsTaken = false;
    std::thread m_worker;
};

} // namespace tavik
