#include "results_command.h"

#include "fileio/regular_file.h"
#include "testinglogic/results_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// A file name from the record, with whatever a terminal could take for a control shown as
// an escape.
QString Printable(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.isPrint() || c.isSurrogate())
            shown += c;
        else
            shown += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
    }
    return shown;
}

// The records of one file; false, with the message said, when it cannot be read.
bool ReadRecords(const QString &file, const QString &student, const Console &console,
                 QList<TResultRecord> &records)
{
    QFile input(file);
    const tavik::OpenResult opened = tavik::OpenRegularFile(input);
    if (!opened.ok()) {
        console.error(ToolName + u": "_s +
                      (opened.failure == tavik::OpenFailure::Missing
                           ? u"no results recorded yet: "_s + file
                           : u"cannot read "_s + opened.errorText));
        return false;
    }
    qint32 skipped = 0;
    records << ResultRecordsFromFields(ParseCsv(input.readAll()), &skipped, student);
    if (skipped > 0)
        console.error(ToolName + u": "_s + QString::number(skipped) + u" line(s) of "_s + file +
                      u" are not results and were skipped"_s);
    return true;
}

QByteArray SummaryCsv(const QList<TResultSummary> &summaries)
{
    QByteArray csv = "test file,student,tests,best,mean,last\r\n";
    for (const TResultSummary &summary : summaries) {
        const QStringList fields{
            CsvTextField(summary.testFile),        CsvTextField(summary.student),
            QString::number(summary.count),        QString::number(summary.best),
            QString::number(summary.mean, 'f', 2), QString::number(summary.last)};
        csv += fields.join(u',').toUtf8() + "\r\n";
    }
    return csv;
}

} // namespace

int ResultsCommand(const ResultsCommandOptions &options, const Console &console)
{
    QList<TResultRecord> records;
    QString source;
    if (!options.folder.isEmpty()) {
        source = options.folder;
        const QFileInfo folder(options.folder);
        if (!folder.isDir()) {
            console.error(ToolName + u": not a folder: "_s + options.folder);
            return ExitFileError;
        }
        // Every machine's user has a file of their own; a file under another name (an older
        // record copied there) is read too, its students unnamed unless its lines name them.
        const QFileInfoList files =
            QDir(options.folder).entryInfoList({u"*.csv"_s}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (!ReadRecords(file.filePath(), UserOfSharedResultsFile(file.fileName()), console,
                             records))
                return ExitFileError;
        }
    } else {
        source = options.file.isEmpty() ? ProgramResultsFilePath() : options.file;
        if (!ReadRecords(source, QString(), console, records))
            return ExitFileError;
    }
    const QList<TResultSummary> summaries = SummariseRecords(records);

    if (!options.csvOut.isEmpty()) {
        const tavik::SaveResult saved = tavik::SaveWholeFile(options.csvOut, SummaryCsv(summaries));
        if (!saved.ok) {
            console.error(ToolName + u": cannot write "_s + saved.errorText);
            return ExitFileError;
        }
    }
    if (summaries.isEmpty()) {
        console.print(u"no results in "_s + source);
        return ExitOk;
    }

    const bool students = std::any_of(summaries.cbegin(), summaries.cend(),
                                      [](const TResultSummary &s) { return !s.student.isEmpty(); });
    QStringList names;
    QStringList people;
    qsizetype width = 9;        // "test file"
    qsizetype studentWidth = 7; // "student"
    for (const TResultSummary &summary : summaries) {
        names << Printable(summary.testFile);
        people << Printable(summary.student);
        width = qMax(width, names.last().size());
        studentWidth = qMax(studentWidth, people.last().size());
    }
    const auto row = [&](const QString &name, const QString &student, const QString &count,
                         const QString &best, const QString &mean, const QString &last) -> QString {
        return name.leftJustified(width) +
               (students ? u"  "_s + student.leftJustified(studentWidth) : QString()) + u"  "_s +
               count.rightJustified(6) + best.rightJustified(7) + mean.rightJustified(8) +
               last.rightJustified(7);
    };
    console.print(row(u"test file"_s, u"student"_s, u"count"_s, u"best"_s, u"mean"_s, u"last"_s));
    for (qsizetype i = 0; i < summaries.size(); ++i) {
        const TResultSummary &summary = summaries.at(i);
        console.print(row(names.at(i), people.at(i), QString::number(summary.count),
                          QString::number(summary.best), QString::number(summary.mean, 'f', 1),
                          QString::number(summary.last)));
    }
    return ExitOk;
}
