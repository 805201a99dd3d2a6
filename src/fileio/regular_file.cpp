#include "fileio/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString NotRegularText(bool folder)
{
    return folder ? u"is a folder, not a file"_s
                  : u"not a regular file (a named pipe, a device or a socket)"_s;
}

OpenResult Failed(const QString &path, OpenFailure failure, const QString &why)
{
    return OpenResult{failure, Shown(path) + u": "_s + why};
}

QString TooLargeText(qint64 size, qint64 maxBytes)
{
    return u"%1 bytes, more than the %2 bytes this file may have"_s.arg(size).arg(maxBytes);
}

#ifdef Q_OS_UNIX
// Whether the folder lets a new file be made in it, found by making one: permission bits,
// an immutable folder and a read-only mount all say no the same way, and so does a process
// that has lost root's right to ignore the bits (which access() would not see).
bool FolderForbidsNewFiles(const QString &folder)
{
    QByteArray probe = QFile::encodeName(folder) + "/.tavik-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }
    return errno == EACCES || errno == EPERM;
}
#endif

// A write may take only part of the bytes (a full disk shows as a short write first).
bool WriteAll(QFileDevice &file, QByteArrayView bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

SaveResult WriteInPlace(const QString &path, const SaveProducer &produce)
{
    SaveResult result;
    result.wroteInPlace = true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        result.errorText = Shown(path) + u": "_s + file.errorString();
        return result;
    }
    if (!produce([&file](QByteArrayView bytes) { return WriteAll(file, bytes); }) ||
        !file.flush()) {
        result.errorText = Shown(path) + u": "_s + file.errorString();
        return result;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        result.errorText = Shown(path) + u": "_s + file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

OpenResult OpenRegularFile(QFile &file, qint64 maxBytes, bool unbuffered)
{
    const QString path = file.fileName();
    const QIODevice::OpenMode mode =
        QIODevice::ReadOnly | (unbuffered ? QIODevice::Unbuffered : QIODevice::NotOpen);
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // A zero character would end the name early for the system, which would open another file.
    if (path.isEmpty() || native.contains('\0'))
        return Failed(path, OpenFailure::Missing, qt_error_string(ENOENT));
    struct stat before;
    if (::stat(native.constData(), &before) != 0) {
        const int error = errno;
        return Failed(
            path, error == ENOENT || error == ENOTDIR ? OpenFailure::Missing : OpenFailure::System,
            qt_error_string(error));
    }
    if (!S_ISREG(before.st_mode))
        return Failed(path, OpenFailure::NotRegular, NotRegularText(S_ISDIR(before.st_mode)));
    // Non-blocking, so that a pipe put there since the look above is not waited for either;
    // what was opened is looked at again before a byte is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failed(path, OpenFailure::System, qt_error_string(errno));
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const bool folder = S_ISDIR(opened.st_mode);
        ::close(fd);
        return Failed(path, OpenFailure::NotRegular, NotRegularText(folder));
    }
    if (maxBytes >= 0 && opened.st_size > maxBytes) {
        ::close(fd);
        return Failed(path, OpenFailure::TooLarge, TooLargeText(opened.st_size, maxBytes));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failed(path, OpenFailure::System, file.errorString());
    }
    return {};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(path, OpenFailure::Missing, u"no such file"_s);
    if (!info.isFile())
        return Failed(path, OpenFailure::NotRegular, NotRegularText(info.isDir()));
    if (maxBytes >= 0 && info.size() > maxBytes)
        return Failed(path, OpenFailure::TooLarge, TooLargeText(info.size(), maxBytes));
    if (!file.open(mode))
        return Failed(path, OpenFailure::System, file.errorString());
    return {};
#endif
}

bool IsRegularFileOrNothing(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link names nothing yet: the save makes the file it points to.
    return !info.exists() || info.isFile();
}

SaveResult SaveWholeFile(const QString &path, QByteArrayView bytes)
{
    return SaveFileFrom(path, [bytes](const SaveWrite &write) { return write(bytes); });
}

SaveResult SaveFileFrom(const QString &path, const SaveProducer &produce)
{
    SaveResult result;
    if (!IsRegularFileOrNothing(path)) {
        // A rename over it would turn a pipe or a device into a plain file.
        result.errorText = Shown(path) + u": "_s + NotRegularText(QFileInfo(path).isDir()) +
                           u"; nothing was written"_s;
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString openError = Shown(path) + u": "_s + file.errorString();
#ifdef Q_OS_UNIX
        // The temporary file could not be made. Where the folder forbids new files, an existing
        // file can still be written over in place (at the risk of a half-written file on a
        // failure part-way, which is what the temporary file would have spared).
        const QFileInfo target(path);
        if (target.isFile() && FolderForbidsNewFiles(QFileInfo(target.canonicalFilePath()).path()))
            return WriteInPlace(path, produce);
#endif
        result.errorText = openError;
        return result;
    }
#ifdef Q_OS_UNIX
    // QSaveFile carries the permissions over; the owner too, or a save by root (an
    // administrator's import) would hand a user's file to root.
    struct stat existing;
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0 &&
        (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Refused unless we may (root, or a group of ours): the save goes on as any editor's.
        if (::fchown(file.handle(), existing.st_uid, existing.st_gid) == 0)
            ::fchmod(file.handle(), existing.st_mode & 07777); // chown drops set-id bits
    }
#endif
    // On a failure the destructor discards the temporary file.
    if (!produce([&file](QByteArrayView bytes) { return WriteAll(file, bytes); }) ||
        !file.commit()) {
        result.errorText = Shown(path) + u": "_s + file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

QString CanonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

bool IsInsideCanonicalFolder(const QString &path, const QString &canonicalFolder)
{
    if (canonicalFolder.isEmpty() || path.contains(QChar(0)))
        return false;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    const QString prefix =
        canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    return resolved.startsWith(prefix) && resolved.size() > prefix.size();
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    return IsInsideCanonicalFolder(path, CanonicalFolder(folder));
}

void IgnoreFileSizeLimitSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace tavik
