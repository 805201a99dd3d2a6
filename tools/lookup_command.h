#pragma once

#include "console.h"

#include <QString>

struct LookUpCommandOptions {
    QString dataDir;
    QString contentsName = QStringLiteral("toc.txt");
    QString testFile;
    bool english = true;
    bool json = false;
    QString cacheFolder; // empty: the program's cache folder
};

// tavik-data lookup: for every question of a test file, the topics the review's "Look it up"
// offers for it, with the program's own index.
int LookUpCommand(const LookUpCommandOptions &options, const Console &console);
