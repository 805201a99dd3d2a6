#include "build_command.h"

#include "authoring/example_source.h"
#include "authoring/reference_build.h"

#include <QDir>

using namespace Qt::StringLiterals;

int BuildCommand(const QString &sourceDir, const QString &dataDir, const Console &console)
{
    const tavik::BuildSummary summary =
        tavik::BuildReference(sourceDir, dataDir, tavik::DefaultBuildCacheFolder());
    for (const tavik::SourceProblem &problem : summary.problems)
        console.error(tavik::ProblemLine(sourceDir, problem));
    if (!summary.failure.isEmpty()) {
        console.error(ToolName + u": "_s + summary.failure);
        return ExitFileError;
    }
    if (!summary.problems.isEmpty()) {
        console.error(ToolName + u": "_s + QString::number(summary.problems.size()) +
                      (summary.problems.size() == 1 ? u" problem"_s : u" problems"_s) +
                      u", nothing written to "_s + QDir::toNativeSeparators(dataDir));
        return ExitProblems;
    }
    console.print(u"built "_s + QString::number(summary.topics) +
                  (summary.topics == 1 ? u" topic, "_s : u" topics, "_s) +
                  QString::number(summary.pages) + (summary.pages == 1 ? u" page"_s : u" pages"_s));
    return ExitOk;
}

int NewCommand(const QString &sourceDir, const Console &console)
{
    const QString error = tavik::WriteExampleSource(sourceDir);
    if (!error.isEmpty()) {
        console.error(ToolName + u": "_s + error);
        return ExitFileError;
    }
    console.print(u"wrote an example source to "_s + QDir::toNativeSeparators(sourceDir) +
                  u"; build it with: tavik-data build "_s + QDir::toNativeSeparators(sourceDir) +
                  u" DATA"_s);
    return ExitOk;
}
