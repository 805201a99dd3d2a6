// The contents reader with page counting, over a small data folder made at start.
//
// Each input is read as a contents file twice: once in one piece in Czech, once through a
// device that hands it out in small pieces in English. The two trees must agree on everything
// but the counts, whatever the pieces, and every count must be what probing each page's file
// says: the unbroken run of existing pages from page 0, at most 36.

#include "contents/contents.h"
#include "contents/document_path.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QString g_dataDir;

// Hands out the data in pieces whose sizes come from the input's hash, to move line ends,
// CR LF pairs and the end of the file across every read boundary.
class PiecewiseDevice final : public QIODevice
{
public:
    PiecewiseDevice(QByteArray data, quint32 seed) : m_data(std::move(data)), m_seed(seed | 1) {}

protected:
    qint64 readData(char *to, qint64 maxSize) override
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        const qint64 piece = std::min<qint64>({maxSize, 1 + m_seed % 7, m_data.size() - m_at});
        std::copy_n(m_data.constData() + m_at, piece, to);
        m_at += piece;
        return piece;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_at + QIODevice::bytesAvailable();
    }

private:
    QByteArray m_data;
    quint32 m_seed;
    qint64 m_at = 0;
};

struct Reading {
    tavik::ContentsReadResult result;
    QList<tavik::SkippedLine> skipped;
    QList<tavik::OrphanTopic> orphans;
};

Reading read(QIODevice &device, quint8 language)
{
    Reading reading;
    tavik::ContentsListener listener;
    listener.skipped = [&](const tavik::SkippedLine &line) { reading.skipped << line; };
    listener.orphaned = [&](const tavik::OrphanTopic &orphan) { reading.orphans << orphan; };
    const tavik::DocumentDirectory documents(g_dataDir);
    reading.result = tavik::ReadContents(device, language, documents, listener);
    return reading;
}

bool pageFileExists(const QString &indexName, quint8 language, TDocKind kind, int page)
{
    // What the main window asks of a single document.
    return QFileInfo(g_dataDir + tavik::DocumentFileName(indexName, language, kind, page, false))
        .isFile();
}

void checkCounts(const TNodeRecord &record, quint8 language)
{
    const std::pair<TDocKind, qint32> counts[] = {{dk_X, record.docsX}, {dk_A, record.docsA},
                                                  {dk_B, record.docsB}, {dk_C, record.docsC},
                                                  {dk_D, record.docsD}, {dk_E, record.docsE}};
    for (const auto &entry : counts) {
        const TDocKind kind = entry.first;
        const qint32 count = entry.second;
        FUZZ_CHECK(count >= 0 && count <= PageDigits.size());
        if (record.IndexName == u"none") {
            FUZZ_CHECK(count == 0);
            continue;
        }
        const auto say = [&](int page) {
            std::fprintf(stderr,
                         "index name \"%s\", language %d, kind %d: %d pages counted, page %d\n",
                         record.IndexName.toUtf8().toPercentEncoding(" /").constData(),
                         int(language), int(kind), int(count), page);
        };
        for (int page = 0; page < count; ++page) {
            if (!pageFileExists(record.IndexName, language, kind, page))
                say(page);
            FUZZ_CHECK(pageFileExists(record.IndexName, language, kind, page));
        }
        if (count < PageDigits.size()) {
            if (pageFileExists(record.IndexName, language, kind, count))
                say(count);
            FUZZ_CHECK(!pageFileExists(record.IndexName, language, kind, count));
        }
    }
}

