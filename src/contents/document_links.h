#pragma once

// Reading document names back and telling which files a document panel may load: a page of
// the data folder may link to another topic's page, and it must reach nothing outside the
// folder. No widgets here.

#include "core/support_unit.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QUrl;

namespace tavik
{

// What DocumentFileName was given to produce a file name.
struct DocumentName {
    QString indexName;
    quint8 language = langCzech;
    TDocKind kind = dk_none;
    qint32 page = 0;
    bool description = false;

    friend bool operator==(const DocumentName &, const DocumentName &) = default;
};

// The inverse of DocumentFileName: every (index name, language, kind, page, description) whose
// file name is `fileName` (a name relative to the data folder). An index name may itself end
// like a page ("aENX0" is topic "a", page X0, or nothing else), so there can be more than one;
// the names with a description come first. Empty for "nofile.html" and for names no document
// has.
QList<DocumentName> DocumentNamesOf(const QString &fileName);

// The path the engine opens for a file: URL, as bytes: its path percent-decoded byte for byte
// (the engine hands the decoded bytes to the system as they are), with "." and ".." cleaned
// away as the engine cleans them. Empty for another scheme, a host, a relative path, an encoded
// '/' or NUL, and bytes that are not valid UTF-8: no name of a data folder is spelled so, and
// QUrl::toLocalFile would read them as U+FFFD, a name other than the one opened.
QByteArray FileUrlPathBytes(const QUrl &url);

// The regular file a file: URL names (the bytes of FileUrlPathBytes, every link resolved by the
// system), when it exists and lies inside the canonical folder (CanonicalFolder of
// fileio/regular_file.h). Empty for anything else: another scheme, a host, a missing file, a
// folder, a device or pipe, a place outside, a name that is not valid UTF-8.
QString LocalFileInside(const QString &canonicalFolder, const QUrl &url);

// Whether a document panel may load the URL at all: files inside the folder, and data: and
// blob: URLs, which carry their content with them and reach nothing.
bool AdmitsRequest(const QString &canonicalFolder, const QUrl &url);

// The name of a file below the folder, as DocumentFileName would give it: relative to the
// folder as written when the path lies in it, else relative to the canonical folder. Empty for
// a path in neither.
QString NameInFolder(const QString &folder, const QString &canonicalFolder, const QString &path);

} // namespace tavik
