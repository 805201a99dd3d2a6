/*
 * Runs the built tool as a child process for the tests and makes their input in memory: question
 * records, the bytes of a test file, and JPEG pictures. RunTool gathers how the process ended and
 * what it printed into a ToolRun. A builder that cannot encode, build or save its input ends the
 * test program through qFatal, so callers have no error to check.
 */
#include "tool_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace Qt::StringLiterals;

QStringList ToolRun::outLines() const
{
    QStringList lines = QString::fromUtf8(out).split(u'\n');
    // "a\nb\n" splits into "a", "b" and "", and empty output into a single ""; only that one last
    // entry goes, so a blank line printed at the end still shows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ToolRun RunTool(const QStringList &arguments, const QString &outFile, int timeoutMs,
                qint64 fileSizeLimit)
{
    QProcess process;
    if (fileSizeLimit >= 0) {
        // Runs in the child before the tool is loaded, so the test process keeps its own limit. An
        // ignored signal would stay ignored across exec, hence the reset.
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    if (!outFile.isEmpty())
        process.setStandardOutputFile(outFile);
    process.start(QStringLiteral(TAVIK_DATA_TOOL), arguments);
    ToolRun run;
    // False after a timeout, a failed start or a crash; exitCode has a meaning only when this is
    // true.
    run.finished =
        process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitCode();
    if (outFile.isEmpty())
        run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray Windows1250(const QString &text)
{
    QByteArray bytes;
    if (!EncodeWindows1250(text, bytes))
        qFatal("not Windows-1250: %s", qPrintable(text));
    return bytes;
}

TQuestionRecord Record(const TQuestionValues &values)
{
    TQuestionRecord record{};
    if (!BuildQuestionRecord(values, record))
        qFatal("question cannot be built");
    return record;
}

QByteArray TestFileBytes(const std::vector<TQuestionRecord> &records)
{
    // Records follow each other with no header or separator; no records give an empty file.
    QByteArray bytes;
    for (const TQuestionRecord &record : records)
        bytes += QuestionRecordBytes(record).toByteArray();
    return bytes;
}

TQuestionValues SampleQuestion(const QStringList &images)
{
    TQuestionValues values;
    values.TextCZ = u"Která fáze je v oceli C45 za pokojové teploty?"_s;
    values.TextEN = u"Which phase is found in C45 steel at room temperature?"_s;
    values.AnswersCZ[0] = u"ferit a perlit"_s;
    values.AnswersEN[0] = u"ferrite and pearlite"_s;
    values.AnswersCZ[1] = u"ledeburit"_s;
    values.AnswersEN[1] = u"ledeburite"_s;
    values.Correct[0] = true;
    // Names beyond QuestionSlots are dropped silently.
    for (qsizetype i = 0; i < images.size() && i < QuestionSlots; ++i)
        values.Images[size_t(i)] = images.at(i);
    return values;
}

QByteArray JpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QPainter painter(&image);
    painter.setPen(Qt::darkGray);
    for (int x = 0; x < width; x += 7)
        painter.drawLine(x, 0, width - x, height);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90))
        qFatal("the JPEG writer of Qt is missing");
    return bytes;
}

QByteArray JpegClaimingSize(int width, int height)
{
    QByteArray bytes = JpegBytes(16, 16);
    // Walk the marker segments to the frame header (SOF0..SOF15 except DHT, JPG and DAC) and
    // write the claimed size into it; the scan data stays that of a 16 x 16 picture.
    qsizetype at = 2;
    while (at + 9 < bytes.size()) {
        const auto marker = quint8(bytes.at(at + 1));
        // Big-endian, and counts its own two bytes but not the two of the marker: a segment at 2
        // with length 16 is followed by one at 20.
        const int length = (quint8(bytes.at(at + 2)) << 8) | quint8(bytes.at(at + 3));
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // Height comes before width, high byte first: 40000 is stored as 9C 40. Sizes above
            // 65535 lose their upper bits.
            bytes[at + 5] = char(height >> 8);
            bytes[at + 6] = char(height & 0xFF);
            bytes[at + 7] = char(width >> 8);
            bytes[at + 8] = char(width & 0xFF);
            return bytes;
        }
        at += 2 + length;
    }
    qFatal("no frame header in the JPEG");
}

QByteArray TruncatedJpeg()
{
    const QByteArray whole = JpegBytes(240, 240);
    // The cut loses the end-of-image marker along with the later scan data.
    return whole.left(whole.size() / 2);
}
