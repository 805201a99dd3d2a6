#include "exchange/exchange_question.h"

using namespace Qt::StringLiterals;

namespace
{

QString FractionText(double value)
{
    QString text = QString::number(value, 'f', 5);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? u"0"_s : text;
}

} // namespace

QString QuestionLabel(int position, const QString &title)
{
    QString label = u"question "_s + QString::number(position);
    if (!title.trimmed().isEmpty())
        label += u" \""_s + title.trimmed() + u'"';
    return label;
}

bool PictureFromDataUri(const QString &src, TExchangePicture &picture)
{
    const QString trimmed = src.trimmed();
    if (!trimmed.startsWith(u"data:", Qt::CaseInsensitive))
        return false;
    const qsizetype comma = trimmed.indexOf(u',');
    if (comma < 0)
        return false;
    const QString header = trimmed.mid(5, comma - 5).toLower();
    if (!header.startsWith(u"image/") || !header.endsWith(u";base64"))
        return false;
    if (!DecodeBase64(QStringView(trimmed).mid(comma + 1), picture.data))
        return false;
    picture.name = u"picture."_s + header.mid(6, header.size() - 6 - 7);
    return true;
}

bool DecodeBase64(QStringView text, QByteArray &data)
{
    // Encoders break base64 into lines (76 characters in MIME, 64 elsewhere); what they put
    // between the characters is no part of the data.
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v')
            continue;
        if (c.unicode() > 0x7F)
            return false;
        compact += char(c.unicode());
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    data = *decoded;
    return true;
}

QString CorrectFraction(int correct)
{
    return FractionText(100.0 / qMax(1, correct));
}

QString WrongFraction(int correct, int answers)
{
    if (correct == 1 || answers <= correct)
        return u"0"_s;
    return FractionText(-100.0 / (answers - correct));
}
