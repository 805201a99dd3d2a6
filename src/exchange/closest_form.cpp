#include "exchange/closest_form.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bitset>

using namespace Qt::StringLiterals;

namespace
{

// The characters of the code page: those of its bytes that come back as themselves. Made once
// and looked up per character: most texts are checked whole before any encoder is made.
const std::bitset<0x10000> &CodePageCharacters()
{
    static const std::bitset<0x10000> characters = [] {
        std::bitset<0x10000> set;
        for (int byte = 1; byte < 256; ++byte) {
            const char one = char(byte);
            const QString decoded = DecodeWindows1250(QByteArrayView(&one, 1));
            QByteArray back;
            if (decoded.size() == 1 && EncodeWindows1250(decoded, back) && back.size() == 1 &&
                back.at(0) == one)
                set.set(decoded.at(0).unicode());
        }
        return set;
    }();
    return characters;
}

bool InCodePage(char32_t c)
{
    return c < 0x10000 && CodePageCharacters().test(c);
}

// α … ω from U+03B1 (ς, the final sigma, at U+03C2), and their names.
constexpr std::array<const char16_t *, 25> GreekCzech{
    u"alfa",  u"beta",   u"gama",    u"delta", u"epsilon", u"zéta",    u"éta",  u"théta", u"ióta",
    u"kappa", u"lambda", u"mí",      u"ný",    u"ksí",     u"omikron", u"pí",   u"ró",    u"sigma",
    u"sigma", u"tau",    u"ypsilon", u"fí",    u"chí",     u"psí",     u"omega"};
constexpr std::array<const char16_t *, 25> GreekEnglish{
    u"alpha", u"beta",   u"gamma",   u"delta", u"epsilon", u"zeta",    u"eta",  u"theta", u"iota",
    u"kappa", u"lambda", u"mu",      u"nu",    u"xi",      u"omicron", u"pi",   u"rho",   u"sigma",
    u"sigma", u"tau",    u"upsilon", u"phi",   u"chi",     u"psi",     u"omega"};

// The name of a Greek letter without accents (capitals capitalised); empty for none.
QString GreekName(char32_t c, bool czech)
{
    bool capital = false;
    qsizetype index = -1;
    if (c >= 0x03B1 && c <= 0x03C9) {
        index = qsizetype(c - 0x03B1);
    } else if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) {
        index = qsizetype(c - 0x0391);
        capital = true;
    }
    if (index < 0)
        return QString();
    QString name =
        QString::fromUtf16(czech ? GreekCzech[size_t(index)] : GreekEnglish[size_t(index)]);
    if (capital)
        name[0] = name.at(0).toUpper();
    return name;
}

struct Sign {
    char32_t c;
    const char *ascii;
};
// Signs with no decomposition that would reach the code page; ASCII that readers take for them.
constexpr Sign Signs[] = {
    {0x00BF, "?"},   {0x00A1, "!"},  {0x2010, "-"},  {0x2011, "-"},   {0x2012, "-"},
    {0x2015, "-"},   {0x2212, "-"},  {0x2032, "'"},  {0x2033, "\""},  {0x2044, "/"},
    {0x2215, "/"},   {0x2264, "<="}, {0x2265, ">="}, {0x2260, "!="},  {0x2248, "~"},
    {0x223C, "~"},   {0x2192, "->"}, {0x2190, "<-"}, {0x2194, "<->"}, {0x21D2, "=>"},
    {0x21D4, "<=>"}, {0x2219, "*"},  {0x22C5, "*"},  {0x2217, "*"},   {0x00F8, "o"},
    {0x00D8, "O"},   {0x00E6, "ae"}, {0x00C6, "AE"}, {0x0153, "oe"},  {0x0152, "OE"},
    {0x00F0, "d"},   {0x00FE, "th"}, {0x00DE, "Th"}, {0x0131, "i"},   {0x0127, "h"},
    {0x0126, "H"},   {0x0167, "t"},  {0x0166, "T"},  {0x0138, "k"},   {0x014B, "n"},
    {0x014A, "N"},   {0x017F, "s"},  {0x2022, "*"},
};

