#include "search/html_text.h"

#include <QLoggingCategory>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

// Problems of one kind are told once per document, with the first place they were seen: an
// author needs to know that the file is wrong and where to start, not every later symptom.
class Problems
{
public:
    explicit Problems(QStringList &list) : m_list(list) {}
    void add(const QString &kind, const QString &detail = QString())
    {
        if (m_kinds.contains(kind))
            return;
        m_kinds << kind;
        m_list << (detail.isEmpty() ? kind : kind + u": "_s + detail);
    }

private:
    QStringList &m_list;
    QStringList m_kinds;
};

// The charset a <meta> declares within the first 1024 bytes, as browsers look for it.
QByteArray DeclaredCharset(QByteArrayView bytes)
{
    const QByteArray head =
        bytes.first(std::min<qsizetype>(bytes.size(), 1024)).toByteArray().toLower();
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0;
         meta = head.indexOf("<meta", meta + 5)) {
        qsizetype end = head.indexOf('>', meta);
        if (end < 0)
            end = head.size();
        const QByteArrayView tag = QByteArrayView(head).sliced(meta, end - meta);
        const qsizetype at = tag.indexOf("charset");
        if (at < 0)
            continue;
        qsizetype i = at + 7;
        const auto blank = [&](qsizetype k) {
            return k < tag.size() && (tag[k] == ' ' || tag[k] == '\t' || tag[k] == '\n' ||
                                      tag[k] == '\r' || tag[k] == '\f');
        };
        while (blank(i))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (blank(i))
            ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\''))
            ++i;
        qsizetype j = i;
        while (j < tag.size() && (std::isalnum(uchar(tag[j])) || tag[j] == '-' || tag[j] == '_' ||
                                  tag[j] == '.' || tag[j] == ':'))
            ++j;
        if (j > i)
            return tag.sliced(i, j - i).toByteArray();
    }
    return QByteArray();
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

struct Decoded {
    QString text;
    QString encoding;
};

Decoded Decode(QByteArrayView bytes, Problems &problems)
{
    // A byte-order mark decides; the decoder drops the mark itself.
    if (const std::optional<QStringConverter::Encoding> bom =
            QStringConverter::encodingForData(bytes);
        bom && bytes.size() >= 2) {
        QStringDecoder decoder(*bom);
        // encodingForData also guesses UTF-16 from zero bytes without a mark; only a mark counts.
        const bool marked =
            (*bom == QStringConverter::Utf8 && bytes.startsWith("\xEF\xBB\xBF")) ||
            ((*bom == QStringConverter::Utf16LE || *bom == QStringConverter::Utf16BE ||
              *bom == QStringConverter::Utf32LE || *bom == QStringConverter::Utf32BE) &&
             (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
              bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))));
        if (marked) {
            Decoded decoded{decoder.decode(bytes), QString::fromLatin1(decoder.name())};
            if (decoder.hasError())
                problems.add(u"not valid "_s + decoded.encoding + u" text"_s);
            return decoded;
        }
    }
    const QByteArray declared = DeclaredCharset(bytes);
    if (!declared.isEmpty()) {
        QStringDecoder decoder(declared.constData());
        if (decoder.isValid()) {
            Decoded decoded{decoder.decode(bytes), QString::fromLatin1(declared)};
            if (decoder.hasError())
                problems.add(u"not valid "_s + decoded.encoding + u" text"_s,
                             u"as its <meta> declares"_s);
            return decoded;
        }
        problems.add(u"declares an unknown character set"_s, QString::fromLatin1(declared));
    }
    if (IsValidUtf8(bytes))
        return Decoded{QString::fromUtf8(bytes), u"UTF-8"_s};
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    Decoded decoded{decoder.decode(bytes), u"windows-1250"_s};
    // The code page leaves five bytes undefined; the decoder turns them into C1 controls.
    bool undefined = decoder.hasError();
    for (QChar &c : decoded.text) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) {
            c = QChar::ReplacementCharacter;
            undefined = true;
        }
    }
    if (undefined)
        problems.add(u"not valid text in UTF-8 or Windows-1250"_s);
    return decoded;
}

// Controls other than blanks are not text: a binary file, or a text file damaged on the way.
// They go as blanks, and the parser never sees a zero character.
void ReplaceControls(QString &text, Problems &problems)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F) {
            if (c == 0)
                problems.add(u"not text"_s, u"holds zero bytes"_s);
            else
                problems.add(u"not text"_s, u"holds control characters"_s);
            text[i] = u' ';
        }
    }
}

