#pragma once

// What the testing window does, without a widget: the loaded and the drawn test, drawing,
// evaluation, the countdown and elapsed-time texts, where a question's images are and how the
// test page is laid out for them.

#include "core/support_unit.h"
#include "testfile/test_file.h"

#include <QImage>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <array>
#include <random>

// The ticks given to one question, answers (a) … (f).
using TAnswerSet = std::array<bool, QuestionSlots>;

// The six shared image objects: slot k's picture is always decoded into element k - 1. They
// exist for the whole run.
std::array<QImage, QuestionSlots> &JpegImages();

// The loaded test file, the test drawn from it and its evaluation.
class TTestSession
{
public:
    ::daTest daTest;             // the questions of the test file, in file order
    QList<qint32> daQuestions;   // element i: index in daTest of question i + 1 of the test
    QList<TAnswerSet> daAnswers; // element i: the ticks of question i + 1 of the test

    qint32 nmTotal = 0;   // correct answers in the questions of the test
    qint32 nmCorrect = 0; // correct answers ticked
    qint32 nmWrong = 0;   // correct answers missed plus incorrect answers ticked

    // Empties daTest, then reads the file at path into it. True when at least one question was
    // read. A missing file sets NoTestLoaded and gives false. A file that exists but cannot be
    // read gives false with the system's error in *ioError (empty otherwise); the caller
    // reports it and stops.
    bool LoadTest(const QString &path, QString *ioError = nullptr);

    // Draws n distinct questions uniformly at random, in draw order, from RandomGenerator(),
    // and clears the answers. False, with nothing changed, when daTest holds fewer than n
    // questions (or n < 1).
    bool GenerateTest(qint32 n);

    // Counts nmTotal, nmCorrect and nmWrong over the drawn test and its ticks.
    void EvaluateTest();

    qint32 score() const { return nmCorrect - nmWrong; }

    // The questions of the evaluated test in which the evaluation counted a decision wrong,
    // as indices into daTest, in the order of the test.
    QList<qint32> MistakenQuestions() const;
    // Draws a test of exactly these questions (indices into daTest) in random order, from
    // RandomGenerator(), and clears the answers: a practice of them. False, with nothing
    // changed, for none or for an index outside daTest.
    bool GeneratePractice(const QList<qint32> &questions);
};

// The minutes of a practice of `practiceQuestions` questions that leave each as much time as
// a test of `testQuestions` in `testMinutes` did, in whole minutes rounded up; at least 1.
qint32 PracticeMinutes(qint32 testMinutes, qint32 testQuestions, qint32 practiceQuestions);

// n distinct whole numbers of 0 … population − 1 in draw order, each draw uniform over the
// numbers not drawn before it (the distribution of drawing with rejection of repeats). Empty
// when n < 1 or n > population. GenerateTest draws with it.
QList<qint32> DrawDistinct(qint32 population, qint32 n, std::mt19937 &generator);

// ---- Time ----------------------------------------------------------------------------------

// Whole minutes elapsed (seconds ignored).
qint64 ElapsedWholeMinutes(qint64 elapsedMs);
// The time is up once the whole minutes elapsed reach the limit.
bool TimeIsUp(qint64 elapsedMs, qint32 timeLimitMinutes);
// Minutes left as "HH:MM" (hours and minutes, two digits each); "00:00" when none are left.
QString CountdownText(qint64 elapsedMs, qint32 timeLimitMinutes);

// A time format with its time-zone fields (and the blanks and brackets around them) removed;
// quoted literal text is kept.
QString TimeFormatWithoutZone(const QString &format);
// The elapsed time written as a time of day in the locale's long time format without a zone:
// "0:02:13" for two minutes and thirteen seconds in the Czech format.
QString ElapsedTimeText(qint64 elapsedMs, const QLocale &locale = QLocale::system());

// ---- Images and the layout of the test page ------------------------------------------------

// The name of a question's image as a clean '/'-separated path inside the data folder; empty
// when the name is empty, holds a zero character, is absolute (also a drive or UNC name) or
// climbs out of the folder with "..". Backslashes count as separators, as in the files' home
// system.
QString ImagePathInsideDataFolder(const QString &name);

