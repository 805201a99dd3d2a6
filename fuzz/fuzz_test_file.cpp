// The test file reader, then what the testing window does with the file: a test drawn from
// it, random ticks, the evaluation, and each drawn question's images found and decoded.
//
// The input is the file. It is written to disk and loaded the way the testing window loads
// it; the records must be the file's bytes exactly, the draw must be n distinct questions of
// the file, and the evaluation must stay within what the ticks and flags allow.

#include "core/support_unit.h"
#include "fuzz_support.h"
#include "jpeg/jpeg_loader.h"
#include "testfile/test_file.h"
#include "testinglogic/testing_logic.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <random>

using namespace Qt::StringLiterals;

namespace
{
QString g_appDir;
QString g_testFile;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    g_appDir = fuzz::ScratchDir() + u"app/"_s;
    AppDir = g_appDir;
    // Pictures a question may name: good ones, a damaged one and a folder named like one.
    QDir().mkpath(DataDir() + u"img/dir.jpg"_s);
    fuzz::WriteFileOrDie(DataDir() + u"img/a.jpg"_s, fuzz::MakeJpeg(300, 200));
    fuzz::WriteFileOrDie(DataDir() + u"img/b.jpg"_s, fuzz::MakeJpeg(64, 48, true));
    fuzz::WriteFileOrDie(DataDir() + u"c.jpg"_s, fuzz::MakeJpeg(1600, 1200).left(900));
    fuzz::WriteFileOrDie(fuzz::ScratchDir() + u"outside.jpg"_s, fuzz::MakeJpeg(8, 8));
    g_testFile = fuzz::ScratchDir() + u"input.tkt"_s;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AppDir = g_appDir; // a regression test may have reset it
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::WriteFileOrDie(g_testFile, bytes);

    // The reader on its own: whole records in file order, the rest counted as trailing.
    daTest read(2); // a failed read must leave this alone; a good one replaces it
    const TTestFileReadResult result = ReadTestFile(g_testFile, read);
    FUZZ_CHECK(result.ok);
    const qint64 records = qint64(size) / QuestionRecordSize;
    FUZZ_CHECK(qint64(read.size()) == records);
    FUZZ_CHECK(result.trailingBytes == qint64(size) - records * QuestionRecordSize);
    for (qint64 k = 0; k < records; ++k)
        FUZZ_CHECK(
            std::memcmp(&read[size_t(k)], data + k * QuestionRecordSize, QuestionRecordSize) == 0);

    // The testing window's load.
    TTestSession session;
    NoTestLoaded = false;
    QString ioError;
    const bool loaded = session.LoadTest(g_testFile, &ioError);
    FUZZ_CHECK(ioError.isEmpty());
    FUZZ_CHECK(loaded == (records > 0));
    FUZZ_CHECK(session.daTest.size() == read.size());

    std::mt19937 choices(fuzz::InputHash(data, size));
    SeedRandomGenerator(quint32(choices()));
    const auto available = qint32(session.daTest.size());

    // More questions than the file has: refused, nothing changed.
    FUZZ_CHECK(!session.GenerateTest(available + 1));
    FUZZ_CHECK(!session.GenerateTest(0));
    FUZZ_CHECK(session.daQuestions.isEmpty() && session.daAnswers.isEmpty());
    if (available == 0)
        return 0;

    const qint32 n = qint32(1 + choices() % quint32(available));
    FUZZ_CHECK(session.GenerateTest(n));
    FUZZ_CHECK(session.daQuestions.size() == n && session.daAnswers.size() == n);
    QSet<qint32> seen;
    for (const qint32 q : std::as_const(session.daQuestions)) {
        FUZZ_CHECK(q >= 0 && q < available);
        FUZZ_CHECK(!seen.contains(q));
        seen.insert(q);
    }
    for (const TAnswerSet &ticks : std::as_const(session.daAnswers))
        for (const bool tick : ticks)
            FUZZ_CHECK(!tick);

    // Random ticks: the counts stay within what six answers a question allow.
    qint32 flagsSet = 0;
    for (qint32 i = 0; i < n; ++i) {
        for (int k = 0; k < QuestionSlots; ++k) {
            session.daAnswers[i][size_t(k)] = (choices() & 1) != 0;
            flagsSet += session.daTest[size_t(session.daQuestions[i])].Correct[k] != 0;
        }
    }
    session.EvaluateTest();
    FUZZ_CHECK(session.nmTotal == flagsSet);
    FUZZ_CHECK(session.nmCorrect >= 0 && session.nmCorrect <= session.nmTotal);
    FUZZ_CHECK(session.nmWrong >= 0 && session.nmWrong <= QuestionSlots * n);
    FUZZ_CHECK(session.nmCorrect + session.nmWrong <= QuestionSlots * n);
    FUZZ_CHECK(session.score() >= -QuestionSlots * n && session.score() <= session.nmTotal);

    // Ticking exactly the answers flagged 1 costs nothing.
    qint32 flaggedOne = 0;
    for (qint32 i = 0; i < n; ++i) {
        for (int k = 0; k < QuestionSlots; ++k) {
            const quint8 flag = session.daTest[size_t(session.daQuestions[i])].Correct[k];
            session.daAnswers[i][size_t(k)] = flag == 1;
            flaggedOne += flag == 1;
        }
    }
    session.EvaluateTest();
    FUZZ_CHECK(session.nmWrong == 0 && session.nmCorrect == flaggedOne);

    // Each drawn question as the test page shows it: its images found inside the data folder
    // only, decoded for their slot, and the page laid out for them.
    const QString dataDir = QDir::cleanPath(DataDir()) + u'/';
    const TImageLocator locator;
    for (const qint32 q : std::as_const(session.daQuestions)) {
        const TQuestionRecord &question = session.daTest[size_t(q)];
        std::array<bool, QuestionSlots> present{};
        for (int k = 0; k < QuestionSlots; ++k) {
            const QString name = DecodeWindows1250(ShortStringToString(question.Images[k]));
            const QString path = locator.locate(name).path;
            if (path.isEmpty())
                continue;
            FUZZ_CHECK(QFileInfo(path).isFile());
            FUZZ_CHECK(QDir::cleanPath(path).startsWith(dataDir));
            const JpegResult image = LoadJpegForSlot(path);
            FUZZ_CHECK(image.ok() != image.image.isNull());
            present[size_t(k)] = image.ok();
        }
        const TQuestionLayout layout = ComputeQuestionLayout(present);
        FUZZ_CHECK(layout.ImageCount >= 0 && layout.ImageCount <= QuestionSlots);
        FUZZ_CHECK(layout.shownImages == 0 || layout.shownImages == layout.ImageCount);
        FUZZ_CHECK(layout.windowHeight > layout.answersTop);
    }
    return 0;
}
