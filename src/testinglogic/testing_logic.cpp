#include "testinglogic/testing_logic.h"

#include "core/support_unit.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <numeric>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

std::array<QImage, QuestionSlots> &JpegImages()
{
    static std::array<QImage, QuestionSlots> images;
    return images;
}

bool TTestSession::LoadTest(const QString &path, QString *ioError)
{
    if (ioError)
        ioError->clear();
    // The previous test is gone from here on, also when this load fails.
    daTest = ::daTest{};
    if (!QFileInfo(path).isFile()) {
        NoTestLoaded = true;
        return false;
    }
    const TTestFileReadResult read = ReadTestFile(path, daTest);
    if (!read.ok) {
        if (ioError)
            *ioError = read.errorText;
        return false;
    }
    return !daTest.empty();
}

QList<qint32> DrawDistinct(qint32 population, qint32 n, std::mt19937 &generator)
{
    if (n < 1 || population < n)
        return {};
    // A partial Fisher–Yates shuffle: before draw i, pool[i..] holds exactly the numbers not
    // drawn yet, and draw i picks one of them uniformly. That is the distribution of drawing
    // from all of them and rejecting repeats, without the repeats.
    std::vector<qint32> pool(static_cast<size_t>(population));
    std::iota(pool.begin(), pool.end(), 0);
    QList<qint32> drawn(n);
    const qint32 last = population - 1;
    for (qint32 i = 0; i < n; ++i) {
        std::uniform_int_distribution<qint32> pick(i, last);
        std::swap(pool[size_t(i)], pool[size_t(pick(generator))]);
        drawn[i] = pool[size_t(i)];
    }
    return drawn;
}

bool TTestSession::GenerateTest(qint32 n)
{
    const auto available = static_cast<qint64>(daTest.size());
    if (n < 1 || available < n)
        return false;
    daQuestions = DrawDistinct(static_cast<qint32>(available), n, RandomGenerator());
    daAnswers = QList<TAnswerSet>(n, TAnswerSet{});
    return true;
}

namespace
{

struct QuestionCounts {
    qint32 total = 0;
    qint32 correct = 0;
    qint32 wrong = 0;
};

// The evaluation of one question, answer by answer.
QuestionCounts CountQuestion(const TQuestionRecord &question, const TAnswerSet &ticks)
{
    QuestionCounts counts;
    for (int k = 0; k < QuestionSlots; ++k) {
        const quint8 flag = question.Correct[k];
        if (flag != 0)
            ++counts.total;
        if (flag == 1) {
            if (ticks[size_t(k)])
                ++counts.correct;
            else
                ++counts.wrong;
        } else if (flag == 0 && ticks[size_t(k)]) {
            ++counts.wrong;
        }
    }
    return counts;
}

} // namespace

void TTestSession::EvaluateTest()
{
    nmTotal = 0;
    nmCorrect = 0;
    nmWrong = 0;
    for (qsizetype i = 0; i < daQuestions.size(); ++i) {
        const qint32 q = daQuestions.at(i);
        if (q < 0 || size_t(q) >= daTest.size())
            continue;
        const TAnswerSet ticks = i < daAnswers.size() ? daAnswers.at(i) : TAnswerSet{};
        const QuestionCounts counts = CountQuestion(daTest[size_t(q)], ticks);
        nmTotal += counts.total;
        nmCorrect += counts.correct;
        nmWrong += counts.wrong;
    }
}

QList<qint32> TTestSession::MistakenQuestions() const
{
    QList<qint32> mistaken;
    for (qsizetype i = 0; i < daQuestions.size(); ++i) {
        const qint32 q = daQuestions.at(i);
        if (q < 0 || size_t(q) >= daTest.size())
            continue;
        const TAnswerSet ticks = i < daAnswers.size() ? daAnswers.at(i) : TAnswerSet{};
        if (CountQuestion(daTest[size_t(q)], ticks).wrong > 0)
            mistaken << q;
    }
    return mistaken;
}

