#pragma once

// tavik-data import and export in the formats of learning platforms (GIFT, Moodle XML) beside
// the tool's own JSON.

#include "console.h"

#include <QString>

enum class ExchangeFormat { Json, Gift, Moodle };

// "json", "gift" or "moodle"; false for anything else.
bool ExchangeFormatFromName(const QString &name, ExchangeFormat &format);
// From the file's extension: .json, .gift or .txt, .xml; false when it tells nothing.
bool ExchangeFormatFromFileName(const QString &fileName, ExchangeFormat &format);

struct ImportOptions {
    ExchangeFormat format = ExchangeFormat::Json;
    QString in;
    QString out;
    QString dataDir; // where pictures go; empty: the folder of `out`
};
int ImportQuestionsCommand(const ImportOptions &options, const Console &console);

struct ExportOptions {
    ExchangeFormat format = ExchangeFormat::Json;
    bool english = true; // GIFT's language
    QString in;
    QString out;     // empty: standard output
    QString dataDir; // where the pictures are; empty: the folder of `in`
};
int ExportQuestionsCommand(const ExportOptions &options, const Console &console);
