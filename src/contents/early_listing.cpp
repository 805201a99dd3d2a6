#include "contents/early_listing.h"

#include "fileio/regular_file.h"

#include <QFile>
#include <QPromise>

#include <chrono>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tavik
{

namespace
{

// Longer than the coarsest time step of the file systems in use (two seconds on FAT): a folder
// changed less than this before its listing began may change again without its times showing.
constexpr qint64 SettledNs = qint64(3) * 1000 * 1000 * 1000;

qint64 systemClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

EarlyListing::EarlyListing(const QString &dataDir, WallClock now) : m_dataDir(withSlash(dataDir))
{
    QPromise<Result> promise;
    m_result = promise.future();
    promise.start();
    try {
        m_worker = std::thread([promise = std::move(promise), dataDir = m_dataDir, now]() mutable {
            try {
                promise.addResult(list(dataDir, now ? now : &systemClockNs));
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
        });
    } catch (const std::system_error &) {
        // No thread to be had (the promise went with the thread's function and left the
        // future cancelled): the reading lists the folder itself.
    }
}

EarlyListing::~EarlyListing()
{
    if (m_worker.joinable())
        m_worker.join();
}

std::optional<EarlyListing::FolderStamp> EarlyListing::stampOf(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    if (path.contains('\0') || ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec &time) {
        return qint64(time.tv_sec) * 1000 * 1000 * 1000 + time.tv_nsec;
    };
    return FolderStamp{qint64(info.st_dev), qint64(info.st_ino), ns(info.st_mtim),
                       ns(info.st_ctim)};
#else
    Q_UNUSED(folder);
    return std::nullopt;
#endif
}

EarlyListing::Result EarlyListing::list(const QString &dataDir, WallClock now)
{
    // Plain files and strings only: nothing of the interface is touched here.
    Result result;
    result.before = stampOf(dataDir);
    const qint64 started = now();
    // The change time, which only the system sets: a modification time may have been set to
    // anything, but any change of the folder sets it anew, so its equality still tells.
    result.settled = result.before && result.before->changedNs + SettledNs < started;
    auto listing = std::make_shared<const FolderListing>(dataDir, CanonicalFolder(dataDir));
    listing->preparePages();
    result.listing = std::move(listing);
    return result;
}

std::shared_ptr<const FolderListing> EarlyListing::take(const QString &dataDir)
{
    if (m_taken || withSlash(dataDir) != m_dataDir)
        return nullptr;
    m_taken = true;
    Result result;
    try {
        m_result.waitForFinished();
        if (m_result.isCanceled() || m_result.resultCount() == 0)
            return nullptr;
        result = m_result.takeResult();
    } catch (...) {
        // Whatever failed on the worker happens again, as before, when the reading lists.
        return nullptr;
    }
    if (!result.listing || !result.settled || !result.listing->complete() ||
        result.listing->followedNames() || stampOf(m_dataDir) != result.before)
        return nullptr;
    return result.listing;
}

} // namespace tavik
