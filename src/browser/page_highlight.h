#pragma once

#include <QString>
#include <QStringList>

class DocumentView;

// Marks on the page of `view` every word that begins with one of `words` (case and diacritics
// ignored, as the search matched them) and scrolls to the first, once the page at `path` has
// loaded, or at once when it is already shown. The page's own scripts never see the marks'
// script: it runs in a world of its own.
void HighlightWords(DocumentView *view, const QString &path, const QStringList &words);
