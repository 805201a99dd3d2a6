#pragma once

#include "console.h"

#include <QString>

// tavik-data results: a summary per test file of the record of results (count, best, mean
// and last score). path: the record to read; empty for the program's own.
int ResultsCommand(const QString &path, const Console &console);
