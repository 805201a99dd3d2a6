#include "authoring/markdown_page.h"

#include "authoring/outline.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

void AttachExtension(cmark_parser *parser, const char *name)
{
    if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
        cmark_parser_attach_syntax_extension(parser, extension);
}

// The line of an inline node; cmark gives inlines the line of their block at least.
int LineOf(cmark_node *node)
{
    for (cmark_node *n = node; n; n = cmark_node_parent(n))
        if (const int line = cmark_node_get_start_line(n); line > 0)
            return line;
    return 1;
}

void AppendPlainText(cmark_node *node, QByteArray &text)
{
    cmark_iter *iter = cmark_iter_new(node);
    const std::unique_ptr<cmark_iter, IterDeleter> guard(iter);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node *current = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(current);
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE)
            text += cmark_node_get_literal(current);
        else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            text += ' ';
    }
}

// The first line whose bytes are not UTF-8, 0 when all are.
int FirstInvalidLine(QByteArrayView source)
{
    if (IsUtf8(source))
        return 0;
    int line = 1;
    for (qsizetype start = 0; start <= source.size(); ++line) {
        qsizetype end = source.indexOf('\n', start);
        if (end < 0)
            end = source.size();
        if (!IsUtf8(source.sliced(start, end - start)))
            return line;
        start = end + 1;
    }
    return 1;
}

} // namespace

RenderedMarkdown RenderMarkdown(QByteArrayView source, const LinkRewriter &rewrite)
{
    RenderedMarkdown rendered;
    if (const int line = FirstInvalidLine(source); line > 0) {
        rendered.valid = false;
        rendered.invalidLine = line;
        return rendered;
    }
    cmark_gfm_core_extensions_ensure_registered();
    // No smart punctuation: it would give Czech text English quotes.
    const int options = CMARK_OPT_UNSAFE;
    const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(options));
    AttachExtension(parser.get(), "table");
    AttachExtension(parser.get(), "strikethrough");
    AttachExtension(parser.get(), "autolink");
    cmark_parser_feed(parser.get(), source.data(), size_t(source.size()));
    const std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));

    QByteArray heading;
    bool headingFound = false;
    {
        cmark_iter *iter = cmark_iter_new(document.get());
        const std::unique_ptr<cmark_iter, IterDeleter> guard(iter);
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            if (event != CMARK_EVENT_ENTER)
                continue;
            cmark_node *node = cmark_iter_get_node(iter);
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_HEADING && !headingFound) {
                headingFound = true;
                AppendPlainText(node, heading);
            } else if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) {
                const char *url = cmark_node_get_url(node);
                const QByteArray rewritten =
                    rewrite(QByteArray(url ? url : ""), type == CMARK_NODE_IMAGE, LineOf(node));
                cmark_node_set_url(node, rewritten.constData());
            }
        }
    }
    char *html = cmark_render_html(document.get(), options,
                                   cmark_parser_get_syntax_extensions(parser.get()));
    rendered.body = QByteArray(html);
    std::free(html);
    rendered.heading = QString::fromUtf8(heading).simplified();
    return rendered;
}

QByteArray HtmlDocument(QStringView language, const QString &title, QByteArrayView body)
{
    QByteArray page;
    page.reserve(body.size() + 256);
    page += "<!DOCTYPE html>\n<html lang=\"";
    page += language.toUtf8();
    page += "\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    page += title.toHtmlEscaped().toUtf8();
    page += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
    page += body;
    page += "</body>\n</html>\n";
    return page;
}

} // namespace tavik
