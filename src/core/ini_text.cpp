#include "core/ini_text.h"

#include "fileio/regular_file.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

// Far more than any settings file, notes and all; a larger one is not read (nor replaced).
constexpr qint64 MaxIniBytes = 16 << 20;

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    return a.toByteArray().compare(b, Qt::CaseInsensitive) == 0;
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

int OctValue(char ch)
{
    return ch >= '0' && ch <= '7' ? ch - '0' : -1;
}

void ChopTrailingBlanks(QString &text, qsizetype limit)
{
    qsizetype size = text.size();
    while (size > limit && (text.at(size - 1) == u' ' || text.at(size - 1) == u'\t'))
        --size;
    text.truncate(size);
}

// QSettings' reading of a value's text: quotes keep blanks and commas, backslash escapes as in
// C, commas outside quotes separate the items of a list. True when it is a list.
bool Unescape(QByteArrayView text, QString &result, QStringList &list)
{
    static constexpr char Escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    // A value that starts with U+FEFF keeps it: it is no byte order mark here.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true; // an escape cut short by the end leaves the blanks before it
    const auto skipBlanks = [&] {
        while (i < size && IsBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    qsizetype chopLimit = 0;
    while (i < size) {
        const char ch = text.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= size) {
                chopAtEnd = false;
                break;
            }
            const char escaped = text.at(i++);
            bool simple = false;
            for (const auto &escape : Escapes) {
                if (escaped == escape[0]) {
                    result += QLatin1Char(escape[1]);
                    simple = true;
                    break;
                }
            }
            if (!simple && escaped == 'x') {
                if (i >= size) {
                    chopAtEnd = false;
                    break;
                }
                if (HexValue(text.at(i)) >= 0) {
                    char16_t code = 0;
                    while (i < size && HexValue(text.at(i)) >= 0)
                        code = char16_t((code << 4) + HexValue(text.at(i++)));
                    result += QChar(code);
                }
            } else if (!simple && OctValue(escaped) >= 0) {
                auto code = char16_t(OctValue(escaped));
                while (i < size && OctValue(text.at(i)) >= 0)
                    code = char16_t((code << 3) + OctValue(text.at(i++)));
                result += QChar(code);
            } else if (!simple && (escaped == '\n' || escaped == '\r')) {
                if (i < size && (text.at(i) == '\n' || text.at(i) == '\r') && text.at(i) != escaped)
                    ++i;
            }
            chopLimit = result.size();
            continue;
        }
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = result.size();
            }
            continue;
        }
        if (ch == ',' && !inQuotes) {
            if (!quoted)
                ChopTrailingBlanks(result, chopLimit);
            isList = true;
            list.append(result);
            result.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && text.at(end) != '\\' && text.at(end) != '"' && text.at(end) != ',')
            ++end;
        result += fromUtf8(text.sliced(i, end - i));
        i = end;
    }
    if (chopAtEnd && !quoted)
        ChopTrailingBlanks(result, chopLimit);
    if (isList)
        list.append(result);
    return isList;
}

// QSettings' writing of a value's text. Outside "@ByteArray(...)" characters past ASCII go in
// UTF-8; inside it every byte past ASCII is a \x escape.
QByteArray Escape(const QString &text)
{
    const bool utf8 = !(text.startsWith(u"@ByteArray("_s) || text.startsWith(u"@Variant("_s));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray result;
    result.reserve(text.size() * 3 / 2);
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // "\x1" followed by "2" would read as "\x12".
        if (escapeNextIfDigit && ch < 0x80 && HexValue(char(ch)) >= 0) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            result += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (utf8) {
                result += toUtf8(QStringView(&qch, 1));
            } else {
                result += char(ch);
            }
        }
    }
    if (needsQuotes || (!result.isEmpty() && (result.front() == ' ' || result.back() == ' '))) {
        result.prepend('"');
        result.append('"');
    }
    return result;
}

// The end of the first line of a text of several lines; empty when it has one.
QByteArray FirstLineEnd(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? QByteArrayLiteral("\r\n")
                                                                 : QByteArrayLiteral("\r");
    }
    return QByteArray();
}

} // namespace

// QSettings writes the group separator of a key as '\' and reads either.
bool SameIniKey(QByteArrayView a, QByteArrayView b)
{
    return SameName(a.toByteArray().replace('\\', '/'), b.toByteArray().replace('\\', '/'));
}

IniText::IniText(const QByteArray &bytes)
{
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = bytes.first(3);
        start = 3;
    }
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += bytes.at(end) == '\r' && end + 1 < size && bytes.at(end + 1) == '\n' ? 2 : 1;
        QByteArray text = bytes.sliced(start, end - start);
        QByteArray ending = bytes.sliced(end, next - end);
        // A run of comments, blank lines and other text is one opaque line: an administrator's
        // notes of many megabytes then cost one piece of memory, not one per line.
        if (!m_lines.isEmpty() && parse(m_lines.last()).kind == Kind::Other &&
            parse(text).kind == Kind::Other) {
            Line &run = m_lines.last();
            run.text += run.end;
            run.text += text;
            run.end = std::move(ending);
            run.opaque = true;
        } else {
            m_lines.append(Line{std::move(text), std::move(ending)});
        }
        start = next;
    }
}

