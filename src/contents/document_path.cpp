#include "contents/document_path.h"

#include "fileio/regular_file.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavik
{

QChar KindLetter(TDocKind kind)
{
    switch (kind) {
    case dk_X:
        return u'X';
    case dk_A:
        return u'A';
    case dk_B:
        return u'B';
    case dk_C:
        return u'C';
    case dk_D:
        return u'D';
    case dk_E:
        return u'E';
    case dk_none:
    case dk_info:
        break;
    }
    return QChar();
}

QString DocumentFileName(const QString &indexName, quint8 language, TDocKind kind, qint32 page,
                         bool description)
{
    QString stem;
    if (kind == dk_none) {
        stem = u"nofile"_s;
    } else {
        stem.reserve(indexName.size() + 12);
        stem += indexName;
        if (language == langCzech)
            stem += u"CZ";
        else if (language == langEnglish)
            stem += u"EN";
        if (const QChar letter = KindLetter(kind); !letter.isNull()) {
            stem += letter;
            stem += (page >= 0 && page < PageDigits.size()) ? PageDigits.at(page) : u'_';
        }
    }
    if (description)
        stem += u'P';
    stem += u".html";
    stem.replace(u'\\', u'/');
    return stem;
}

QString DocumentPath(const QString &appDir, quint8 language, const QString &indexName,
                     TDocKind kind, qint32 page, bool description)
{
    QString path =
        appDir + u"data/" + DocumentFileName(indexName, language, kind, page, description);
    path.replace(u'\\', u'/');
    return path;
}

bool DocumentPresent(const QString &path, const QString &dataDir)
{
    return QFileInfo(path).isFile() && IsInsideFolder(path, dataDir);
}

bool DocumentMayBeShown(const QString &path, const QString &dataDir)
{
    // A dangling link counts as something: it may come to point anywhere.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return DocumentPresent(path, dataDir);
}

QString TitleDocumentPath(const QString &appDir)
{
    return appDir + u"data/title.html";
}

} // namespace tavik
