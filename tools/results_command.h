#pragma once

#include "console.h"

#include <QString>

struct ResultsCommandOptions {
    QString file;   // the record to read; empty for the program's own
    QString folder; // a shared results folder instead: every record in it
    QString csvOut; // where the summary goes as CSV too; empty for none
};

// tavik-data results: a summary per test file and student of the record of results (tests
// taken, best, mean and last score).
int ResultsCommand(const ResultsCommandOptions &options, const Console &console);