bool TTestSession::GeneratePractice(const QList<qint32> &questions)
{
    if (questions.isEmpty())
        return false;
    for (const qint32 q : questions) {
        if (q < 0 || size_t(q) >= daTest.size())
            return false;
    }
    const QList<qint32> order =
        DrawDistinct(qint32(questions.size()), qint32(questions.size()), RandomGenerator());
    daQuestions.clear();
    for (const qint32 i : order)
        daQuestions << questions.at(i);
    daAnswers = QList<TAnswerSet>(questions.size(), TAnswerSet{});
    return true;
}

qint32 PracticeMinutes(qint32 testMinutes, qint32 testQuestions, qint32 practiceQuestions)
{
    if (testQuestions < 1 || practiceQuestions < 1 || testMinutes < 1)
        return 1;
    const qint64 minutes =
        (qint64(testMinutes) * practiceQuestions + testQuestions - 1) / testQuestions;
    return qint32(qMax<qint64>(1, minutes));
}

qint64 ElapsedWholeMinutes(qint64 elapsedMs)
{
    return elapsedMs > 0 ? elapsedMs / 60000 : 0;
}

bool TimeIsUp(qint64 elapsedMs, qint32 timeLimitMinutes)
{
    return ElapsedWholeMinutes(elapsedMs) >= timeLimitMinutes;
}

QString CountdownText(qint64 elapsedMs, qint32 timeLimitMinutes)
{
    const qint64 left = timeLimitMinutes - ElapsedWholeMinutes(elapsedMs);
    if (left <= 0)
        return u"00:00"_s;
    return u"%1:%2"_s.arg(left / 60, 2, 10, QChar(u'0')).arg(left % 60, 2, 10, QChar(u'0'));
}

QString TimeFormatWithoutZone(const QString &format)
{
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            kept += c;
        } else if (!quoted && c == u't') {
            // A run of t's is one zone field; drop it.
        } else {
            kept += c;
        }
    }
    kept.remove(u"()"_s);
    kept.remove(u"[]"_s);
    while (kept.contains(u"  "_s))
        kept.replace(u"  "_s, u" "_s);
    return kept.trimmed();
}

