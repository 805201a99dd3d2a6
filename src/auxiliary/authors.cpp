#include "auxiliary/authors.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

TAuthors PlaceholderAuthors()
{
    TAuthors authors;
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        authors[i] = {u"Author "_s + n, u"author"_s + n + u"@example.invalid"_s};
    }
    return authors;
}

TAuthors ReadAuthors(const QString &iniPath)
{
    TAuthors authors = PlaceholderAuthors();
    // QSettings would create nothing here, but a missing file must not be mistaken for one
    // that names nobody.
    if (!QFileInfo(iniPath).isFile())
        return authors;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(u"Authors"_s);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        authors[i].name = ini.value(u"name"_s + n, authors[i].name).toString();
        authors[i].mail = ini.value(u"mail"_s + n, authors[i].mail).toString();
    }
    return authors;
}
