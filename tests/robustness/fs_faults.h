#pragma once

// Ways to make a file operation fail for real, also for root (which the tests and CI run as):
// root passes every permission check, so permission bits alone prove nothing there.
//
// - PermissionChecks: while it lives, the calling thread loses the capabilities that let root
//   ignore permission bits and ownership, so a folder of mode 0555 cannot be written and a
//   file of mode 0000 cannot be read. For any other user it does nothing: the bits hold anyway.
// - PrivateMounts: the calling thread gets a mount namespace of its own (when the system lets
//   it), in which a folder can become a tiny tmpfs (a full disk) or a read-only bind mount.
//   Nothing of it is seen outside, and it ends with the process.
// - FileSizeLimit: RLIMIT_FSIZE with SIGXFSZ ignored, so a write past the limit fails with
//   EFBIG: a full disk where no file system can be mounted.
//
// File I/O of the code under test runs on the thread that set these up (the GUI thread).

#include "test_support.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace faults
{

class PermissionChecks
{
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks &) = delete;
    PermissionChecks &operator=(const PermissionChecks &) = delete;

    // True when permission bits now decide (always for a user other than root).
    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_dropped = false;
};

// A mount namespace for the calling thread; false (with a reason) where the system refuses.
bool EnterPrivateMounts(QString *whyNot = nullptr);
// Mounts a tmpfs of `bytes` bytes over the (existing, empty) folder.
bool MountTinyFileSystem(const QString &folder, qint64 bytes, QString *whyNot = nullptr);
// Makes a file or folder read-only in place (bind mount onto itself, then remount read-only).
bool BindReadOnly(const QString &path, QString *whyNot = nullptr);
// Undoes either of the above.
bool Unmount(const QString &path);

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// Special files; false on failure (the plain ones: ReadBytes and WriteBytes of test_support).
bool MakeFifo(const QString &path);
// A listening Unix socket at path (closed again; the name stays).
bool MakeSocket(const QString &path);
// A character device node like the system's null device (only root may make one).
bool MakeNullDevice(const QString &path);
// Sets or clears the immutable attribute (only root may, on a file system that has it).
bool SetImmutable(const QString &path, bool immutable);
bool SetMode(const QString &path, unsigned mode);
bool SetOwner(const QString &path, unsigned uid, unsigned gid);

} // namespace faults
