#pragma once

// The outline of a source folder, contents.txt: UTF-8, one node a line, two blanks of indent
// per level (at most five levels), a line whose first non-blank character is '#' a comment.
//   a heading:  Czech caption | English caption
//   a topic:    index: Czech caption | English caption

#include "authoring/source_problem.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tavik
{

struct OutlineNode {
    int line = 0;
    int depth = 1;     // 1 to 5
    QString indexName; // empty for a heading
    QString captionCZ;
    QString captionEN;
};

struct Outline {
    QList<OutlineNode> nodes;
    QList<SourceProblem> problems;
};

// Reads the outline; `fileName` names it in the problems.
Outline ReadOutline(QByteArrayView utf8, const QString &fileName);

// Whether the bytes are UTF-8 text (the stateful decoder of Qt 6.4 misses some faults).
bool IsUtf8(QByteArrayView bytes);

// Whether a name may stand for a topic: letters a-z and A-Z, digits, '-' and '_', and not the
// word "none" that the contents file keeps for headings.
bool IsValidIndexName(QStringView name);

// The contents file the program reads: Windows-1250, CR LF, each node as
// "level code TAB index name TAB Czech caption TAB English caption" with the level code ten
// times the depth and "none" as a heading's index name. Null when a caption holds a character
// that Windows-1250 has not (ReadOutline's problems name those lines).
QByteArray ContentsFileBytes(const QList<OutlineNode> &nodes);

} // namespace tavik
