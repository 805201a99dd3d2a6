#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray JsonString(QStringView text)
{
    // QJsonDocument escapes exactly as a JSON reader expects; take the one element back out
    // of its array.
    const QByteArray array =
        QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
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
