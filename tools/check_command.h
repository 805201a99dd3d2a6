#pragma once

#include "console.h"

#include <QString>
#include <QStringList>

struct CheckOptions {
    QString dataDir;       // the data folder
    QString contentsName;  // the contents file inside it
    QStringList testFiles; // empty: the data folder's qtest.tkt
};

// tavik-data check: everything in a data folder that a reader or a student would trip over,
// one line each as "WHERE: what is wrong", found with the program's own readers and rules.
int CheckCommand(const CheckOptions &options, const Console &console);
