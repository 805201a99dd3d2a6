// A source folder's outline and Markdown pages, on any bytes.
//
// As an outline: every problem names a line of the input; every node kept has both captions,
// no control character in them and a depth of 1 to 5; and when nothing is wrong, the contents
// file written from it is read by the program's own reader as the same tree, node for node:
// the index names ("none" for a heading), the captions and the depths. As a Markdown page:
// every link and picture reaches the rewriter with a line of the page, the page links to what
// the rewriter gave back, and bytes that are not UTF-8 are refused.

#include "authoring/markdown_page.h"
#include "authoring/outline.h"
#include "contents/contents.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

std::unique_ptr<tavik::DocumentDirectory> g_documents;

void CheckOutline(const QByteArray &bytes, int lines)
{
    const tavik::Outline outline = tavik::ReadOutline(bytes, u"contents.txt"_s);
    for (const tavik::SourceProblem &problem : outline.problems) {
        FUZZ_CHECK(problem.file == u"contents.txt");
        FUZZ_CHECK(problem.line >= 1 && problem.line <= lines);
        FUZZ_CHECK(!problem.what.isEmpty());
    }
    for (const tavik::OutlineNode &node : outline.nodes) {
        FUZZ_CHECK(node.line >= 1 && node.line <= lines);
        FUZZ_CHECK(node.depth >= 1 && node.depth <= 5);
        FUZZ_CHECK(node.indexName.isEmpty() || tavik::IsValidIndexName(node.indexName));
        for (const QString *caption : {&node.captionCZ, &node.captionEN}) {
            FUZZ_CHECK(!caption->isEmpty());
            for (const QChar c : *caption)
                FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
        }
    }
    if (!outline.problems.isEmpty())
        return;

    QByteArray contents = tavik::ContentsFileBytes(outline.nodes);
    FUZZ_CHECK(!contents.isNull());
    QBuffer device(&contents);
    FUZZ_CHECK(device.open(QIODevice::ReadOnly));
    const tavik::ContentsReadResult read = tavik::ReadContents(device, langCzech, *g_documents);
    FUZZ_CHECK(read.ok);
    qsizetype at = 0;
    tavik::ForEachNode(read.topics, [&](const tavik::ContentsNode &node, int depth) {
        FUZZ_CHECK(at < outline.nodes.size());
        const tavik::OutlineNode &written = outline.nodes.at(at++);
        FUZZ_CHECK(node.record.IndexName ==
                   (written.indexName.isEmpty() ? u"none"_s : written.indexName));
        FUZZ_CHECK(node.record.CaptionCZ == written.captionCZ);
        FUZZ_CHECK(node.record.CaptionEN == written.captionEN);
        FUZZ_CHECK(depth == written.depth);
    });
    FUZZ_CHECK(at == outline.nodes.size());
}

void CheckMarkdown(const QByteArray &bytes, int lines)
{
    int links = 0;
    const tavik::RenderedMarkdown rendered =
        tavik::RenderMarkdown(bytes, [&](const QByteArray &url, bool, int line) {
            FUZZ_CHECK(line >= 1 && line <= lines);
            ++links;
            QByteArray rewritten("rewritten-");
            rewritten += QByteArray::number(links);
            rewritten += url.left(8).toHex();
            return rewritten;
        });
    FUZZ_CHECK(rendered.valid == tavik::IsUtf8(bytes));
    if (!rendered.valid) {
        FUZZ_CHECK(rendered.invalidLine >= 1 && rendered.invalidLine <= lines);
        return;
    }
    FUZZ_CHECK(tavik::IsUtf8(rendered.body));
    FUZZ_CHECK(rendered.heading == rendered.heading.simplified());
    if (links > 0)
        FUZZ_CHECK(rendered.body.contains("rewritten-1"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    const QString folder = fuzz::ScratchDir() + u"/data"_s;
    QDir().mkpath(folder);
    g_documents = std::make_unique<tavik::DocumentDirectory>(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Lines as CommonMark ends them: LF, CR LF or a CR alone (the outline's are a subset).
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) == '\n' ||
            (bytes.at(i) == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n')))
            ++lines;
    CheckOutline(bytes, lines);
    CheckMarkdown(bytes, lines);
    return 0;
}
