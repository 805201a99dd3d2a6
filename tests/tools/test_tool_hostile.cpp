// tavik-data on hostile files: a gigabyte test file of junk, pictures whose header lies about
// their size or that end early, a contents file of junk. The tool must finish in reasonable
// time, report, and never use memory in proportion to a size a file claims.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace
{

constexpr qint64 GiB = 1024LL * 1024 * 1024;
constexpr qint64 MemoryBound = 300LL * 1024 * 1024;
constexpr qint64 TimeBoundMs = 120000;

// Peak resident memory of the largest child waited for so far, in bytes.
qint64 PeakChildMemory()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QByteArray Junk(qsizetype size, quint32 seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(generator() & 0xFF);
    return bytes;
}

} // namespace

class TestToolHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gigabyteOfJunk();
    void exportOfJunk();
    void junkContentsFile();

private:
    QTemporaryDir m_dir;
    QString m_data;
    QString m_junk;
};

void TestToolHostile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Under AddressSanitizer freed memory is held back in a quarantine of 256 MiB, which would
    // count as the tool's; keep it small so that the bound speaks of the tool.
    QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=16");
    m_data = m_dir.filePath(u"data"_s);
    WriteBytes(m_data + u"/toc.txt"_s, "10\tsteel1\tOcel\tSteel\n");
    for (const QString &page : {u"title.html"_s, u"steel1CZ.html"_s, u"steel1EN.html"_s})
        WriteBytes(m_data + u'/' + page, "<html></html>");
    WriteBytes(m_data + u"/img/huge.jpg"_s, JpegClaimingSize(65000, 65000));
    WriteBytes(m_data + u"/img/cut.jpg"_s, TruncatedJpeg());
    WriteBytes(m_data + u"/img/ok.jpg"_s, JpegBytes(400, 300));

    // Questions that name the hostile pictures, then 16 MB of random bytes, then zeros up to a
    // gigabyte (a sparse file: the disk holds only the head).
    QByteArray head;
    for (int i = 0; i < 300; ++i)
        head += QuestionRecordBytes(
                    Record(SampleQuestion({u"img/ok.jpg"_s, u"img/huge.jpg"_s, u"img/cut.jpg"_s})))
                    .toByteArray();
    head += Junk(16 * 1024 * 1024, 1250);
    m_junk = m_data + u"/qtest.tkt"_s;
    WriteBytes(m_junk, head);
    QFile file(m_junk);
    QVERIFY(file.resize(GiB));
}

void TestToolHostile::gigabyteOfJunk()
{
    QElapsedTimer timer;
    timer.start();
    const ToolRun run = RunTool({u"check"_s, u"--data"_s, m_data}, QString(), int(TimeBoundMs));
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(run.finished, "check did not finish in time, or crashed");
    QCOMPARE(run.exitCode, 1);
    qInfo("check of 1 GiB: %lld ms, peak memory %lld MiB", elapsed,
          PeakChildMemory() / (1024 * 1024));
    QVERIFY(PeakChildMemory() < MemoryBound);

    const QStringList lines = run.outLines();
    // The hostile pictures are named with the loader's refusal, the report stays short, and
    // the remaining problems are counted.
    QVERIFY(lines.size() <= 102);
    QCOMPARE(lines.value(0), u"qtest.tkt: "_s + QString::number(GiB % QuestionRecordSize) +
                                 u" bytes after the last whole question are ignored"_s);
    QVERIFY2(lines.value(1).startsWith(u"qtest.tkt: question 1: image 2 \"img/huge.jpg\": cannot "
                                       u"be decoded: "_s),
             qPrintable(lines.value(1)));
    QVERIFY2(lines.value(2).startsWith(u"qtest.tkt: question 1: image 3 \"img/cut.jpg\": cannot "
                                       u"be decoded: "_s),
             qPrintable(lines.value(2)));
    QVERIFY2(lines.last().contains(u"more problems not listed"_s), qPrintable(lines.last()));
    const qint64 records = GiB / QuestionRecordSize;
    QVERIFY(QString::fromUtf8(run.err).contains(u" problems found"_s));
    // At least one problem per record: junk or empty.
    const QString count = QString::fromUtf8(run.err).section(u": "_s, 1).section(u' ', 0, 0);
    QVERIFY2(count.toLongLong() >= records - 300, qPrintable(count));
}

void TestToolHostile::exportOfJunk()
{
    const QString out = m_dir.filePath(u"junk.json"_s);
    const ToolRun run = RunTool({u"export"_s, m_junk}, out, int(TimeBoundMs));
    QVERIFY2(run.finished, "export did not finish in time, or crashed");
    QCOMPARE(run.exitCode, 0);
    qInfo("peak memory %lld MiB", PeakChildMemory() / (1024 * 1024));
    QVERIFY(PeakChildMemory() < MemoryBound);
    QVERIFY2(QString::fromUtf8(run.err).contains(QString::number(GiB % QuestionRecordSize) +
                                                 u" bytes"_s),
             run.err.constData());
    // Well-formed at both ends; the whole document is too big to be worth parsing here.
    QFile json(out);
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(json.read(4), QByteArray("[\n  "));
    QVERIFY(json.seek(json.size() - 4));
    QCOMPARE(json.readAll(), QByteArray("}\n]\n"));
    json.close();
    QFile::remove(out);
}

void TestToolHostile::junkContentsFile()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"data"_s);
    WriteBytes(data + u"/toc.txt"_s, Junk(8 * 1024 * 1024, 1993));
    WriteBytes(data + u"/title.html"_s, "<html></html>");
    const ToolRun run = RunTool({u"check"_s, u"--data"_s, data}, QString(), int(TimeBoundMs));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.outLines().size() <= 110);
    for (const QString &line : run.outLines())
        QVERIFY2(!line.contains(QChar(0x1B)) && !line.contains(QChar(0x9B)), qPrintable(line));
}

TAVIK_TEST_MAIN(TestToolHostile)
#include "test_tool_hostile.moc"
