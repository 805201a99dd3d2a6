#include "authoring/page_names.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

struct KindWord {
    QStringView word;
    TDocKind kind;
};

constexpr KindWord KindWords[] = {
    {u"more", dk_X},     {u"natural", dk_A},  {u"normalized", dk_B},
    {u"annealed", dk_C}, {u"quenched", dk_D}, {u"tempered", dk_E},
};

constexpr QStringView DescriptionSuffix = u".description";

} // namespace

bool ParsePageStem(QStringView stem, PageRef &page, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (error)
        error->clear();
    PageRef parsed;
    if (stem.endsWith(DescriptionSuffix)) {
        parsed.description = true;
        stem.chop(DescriptionSuffix.size());
    }
    if (stem == u"main") {
        page = parsed;
        return true;
    }
    const qsizetype dash = stem.indexOf(u'-');
    if (dash < 0)
        return false;
    const QStringView word = stem.first(dash);
    const QStringView number = stem.sliced(dash + 1);
    const KindWord *found = nullptr;
    for (const KindWord &kind : KindWords)
        if (kind.word == word)
            found = &kind;
    if (!found)
        return false;
    if (number.isEmpty() || number.size() > 4 ||
        !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return fail(u"'"_s + stem + u"' needs a page number: "_s + word + u"-1, "_s + word +
                    u"-2 ..."_s);
    if (number.startsWith(u'0'))
        return fail(number == u"0"
                        ? QString(u"pages are numbered from 1: "_s + word + u"-1 is the first"_s)
                        : QString(u"write the page number without leading zeros: "_s + word + u'-' +
                                  QString::number(number.toInt())));
    const int n = number.toInt();
    if (n > PageDigits.size())
        return fail(u"page "_s + QString::number(n) +
                    u" is past 36, the last page a kind can have"_s);
    parsed.kind = found->kind;
    parsed.page = n - 1;
    page = parsed;
    return true;
}

QString PageStem(const PageRef &page)
{
    QString stem;
    if (page.kind == dk_info || page.kind == dk_none) {
        stem = u"main"_s;
    } else {
        for (const KindWord &kind : KindWords)
            if (kind.kind == page.kind)
                stem = kind.word.toString();
        stem += u'-' + QString::number(page.page + 1);
    }
    if (page.description)
        stem += DescriptionSuffix;
    return stem;
}

PageNameKind ParseSourcePageName(QStringView fileName, SourcePageName &name, QString &error)
{
    error.clear();
    SourcePageName parsed;
    QStringView stem = fileName;
    if (stem.endsWith(u".md")) {
        stem.chop(3);
    } else if (stem.endsWith(u".html")) {
        parsed.markdown = false;
        stem.chop(5);
    } else {
        return PageNameKind::NotPage;
    }
    if (stem.endsWith(u".cz")) {
        parsed.language = langCzech;
    } else if (stem.endsWith(u".en")) {
        parsed.language = langEnglish;
    } else {
        error = u"a page's name ends in its language: "_s + stem + u".cz"_s +
                (parsed.markdown ? u".md"_s : u".html"_s) + u" or "_s + stem + u".en"_s +
                (parsed.markdown ? u".md"_s : u".html"_s);
        return PageNameKind::Bad;
    }
    stem.chop(3);
    if (!ParsePageStem(stem, parsed.page, &error)) {
        if (error.isEmpty())
            error = u"not a page name: a page is main, more-N, natural-N, normalized-N, "
                    u"annealed-N, quenched-N or tempered-N (N from 1), .description for its "
                    u"description, then .cz or .en"_s;
        return PageNameKind::Bad;
    }
    name = parsed;
    return PageNameKind::Page;
}

} // namespace tavik
