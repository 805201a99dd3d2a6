/*
 * Brings about the conditions under which file operations fail: denied permissions, a full or
 * read-only file system, a size limit, and entries that are not regular files. PermissionChecks
 * and FileSizeLimit change the whole process or thread for as long as the object lives, and their
 * destructors put the state back. The mount functions first go through EnterPrivateMounts(), which
 * moves the process into its own mount namespace once. Most of these steps depend on privileges,
 * so the functions return whether they worked, and the mount functions can also give the reason.
 */
#include "fs_faults.h"

#include <QFile>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace faults
{

namespace
{

// The capability calls without libcap: version 3, two 32-bit words per set.
bool getCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}
bool setCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

constexpr int OverrideCaps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Reads errno, so it has to be called right after the failing system call, before another one can
// change the value.
QString reason(const char *what)
{
    return QString::fromLatin1(what) + u": " + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// Without root the kernel checks permissions anyway and nothing is changed. Root loses only the
// effective bits; the permitted ones stay, which lets the destructor raise them again.
// CAP_DAC_OVERRIDE is 1, so it is bit 1 of word 0.
PermissionChecks::PermissionChecks()
{
    if (geteuid() != 0) {
        m_active = true;
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!getCaps(data))
        return;
    for (const int cap : OverrideCaps)
        data[cap / 32].effective &= ~(1u << (cap % 32));
    m_dropped = setCaps(data);
    m_active = m_dropped;
}

PermissionChecks::~PermissionChecks()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (!getCaps(data))
        return;
    // A capability can be made effective only if it is permitted, so the mask keeps capset() from
    // being refused as a whole.
    for (const int cap : OverrideCaps)
        data[cap / 32].effective |= data[cap / 32].permitted & (1u << (cap % 32));
    setCaps(data);
}

bool EnterPrivateMounts(QString *whyNot)
{
    // -1 means not tried yet, 0 failed, 1 entered. The result and its reason are kept, so later
    // calls neither unshare again nor retry after a failure.
    static int entered = -1;
    static QString why;
    if (entered < 0) {
        // The new namespace copies the mounts; make them private so that nothing mounted
        // here propagates back to the system's.
        if (::unshare(CLONE_NEWNS) != 0)
            why = reason("unshare(CLONE_NEWNS)");
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why = reason("mount --make-rprivate /");
        entered = why.isEmpty() ? 1 : 0;
    }
    if (whyNot)
        *whyNot = why;
    return entered == 1;
}

// The new file system covers what the folder held until Unmount(). The kernel rounds the size up
// to whole pages.
bool MountTinyFileSystem(const QString &folder, qint64 bytes, QString *whyNot)
{
    if (!EnterPrivateMounts(whyNot))
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        if (whyNot)
            *whyNot = reason("mount -t tmpfs");
        return false;
    }
    return true;
}

bool BindReadOnly(const QString &path, QString *whyNot)
{
    if (!EnterPrivateMounts(whyNot))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        if (whyNot)
            *whyNot = reason("mount --bind");
        return false;
    }
    // The first bind ignores the read-only flag, so a second mount call has to set it. If that
    // fails, the writable bind is removed again, after the reason was taken from errno.
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        if (whyNot)
            *whyNot = reason("mount -o remount,bind,ro");
        ::umount2(native.constData(), MNT_DETACH);
        return false;
    }
    return true;
}

bool Unmount(const QString &path)
{
    // A detached mount leaves the tree at once, even while files on it are still open.
    return ::umount2(QFile::encodeName(path).constData(), MNT_DETACH) == 0;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    // SIGXFSZ would end the process by default. When it is ignored, a write beyond the limit fails
    // with EFBIG instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = m_saved;
    // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    tight.rlim_cur = rlim_t(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &tight) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler ? m_oldHandler : SIG_DFL);
}

bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool MakeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The name must leave room for the closing zero, which the zeroed structure supplies. On Linux
    // sun_path has 108 bytes, so 107 is the longest name. The socket's entry stays on disk after
    // the descriptor is closed.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

bool MakeNullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool SetImmutable(const QString &path, bool immutable)
{
    // O_NONBLOCK keeps the open from waiting when the path is a pipe without a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read first and one bit is changed, so the file's other attributes stay as
        // they were. An immutable file cannot be deleted, even by root, so the flag must be
        // cleared before its folder is removed.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

bool SetMode(const QString &path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

bool SetOwner(const QString &path, unsigned uid, unsigned gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid_t(uid), gid_t(gid)) == 0;
}

} // namespace faults
