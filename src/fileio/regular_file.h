#pragma once

// Files that a user or another file names are outside input: a name may lead to a named pipe,
// which holds a reader at its open until some writer comes along, to a device that never ends,
// or through a link or ".." out of the folder it should stay in. Every reader and writer of
// such files goes through here.

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

namespace tavik
{

enum class OpenFailure : quint8 {
    None,
    Missing,    // no file (or no folder on the way)
    NotRegular, // a folder, a named pipe, a device, a socket
    TooLarge,   // larger than the reader accepts
    System,     // the system refused the open
};

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString errorText; // when failed: "name: why", for a message
    bool ok() const { return failure == OpenFailure::None; }
};

// Opens `file` (its name set) for reading when the name leads, after links, to a regular file
// of at most maxBytes (no limit when negative). Nothing else is opened: a named pipe is never
// waited for and a device never read. The open file is unbuffered when `unbuffered` is set.
[[nodiscard]] OpenResult OpenRegularFile(QFile &file, qint64 maxBytes = -1,
                                         bool unbuffered = false);

// True when path names nothing yet or, after links, a regular file: what a save may replace.
bool IsRegularFileOrNothing(const QString &path);

struct SaveResult {
    bool ok = false;
    QString errorText; // when !ok: "name: why"
    // The folder does not let a new file be made, so the existing file was written over in
    // place: a failure part-way may then have left it cut short.
    bool wroteInPlace = false;
};

// Makes `bytes` the whole content of the file. A target that exists and is not a regular file
// is refused. The content goes to a temporary file beside the target that replaces it only
// once all is written (an existing file keeps its permissions and, where the system lets us
// give it, its owner and group); only where the folder forbids the temporary file and the
// target exists is the target written over in place.
[[nodiscard]] SaveResult SaveWholeFile(const QString &path, QByteArrayView bytes);

// The same for content made piece by piece: `produce` hands each piece to `write` (false when
// it could not be written) and returns whether all went well; it may be called once at most.
// For content too large to be held whole in memory.
using SaveWrite = std::function<bool(QByteArrayView)>;
using SaveProducer = std::function<bool(const SaveWrite &write)>;
[[nodiscard]] SaveResult SaveFileFrom(const QString &path, const SaveProducer &produce);

// True when path, after resolving every link and "..", names something that exists inside
// folder (which must exist; folder itself does not count).
bool IsInsideFolder(const QString &path, const QString &folder);

// The canonical form of a folder (links resolved, no trailing '/'), empty when it does not
// exist. IsInsideCanonicalFolder is IsInsideFolder for a folder already in that form.
QString CanonicalFolder(const QString &folder);
bool IsInsideCanonicalFolder(const QString &path, const QString &canonicalFolder);

// A write past the process's file size limit would kill the program by SIGXFSZ, edits and all;
// ignored, the write fails with EFBIG and is reported like a full disk. Call once at start.
void IgnoreFileSizeLimitSignal();

} // namespace tavik
