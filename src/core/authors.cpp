#include "core/authors.h"

#include "fileio/regular_file.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{

// Far more than four names and addresses need; a larger file is not an authors file.
constexpr qint64 MaxAuthorsFileSize = 64 * 1024;

// The keys of one section of an INI file, each value as one string as written. QSettings
// would turn "Nováková, CSc." into a list of two and the name into nothing.
QHash<QString, QString> readSection(const QString &iniPath, QStringView section)
{
    QHash<QString, QString> values;
    QFile file(iniPath);
    if (!tavik::OpenRegularFile(file, MaxAuthorsFileSize).ok())
        return values;
    const QString text = QStringDecoder(QStringDecoder::Utf8)(file.read(MaxAuthorsFileSize));
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.sliced(1, line.size() - 2).trimmed() == section;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals <= 0)
            continue;
        QStringView value = line.sliced(equals + 1).trimmed();
        // A value may be quoted to keep blanks at its ends.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1, value.size() - 2);
        values.insert(line.first(equals).trimmed().toString(), value.toString());
    }
    return values;
}

} // namespace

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
    const QHash<QString, QString> values = readSection(iniPath, u"Authors");
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        authors[i].name = values.value(u"name"_s + n, authors[i].name);
        authors[i].mail = values.value(u"mail"_s + n, authors[i].mail);
    }
    return authors;
}
