#pragma once

// The record of results: one CSV line per evaluated test, appended to results.csv in the
// user's data folder or to a file of the machine's user in a shared folder, and the reading of
// those files for a summary.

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
    QString student; // the name given at the start; empty when none was asked
};

// The column names, in the order of ResultCsvLine.
QStringList ResultColumns();
// The columns of records written before the student's name was kept: the same without it.
QStringList OldResultColumns();
// "date,test file,...\r\n"
QByteArray ResultHeaderLine();
// One record as a CSV line with its CRLF: ISO 8601 local time with the offset, UTF-8, every
// field quoted when it holds a comma, a quote or a line break.
QByteArray ResultCsvLine(const TResultRecord &record);
// The line for the record at the end of the file at path: ResultCsvLine, or, for a record
// without a name going into a file that an older program began (its header without the
// student's column), the same without the student's field.
QByteArray ResultCsvLineFor(const QString &path, const TResultRecord &record);
// A field quoted as RFC 4180 asks (only when it needs to be).
QString CsvField(const QString &text);
// A text field (a name, never a number) as a spreadsheet may open it safely: one beginning
// with '=', '+', '-', '@', a TAB or a CR would be taken for a formula, and gets an apostrophe
// in front, as does one beginning with an apostrophe (so that reading gives it back whole);
// then quoted as CsvField.
QString CsvTextField(const QString &text);
// A text field as written by CsvTextField, or by older programs that wrote it as it was: the
// apostrophe put in front taken away again.
QString CsvTextValue(const QString &field);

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

// The records among the fields of CSV lines, in their order: a line of either layout's
// columns gives one, header lines are passed over, and the rest (another number of fields, a
// date or a number that is none) is counted in *skipped. A record without a student's name
// takes `student` (the user of a shared folder's file).
QList<TResultRecord> ResultRecordsFromFields(const QList<QStringList> &records,
                                             qint32 *skipped = nullptr,
                                             const QString &student = QString());

// What `tavik-data results` prints for one test file and one student.
struct TResultSummary {
    QString testFile;
    QString student;
    qint32 count = 0;
    qint32 best = 0;
    double mean = 0;
    qint32 last = 0; // of the latest test
};

// Groups the records by test file and student, in the order of their first test in time;
// records of the same moment keep their order.
QList<TResultSummary> SummariseRecords(QList<TResultRecord> records);
// The same from the fields of CSV lines (ResultRecordsFromFields).
QList<TResultSummary> SummariseResults(const QList<QStringList> &records,
                                       qint32 *skipped = nullptr);

// The file of this machine's user in a shared results folder: "<user>@<machine>.csv", each
// name percent-encoded, so that no two machines or users ever write into one file (appends
// over a network file system are not atomic) and the names can be read back.
QString SharedResultsFilePath(const QString &folder);
QString SharedResultsFileName(const QString &user, const QString &machine);
// The user named by a file of a shared folder; empty for another name.
QString UserOfSharedResultsFile(const QString &fileName);
