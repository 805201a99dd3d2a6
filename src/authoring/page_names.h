#pragma once

// The names of the pages in a topic's folder of the source:
//   main                                        the topic's main page
//   more-N                                      its further pages (N from 1)
//   natural-N normalized-N annealed-N quenched-N tempered-N   the pages of the five states
// each followed by ".description" for its description variant, by ".cz" or ".en" and by ".md"
// (Markdown) or ".html" (copied as it is): "natural-2.description.en.md".

#include "core/support_unit.h"

#include <QString>
#include <QStringView>

namespace tavik
{

// A page of a topic, without its language: what a link names.
struct PageRef {
    TDocKind kind = dk_info; // dk_info for the main page
    qint32 page = 0;         // 0-based: more-1 is page 0
    bool description = false;

    friend bool operator==(const PageRef &, const PageRef &) = default;
};

// "main", "more-3", "natural-1.description": the page, or an error text for a name that looks
// like a page name and is not one (a number past 36, from 0, with leading zeros). Returns
// false with an empty error for a name that is no page name at all.
bool ParsePageStem(QStringView stem, PageRef &page, QString *error = nullptr);

// The stem again, as a teacher writes it: ParsePageStem's inverse.
QString PageStem(const PageRef &page);

struct SourcePageName {
    PageRef page;
    quint8 language = langCzech;
    bool markdown = true; // else HTML, copied as it is
};

enum class PageNameKind : quint8 {
    Page,    // a page, in `name`
    NotPage, // a file of another kind (a picture): copied
    Bad,     // ends like a page (.md or .html) but is none: `error` says why
};

PageNameKind ParseSourcePageName(QStringView fileName, SourcePageName &name, QString &error);

} // namespace tavik
