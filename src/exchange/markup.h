#pragma once

// Texts as learning platforms keep them: HTML with entities, and the two multi-language forms
// (`<span lang="cs" class="multilang">…</span>` and `{mlang cs}…{mlang}`). Tavik's texts are
// plain, with "\r\n" for a line break, in a Czech and an English version.

#include <QString>
#include <QStringList>

// The two versions of one text.
struct TLanguagePair {
    QString cz;
    QString en;

    friend bool operator==(const TLanguagePair &, const TLanguagePair &) = default;
};

// Splits a text by its multi-language parts. A run of adjacent multilang spans gives each side
// the span of its language (Czech: "cs" or "cz", English: "en" or "en_…"), or the run's first
// span when its language is missing; an {mlang …}…{mlang} part is kept on the sides its
// languages name ("other" where no part names that side). A text without them goes whole to
// both sides. The parts' contents are not otherwise changed.
TLanguagePair SplitLanguages(const QString &text);

// Plain text of HTML: tags dropped, a line break ("\r\n") for <br> and between blocks (<p>,
// <div>, list items, headings, table rows), runs of white space as one space (none at the
// edges of a line), character references decoded; what a reference gives (&#32;, &nbsp;) is
// kept as it is. Comments, <script> and <style> give nothing.
QString HtmlToPlainText(const QString &html);

// HTML that HtmlToPlainText turns back into exactly the text: &, <, >, " escaped, "\r\n" as
// <br>, and every white space that HTML would fold or drop written as a character reference.
QString PlainTextToHtml(const QString &text);

// The src attributes of the <img> tags of HTML, in their order, references decoded.
QStringList ImageSources(const QString &html);
