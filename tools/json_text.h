#pragma once

// Writing JSON by hand where the order of keys matters to the reader (QJsonObject sorts its
// keys) and where the output is written piece by piece rather than held whole.

#include <QByteArray>
#include <QString>
#include <QStringView>

// A JSON string literal of the text, quotes included, with Qt's escaping.
QByteArray JsonString(QStringView text);

// Line and column (1-based, columns in characters) of a byte offset into UTF-8 text.
struct TextPosition {
    int line = 1;
    int column = 1;
};
TextPosition PositionOfOffset(const QByteArray &utf8, qsizetype offset);

// Text from a file made safe for a terminal: TAB, CR and LF as \t, \r, \n, other control and
// format characters as \uXXXX; with `quoted`, in double quotes, with quotes and backslashes
// inside escaped. A text longer than maxCharacters is cut there and ends in "…" (no limit when
// negative).
QString TerminalText(QStringView text, bool quoted = false, qsizetype maxCharacters = -1);
