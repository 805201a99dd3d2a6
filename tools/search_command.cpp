/*
 * Runs a query against the index of a data folder and prints the hits, either as a JSON array or
 * as TAB-separated lines of six fields. The index is updated from the contents file before the
 * search, on the same object. The helpers turn the fields of a hit into text for these outputs,
 * and the exit code tells a script whether anything was found.
 */
#include "search_command.h"

#include "json_text.h"
#include "search/reference_search.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

// Kinds without a letter of their own leave the switch and are reported as "main", as would a
// value the switch does not list.
QString KindName(TDocKind kind)
{
    switch (kind) {
    case dk_X:
        return u"X"_s;
    case dk_A:
        return u"A"_s;
    case dk_B:
        return u"B"_s;
    case dk_C:
        return u"C"_s;
    case dk_D:
        return u"D"_s;
    case dk_E:
        return u"E"_s;
    case dk_none:
    case dk_info:
        break;
    }
    return u"main"_s;
}

QString LanguageCode(quint8 language)
{
    return language == langCzech ? u"cz"_s : u"en"_s;
}

// The snippet with each match in brackets.
QString MarkedSnippet(const SearchHit &hit)
{
    // Copies the text between marks as it stands, with at as the end of the last mark. For "red
    // car" and a mark of start 4, length 3 the result is "red [car]". The marks must be in
    // ascending order, must not overlap and must lie within the snippet, or sliced() gets an
    // invalid range.
    QString text;
    qsizetype at = 0;
    for (const auto &[start, length] : hit.marks) {
        text += QStringView(hit.snippet).sliced(at, start - at);
        text += u'[' + QStringView(hit.snippet).sliced(start, length) + u']';
        at = start + length;
    }
    text += QStringView(hit.snippet).sliced(at);
    return text;
}

// A field of a TAB-separated line: no TAB or line end of a caption may split it.
QString Field(QString text)
{
    // The parameter is a copy, so the caption held by the hit is not changed.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

int SearchCommand(const SearchCommandOptions &options, const Console &console)
{
    const QString contentsPath = QDir(options.dataDir).filePath(options.contentsName);
    // A folder of that name is refused too, before any index work begins.
    if (!QFileInfo(contentsPath).isFile()) {
        console.error(ToolName + u": contents file not found: "_s +
                      QDir::toNativeSeparators(contentsPath));
        return ExitFileError;
    }
    ReferenceSearch search;
    search.updateNow(options.dataDir, options.contentsName,
                     options.cacheFolder.isEmpty() ? DefaultSearchCacheFolder()
                                                   : options.cacheFolder);

    SearchOptions searchOptions;
    searchOptions.limit = 0;
    // With both flags set, language is Czech and bothLanguages is true. With neither set, the
    // search falls back to English alone.
    searchOptions.language = options.czech ? langCzech : langEnglish;
    searchOptions.bothLanguages = options.czech && options.english;
    // Joining drops the boundaries between arguments: "a b" and "c" search the same as "a", "b"
    // and "c".
    const QList<SearchHit> hits = search.search(options.query.join(u' '), searchOptions);

    if (options.json) {
        QByteArray json = "[";
        for (qsizetype i = 0; i < hits.size(); ++i) {
            const SearchHit &hit = hits.at(i);
            // The separator goes before every object but the first, so no comma is left at the
            // end, and no hits give a plain [].
            json += i ? ",\n  {" : "\n  {";
            json += "\"file\": " + JsonString(hit.file);
            json += ", \"index\": " + JsonString(hit.indexName);
            json += ", \"kind\": " + JsonString(KindName(hit.kind));
            json += ", \"page\": " + QByteArray::number(hit.page);
            json += ", \"description\": " + QByteArray(hit.description ? "true" : "false");
            json += ", \"lang\": " + JsonString(LanguageCode(hit.language));
            json += ", \"caption\": " + JsonString(hit.caption);
            json += ", \"snippet\": " + JsonString(MarkedSnippet(hit));
            json += '}';
        }
        json += hits.isEmpty() ? "]\n" : "\n]\n";
        console.printRaw(json);
    } else {
        for (const SearchHit &hit : hits)
            console.print(hit.file + u'\t' + Field(hit.indexName) + u'\t' + KindName(hit.kind) +
                          u'\t' + QString::number(hit.page) + u'\t' + LanguageCode(hit.language) +
                          u'\t' + Field(hit.caption));
    }
    // Decided after printing, so a JSON reader gets a valid empty array even when the exit code is
    // ExitProblems.
    return hits.isEmpty() ? ExitProblems : ExitOk;
}
