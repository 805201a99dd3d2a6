#pragma once

// What the program's print dialog does before and around PrintTest: the test file read and
// checked before a printer or a file is asked for, the seed as the user types it, and the name
// of the PDF file.

#include "testfile/test_file.h"

#include <QString>

#include <optional>

enum class PrintJobFailure : quint8 {
    None,
    TestNotFound,       // nothing at the name, or not a regular file
    TestUnreadable,     // the file exists but cannot be read (errorText says why)
    NotEnoughQuestions, // no questions, or fewer than asked
};

struct TPrintJobLoad {
    PrintJobFailure failure = PrintJobFailure::None;
    QString errorText; // TestUnreadable: the system's error with the file name
    bool ok() const { return failure == PrintJobFailure::None; }
};

// Reads the test file into `test` and checks that it holds `questions` questions (at least one
// when `questions` is 0, all of them). On failure `test` is left empty.
TPrintJobLoad LoadTestForPrinting(const QString &path, int questions, daTest &test);

// The seed as typed: decimal digits of a number that fits 32 bits, blanks around them ignored.
std::optional<quint32> ParseSeed(const QString &text);

// The name a PDF is saved under: the name unchanged when it ends with ".pdf" in any case,
// otherwise the name with ".pdf" appended.
QString PdfSaveFileName(const QString &name);

// The title printed on the first page: the test file's name without its folder and extension.
QString PrintTitleOf(const QString &testPath);