QString ElapsedTimeText(qint64 elapsedMs, const QLocale &locale)
{
    constexpr qint64 day = 24LL * 60 * 60 * 1000;
    const qint64 sinceMidnight = elapsedMs > 0 ? elapsedMs % day : 0;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(sinceMidnight));
    return locale.toString(time, TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString ImagePathInsideDataFolder(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return QString();
    QString relative = name;
    relative.replace(u'\\', u'/');
    const bool drive = relative.size() >= 2 && relative.at(1) == u':';
    if (drive || relative.startsWith(u'/') || QDir::isAbsolutePath(relative))
        return QString();
    const QString clean = QDir::cleanPath(relative);
    if (clean == u"." || clean == u".." || clean.startsWith(u"../"))
        return QString();
    return clean;
}

TImageLocator::TImageLocator(const QString &dataDir)
    : m_dataDir(dataDir), m_canonicalDataDir(tavik::CanonicalFolder(dataDir))
{
}

TImageLocation TImageLocator::locate(const QString &name) const
{
    if (name.isEmpty())
        return {};
    const QString inside = ImagePathInsideDataFolder(name);
    if (inside.isEmpty())
        return {TImageLocation::NameLeaves, QString()};
    const QString full = m_dataDir + inside;
    if (!QFileInfo(full).isFile())
        return {TImageLocation::Missing, QString()};
    // The name stays inside, but a link on the way ("dirlink/passwd") may not.
    if (!tavik::IsInsideCanonicalFolder(full, m_canonicalDataDir))
        return {TImageLocation::LinkLeaves, QString()};
    return {TImageLocation::Present, full};
}

TQuestionLayout ComputeQuestionLayout(const std::array<bool, QuestionSlots> &present)
{
    TQuestionLayout layout;
    for (int k = QuestionSlots; k >= 1; --k) {
        if (present[size_t(k - 1)]) {
            layout.ImageCount = k;
            break;
        }
    }
    for (int k = 1; k <= layout.ImageCount; ++k)
        layout.inOrder = layout.inOrder && present[size_t(k - 1)];
    layout.shownImages = layout.inOrder ? layout.ImageCount : 0;

    const int belowMemo = TestPage::MemoTop + TestPage::MemoHeight + TestPage::Gap;
    if (layout.shownImages > 0) {
        layout.imagesVisible = true;
        layout.imagesTop = belowMemo;
        layout.imagesHeight =
            layout.shownImages <= 3 ? TestPage::ImagesHeightOneRow : TestPage::ImagesHeightTwoRows;
        layout.answersTop = layout.imagesTop + layout.imagesHeight + TestPage::Gap;
    } else {
        layout.answersTop = belowMemo;
    }
    layout.windowHeight = layout.answersTop + TestPage::AnswersHeight + TestPage::WindowExtra;
    return layout;
}

int TestPage::ImagesGroupHeight(int rows, int side)
{
    // The designed heights less what each row's pictures give up.
    const int designed = rows <= 1 ? ImagesHeightOneRow : ImagesHeightTwoRows;
    return designed - qMax(rows, 1) * (ImageSide - side);
}

TPageFit FitTestPage(const TQuestionLayout &layout, int answersContentHeight, int chrome,
                     int maxWindowHeight)
{
    using namespace TestPage;
    TPageFit fit;
    const int answers = qMax(answersContentHeight, AnswersHeight);
    chrome = qMax(chrome, WindowExtra);
    const int rows = layout.shownImages == 0 ? 0 : (layout.shownImages <= 3 ? 1 : 2);
    const int belowMemo = MemoTop + MemoHeight + Gap;
    // Room for the image group and the answers together.
    const int room = maxWindowHeight - belowMemo - chrome - (rows > 0 ? Gap : 0);

    fit.answersHeight = answers;
    if (rows == 0) {
        if (answers > room)
            fit.answersHeight = qMax(room, AnswersViewFloor);
    } else {
        const int natural = ImagesGroupHeight(rows, ImageSide);
        if (natural + answers <= room) {
            fit.imagesHeight = natural;
        } else {
            // Every row in view, the pictures as large as the room leaves them.
            const int overflow = natural + answers - room;
            const int side = ImageSide - (overflow + rows - 1) / rows;
            if (side >= ShrunkImageSide) {
                fit.imageSide = side;
                fit.imagesHeight = ImagesGroupHeight(rows, side);
            } else {
                // One whole row in view, scrolling to the others; the answers keep all of
                // theirs while the pictures have the least of it.
                const int oneRowFloor = ImagesGroupHeight(1, ScrolledImageSide);
                const int view = qMax(room - answers, oneRowFloor);
                if (room - view < answers)
                    fit.answersHeight = qMax(room - view, AnswersViewFloor);
                fit.imageSide =
                    qBound(ScrolledImageSide, view - ImagesGroupHeight(1, 0), ShrunkImageSide);
                fit.imagesHeight = qMin(view, ImagesGroupHeight(rows, fit.imageSide));
            }
        }
        fit.imagesContentHeight = ImagesGroupHeight(rows, fit.imageSide);
    }
    fit.answersTop = belowMemo + (rows > 0 ? fit.imagesHeight + Gap : 0);
    fit.windowHeight = fit.answersTop + fit.answersHeight + chrome;
    return fit;
}

TQuestionImages LocateQuestionImages(const std::array<QString, QuestionSlots> &names,
                                     const TImageLocator &locator)
{
    TQuestionImages found;
    std::array<bool, QuestionSlots> present{};
    for (size_t k = 0; k < size_t(QuestionSlots); ++k) {
        found.paths[k] = locator.locate(names[k]).path;
        present[k] = !found.paths[k].isEmpty();
    }
    found.layout = ComputeQuestionLayout(present);
    return found;
}
