// The authors file of the About box: any file gives four authors with one-line texts, the
// placeholders where it says nothing, and a quoted value comes back exactly as written.

#include "core/authors.h"
#include "fuzz_support.h"

#include <QFile>

namespace
{

QString WriteAndRead(const QByteArray &bytes, TAuthors &authors)
{
    static quint64 run = 0;
    const QString path = fuzz::ScratchDir() + u"authors-" + QString::number(++run) + u".ini";
    fuzz::WriteFileOrDie(path, bytes);
    authors = ReadAuthors(path);
    QFile::remove(path);
    return path;
}

bool SameAuthors(const TAuthors &a, const TAuthors &b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].mail != b[i].mail)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TAuthors authors;
    WriteAndRead(bytes, authors);
    for (const TAuthor &author : authors) {
        FUZZ_CHECK(!author.name.contains(u'\n'));
        FUZZ_CHECK(!author.mail.contains(u'\n'));
    }
    // Only a section named Authors is read, and only a file of at most 64 KiB.
    if (!bytes.contains("Authors") || bytes.size() > 64 * 1024)
        FUZZ_CHECK(SameAuthors(authors, PlaceholderAuthors()));

    // The input as one value: quoted, it keeps its blanks, commas, quotes and '='.
    QString value = QString::fromUtf8(bytes.left(4096));
    value.remove(u'\n');
    const QByteArray quoted = "\"" + value.toUtf8() + "\"";
    WriteAndRead("[Authors]\nname2=" + quoted + "\nmail4 = " + quoted + "\n", authors);
    FUZZ_CHECK(authors[1].name == value);
    FUZZ_CHECK(authors[3].mail == value);
    FUZZ_CHECK(authors[0].name == PlaceholderAuthors()[0].name);
    return 0;
}
