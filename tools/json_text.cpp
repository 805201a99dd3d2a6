/*
 * Helpers for showing text and positions to a reader: JSON literals, line and column of a byte
 * offset, and text with its control characters escaped. They share no state and can be called in
 * any order.
 */
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QByteArray JsonString(QStringView text)
{
    // QJsonDocument escapes exactly as a JSON reader expects; take the one element back out
    // of its array.
    const QByteArray array =
        QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
    // The compact array of the text a is ["a"], 5 bytes; dropping the first and the last leaves
    // the 3 bytes of the literal with its quotes.
    return array.mid(1, array.size() - 2);
}

TextPosition PositionOfOffset(const QByteArray &utf8, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, utf8.size());
    const QByteArray before = utf8.left(offset);
    TextPosition position;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before.at(i) == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    position.column = int(QString::fromUtf8(before.mid(lineStart)).size()) + 1;
    return position;
}

QString TerminalText(QStringView text, bool quoted, qsizetype maxCharacters)
{
    const bool cut = maxCharacters >= 0 && text.size() > maxCharacters;
    if (cut) {
        text = text.first(maxCharacters);
        // The cut may fall inside a surrogate pair; the lone first half is dropped.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    QString shown;
    shown.reserve(text.size() + 2);
    if (quoted)
        shown += u'"';
    for (const QChar c : text) {
        if (quoted && (c == u'"' || c == u'\\'))
            shown += u'\\' + QString(c);
        else if (c == u'\t')
            shown += u"\\t"_s;
        else if (c == u'\r')
            shown += u"\\r"_s;
        else if (c == u'\n')
            shown += u"\\n"_s;
        else if (c.isPrint() || c.isSurrogate())
            shown += c;
        else
            shown += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
    }
    if (cut)
        shown += u'…';
    if (quoted)
        shown += u'"';
    return shown;
}
