#include "contents/early_listing.h"

#include "fileio/regular_file.h"

#include <QFile>
#include <QPromise>

#include <chrono>
#include <exception>
#include <optional>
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

// Gives the promise what make() returns, or what it threw, and finishes it.
template <typename T, typename Make> void fulfil(QPromise<T> &promise, const Make &make)
{
    try {
        promise.addResult(make());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// The worker's result, waited for. Nothing when there was no worker or it failed: whatever
// failed there happens again, as before, when the reading does the work itself.
template <typename T> std::optional<T> resultOf(QFuture<T> &future)
{
    try {
        future.waitForFinished();
        if (future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        return future.takeResult();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

EarlyListing::EarlyListing(const QString &dataDir, WallClock now, const QString &contentsFile)
    : m_dataDir(withSlash(dataDir)), m_contentsFile(contentsFile)
{
    QPromise<Result> listed;
    QPromise<ContentsResult> read;
    m_result = listed.future();
    m_contents = read.future();
    listed.start();
    read.start();
    try {
        m_worker = std::thread([listed = std::move(listed), read = std::move(read),
                                dataDir = m_dataDir, contentsFile, now]() mutable {
            const WallClock clock = now ? now : &systemClockNs;
            // The contents first: the reading needs them before it needs the counts.
            if (contentsFile.isEmpty())
                read.finish();
            else
                fulfil(read, [&] { return EarlyListing::read(dataDir, contentsFile, clock); });
            fulfil(listed, [&] { return list(dataDir, clock); });
        });
    } catch (const std::system_error &) {
        // No thread to be had (the promises went with the thread's function and left the
        // futures cancelled): the reading reads and lists itself.
    }
}

EarlyListing::~EarlyListing()
{
    if (m_worker.joinable())
        m_worker.join();
}

std::optional<EarlyListing::Stamp> EarlyListing::stampOf(const QString &path, bool folder)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (name.contains('\0') || ::stat(name.constData(), &info) != 0 ||
        (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)))
        return std::nullopt;
    const auto ns = [](const timespec &time) {
        return qint64(time.tv_sec) * 1000 * 1000 * 1000 + time.tv_nsec;
    };
    return Stamp{qint64(info.st_dev), qint64(info.st_ino), folder ? 0 : qint64(info.st_size),
                 ns(info.st_mtim), ns(info.st_ctim)};
#else
    Q_UNUSED(path);
    Q_UNUSED(folder);
    return std::nullopt;
#endif
}

bool EarlyListing::settledAt(const std::optional<Stamp> &stamp, qint64 nowNs)
{
    // The change time, which only the system sets: a modification time may have been set to
    // anything, but any change sets the change time anew, so its equality still tells.
    return stamp && stamp->changedNs + SettledNs < nowNs;
}

EarlyListing::ContentsResult EarlyListing::read(const QString &dataDir, const QString &contentsFile,
                                                WallClock now)
{
    ContentsResult result;
    result.before = stampOf(contentsFile, false);
    result.settled = settledAt(result.before, now());
    // The counts are left for later, so the directory is never asked.
    result.read = ReadContentsFile(contentsFile, langCzech, DocumentDirectory(dataDir), {},
                                   PageCounting::Later);
    return result;
}

EarlyListing::Result EarlyListing::list(const QString &dataDir, WallClock now)
{
    // Plain files and strings only: nothing of the interface is touched here.
    Result result;
    result.before = stampOf(dataDir, true);
    result.settled = settledAt(result.before, now());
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
    const std::optional<Result> result = resultOf(m_result);
    if (!result || !result->listing || !result->settled || !result->listing->complete() ||
        result->listing->followedNames() || stampOf(m_dataDir, true) != result->before)
        return nullptr;
    return result->listing;
}

std::optional<ContentsReadResult> EarlyListing::takeContents(const QString &path)
{
    if (m_contentsTaken || m_contentsFile.isEmpty() || path != m_contentsFile)
        return std::nullopt;
    m_contentsTaken = true;
    std::optional<ContentsResult> result = resultOf(m_contents);
    if (!result || !result->read.ok || !result->settled ||
        stampOf(m_contentsFile, false) != result->before)
        return std::nullopt;
    return std::move(result->read);
}

} // namespace tavik
