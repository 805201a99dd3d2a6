#pragma once

#include "console.h"

#include <QString>

// tavik-data build SRC DATA: a teacher's source folder built into a data folder.
int BuildCommand(const QString &sourceDir, const QString &dataDir, const Console &console);

// tavik-data new SRC: a small example source to start from.
int NewCommand(const QString &sourceDir, const Console &console);