// Elements inside a word ("Fe<sub>3</sub>C" is one word); every other element ends one.
bool IsInline(const char *name)
{
    static constexpr const char *names[] = {
        "a",    "abbr",   "b",      "bdi", "bdo",  "big",  "cite", "code", "data", "dfn",
        "em",   "font",   "i",      "kbd", "mark", "nobr", "q",    "s",    "samp", "small",
        "span", "strike", "strong", "sub", "sup",  "time", "tt",   "u",    "var",  "label"};
    for (const char *inlineName : names) {
        if (std::strcmp(name, inlineName) == 0)
            return true;
    }
    return false;
}

bool IsHidden(const char *name)
{
    return std::strcmp(name, "script") == 0 || std::strcmp(name, "style") == 0 ||
           std::strcmp(name, "template") == 0;
}

struct ParseErrors {
    Problems *problems = nullptr;
};

void CollectError(void *context, xmlErrorPtr error)
{
    auto *errors = static_cast<ParseErrors *>(context);
    if (!error || error->level < XML_ERR_ERROR)
        return;
    // The parser knows the elements of HTML 4 only; newer ones (<section>, <figure>) are fine.
    if (error->code == XML_HTML_UNKNOWN_TAG)
        return;
    // A page of nothing but blanks is empty, not wrong.
    if (error->code == XML_ERR_DOCUMENT_EMPTY)
        return;
    QString message = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
    errors->problems->add(u"not valid HTML"_s,
                          u"line "_s + QString::number(error->line) + u": "_s + message);
}

// libxml2 compares each attribute of an element with every one before it, so one element of a
// million attributes parses for hours. No page needs more than a few dozen.
constexpr int MaxAttributes = 256;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Leaves out the attributes past MaxAttributes of every start tag, before the parser sees
// them; true when there were any. A start tag is read as the parser reads one: a name, then
// attributes, each a name with perhaps "=" and a value, quoted or not, up to ">" or "/>".
bool DropExcessAttributes(QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    QByteArray kept;
    qsizetype keptTo = 0; // what lies before this is in kept
    const auto blanks = [&](qsizetype &i) {
        while (i < size && IsBlank(data[i]))
            ++i;
    };
    const auto tagEnds = [&](qsizetype i) {
        return i >= size || data[i] == '>' ||
               (data[i] == '/' && i + 1 < size && data[i + 1] == '>');
    };
    qsizetype i = 0;
    while (i < size) {
        const void *open = std::memchr(data + i, '<', size_t(size - i));
        if (!open)
            break;
        i = static_cast<const char *>(open) - data + 1;
        if (i >= size || !std::isalpha(uchar(data[i])))
            continue;
        while (i < size && !IsBlank(data[i]) && !tagEnds(i))
            ++i;
        int count = 0;
        qsizetype cutFrom = -1;
        for (;;) {
            blanks(i);
            if (tagEnds(i))
                break;
            const qsizetype start = i;
            while (i < size && !IsBlank(data[i]) && data[i] != '=' && !tagEnds(i))
                ++i;
            blanks(i);
            if (i < size && data[i] == '=') {
                ++i;
                blanks(i);
                if (i < size && (data[i] == '"' || data[i] == '\'')) {
                    const void *close = std::memchr(data + i + 1, data[i], size_t(size - i - 1));
                    i = close ? static_cast<const char *>(close) - data + 1 : size;
                } else {
                    while (i < size && !IsBlank(data[i]) && data[i] != '>')
                        ++i;
                }
            }
            if (++count == MaxAttributes + 1)
                cutFrom = start;
        }
        if (cutFrom >= 0) {
            kept.append(data + keptTo, cutFrom - keptTo);
            keptTo = i;
        }
    }
    if (keptTo == 0)
        return false;
    kept.append(data + keptTo, size - keptTo);
    bytes = kept;
    return true;
}

// Cancel reaches inside a document: the parser is stopped at its next element or text.
struct ParseWatch {
    const std::atomic_bool *cancel = nullptr;
    startElementSAXFunc startElement = nullptr;
    charactersSAXFunc characters = nullptr;
};
// The watch of the parse running on this thread.
thread_local ParseWatch *CurrentWatch = nullptr;

bool StopIfCancelled(void *context)
{
    if (!CurrentWatch->cancel->load(std::memory_order_relaxed))
        return false;
    xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
    return true;
}

void WatchedStartElement(void *context, const xmlChar *name, const xmlChar **attributes)
{
    if (!StopIfCancelled(context))
        CurrentWatch->startElement(context, name, attributes);
}

