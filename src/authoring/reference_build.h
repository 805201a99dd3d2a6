#pragma once

// Builds a teacher's source folder into a data folder the program reads:
//   contents.txt      the outline (authoring/outline.h)  -> toc.txt (Windows-1250)
//   title.md          the title page (title.html as it is) -> title.html
//   nofile.md         optional, the page for "no document" -> nofile.html
//   style.css         optional, else the sample reference's style
//   *.tkt             test files, copied as they are
//   <index>/          one folder per topic of the outline: its pages (authoring/page_names.h)
//                     become the documents of the topic ("natural-2.en.md" -> <index>ENA1.html);
//                     every other file keeps its place (<index>/micro.jpg)
//   <other>/          any other folder (pictures several topics share) is copied as it is
// Names beginning with '.' are left out. Nothing is written while anything is wrong, and a file
// whose content would not change is not written again (times kept).

#include "authoring/source_problem.h"

#include <QList>
#include <QString>

namespace tavik
{

struct BuildSummary {
    QList<SourceProblem> problems; // what is wrong in the source; nothing was written
    QString failure;               // a folder or file that could not be read or written
    int topics = 0;                // topics in the outline
    int pages = 0;                 // documents of the topics, both languages
    int written = 0;               // files written (new or changed)
    int unchanged = 0;             // files left as they were

    bool ok() const { return problems.isEmpty() && failure.isEmpty(); }
};

// cacheFolder keeps, for each build, what its source and data folder files looked like, so
// that the next build reads and renders only the pages whose source changed; without one
// (empty) every file is made and compared.
BuildSummary BuildReference(const QString &sourceDir, const QString &dataDir,
                            const QString &cacheFolder);
// ~/.cache/tavik/build, empty where there is no cache folder.
QString DefaultBuildCacheFolder();

// A problem as the tool prints it: "SOURCE/FILE:LINE: what is wrong".
QString ProblemLine(const QString &sourceDir, const SourceProblem &problem);

// The sample reference's style sheet, for a source without one.
QByteArray BuiltInStyleSheet();

} // namespace tavik
