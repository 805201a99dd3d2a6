#pragma once

// Texts from learning platforms are Unicode; a test file holds Windows-1250. A character the
// code page lacks is written in its closest form instead of losing the question: a letter
// without its accent ("à" → "a"), a Greek letter by its name in the text's language ("α" →
// "alfa" in Czech, "alpha" in English), a sign by the ASCII that stands for it ("≤" → "<=").

#include "testfile/test_file.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TCharacterReplacement {
    QString from; // one character (a surrogate pair for one outside the BMP)
    QString to;   // empty for an invisible one that is dropped

    friend bool operator==(const TCharacterReplacement &, const TCharacterReplacement &) = default;
};

struct TClosestForm {
    QString text;
    // Each character replaced, once, in the order of its first place in the text.
    QList<TCharacterReplacement> replaced;
    // Characters that have no form in the code page are left in `text` as they were.
    bool complete = true;
};

// The text with every character that Windows-1250 cannot hold in its closest form; a text
// the code page holds comes back unchanged. A zero character is left for the limits to name.
TClosestForm ClosestWindows1250Form(const QString &text, bool czech);

// Replaces, in the texts and answers of `values` (the Czech ones by Czech names, the English
// ones by English names), every character that Windows-1250 cannot hold; returns one part per
// field changed: field "TextCZ": 'α' → 'alfa', 'à' → 'a'.
QStringList ReplaceForWindows1250(TQuestionValues &values);
