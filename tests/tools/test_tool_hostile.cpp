// tavik-data on hostile files: a test file of junk as large as a test may be, and larger,
// pictures whose header lies about their size or that end early, a contents file of junk. The
// tool must finish in reasonable time, report, and never use memory in proportion to a size a
// file claims.

#include "test_support.h"
#include "tool_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <random>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace
{

// The largest test file there may be, with a partial record after it.
constexpr qint64 JunkBytes = MaxTestQuestions * QuestionRecordSize + 7212;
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

bool MakeSparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

bool IsFifo(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

class TestToolHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Under AddressSanitizer freed memory is held back in a quarantine of 256 MiB, which would
        // count as the tool's; keep it small so that the bound speaks of the tool.
        QByteArray asan = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=16");
        m_data = m_dir.filePath(u"data"_s);
        QVERIFY(WriteBytes(m_data + u"/toc.txt"_s, "10\tsteel1\tOcel\tSteel\n"));
        for (const QString &page : {u"title.html"_s, u"steel1CZ.html"_s, u"steel1EN.html"_s})
            QVERIFY(WriteBytes(m_data + u'/' + page, "<html></html>"));
        QVERIFY(WriteBytes(m_data + u"/img/huge.jpg"_s, JpegClaimingSize(65000, 65000)));
        QVERIFY(WriteBytes(m_data + u"/img/cut.jpg"_s, TruncatedJpeg()));
        QVERIFY(WriteBytes(m_data + u"/img/ok.jpg"_s, JpegBytes(400, 300)));

        // Questions that name the hostile pictures, then 16 MB of random bytes, then zeros up to
        // the largest test there may be (a sparse file: the disk holds only the head).
        QByteArray head;
        for (int i = 0; i < 300; ++i)
            head +=
                QuestionRecordBytes(
                    Record(SampleQuestion({u"img/ok.jpg"_s, u"img/huge.jpg"_s, u"img/cut.jpg"_s})))
                    .toByteArray();
        head += Junk(16 * 1024 * 1024, 1250);
        m_junk = m_data + u"/qtest.tkt"_s;
        QVERIFY(WriteBytes(m_junk, head));
        QFile file(m_junk);
        QVERIFY(file.resize(JunkBytes));
    }

    void fullSizeJunk()
    {
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, m_data}, QString(), int(TimeBoundMs));
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(run.finished, "check did not finish in time, or crashed");
        QCOMPARE(run.exitCode, 1);
        qInfo("check of %lld MiB: %lld ms, peak memory %lld MiB", JunkBytes >> 20, elapsed,
              PeakChildMemory() / (1024 * 1024));
        QVERIFY(PeakChildMemory() < MemoryBound);

        const QStringList lines = run.outLines();
        // The hostile pictures are named with the loader's refusal, the report stays short, and
        // the remaining problems are counted.
        QVERIFY(lines.size() <= 102);
        QCOMPARE(lines.value(0), u"qtest.tkt: "_s +
                                     QString::number(JunkBytes % QuestionRecordSize) +
                                     u" bytes after the last whole question are ignored"_s);
        QVERIFY2(
            lines.value(1).startsWith(u"qtest.tkt: question 1: image 2 \"img/huge.jpg\": cannot "
                                      u"be decoded: "_s),
            qPrintable(lines.value(1)));
        QVERIFY2(
            lines.value(2).startsWith(u"qtest.tkt: question 1: image 3 \"img/cut.jpg\": cannot "
                                      u"be decoded: "_s),
            qPrintable(lines.value(2)));
        QVERIFY2(lines.last().contains(u"more problems not listed"_s), qPrintable(lines.last()));
        const qint64 records = JunkBytes / QuestionRecordSize;
        QVERIFY(QString::fromUtf8(run.err).contains(u" problems found"_s));
        // At least one problem per record: junk or empty.
        const QString count = QString::fromUtf8(run.err).section(u": "_s, 1).section(u' ', 0, 0);
        QVERIFY2(count.toLongLong() >= records - 300, qPrintable(count));
    }

    void exportOfJunk()
    {
        const QString out = m_dir.filePath(u"junk.json"_s);
        const ToolRun run = RunTool({u"export"_s, m_junk}, out, int(TimeBoundMs));
        QVERIFY2(run.finished, "export did not finish in time, or crashed");
        QCOMPARE(run.exitCode, 0);
        qInfo("peak memory %lld MiB", PeakChildMemory() / (1024 * 1024));
        QVERIFY(PeakChildMemory() < MemoryBound);
        QVERIFY2(QString::fromUtf8(run.err).contains(
                     QString::number(JunkBytes % QuestionRecordSize) + u" bytes"_s),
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

    void junkContentsFile()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        QVERIFY(WriteBytes(data + u"/toc.txt"_s, Junk(8 * 1024 * 1024, 1993)));
        QVERIFY(WriteBytes(data + u"/title.html"_s, "<html></html>"));
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, data}, QString(), int(TimeBoundMs));
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.outLines().size() <= 110);
        for (const QString &line : run.outLines())
            QVERIFY2(!line.contains(QChar(0x1B)) && !line.contains(QChar(0x9B)), qPrintable(line));
    }

    // Inputs that would hang the tool, make it read without end or reserve gigabytes: each is
    // refused at once, in little memory, with a message that says why, and nothing is written.
    // In the arguments, DATA stands for a data folder, FIFO for a named pipe, OUT for the output.
    void refusedAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString fifo = u"not a regular file"_s;
        QTest::newRow("check of a test file that is a pipe")
            << QStringList{u"check"_s, u"--data"_s, u"DATA"_s, u"FIFO"_s} << u"fifo"_s << 1 << fifo;
        QTest::newRow("export of a pipe")
            << QStringList{u"export"_s, u"FIFO"_s} << u"fifo"_s << 2 << fifo;
        QTest::newRow("import from a pipe")
            << QStringList{u"import"_s, u"FIFO"_s, u"OUT"_s} << u"fifo"_s << 2 << fifo;
        QTest::newRow("import onto a pipe")
            << QStringList{u"import"_s, u"DATA/one.json"_s, u"FIFO"_s} << u"fifo"_s << 2 << fifo;
        QTest::newRow("tree of a contents file that is a pipe")
            << QStringList{u"tree"_s, u"--data"_s, u"DATA"_s, u"--contents"_s, u"pipe.json"_s}
            << u"fifo"_s << 2 << fifo;
        QTest::newRow("check of a contents file that is a pipe")
            << QStringList{u"check"_s, u"--data"_s, u"DATA"_s, u"--contents"_s, u"pipe.json"_s}
            << u"fifo"_s << 2 << fifo;

        const QString limit = u"more than the 20000"_s;
        QTest::newRow("check of too many questions")
            << QStringList{u"check"_s, u"--data"_s, u"DATA"_s, u"DATA/huge.tkt"_s} << u"huge"_s << 1
            << limit;
        QTest::newRow("export of too many questions")
            << QStringList{u"export"_s, u"DATA/huge.tkt"_s} << u"huge"_s << 2 << limit;
        QTest::newRow("import of 20001 questions")
            << QStringList{u"import"_s, u"DATA/many.json"_s, u"OUT"_s} << u"20001"_s << 1
            << u"more than 20000 questions"_s;
        QTest::newRow("import of 2,000,000 questions")
            << QStringList{u"import"_s, u"DATA/many.json"_s, u"OUT"_s} << u"2000000"_s << 1
            << u"more than 20000 questions"_s;
        QTest::newRow("import of a runaway array in a question")
            << QStringList{u"import"_s, u"DATA/many.json"_s, u"OUT"_s} << u"values"_s << 1
            << u"JSON values"_s;

        const QString contents = u"more than the 67108864 bytes"_s;
        QTest::newRow("tree of a contents file over 64 MB")
            << QStringList{u"tree"_s, u"--data"_s, u"DATA"_s, u"--contents"_s, u"huge.txt"_s}
            << u"huge contents"_s << 2 << contents;
        QTest::newRow("check of a contents file over 64 MB")
            << QStringList{u"check"_s, u"--data"_s, u"DATA"_s, u"--contents"_s, u"huge.txt"_s}
            << u"huge contents"_s << 2 << contents;
    }
    void refusedAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setup);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString fifo = data + u"/pipe.json"_s;
        const QString out = dir.filePath(u"out.tkt"_s);
        QVERIFY(WriteBytes(data + u"/toc.txt"_s, "10\tsteel1\tOcel\tSteel\n"));
        QVERIFY(WriteBytes(data + u"/one.json"_s, "[{}]"));
        if (setup == u"fifo")
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        else if (setup == u"huge")
            QVERIFY(MakeSparse(data + u"/huge.tkt"_s, (MaxTestQuestions + 1) * QuestionRecordSize));
        else if (setup == u"huge contents")
            QVERIFY(MakeSparse(data + u"/huge.txt"_s, (64LL << 20) + 1));
        else if (setup == u"values")
            QVERIFY(WriteBytes(data + u"/many.json"_s,
                               "[{\"Images\": [" + QByteArray("0,").repeated(2000000) + "0]}]"));
        else
            QVERIFY(WriteBytes(data + u"/many.json"_s,
                               '[' + QByteArray("{},").repeated(setup.toInt() - 1) + "{}]"));

        for (QString &argument : arguments) {
            if (argument == u"FIFO")
                argument = fifo;
            else if (argument == u"OUT")
                argument = out;
            else
                argument.replace(u"DATA"_s, data);
        }
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = RunTool(arguments, QString(), 20000);
        QVERIFY2(run.finished, "the tool hung or crashed");
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(run.exitCode, exitCode);
        const QString said = QString::fromUtf8(run.out + run.err);
        QVERIFY2(said.contains(message), qPrintable(said));
        QVERIFY(!QFileInfo::exists(out));
        if (setup == u"fifo")
            QVERIFY(IsFifo(fifo));
        QVERIFY2(PeakChildMemory() < MemoryBound, qPrintable(QString::number(PeakChildMemory())));
    }

    // Under a file size limit a write fails with EFBIG and is reported like a full disk; the
    // signal it raises does not kill the tool, and the file that was there stays.
    void writeUnderAFileSizeLimit()
    {
        QTemporaryDir dir;
        const QString json = dir.filePath(u"ten.json"_s);
        const QString out = dir.filePath(u"out.tkt"_s);
        QVERIFY(WriteBytes(json, '[' + QByteArray("{},").repeated(9) + "{}]"));
        QVERIFY(WriteBytes(out, "old"));
        const ToolRun run =
            RunTool({u"import"_s, json, out}, QString(), 20000, 4 * QuestionRecordSize);
        QVERIFY2(run.finished, "the tool was killed");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"File too large"_s, Qt::CaseInsensitive),
                 run.err.constData());
        QCOMPARE(ReadBytes(out), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{u"out.tkt"_s, u"ten.json"_s}));
    }

    void runawayIndexNames_data()
    {
        QTest::addColumn<int>("topics");
        QTest::addColumn<int>("indexNameLength");
        // Just short enough for a line of the contents file.
        QTest::newRow("one topic with a 1 MB index name") << 1 << (1 << 20) - 100;
        QTest::newRow("50,000 ordinary topics") << 50000 << 8;
    }
    // check's memory and time follow the input, not the documents a topic could have.
    void runawayIndexNames()
    {
        QFETCH(int, topics);
        QFETCH(int, indexNameLength);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        QByteArray contents;
        for (int i = 0; i < topics; ++i) {
            const QByteArray number = QByteArray::number(i);
            contents += "10\t" + QByteArray(indexNameLength - number.size(), 's') + number +
                        "\tOcel\tSteel\n";
        }
        QVERIFY(WriteBytes(data + u"/toc.txt"_s, contents));
        QVERIFY(WriteBytes(data + u"/title.html"_s, "<html></html>"));
        QVERIFY(WriteBytes(data + u"/s0EN.html"_s, "<html></html>"));
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = RunTool({u"check"_s, u"--data"_s, data}, QString(), int(TimeBoundMs));
        const qint64 elapsed = timer.elapsed();
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        qInfo("%d topics: %lld ms, peak memory %lld MiB", topics, elapsed,
              PeakChildMemory() / (1024 * 1024));
        QVERIFY2(elapsed < 30000, qPrintable(QString::number(elapsed)));
        QVERIFY(PeakChildMemory() < MemoryBound);
        QVERIFY(run.out.size() < 100 * 1000);
    }

    // An index name or a picture name that leads out of the data folder is reported as such.
    void namesLeavingTheDataFolder()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString outside = dir.filePath(u"outside"_s);
        QVERIFY(WriteBytes(data + u"/toc.txt"_s,
                           "10\t../outside/x\tVen\tOut\n10\tsteel1\tOcel\tSteel\n"));
        for (const QString &page : {u"title.html"_s, u"steel1CZ.html"_s, u"steel1EN.html"_s})
            QVERIFY(WriteBytes(data + u'/' + page, "<html></html>"));
        for (const QString &page : {u"xCZ.html"_s, u"xEN.html"_s})
            QVERIFY(WriteBytes(outside + u'/' + page, "<html></html>"));
        QVERIFY(WriteBytes(outside + u"/secret.jpg"_s, JpegBytes(300, 300)));
        QVERIFY(QFile::link(outside, data + u"/dirlink"_s));
        TQuestionValues question = SampleQuestion({u"dirlink/secret.jpg"_s});
        QVERIFY(WriteBytes(data + u"/qtest.tkt"_s, TestFileBytes({Record(question)})));

        const ToolRun run = RunTool({u"check"_s, u"--data"_s, data});
        QCOMPARE(run.exitCode, 1);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(
            out.contains(u"topic \"../outside/x\": the index name leads outside the data folder"_s),
            qPrintable(out));
        QVERIFY2(out.contains(u"image 1 \"dirlink/secret.jpg\": a link leads it outside the data "
                              u"folder"_s),
                 qPrintable(out));
        QVERIFY2(!out.contains(u"steel1"_s), qPrintable(out));
    }

private:
    QTemporaryDir m_dir;
    QString m_data;
    QString m_junk;
};

TAVIK_TEST_MAIN(TestToolHostile)
#include "test_tool_hostile.moc"
