// The decision of the document panels on which file a file: URL opens, on any bytes as the
// URL's path (or, after a first byte 'U', as a whole URL).
//
// Whatever the input, an accepted path is absolute, valid UTF-8, without NUL, empty, "." or
// ".." segments; it is what a URL made from it again gives back; and the same bytes give the
// same path.

#include "contents/document_links.h"
#include "fuzz_support.h"

#include <QStringDecoder>
#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl url = bytes.startsWith('U') ? QUrl::fromEncoded(bytes.mid(1))
                                           : QUrl::fromEncoded("file://" + bytes);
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
