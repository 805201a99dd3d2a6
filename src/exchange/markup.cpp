#include "exchange/markup.h"

#include <QHash>
#include <QList>

using namespace Qt::StringLiterals;

namespace
{

// Names of the references for U+00A0 … U+00FF, in order.
const char Latin1Names[] =
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg "
    "plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest "
    "Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute "
    "Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml "
    "Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc "
    "euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml divide oslash "
    "ugrave uacute ucirc uuml yacute thorn yuml";

struct NamedReference {
    const char *name;
    char32_t code;
};
// The rest that editors write: markup characters, Czech letters, typography, Greek letters
// (phases of materials are named with them).
const NamedReference OtherNames[] = {
    {"amp", 38},      {"lt", 60},      {"gt", 62},       {"quot", 34},     {"apos", 39},
    {"Ccaron", 268},  {"ccaron", 269}, {"Dcaron", 270},  {"dcaron", 271},  {"Ecaron", 282},
    {"ecaron", 283},  {"Lacute", 313}, {"lacute", 314},  {"Lcaron", 317},  {"lcaron", 318},
    {"Ncaron", 327},  {"ncaron", 328}, {"Racute", 340},  {"racute", 341},  {"Rcaron", 344},
    {"rcaron", 345},  {"Scaron", 352}, {"scaron", 353},  {"Tcaron", 356},  {"tcaron", 357},
    {"Uring", 366},   {"uring", 367},  {"Zcaron", 381},  {"zcaron", 382},  {"OElig", 338},
    {"oelig", 339},   {"ensp", 8194},  {"emsp", 8195},   {"thinsp", 8201}, {"ndash", 8211},
    {"mdash", 8212},  {"lsquo", 8216}, {"rsquo", 8217},  {"sbquo", 8218},  {"ldquo", 8220},
    {"rdquo", 8221},  {"bdquo", 8222}, {"dagger", 8224}, {"bull", 8226},   {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242}, {"lsaquo", 8249}, {"rsaquo", 8250}, {"euro", 8364},
    {"trade", 8482},  {"minus", 8722}, {"le", 8804},     {"ge", 8805},     {"ne", 8800},
    {"asymp", 8776},  {"infin", 8734}, {"larr", 8592},   {"rarr", 8594},   {"Alpha", 913},
    {"Beta", 914},    {"Gamma", 915},  {"Delta", 916},   {"Epsilon", 917}, {"Theta", 920},
    {"Lambda", 923},  {"Pi", 928},     {"Sigma", 931},   {"Phi", 934},     {"Omega", 937},
    {"alpha", 945},   {"beta", 946},   {"gamma", 947},   {"delta", 948},   {"epsilon", 949},
    {"zeta", 950},    {"eta", 951},    {"theta", 952},   {"iota", 953},    {"kappa", 954},
    {"lambda", 955},  {"mu", 956},     {"nu", 957},      {"xi", 958},      {"pi", 960},
    {"rho", 961},     {"sigma", 963},  {"tau", 964},     {"phi", 966},     {"chi", 967},
    {"psi", 968},     {"omega", 969},
};

const QHash<QString, char32_t> &References()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> names;
        const QStringList latin1 = QString::fromLatin1(Latin1Names).split(u' ');
        for (qsizetype i = 0; i < latin1.size(); ++i)
            names.insert(latin1.at(i), char32_t(0xA0 + i));
        for (const NamedReference &reference : OtherNames)
            names.insert(QString::fromLatin1(reference.name), reference.code);
        return names;
    }();
    return table;
}

bool IsHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Decodes the character reference at `at` (which holds '&'). Returns the characters and sets
// `end` past the reference; returns a null string when there is no valid reference there.
QString DecodeReference(const QString &text, qsizetype at, qsizetype &end)
{
    const qsizetype semicolon = text.indexOf(u';', at + 1);
    if (semicolon < 0 || semicolon - at > 32)
        return QString();
    const QStringView body = QStringView(text).mid(at + 1, semicolon - at - 1);
    if (body.isEmpty())
        return QString();
    char32_t code = 0;
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
        if (!ok || digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return QString();
        code = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
                   ? char32_t(0xFFFD)
                   : char32_t(value);
    } else {
        const auto found = References().constFind(body.toString());
        if (found == References().constEnd())
            return QString();
        code = *found;
    }
    end = semicolon + 1;
    return QString::fromUcs4(&code, 1);
}

