#include "contents/document_links.h"

#include "contents/document_path.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

bool languageOf(QStringView code, quint8 &language)
{
    if (code == u"CZ")
        language = langCzech;
    else if (code == u"EN")
        language = langEnglish;
    else
        return false;
    return true;
}

TDocKind kindOf(QChar letter)
{
    for (const TDocKind kind : {dk_X, dk_A, dk_B, dk_C, dk_D, dk_E}) {
        if (KindLetter(kind) == letter)
            return kind;
    }
    return dk_none;
}

bool inside(const QString &folder, const QString &path)
{
    return !folder.isEmpty() && path.size() > folder.size() + 1 && path.startsWith(folder) &&
           path.at(folder.size()) == u'/';
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QList<DocumentName> DocumentNamesOf(const QString &fileName)
{
    QList<DocumentName> names;
    if (!fileName.endsWith(u".html"))
        return names;
    const QStringView whole = QStringView(fileName).chopped(5);
    for (const bool description : {true, false}) {
        QStringView stem = whole;
        if (description) {
            if (!stem.endsWith(u'P'))
                continue;
            stem.chop(1);
        }
        DocumentName name;
        name.description = description;
        // The main page: name + language.
        if (stem.size() > 2 && languageOf(stem.right(2), name.language)) {
            name.indexName = stem.chopped(2).toString();
            name.kind = dk_info;
            names << name;
        }
        // A numbered page: name + language + kind letter + page digit.
        if (stem.size() > 4 && languageOf(stem.chopped(2).right(2), name.language)) {
            const qsizetype page = PageDigits.indexOf(stem.back());
            const TDocKind kind = kindOf(stem.at(stem.size() - 2));
            if (page >= 0 && kind != dk_none) {
                name.indexName = stem.chopped(4).toString();
                name.kind = kind;
                name.page = qint32(page);
                names << name;
            }
        }
    }
    // Only what the naming rule gives back exactly (a backslash in the name, for one, never
    // survives it).
    names.removeIf([&](const DocumentName &n) {
        return DocumentFileName(n.indexName, n.language, n.kind, n.page, n.description) != fileName;
    });
    return names;
}

QByteArray FileUrlPathBytes(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return {};
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    // An encoded '/' is a name's own byte to QUrl and a separator to the system; the engine
    // refuses it.
    if (encoded.contains("%2F") || encoded.contains("%2f"))
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return {};
    if (!decodeUtf8(bytes))
        return {};
    // As the engine and the system take them: ".." at the root stays at the root.
    QList<QByteArray> kept;
    for (const QByteArray &segment : bytes.split('/')) {
        if (segment == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!segment.isEmpty() && segment != ".") {
            kept.append(segment);
        }
    }
    QByteArray path;
    for (const QByteArray &segment : kept)
        path += '/' + segment;
    return path.isEmpty() ? QByteArray("/") : path;
}

QString LocalFileInside(const QString &canonicalFolder, const QUrl &url)
{
    if (canonicalFolder.isEmpty())
        return {};
    const QByteArray path = FileUrlPathBytes(url);
    if (path.isEmpty())
        return {};
    // Resolved by the system, as the engine's open() will resolve it.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.constData(), nullptr), &std::free);
    struct stat status;
    if (!resolved || ::stat(resolved.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const std::optional<QString> file = decodeUtf8(resolved.get());
    return file && inside(canonicalFolder, *file) ? *file : QString();
}

bool AdmitsRequest(const QString &canonicalFolder, const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == u"data" || scheme == u"blob")
        return true;
    return !LocalFileInside(canonicalFolder, url).isEmpty();
}

QString NameInFolder(const QString &folder, const QString &canonicalFolder, const QString &path)
{
    QString base = QDir::cleanPath(folder);
    const QString cleaned = QDir::cleanPath(path);
    if (inside(base, cleaned))
        return cleaned.mid(base.size() + 1);
    const QString resolved = QFileInfo(cleaned).canonicalFilePath();
    if (inside(canonicalFolder, resolved))
        return resolved.mid(canonicalFolder.size() + 1);
    return {};
}

} // namespace tavik