void WatchedCharacters(void *context, const xmlChar *text, int length)
{
    if (!StopIfCancelled(context))
        CurrentWatch->characters(context, text, length);
}

QString Attribute(xmlNodePtr node, const char *name, bool *present = nullptr)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (present)
        *present = value != nullptr;
    const QString text =
        value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

// What a screen reader finds of an element: the document's language, its pictures' alt texts,
// its headings.
void NoteStructure(xmlNodePtr node, const char *name, DocumentText &into)
{
    if (std::strcmp(name, "img") == 0) {
        DocumentPicture picture;
        picture.source = Attribute(node, "src");
        picture.alt = Attribute(node, "alt", &picture.hasAlt).simplified();
        into.pictures << picture;
    } else if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == 0) {
        into.headings << name[1] - '0';
    } else if (std::strcmp(name, "html") == 0 && into.language.isEmpty()) {
        into.language = Attribute(node, "lang").trimmed();
    }
}

void AppendText(QString &to, const xmlChar *content)
{
    if (content)
        to += QString::fromUtf8(reinterpret_cast<const char *>(content));
}

} // namespace

DocumentText ExtractDocumentText(QByteArrayView bytes, const std::atomic_bool *cancel)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    DocumentText result;
    Problems problems(result.problems);
    if (bytes.size() > MaxDocumentBytes) {
        problems.add(u"longer than 16 MiB"_s, u"only its start is read"_s);
        bytes = bytes.first(MaxDocumentBytes);
    }
    Decoded decoded = Decode(bytes, problems);
    result.encoding = decoded.encoding;
    ReplaceControls(decoded.text, problems);
    QByteArray utf8 = decoded.text.toUtf8();
    decoded.text = QString();
    if (utf8.size() > std::numeric_limits<int>::max())
        return result;
    if (DropExcessAttributes(utf8))
        problems.add(u"an element has more than "_s + QString::number(MaxAttributes) +
                         u" attributes"_s,
                     u"the rest are left out"_s);

    const std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> context(htmlNewParserCtxt(),
                                                                               htmlFreeParserCtxt);
    if (!context || !context->sax)
        return result;
    ParseWatch watch;
    if (cancel) {
        watch.cancel = cancel;
        watch.startElement = context->sax->startElement;
        watch.characters = context->sax->characters;
        context->sax->startElement = WatchedStartElement;
        context->sax->characters = WatchedCharacters;
        CurrentWatch = &watch;
    }
    // The handler is the thread's own (libxml2 keeps it per thread), so workers may parse at
    // the same time.
    ParseErrors errors{&problems};
    xmlSetStructuredErrorFunc(&errors, CollectError);
    const htmlDocPtr doc =
        htmlCtxtReadMemory(context.get(), utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                           HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                               HTML_PARSE_NOWARNING | HTML_PARSE_COMPACT);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    CurrentWatch = nullptr;
    if (cancel && cancel->load()) {
        xmlFreeDoc(doc);
        return DocumentText{};
    }
    if (!doc) {
        if (!utf8.trimmed().isEmpty())
            problems.add(u"not valid HTML"_s, u"nothing could be read"_s);
        return result;
    }

    // Walked without recursion: a hostile file may nest elements as deep as the parser lets it.
    QString title;
    QString body;
    int inTitle = 0;
    xmlNodePtr node = doc->children;
    while (node) {
        bool descend = false;
        switch (node->type) {
        case XML_ELEMENT_NODE: {
            const char *name = reinterpret_cast<const char *>(node->name);
            if (!name || IsHidden(name))
                break;
            NoteStructure(node, name, result);
            const bool isTitle = std::strcmp(name, "title") == 0;
            if (isTitle)
                ++inTitle;
            else if (!IsInline(name))
                body += u' ';
            descend = node->children != nullptr;
            if (!descend && isTitle)
                --inTitle;
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            AppendText(inTitle ? title : body, node->content);
            break;
        default:
            break;
        }
        if (descend) {
            node = node->children;
            continue;
        }
        // Up until a next sibling, closing the elements left on the way.
        while (node && !node->next) {
            node = node->parent;
            if (!node || node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE) {
                node = nullptr;
                break;
            }
            const char *name = reinterpret_cast<const char *>(node->name);
            if (node->type == XML_ELEMENT_NODE && name) {
                if (std::strcmp(name, "title") == 0)
                    --inTitle;
                else if (!IsInline(name))
                    body += u' ';
            }
        }
        if (node)
            node = node->next;
    }
    xmlFreeDoc(doc);

    result.title = title.simplified();
    result.body = body.simplified();
    return result;
}

} // namespace tavik
