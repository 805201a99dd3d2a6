#pragma once

// tavik-data: the command-line tool for whoever prepares a Tavik data folder.

#include "console.h"

#include <QString>
#include <QStringList>

// Runs the tool on its arguments (without the program's name) and returns the exit status.
// defaultDataDir: the data folder beside the program, used when --data is not given.
int RunDataTool(const QStringList &arguments, const QString &defaultDataDir,
                const Console &console);
