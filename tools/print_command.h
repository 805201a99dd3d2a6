#pragma once

// tavik-data print IN.tkt OUT.pdf: a drawn test as an A4 PDF, optionally with the answer key.

#include "console.h"

#include <QString>

struct PrintCommandOptions {
    QString in;
    QString out;
    bool english = true;
    int questions = 0; // 0: all, in file order
    bool seeded = false;
    quint32 seed = 0;
    bool key = false;
    QString title;   // empty: the test file's name
    QString dataDir; // empty: the folder of `in`
};

int PrintCommand(const PrintCommandOptions &options, const Console &console);
