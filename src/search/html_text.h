#pragma once

// The text a reader sees in a document: its title and its visible text, without scripts,
// styles and tags, entities decoded. Documents come from a data folder someone handed over,
// so anything is possible: every input gives some text, and what was wrong with it is told.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace tavik
{

// Documents are cut at this size: a real page is a few kilobytes, and one runaway file must
// not take all memory.
inline constexpr qsizetype MaxDocumentBytes = 16 * 1024 * 1024;

// A picture of a document (<img>), for what a screen reader says of it.
struct DocumentPicture {
    QString source;      // its src, as written
    QString alt;         // its alt text, blanks collapsed
    bool hasAlt = false; // whether the attribute is there at all
};

struct DocumentText {
    QString title;        // the <title>, blanks collapsed
    QString body;         // the visible text, blanks collapsed, blocks apart by one blank
    QString encoding;     // the encoding the bytes were read in ("UTF-8", "windows-1250", ...)
    QStringList problems; // what makes it not valid text or not valid HTML; empty when fine
    QString language;     // the lang of <html>, as written; empty without one
    QList<DocumentPicture> pictures; // in document order
    QList<int> headings;             // the levels of <h1> … <h6>, in document order
};

// bytes: the whole file (at most MaxDocumentBytes are read; more is a problem).
// The encoding is the byte-order mark's, else the one a <meta> declares in the first 1024
// bytes, else UTF-8 when the bytes are valid UTF-8, else Windows-1250, the code page of
// Czech files. The parse work grows with the size only (an element's attributes past the
// first 256 are left out, and told). cancel, when set, stops the parse at the next element or
// text and gives an empty result.
DocumentText ExtractDocumentText(QByteArrayView bytes, const std::atomic_bool *cancel = nullptr);

} // namespace tavik
