#pragma once

// The record of results: one CSV line per evaluated test, appended to results.csv in the
// user's data folder, and the reading of that file for a summary.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct TResultRecord {
    QDateTime when;       // the end of the test, local time
    QString testFile;     // the test file's name, without its folder
    qint32 questions = 0; // questions in the test
    qint32 lengthMinutes = 0;
    qint64 secondsUsed = 0; // from the start to the end of the test
    qint32 correct = 0;
    qint32 totalCorrect = 0;
    qint32 wrong = 0;
    qint32 score = 0;
    quint8 language = 1;
};

// The column names, in the order of ResultCsvLine.
QStringList ResultColumns();
// "date,test file,...\r\n"
QByteArray ResultHeaderLine();
// One record as a CSV line with its CRLF: ISO 8601 local time with the offset, UTF-8, every
// field quoted when it holds a comma, a quote or a line break.
QByteArray ResultCsvLine(const TResultRecord &record);
// A field quoted as RFC 4180 asks (only when it needs to be).
QString CsvField(const QString &text);

// Every record of the file, the header line included, as its fields. A quoted field may
// hold line breaks; empty lines are skipped. Parsing is lenient: a stray quote inside an unquoted
// field is kept as text, and an unterminated quote runs to the end of the file.
QList<QStringList> ParseCsv(const QByteArray &bytes);

// results.csv in the application's data folder (QStandardPaths::AppDataLocation).
QString ResultsFilePath();
// The same file as the program names it, from another program such as tavik-data: the
// program has no organisation name and the application name "tavik".
QString ProgramResultsFilePath();

struct TAppendResult {
    bool ok = false;
    QString error; // the system's reason, with the path, when !ok
};

// Appends the line to the file, creating the folder and the file (with the header line)
// when they do not exist. The line goes out in one write to a file opened for appending, so
// programs appending at the same time never mix their lines, and an interrupted program
// never leaves half of one. A path that is not a regular file is refused.
TAppendResult AppendResultLine(const QString &path, const QByteArray &line);

// What `tavik-data results` prints for one test file.
struct TResultSummary {
    QString testFile;
    qint32 count = 0;
    qint32 best = 0;
    double mean = 0;
    qint32 last = 0;
};

// Groups the records by test file, in the order each file first appears. Header lines are
// passed over; records without the right number of fields or without a whole number as
// score are counted in *skipped.
QList<TResultSummary> SummariseResults(const QList<QStringList> &records,
                                       qint32 *skipped = nullptr);