// Walks both trees side by side.
void compareTrees(const tavik::ContentsNodes &a, const tavik::ContentsNodes &b, int depth,
                  qint64 &nodes)
{
    FUZZ_CHECK(depth <= 5 || a.empty());
    FUZZ_CHECK(a.size() == b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const TNodeRecord &x = a[i]->record;
        const TNodeRecord &y = b[i]->record;
        FUZZ_CHECK(x.IndexName == y.IndexName);
        FUZZ_CHECK(x.CaptionCZ == y.CaptionCZ);
        FUZZ_CHECK(x.CaptionEN == y.CaptionEN);
        // A field never holds a line end or the TABs that separate the first three fields.
        FUZZ_CHECK(!x.IndexName.contains(u'\n') && !x.IndexName.contains(u'\r') &&
                   !x.IndexName.contains(u'\t'));
        FUZZ_CHECK(!x.CaptionCZ.contains(u'\t') && !x.CaptionEN.contains(u'\n') &&
                   !x.CaptionEN.contains(u'\r'));
        checkCounts(x, langCzech);
        checkCounts(y, langEnglish);
        ++nodes;
        compareTrees(a[i]->children, b[i]->children, depth + 1, nodes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    g_dataDir = fuzz::ScratchDir() + u"data/";
    // Runs of pages with gaps, a full run of 36 and more, description variants, a folder
    // below the data folder, a folder named like a document and a link to a document.
    QStringList files{u"steel1CZ.html"_s,      u"steel1EN.html"_s,      u"steel1CZX0.html"_s,
                      u"steel1CZX1.html"_s,    u"steel1ENX0.html"_s,    u"steel1CZA0.html"_s,
                      u"steel1CZA0P.html"_s,   u"steel1CZA2.html"_s,    u"steel1ENB0.html"_s,
                      u"sub/cast1CZD0.html"_s, u"sub/cast1ENE0.html"_s, u"noneCZX0.html"_s,
                      u"cz/ENX0.html"_s,       u"1CZA0.html"_s};
    for (const QChar digit : PageDigits) {
        files << u"long1CZC"_s + digit + u".html"_s;
        files << u"long1ENC"_s + digit + u".html"_s;
    }
    files << u"long1CZCa.html"_s;
    QDir().mkpath(g_dataDir + u"sub"_s);
    QDir().mkpath(g_dataDir + u"cz"_s);
    QDir().mkpath(g_dataDir + u"steel1CZX2.html"_s); // a folder, not a page
    for (const QString &name : files)
        fuzz::WriteFileOrDie(g_dataDir + name, QByteArray("<html></html>"));
    QFile::link(g_dataDir + u"steel1ENX0.html"_s, g_dataDir + u"steel1ENX1.html"_s);
    QFile::link(g_dataDir + u"missing.html"_s, g_dataDir + u"steel1ENX2.html"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QBuffer whole;
    whole.setData(bytes);
    FUZZ_CHECK(whole.open(QIODevice::ReadOnly));
    const Reading a = read(whole, langCzech);

    PiecewiseDevice pieces(bytes, fuzz::InputHash(data, size));
    FUZZ_CHECK(pieces.open(QIODevice::ReadOnly));
    const Reading b = read(pieces, langEnglish);

    FUZZ_CHECK(a.result.ok && b.result.ok);
    FUZZ_CHECK(a.result.lineCount == b.result.lineCount);
    FUZZ_CHECK(a.result.topicCount == b.result.topicCount);
    // A file has at least as many lines as line ends, and one more when bytes follow the last.
    FUZZ_CHECK(a.result.lineCount >= bytes.count('\n'));
    FUZZ_CHECK(a.result.lineCount <= bytes.count('\n') + 1);

    qint64 nodes = 0;
    compareTrees(a.result.topics.topLevel(), b.result.topics.topLevel(), 1, nodes);
    FUZZ_CHECK(nodes == a.result.topicCount);

    FUZZ_CHECK(a.skipped.size() == b.skipped.size());
    for (qsizetype i = 0; i < a.skipped.size(); ++i) {
        FUZZ_CHECK(a.skipped[i].lineNumber == b.skipped[i].lineNumber);
        FUZZ_CHECK(a.skipped[i].reason == b.skipped[i].reason);
        FUZZ_CHECK(a.skipped[i].excerpt == b.skipped[i].excerpt);
        FUZZ_CHECK(a.skipped[i].excerpt.size() <= 80);
        FUZZ_CHECK(a.skipped[i].lineNumber >= 1 && a.skipped[i].lineNumber <= a.result.lineCount);
    }
    FUZZ_CHECK(a.orphans.size() == b.orphans.size());
    for (const tavik::OrphanTopic &orphan : a.orphans)
        FUZZ_CHECK(orphan.depth >= 2 && orphan.depth <= 5 && orphan.record != nullptr);
    // Every line is a topic, a comment or skipped: never more topics and skips than lines.
    FUZZ_CHECK(a.result.topicCount + a.skipped.size() <= a.result.lineCount);
    return 0;
}