QByteArray IniText::bytes() const
{
    QByteArray result = m_bom;
    for (const Line &line : m_lines)
        result += line.text + line.end;
    return result;
}

IniText::Parsed IniText::parse(const Line &line)
{
    return line.opaque ? Parsed{} : parse(line.text);
}

IniText::Parsed IniText::parse(const QByteArray &text)
{
    Parsed parsed;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && IsBlank(text.at(i)))
        ++i;
    if (i == size || text.at(i) == ';')
        return parsed; // blank, or a comment
    if (text.at(i) == '[') {
        const qsizetype close = text.indexOf(']', i + 1);
        parsed.kind = Kind::Section;
        parsed.name = text.mid(i + 1, close < 0 ? -1 : close - i - 1).trimmed();
        return parsed;
    }
    // The key ends at the first '='. In the value a ';' outside quotes starts a comment; a
    // backslash takes the next character with it. (Quotes count from the value on, so that a
    // quote in a key cannot turn the value's own quotes inside out.)
    qsizetype equals = -1;
    for (qsizetype j = i; j < size && equals < 0; ++j) {
        if (text.at(j) == '\\')
            ++j;
        else if (text.at(j) == '=')
            equals = j;
        else if (text.at(j) == ';')
            break; // a comment before any '='
    }
    qsizetype end = size;
    bool inQuotes = false;
    for (qsizetype j = equals + 1; equals >= 0 && j < size; ++j) {
        const char ch = text.at(j);
        if (ch == '\\') {
            ++j;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';' && !inQuotes) {
            end = j;
            break;
        }
    }
    if (equals < 0)
        return parsed;
    parsed.name = text.sliced(i, equals - i).trimmed();
    if (parsed.name.isEmpty())
        return parsed;
    parsed.kind = Kind::Key;
    parsed.valueStart = equals + 1;
    while (parsed.valueStart < end && IsBlank(text.at(parsed.valueStart)))
        ++parsed.valueStart;
    parsed.valueEnd = end;
    while (parsed.valueEnd > parsed.valueStart && IsBlank(text.at(parsed.valueEnd - 1)))
        --parsed.valueEnd;
    return parsed;
}

qsizetype IniText::findKey(QByteArrayView section, QByteArrayView key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Parsed parsed = parse(m_lines[i]);
        if (parsed.kind == Kind::Section)
            inSection = SameName(parsed.name, section);
        else if (inSection && parsed.kind == Kind::Key && SameIniKey(parsed.name, key))
            return i;
    }
    return -1;
}

std::optional<QByteArray> IniText::value(QByteArrayView section, QByteArrayView key) const
{
    const qsizetype index = findKey(section, key);
    if (index < 0)
        return std::nullopt;
    const Parsed parsed = parse(m_lines[index]);
    return m_lines[index].text.sliced(parsed.valueStart, parsed.valueEnd - parsed.valueStart);
}

QList<QByteArray> IniText::keys(QByteArrayView section) const
{
    QList<QByteArray> result;
    bool inSection = false;
    for (const Line &line : m_lines) {
        const Parsed parsed = parse(line);
        if (parsed.kind == Kind::Section) {
            inSection = SameName(parsed.name, section);
        } else if (inSection && parsed.kind == Kind::Key &&
                   std::none_of(result.cbegin(), result.cend(), [&](const QByteArray &known) {
                       return SameIniKey(known, parsed.name);
                   })) {
            result.append(parsed.name);
        }
    }
    return result;
}

QByteArray IniText::lineEnd() const
{
    for (const Line &line : m_lines) {
        // An opaque run holds the ends of all but its last line in its text.
        const QByteArray end = line.opaque ? FirstLineEnd(line.text) : line.end;
        if (!end.isEmpty())
            return end;
    }
    return QByteArrayLiteral("\n");
}

