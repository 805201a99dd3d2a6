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
    const auto decoded = QByteArray::fromBase64Encoding(trimmed.mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    picture.data = *decoded;
    picture.name = u"picture."_s + header.mid(6, header.size() - 6 - 7);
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
