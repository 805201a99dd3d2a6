#pragma once

#include "console.h"

#include <QString>

struct TreeOptions {
    QString dataDir;      // the data folder
    QString contentsName; // the contents file inside it
    quint8 language = 1;  // langEnglish
    bool json = false;
};

// tavik-data tree: the topic tree of a contents file with each topic's page counts, read by
// the program's own contents reader.
int TreeCommand(const TreeOptions &options, const Console &console);
