#include "authoring/outline.h"

#include "testfile/test_file.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

constexpr int MaxDepth = 5;

bool EncodesInWindows1250(QStringView text)
{
    QByteArray bytes;
    return EncodeWindows1250(text, bytes);
}

// The first character that Windows-1250 cannot hold, for the message.
QString FirstForeignCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!EncodesInWindows1250(text.mid(i, length)))
            return text.mid(i, length).toString();
        i += length - 1;
    }
    return QString();
}

} // namespace

bool IsUtf8(QByteArrayView bytes)
{
    // Every byte that is no part of a UTF-8 character turns into U+FFFD, which does not
    // encode back to it.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool IsValidIndexName(QStringView name)
{
    if (name.isEmpty() || name == u"none")
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'-' || u == u'_'))
            return false;
    }
    return true;
}

Outline ReadOutline(QByteArrayView utf8, const QString &fileName)
{
    Outline outline;
    const auto problem = [&](int line, const QString &what) {
        outline.problems.append({fileName, line, what});
    };
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);

    int previousDepth = 0;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        QByteArrayView bytes = utf8.sliced(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (bytes.endsWith('\r'))
            bytes.chop(1);

        const QString line = QString::fromUtf8(bytes);
        if (!IsUtf8(bytes)) {
            problem(lineNumber, u"not UTF-8 text"_s);
            continue;
        }
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == u' ')
            ++indent;
        const QStringView rest = QStringView(line).sliced(indent).trimmed();
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        if (line.at(indent) == u'\t') {
            problem(lineNumber, u"indented with a TAB: indent by two blanks per level"_s);
            continue;
        }
        if (indent % 2 != 0) {
            problem(lineNumber, u"indented by an odd number of blanks: indent by two blanks "
                                u"per level"_s);
            continue;
        }
        const int depth = int(indent / 2) + 1;
        if (depth > MaxDepth) {
            problem(lineNumber, u"more than five levels deep"_s);
            continue;
        }
        if (depth > previousDepth + 1) {
            problem(lineNumber, u"indented more than one level below the node above it"_s);
            continue;
        }

        OutlineNode node;
        node.line = lineNumber;
        node.depth = depth;
        QStringView captions = rest;
        // "index: ..." names a topic; the index is one word without blanks.
        const qsizetype colon = rest.indexOf(u':');
        const qsizetype bar = rest.indexOf(u'|');
        if (colon > 0 && (bar < 0 || colon < bar) && !rest.first(colon).contains(u' ')) {
            node.indexName = rest.first(colon).toString();
            captions = rest.sliced(colon + 1);
            if (!IsValidIndexName(node.indexName)) {
                problem(lineNumber, u"'"_s + node.indexName +
                                        u"' cannot name a topic: use letters a-z, digits, - and "
                                        u"_ (and not the word none)"_s);
                continue;
            }
        }
        const qsizetype split = captions.indexOf(u'|');
        if (split < 0) {
            problem(lineNumber, u"a caption in both languages is needed: Czech caption | "
                                u"English caption"_s);
            continue;
        }
        node.captionCZ = captions.first(split).trimmed().toString();
        node.captionEN = captions.sliced(split + 1).trimmed().toString();
        bool good = true;
        for (const QString *caption : {&node.captionCZ, &node.captionEN}) {
            const QString language = caption == &node.captionCZ ? u"Czech"_s : u"English"_s;
            if (caption->isEmpty()) {
                problem(lineNumber, u"the "_s + language + u" caption is empty"_s);
                good = false;
            } else if (caption->contains(u'\t')) {
                problem(lineNumber, u"the "_s + language + u" caption holds a TAB"_s);
                good = false;
            } else if (std::any_of(caption->cbegin(), caption->cend(), [](QChar c) {
                           return c.unicode() < 0x20 || c.unicode() == 0x7F;
                       })) {
                // The program's reader would drop a CR, and the rest show as nothing.
                problem(lineNumber, u"the "_s + language + u" caption holds a control character"_s);
                good = false;
            } else if (!EncodesInWindows1250(*caption)) {
                const QString foreign = FirstForeignCharacter(*caption);
                problem(lineNumber, u"the "_s + language + u" caption holds '"_s + foreign +
                                        u"', which the contents file (Windows-1250) cannot "
                                        u"hold"_s);
                good = false;
            }
        }
        previousDepth = depth;
        if (good)
            outline.nodes.append(node);
    }
    return outline;
}

QByteArray ContentsFileBytes(const QList<OutlineNode> &nodes)
{
    QString text =
        u"% Built by tavik-data from contents.txt: edit the source, not this file.\r\n"_s;
    for (const OutlineNode &node : nodes)
        text += QString::number(node.depth * 10) + u'\t' +
                (node.indexName.isEmpty() ? u"none"_s : node.indexName) + u'\t' + node.captionCZ +
                u'\t' + node.captionEN + u"\r\n";
    QByteArray bytes;
    if (!EncodeWindows1250(text, bytes))
        return QByteArray();
    return bytes;
}

} // namespace tavik
