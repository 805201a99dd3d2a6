#pragma once

#include "console.h"

#include <QString>
#include <QStringList>

struct SearchCommandOptions {
    QString dataDir;
    QString contentsName = QStringLiteral("toc.txt");
    QStringList query; // the words as given, each may hold several
    bool czech = true;
    bool english = true;
    bool json = false;
    QString cacheFolder; // empty: the program's cache folder
};

// tavik-data search: the documents in which every query word begins some word, with the
// program's own index (its cache, or one in memory when that cannot be kept).
int SearchCommand(const SearchCommandOptions &options, const Console &console);