QString SignText(char32_t c)
{
    for (const Sign &sign : Signs) {
        if (sign.c == c)
            return QString::fromLatin1(sign.ascii);
    }
    return QString();
}

// Format characters (zero-width spaces and joiners, the byte order mark) show nothing.
bool Invisible(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

// The form of one character outside the code page: a name, a sign, or what its compatibility
// decomposition leaves once accents are dropped. Null when it has none.
QString FormOf(char32_t c, bool czech)
{
    if (c == 0x03BC) // μ: the micro sign is the same letter, and in the code page
        return QString(QChar(0x00B5));
    if (QString name = GreekName(c, czech); !name.isEmpty())
        return name;
    if (QString sign = SignText(c); !sign.isNull())
        return sign;
    if (Invisible(c))
        return u""_s;
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (decomposed.size() == 1 && decomposed.at(0).unicode() == c)
        return QString();
    QString form = u""_s;
    for (const char32_t part : decomposed.toUcs4()) {
        if (InCodePage(part)) {
            form += QString::fromUcs4(&part, 1);
        } else if (QChar::category(part) == QChar::Mark_NonSpacing) {
            continue;
        } else if (QString name = GreekName(part, czech); !name.isEmpty()) {
            form += name;
        } else if (QString sign = SignText(part); !sign.isNull()) {
            form += sign;
        } else {
            return QString();
        }
    }
    return form;
}

// A character for a report: itself in quotes when it shows, else its code ("U+200B").
QString Shown(const QString &character)
{
    const char32_t c = character.size() == 2
                           ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                           : char32_t(character.at(0).unicode());
    if (QChar::isPrint(c))
        return u'\'' + character + u'\'';
    return u"U+"_s + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

TClosestForm ClosestWindows1250Form(const QString &text, bool czech)
{
    TClosestForm result;
    if (std::all_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.unicode() == 0 || InCodePage(c.unicode()); })) {
        result.text = text;
        return result;
    }
    result.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar first = text.at(i);
        const bool pair =
            first.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(first, text.at(i + 1)) : first.unicode();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += pair ? 2 : 1;
        if (c == 0 || InCodePage(c)) {
            result.text += character;
            continue;
        }
        const QString form = QChar::isSurrogate(c) ? QString() : FormOf(c, czech);
        if (form.isNull()) {
            result.text += character;
            result.complete = false;
            continue;
        }
        result.text += form;
        const TCharacterReplacement replacement{character, form};
        if (!result.replaced.contains(replacement))
            result.replaced << replacement;
    }
    return result;
}

QStringList ReplaceForWindows1250(TQuestionValues &values)
{
    QStringList parts;
    const auto replace = [&parts](QString &text, const TQuestionField &field) {
        const bool czech =
            field.kind == TQuestionField::TextCZ || field.kind == TQuestionField::AnswerCZ;
        const TClosestForm form = ClosestWindows1250Form(text, czech);
        if (form.replaced.isEmpty())
            return;
        text = form.text;
        QStringList changes;
        for (const TCharacterReplacement &replacement : form.replaced)
            changes << Shown(replacement.from) + u" → '"_s + replacement.to + u'\'';
        parts << u"field \""_s + QuestionFieldName(field) + u"\": "_s + changes.join(u", "_s);
    };
    replace(values.TextCZ, {TQuestionField::TextCZ, 0});
    replace(values.TextEN, {TQuestionField::TextEN, 0});
    for (int i = 0; i < QuestionSlots; ++i) {
        replace(values.AnswersCZ[size_t(i)], {TQuestionField::AnswerCZ, i + 1});
        replace(values.AnswersEN[size_t(i)], {TQuestionField::AnswerEN, i + 1});
    }
    return parts;
}