// Where the image named in a question is, inside the data folder.
struct TImageLocation {
    enum Status : quint8 {
        NoName,     // the name is empty
        NameLeaves, // ImagePathInsideDataFolder refuses the name
        Missing,    // no regular file at the path
        LinkLeaves, // the file is there, but a link leads it out of the data folder
        Present,
    };
    Status status = NoName;
    QString path; // the full path when Present
};

// Finds the images named in questions inside dataDir (with its trailing '/'). The folder is
// resolved once, when the locator is made, not for every picture (each resolution walks the
// whole path): keep one for all the pictures of a move, a print or a check.
class TImageLocator
{
public:
    explicit TImageLocator(const QString &dataDir = DataDir());
    TImageLocation locate(const QString &name) const;

private:
    QString m_dataDir;
    QString m_canonicalDataDir; // empty when the folder is not there
};

// Geometry of the test page, in pixels.
namespace TestPage
{
inline constexpr int MemoTop = 36;
inline constexpr int MemoHeight = 61;
inline constexpr int Gap = 10;
inline constexpr int ImagesHeightOneRow = 240;
// Slots 4 to 6 lie in a second row; the group grows to its designed height to show them.
inline constexpr int ImagesHeightTwoRows = 466;
inline constexpr int AnswersHeight = 257;
inline constexpr int WindowExtra = 85; // below the answers: page border, tabs, status bar, frame
inline constexpr int ImageSide = 200;
inline constexpr std::array<int, QuestionSlots> ImageLeft{11, 217, 423, 11, 217, 423};
inline constexpr std::array<int, QuestionSlots> ImageTop{16, 16, 16, 238, 238, 238};
inline constexpr std::array<int, QuestionSlots> LetterLeft{104, 312, 511, 104, 312, 511};
inline constexpr std::array<int, QuestionSlots> LetterTop{219, 219, 219, 441, 441, 441};
// On a screen too low for the page, the pictures shrink (all rows in view) down to this side;
inline constexpr int ShrunkImageSide = 100;
// below it the rows scroll, one whole row in view, pictures down to this side.
inline constexpr int ScrolledImageSide = 60;
// The least of the answers kept in view when even that is not enough: they scroll then.
inline constexpr int AnswersViewFloor = 120;
// The tallest page of the designed layout (two rows of pictures, one-line answers).
inline constexpr int DesignedTallestHeight = 925;
// Height of the image group holding `rows` rows (1 or 2) of pictures with the side given.
int ImagesGroupHeight(int rows, int side);
} // namespace TestPage

struct TQuestionLayout {
    int ImageCount = 0;  // highest present slot, 0 when none is
    bool inOrder = true; // every slot 1 … ImageCount is present
    int shownImages = 0; // ImageCount when in order, else 0
    bool imagesVisible = false;
    int imagesTop = 0;
    int imagesHeight = 0;
    int answersTop = 0;
    int windowHeight = 0; // outer height of the window
};

// The layout of the test page for the slots that are present.
TQuestionLayout ComputeQuestionLayout(const std::array<bool, QuestionSlots> &present);

// The test page fitted into the height a screen leaves the window. The page as designed where it
// fits; else the pictures shrink, then scroll (the answers stay in view), then the answers
// scroll too.
struct TPageFit {
    int imageSide = TestPage::ImageSide;
    int imagesHeight = 0;        // height of the image group shown; 0: hidden
    int imagesContentHeight = 0; // what its rows need at imageSide
    int answersTop = 0;
    int answersHeight = 0; // height of the answer group shown
    int windowHeight = 0;  // outer height
    bool imagesScroll() const { return imagesContentHeight > imagesHeight; }
};

// `answersContentHeight`: what the answer rows need (at least TestPage::AnswersHeight);
// `chrome`: the window's height beyond its page's controls (at least TestPage::WindowExtra);
// `maxWindowHeight`: the outer height the screen allows. A window that cannot fit even then
// gets the floors, taller than allowed.
TPageFit FitTestPage(const TQuestionLayout &layout, int answersContentHeight, int chrome,
                     int maxWindowHeight);

// The files of a question's images as found (empty where none is), and the layout they make.
struct TQuestionImages {
    std::array<QString, QuestionSlots> paths;
    TQuestionLayout layout;
};
TQuestionImages LocateQuestionImages(const std::array<QString, QuestionSlots> &names,
                                     const TImageLocator &locator);
