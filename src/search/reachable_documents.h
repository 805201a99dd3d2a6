#pragma once

// The documents of a reference that a reader can reach: for every topic of the contents file
// and both languages, the main page, the pages that paging reaches of each kind, and the
// description variant of each of them, as far as the files exist.

#include "core/support_unit.h"

#include <QList>
#include <QString>

namespace tavik
{

struct ReachableDocument {
    QString file;      // relative to the data folder: "steel1CZB2P.html"
    QString indexName; // the topic
    TDocKind kind = dk_info;
    qint32 page = 0; // 0 for the main page
    quint8 language = langCzech;
    bool description = false;
    QString caption; // the topic's caption in the document's language
};

struct ReachableDocuments {
    bool ok = false;   // false: the contents file could not be read
    QString errorText; // why
    QList<ReachableDocument> documents;
};

// Reads dataDir/contentsName as the main window does and lists its documents, the Czech ones
// first, in the order of the contents file. A topic listed twice counts once, with its first
// captions; the index name "none" has no documents.
ReachableDocuments ListReachableDocuments(const QString &dataDir, const QString &contentsName);

} // namespace tavik
