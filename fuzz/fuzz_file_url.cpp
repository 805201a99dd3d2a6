// The decision of the document panels on which file a file: URL opens, on any bytes as the
// URL's path (or, after a first byte 'U', as a whole URL), and the same bytes below a data
// folder of the target's own.
//
// Whatever the input, an accepted path is absolute, valid UTF-8, without NUL, empty, "." or
// ".." segments; it is what a URL made from it again gives back; and the same bytes give the
// same path. Below the data folder, a file admitted is a regular file of the folder, links
// resolved, never the file outside that a link with a name that is not UTF-8 points to.

#include "contents/document_links.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

QString dataFolder;   // canonical
QByteArray dataInUrl; // as a file: URL spells it, with a '/' after it
QString outsideFile;  // what links lead to outside the folder

void MakeFixture()
{
    const QString root = fuzz::ScratchDir() + u"/file_url"_s;
    QDir().mkpath(root + u"/data/sub"_s);
    QDir().mkpath(root + u"/outside"_s);
    fuzz::WriteFileOrDie(root + u"/data/a.html"_s, "a");
    fuzz::WriteFileOrDie(root + u"/data/sub/b.html"_s, "b");
    fuzz::WriteFileOrDie(root + u"/outside/secret.txt"_s, "secret");
    const QByteArray data = QFile::encodeName(root + u"/data"_s);
    const QByteArray outside = QFile::encodeName(root + u"/outside"_s);
    const auto link = [&](const QByteArray &target, const char *name) {
        FUZZ_CHECK(::symlink(target.constData(), QByteArray(data + '/' + name).constData()) == 0);
    };
    const QByteArray secret = outside + "/secret.txt";
    link(secret, "y\xff");
    link(secret, "out.html");
    link(outside, "outfolder");
    link(data + "/a.html", "in.html");
    dataFolder = QFileInfo(root + u"/data"_s).canonicalFilePath();
    dataInUrl = QUrl::fromLocalFile(dataFolder).toEncoded() + '/';
    outsideFile = QFileInfo(root + u"/outside/secret.txt"_s).canonicalFilePath();
    FUZZ_CHECK(!dataFolder.isEmpty() && !outsideFile.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    MakeFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl url = bytes.startsWith('U') ? QUrl::fromEncoded(bytes.mid(1))
                                           : QUrl::fromEncoded("file://" + bytes);
    const QString inside = tavik::LocalFileInside(dataFolder, QUrl::fromEncoded(dataInUrl + bytes));
    if (!inside.isEmpty()) {
        FUZZ_CHECK(inside.startsWith(dataFolder + u'/'));
        FUZZ_CHECK(inside != outsideFile);
        const QFileInfo file(inside);
        FUZZ_CHECK(file.isFile() && file.canonicalFilePath() == inside);
    }

    const QByteArray path = tavik::FileUrlPathBytes(url);
    FUZZ_CHECK(tavik::FileUrlPathBytes(url) == path);
    if (path.isEmpty())
        return 0;

    FUZZ_CHECK(path.startsWith('/'));
    FUZZ_CHECK(!path.contains('\0'));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(path);
    FUZZ_CHECK(!utf8.hasError());
    if (path != "/") {
        const QList<QByteArray> segments = path.mid(1).split('/');
        for (const QByteArray &segment : segments)
            FUZZ_CHECK(!segment.isEmpty() && segment != "." && segment != "..");
    }
    FUZZ_CHECK(tavik::FileUrlPathBytes(QUrl::fromLocalFile(name)) == path);
    return 0;
}