QString DecodeReferences(const QString &text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = 0;
        const QString reference = text.at(i) == u'&' ? DecodeReference(text, i, end) : QString();
        if (!reference.isNull()) {
            decoded += reference;
            i = end;
        } else {
            decoded += text.at(i++);
        }
    }
    return decoded;
}

struct Tag {
    QString name; // lower case
    bool closing = false;
    QHash<QString, QString> attributes; // names lower case, values decoded
    qsizetype end = -1;                 // index after '>'
};

// Reads the tag that starts at `at` (a '<'); end is -1 when there is none there.
Tag ReadTag(const QString &html, qsizetype at)
{
    Tag tag;
    qsizetype i = at + 1;
    if (i < html.size() && html.at(i) == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < html.size() &&
           (html.at(i).isLetterOrNumber() || html.at(i) == u'-' || html.at(i) == u':'))
        ++i;
    if (i == nameStart || !html.at(nameStart).isLetter())
        return tag;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    for (;;) {
        while (i < html.size() && (IsHtmlSpace(html.at(i)) || html.at(i) == u'/'))
            ++i;
        // A '<' before the '>' means this was no tag (and keeps a run of them linear).
        if (i >= html.size() || html.at(i) == u'<')
            return Tag{};
        if (html.at(i) == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const qsizetype attributeStart = i;
        while (i < html.size() && !IsHtmlSpace(html.at(i)) && html.at(i) != u'=' &&
               html.at(i) != u'>' && html.at(i) != u'/' && html.at(i) != u'<')
            ++i;
        const QString name = html.mid(attributeStart, i - attributeStart).toLower();
        while (i < html.size() && IsHtmlSpace(html.at(i)))
            ++i;
        QString value;
        if (i < html.size() && html.at(i) == u'=') {
            ++i;
            while (i < html.size() && IsHtmlSpace(html.at(i)))
                ++i;
            if (i < html.size() && (html.at(i) == u'"' || html.at(i) == u'\'')) {
                const QChar quote = html.at(i);
                const qsizetype close = html.indexOf(quote, i + 1);
                if (close < 0)
                    return Tag{};
                value = html.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < html.size() && !IsHtmlSpace(html.at(i)) && html.at(i) != u'>' &&
                       html.at(i) != u'<')
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        if (!name.isEmpty() && !tag.attributes.contains(name))
            tag.attributes.insert(name, DecodeReferences(value));
    }
}

bool IsBlock(const QString &name)
{
    static const QStringList blocks{
        u"p"_s,      u"div"_s,        u"li"_s,      u"ul"_s,     u"ol"_s,     u"tr"_s,
        u"table"_s,  u"h1"_s,         u"h2"_s,      u"h3"_s,     u"h4"_s,     u"h5"_s,
        u"h6"_s,     u"blockquote"_s, u"pre"_s,     u"hr"_s,     u"dl"_s,     u"dt"_s,
        u"dd"_s,     u"section"_s,    u"article"_s, u"header"_s, u"footer"_s, u"address"_s,
        u"figure"_s, u"figcaption"_s, u"center"_s,  u"caption"_s};
    return blocks.contains(name);
}

// ---- Languages ----

enum class Side { Czech, English };

bool NamesSide(const QString &code, Side side)
{
    const QString lang = code.trimmed().toLower().replace(u'-', u'_');
    if (side == Side::Czech)
        return lang == u"cs" || lang == u"cz" || lang.startsWith(u"cs_");
    return lang == u"en" || lang.startsWith(u"en_");
}

bool IsMultilangSpan(const Tag &tag)
{
    if (tag.name != u"span" || tag.closing || !tag.attributes.contains(u"lang"_s))
        return false;
    const QStringList classes = tag.attributes.value(u"class"_s).split(u' ', Qt::SkipEmptyParts);
    return classes.contains(u"multilang"_s);
}

// The index after the </span> that closes the span whose content starts at `from`, with the
// content's end in `contentEnd`; -1 when it is not closed.
qsizetype SpanEnd(const QString &html, qsizetype from, qsizetype &contentEnd)
{
    int depth = 1;
    for (qsizetype i = html.indexOf(u'<', from); i >= 0; i = html.indexOf(u'<', i + 1)) {
        const Tag tag = ReadTag(html, i);
        if (tag.end < 0 || tag.name != u"span")
            continue;
        depth += tag.closing ? -1 : 1;
        if (depth == 0) {
            contentEnd = i;
            return tag.end;
        }
    }
    return -1;
}

struct LanguagePart {
    QString lang;
    QString content;
};

QString PickPart(const QList<LanguagePart> &run, Side side)
{
    for (const LanguagePart &part : run) {
        if (NamesSide(part.lang, side))
            return part.content;
    }
    return run.first().content;
}

TLanguagePair SplitSpans(const QString &text)
{
    TLanguagePair pair;
    qsizetype copied = 0;
    qsizetype i = text.indexOf(u'<');
    while (i >= 0) {
        Tag tag = ReadTag(text, i);
        if (tag.end < 0 || !IsMultilangSpan(tag)) {
            i = text.indexOf(u'<', i + 1);
            continue;
        }
        QList<LanguagePart> run;
        qsizetype runEnd = i;
        qsizetype at = i;
        bool unclosed = false;
        while (tag.end >= 0 && IsMultilangSpan(tag)) {
            qsizetype contentEnd = 0;
            const qsizetype end = SpanEnd(text, tag.end, contentEnd);
            if (end < 0) {
                unclosed = true;
                break;
            }
            run.append({tag.attributes.value(u"lang"_s), text.mid(tag.end, contentEnd - tag.end)});
            runEnd = end;
            at = end;
            while (at < text.size() && IsHtmlSpace(text.at(at)))
                ++at;
            tag = at < text.size() && text.at(at) == u'<' ? ReadTag(text, at) : Tag{};
        }
        if (run.isEmpty())
            break; // a span left open: the rest is taken as it stands

        const QString before = text.mid(copied, i - copied);
        pair.cz += before + PickPart(run, Side::Czech);
        pair.en += before + PickPart(run, Side::English);
        copied = runEnd;
        i = unclosed ? -1 : text.indexOf(u'<', runEnd);
    }
    const QString rest = text.mid(copied);
    pair.cz += rest;
    pair.en += rest;
    return pair;
}

struct MlangBlock {
    qsizetype start = 0;        // of "{mlang …}"
    qsizetype contentStart = 0; // after it
    qsizetype contentEnd = 0;   // of the closing "{mlang}"
    qsizetype end = 0;          // after it
    QStringList langs;
};

QList<MlangBlock> FindMlangBlocks(const QString &text)
{
    QList<MlangBlock> blocks;
    qsizetype i = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u"{mlang ", i, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const qsizetype openEnd = text.indexOf(u'}', open);
        const qsizetype close =
            openEnd < 0 ? -1 : text.indexOf(u"{mlang}", openEnd, Qt::CaseInsensitive);
        if (close < 0)
            break;
        MlangBlock block;
        block.start = open;
        block.contentStart = openEnd + 1;
        block.contentEnd = close;
        block.end = close + 7;
        block.langs = text.mid(open + 7, openEnd - open - 7).split(u',', Qt::SkipEmptyParts);
        blocks.append(block);
        i = block.end;
    }
    return blocks;
}

QString PickMlang(const QString &text, const QList<MlangBlock> &blocks, Side side)
{
    bool named = false;
    for (const MlangBlock &block : blocks) {
        for (const QString &lang : block.langs)
            named = named || NamesSide(lang, side);
    }
    QString out;
    qsizetype copied = 0;
    for (const MlangBlock &block : blocks) {
        out += QStringView(text).mid(copied, block.start - copied);
        bool shown = false;
        for (const QString &lang : block.langs)
            shown = shown || NamesSide(lang, side) ||
                    (!named && lang.trimmed().compare(u"other", Qt::CaseInsensitive) == 0);
        if (shown)
            out += QStringView(text).mid(block.contentStart, block.contentEnd - block.contentStart);
        copied = block.end;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

TLanguagePair SplitLanguages(const QString &text)
{
    const TLanguagePair spans = SplitSpans(text);
    TLanguagePair pair;
    const QList<MlangBlock> cz = FindMlangBlocks(spans.cz);
    pair.cz = cz.isEmpty() ? spans.cz : PickMlang(spans.cz, cz, Side::Czech);
    const QList<MlangBlock> en = FindMlangBlocks(spans.en);
    pair.en = en.isEmpty() ? spans.en : PickMlang(spans.en, en, Side::English);
    return pair;
}

QString HtmlToPlainText(const QString &html)
{
    QString out;
    bool pendingSpace = false;
    bool pendingBreak = false;
    const auto endsWithBreak = [&out] { return out.isEmpty() || out.endsWith(u"\r\n"); };
    const auto visible = [&](const QString &characters) {
        if (pendingBreak && !endsWithBreak())
            out += u"\r\n"_s;
        else if (pendingSpace && !endsWithBreak() && !pendingBreak)
            out += u' ';
        pendingBreak = false;
        pendingSpace = false;
        out += characters;
    };

    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == u'<') {
            if (QStringView(html).mid(i).startsWith(u"<!--")) {
                const qsizetype end = html.indexOf(u"-->", i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            if (i + 1 < html.size() && (html.at(i + 1) == u'!' || html.at(i + 1) == u'?')) {
                const qsizetype end = html.indexOf(u'>', i);
                i = end < 0 ? html.size() : end + 1;
                continue;
            }
            const Tag tag = ReadTag(html, i);
            if (tag.end >= 0) {
                if (tag.name == u"br") {
                    pendingSpace = false;
                    pendingBreak = false;
                    out += u"\r\n"_s;
                } else if (IsBlock(tag.name)) {
                    pendingBreak = true;
                } else if (!tag.closing && (tag.name == u"script" || tag.name == u"style")) {
                    const qsizetype end =
                        html.indexOf(u"</"_s + tag.name, tag.end, Qt::CaseInsensitive);
                    const qsizetype close = end < 0 ? -1 : html.indexOf(u'>', end);
                    i = close < 0 ? html.size() : close + 1;
                    continue;
                }
                i = tag.end;
                continue;
            }
        }
        if (IsHtmlSpace(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        if (c == u'&') {
            qsizetype end = 0;
            const QString reference = DecodeReference(html, i, end);
            if (!reference.isNull()) {
                visible(reference);
                i = end;
                continue;
            }
        }
        visible(QString(c));
        ++i;
    }
    return out;
}

QString PlainTextToHtml(const QString &text)
{
    const auto isSpace = [](QChar c) { return IsHtmlSpace(c); };
    QString html;
    html.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&':
            html += u"&amp;"_s;
            break;
        case u'<':
            html += u"&lt;"_s;
            break;
        case u'>':
            html += u"&gt;"_s;
            break;
        case u'"':
            html += u"&quot;"_s;
            break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                html += u"<br>"_s;
                ++i;
            } else {
                html += u"&#13;"_s;
            }
            break;
        case u'\n':
            html += u"&#10;"_s;
            break;
        case u'\t':
            html += u"&#9;"_s;
            break;
        case u'\f':
            html += u"&#12;"_s;
            break;
        case u' ':
            // A single blank between two other characters survives HTML's folding as it is.
            if (i > 0 && i + 1 < text.size() && !isSpace(text.at(i - 1)) &&
                !isSpace(text.at(i + 1)))
                html += u' ';
            else
                html += u"&#32;"_s;
            break;
        default:
            // Control characters as references: XML cannot carry them as they are.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                html += u"&#"_s + QString::number(c.unicode()) + u';';
            else
                html += c;
        }
    }
    return html;
}

QStringList ImageSources(const QString &html)
{
    QStringList sources;
    for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
        const Tag tag = ReadTag(html, i);
        if (tag.end >= 0 && !tag.closing && tag.name == u"img")
            sources << tag.attributes.value(u"src"_s);
    }
    return sources;
}
