#pragma once

// One Markdown page rendered to HTML by cmark-gfm, with GitHub's tables, strikethrough and
// autolinks. HTML written inside the Markdown is kept as it is: a teacher may write R<sub>m</sub>,
// and a page may be written in HTML anyway.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tavik
{

// Gives the address a link or a picture is to have in the built page, from the address
// written and the line it is on; it reports what is wrong itself.
using LinkRewriter = std::function<QByteArray(const QByteArray &url, bool picture, int line)>;

struct RenderedMarkdown {
    QByteArray body;   // UTF-8 HTML of the page's body
    QString heading;   // the plain text of its first heading, empty when it has none
    bool valid = true; // false when the source is not UTF-8
    int invalidLine = 0;
};

RenderedMarkdown RenderMarkdown(QByteArrayView source, const LinkRewriter &rewrite);

// A whole document around a body: doctype, language, <meta charset="utf-8">, the title and
// the data folder's style sheet.
QByteArray HtmlDocument(QStringView language, const QString &title, QByteArrayView body);

} // namespace tavik
