#pragma once

// Names of the document files of a topic. No widgets here.

#include "core/support_unit.h"

#include <QString>

namespace tavik
{

// The letter a kind adds to a page's file name ("X", "A" ... "E"); a null QChar for dk_none
// and dk_info, which have no pages.
QChar KindLetter(TDocKind kind);

// The file name of a document below the data folder, every backslash turned into '/':
//   index name + "CZ"/"EN" (nothing for another language)
//   + for dk_X ... dk_E the kind's letter and the page digit (page 10 is "A", 35 is "Z")
//   + "P" for the description variant + ".html".
// dk_none names "nofile.html" (or "nofileP.html"). A page outside 0 to 35 gets the digit "_",
// which no document uses, so such a page never exists.
QString DocumentFileName(const QString &indexName, quint8 language, TDocKind kind, qint32 page,
                         bool description);

// appDir + "data/" + DocumentFileName(...), every backslash of the whole path turned into '/'.
QString DocumentPath(const QString &appDir, quint8 language, const QString &indexName,
                     TDocKind kind, qint32 page, bool description);

// A document is present when a regular file is at its path and that path lies inside the data
// folder once links and ".." are resolved: an index name like "../../tmp/x" or a link out of
// the folder names no document.
bool DocumentPresent(const QString &path, const QString &dataDir);
// What a panel may be told to show: a document that is present, or a path where nothing is
// (the view shows its own page for a missing file). A file outside the data folder is not.
bool DocumentMayBeShown(const QString &path, const QString &dataDir);

// The document a panel shows while it has no topic: appDir + "data/title.html", as it is.
QString TitleDocumentPath(const QString &appDir);

} // namespace tavik