void IniText::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView valueText)
{
    if (const qsizetype index = findKey(section, key); index >= 0) {
        Line &line = m_lines[index];
        const Parsed parsed = parse(line);
        line.text.replace(parsed.valueStart, parsed.valueEnd - parsed.valueStart, valueText);
        return;
    }
    const QByteArray end = lineEnd();
    const QByteArray keyLine = key.toByteArray() + '=' + valueText;
    // After the last key of the first section of that name.
    qsizetype header = -1;
    qsizetype lastKey = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Parsed parsed = parse(m_lines[i]);
        if (parsed.kind == Kind::Section) {
            if (header >= 0)
                break;
            if (SameName(parsed.name, section))
                header = i;
        } else if (header >= 0 && parsed.kind == Kind::Key) {
            lastKey = i;
        }
    }
    if (header >= 0) {
        const qsizetype after = lastKey >= 0 ? lastKey : header;
        if (m_lines[after].end.isEmpty())
            m_lines[after].end = end;
        m_lines.insert(after + 1, Line{keyLine, end});
        return;
    }
    if (!m_lines.isEmpty()) {
        if (m_lines.last().end.isEmpty())
            m_lines.last().end = end;
        // Sections apart by a blank line, as QSettings writes them.
        const QByteArray &last = m_lines.last().text;
        qsizetype from = last.size();
        while (from > 0 && last.at(from - 1) != '\n' && last.at(from - 1) != '\r')
            --from;
        if (!QByteArrayView(last).sliced(from).trimmed().isEmpty())
            m_lines.append(Line{QByteArray(), end});
    }
    m_lines.append(Line{'[' + section.toByteArray() + ']', end});
    m_lines.append(Line{keyLine, end});
}

void IniText::removeKey(QByteArrayView section, QByteArrayView key)
{
    bool inSection = false;
    QList<Line> kept;
    kept.reserve(m_lines.size());
    for (const Line &line : std::as_const(m_lines)) {
        const Parsed parsed = parse(line);
        if (parsed.kind == Kind::Section)
            inSection = SameName(parsed.name, section);
        else if (inSection && parsed.kind == Kind::Key && SameIniKey(parsed.name, key))
            continue;
        kept.append(line);
    }
    m_lines = std::move(kept);
}

namespace
{

// Reads the file; false when something is there that cannot be read (a missing file is an
// empty one), with `tooLarge` set when that is for its size alone.
bool ReadIni(const QString &path, IniText &ini, bool &tooLarge)
{
    QFile file(path);
    const OpenResult opened = OpenRegularFile(file, MaxIniBytes);
    tooLarge = opened.failure == OpenFailure::TooLarge;
    if (opened.failure == OpenFailure::Missing)
        return true;
    if (!opened.ok())
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    ini = IniText(bytes);
    return true;
}

} // namespace

IniText ReadIniFile(const QString &path, bool *readable)
{
    IniText ini;
    bool tooLarge = false;
    const bool ok = ReadIni(path, ini, tooLarge);
    if (readable)
        *readable = ok;
    return ini;
}

bool EditIniFile(const QString &path, const std::function<void(IniText &)> &edit, QString *why)
{
    // What cannot be read is not replaced: it would lose whatever the file held.
    IniText before;
    bool tooLarge = false;
    if (!ReadIni(path, before, tooLarge)) {
        if (tooLarge && why)
            *why = u"the file is %1 bytes, more than the %2 (16 MiB) a settings file may have, so "
                   u"the program leaves it as it is; make it smaller to have the settings kept"_s
                       .arg(QFileInfo(path).size())
                       .arg(MaxIniBytes);
        return false;
    }
    if (!IsRegularFileOrNothing(path))
        return false;
    IniText after = before;
    edit(after);
    const QByteArray bytes = after.bytes();
    if (bytes == before.bytes() && QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveWholeFile(path, bytes).ok;
}

QString IniStringValue(QByteArrayView valueText)
{
    QString text;
    QStringList list;
    if (Unescape(valueText, text, list))
        return QString(); // a list reads as no string
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(u"@ByteArray("_s))
            return QString::fromUtf8(QStringView(text).sliced(11).chopped(1).toLatin1());
        if (text.startsWith(u"@String("_s))
            return text.sliced(8).chopped(1);
        // Values of other types (@Rect, @Variant, ...): none of them reads as a string.
        for (const QStringView other :
             {u"@Variant(", u"@DateTime(", u"@Invalid(", u"@Rect(", u"@Size(", u"@Point("}) {
            if (text.startsWith(other))
                return QString();
        }
    }
    if (text.startsWith(u"@@"_s))
        return text.sliced(1);
    return text;
}

QByteArray IniByteArrayValue(QByteArrayView valueText)
{
    QString text;
    QStringList list;
    if (Unescape(valueText, text, list))
        return QByteArray();
    if (text.startsWith(u"@ByteArray("_s) && text.endsWith(u')'))
        return QStringView(text).sliced(11).chopped(1).toLatin1();
    return IniStringValue(valueText).toUtf8();
}

QByteArray IniStringText(const QString &value)
{
    if (value.contains(QChar::Null))
        return Escape(u"@String("_s + value + u')');
    if (value.startsWith(u'@'))
        return Escape(u'@' + value);
    return Escape(value);
}

QByteArray IniByteArrayText(const QByteArray &value)
{
    return Escape(u"@ByteArray("_s + QLatin1StringView(value) + u')');
}

} // namespace tavik
