#include "results_command.h"

#include "testinglogic/results_record.h"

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

} // namespace

int ResultsCommand(const QString &path, const Console &console)
{
    const QString file = path.isEmpty() ? ProgramResultsFilePath() : path;
    const QFileInfo info(file);
    if (!info.exists()) {
        console.error(ToolName + u": no results recorded yet: "_s + file);
        return ExitFileError;
    }
    QFile input(file);
    if (!info.isFile() || !input.open(QIODevice::ReadOnly)) {
        console.error(ToolName + u": cannot read "_s + file +
                      (info.isFile() ? u": "_s + input.errorString() : u": not a file"_s));
        return ExitFileError;
    }
    qint32 skipped = 0;
    const QList<TResultSummary> summaries = SummariseResults(ParseCsv(input.readAll()), &skipped);
    if (skipped > 0)
        console.error(ToolName + u": "_s + QString::number(skipped) + u" line(s) of "_s + file +
                      u" are not results and were skipped"_s);
    if (summaries.isEmpty()) {
        console.print(u"no results in "_s + file);
        return ExitOk;
    }

    QStringList names;
    qsizetype width = 9; // "test file"
    for (const TResultSummary &summary : summaries) {
        names << Printable(summary.testFile);
        width = qMax(width, names.last().size());
    }
    const auto row = [&](const QString &name, const QString &count, const QString &best,
                         const QString &mean, const QString &last) -> QString {
        return name.leftJustified(width) + u"  "_s + count.rightJustified(6) +
               best.rightJustified(7) + mean.rightJustified(8) + last.rightJustified(7);
    };
    console.print(row(u"test file"_s, u"count"_s, u"best"_s, u"mean"_s, u"last"_s));
    for (qsizetype i = 0; i < summaries.size(); ++i) {
        const TResultSummary &summary = summaries.at(i);
        console.print(row(names.at(i), QString::number(summary.count),
                          QString::number(summary.best), QString::number(summary.mean, 'f', 1),
                          QString::number(summary.last)));
    }
    return ExitOk;
}
