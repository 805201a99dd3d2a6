#pragma once

#include "jpeg/picture_prefetch.h"
#include "testing/review_window.h"
#include "testinglogic/test_run.h"
#include "testinglogic/testing_logic.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTabWidget;

// The testing window: settings, a running test, results. A handler changes the state (the
// running test is a TestRun) and calls RefreshTesting, which applies the whole state to the
// controls and changes none of it.
class TTesting_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTesting_Form)

public:
    // Builds the controls and runs FormCreate.
    explicit TTesting_Form(QWidget *parent = nullptr);

    void FormCreate();
    void RefreshTesting();
    // Shows question q of daTest on the test page, with the pictures the last move to it
    // decoded, and lays the page out.
    void ShowQuestion(qint32 q);
    void StoreAnswers(qint32 p);
    // Moves by a tag: 0 next, 1 previous (with wrap-around).
    void BB_NextClick(int tag);

    TestRun &run() { return m_run; }
    TTestSession &session() { return m_run.session(); }
    // The pictures decoded ahead for the questions beside the one on screen.
    const PicturePrefetch &prefetch() const { return m_prefetch; }
    const TTestSession &session() const { return m_run.session(); }
    qint32 currentQuestion() const { return m_run.currentQuestion(); }
    qint32 timeLimit() const { return m_run.timeLimit(); }
    // The window's outer size as last set for the state (frame included).
    QSize outerSize() const { return m_outerSize; }
    QString statusPanelText(int panel) const;
    void setStatusPanel(int panel, const QString &text);
    int statusPanelWidth(int panel) const;
    // Where the panel lies in the status bar.
    QRect statusPanelGeometry(int panel) const;
    // Where each evaluation is recorded: the file of this machine's user in the shared folder of
    // [Results] folder=, else ResultsFilePath(); unless a test sets another.
    void setResultsFile(const QString &path) { m_resultsFile = path; }
    QString resultsFile() const;
    TReview_Form &reviewForm() { return *m_review; }

public Q_SLOTS:
    void BB_Choose_TestClick();
    void BB_Start_TestClick();
    void BB_Quit_TestClick();
    void BB_New_TestClick();
    // A new test of the questions answered wrongly (results page, or the review's button).
    void BB_PractiseClick();
    // Opens the review of the evaluated test (results page only).
    void BB_ReviewClick();
    void TimerTimer();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;  // FormCloseQuery
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress
    void hideEvent(QHideEvent *event) override;    // FormHide
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildSettingsPage();
    void buildTestPage();
    void buildResultsPage();
    void showPage(int index);
    void setOuterSize(QSize size);
    void layoutFrame();
    int statusBarHeight() const;
    void layoutTestPageWidth();
    // Lays the test page of the question shown out for the height the screen leaves the
    // window, and sizes the window.
    void fitTestPage();
    // The outer height from the window's top to the bottom of its screen's available area.
    int allowedOuterHeight() const;
    // The height of each answer's text at the width, and what the rows need together.
    int answerRows(int textWidth, std::array<int, QuestionSlots> &textHeights) const;
    void FormCloseQuery(QCloseEvent *event);
    void FormKeyPress(QKeyEvent *event);
    void FormHide();
    // The current question after a move to it: its pictures are decoded (and their faults
    // reported), then the window refreshed. Nothing more when a message let the time run out.
    void showCurrentQuestion();
    // False when the test ended while one of its messages was open.
    bool loadQuestionPictures(qint32 q);
    // The ticks stored for the current question, on its check boxes.
    void showStoredTicks();
    // The pictures a move to record q decodes: none when they are not in order.
    QStringList picturePaths(qint32 q, const TImageLocator &locator) const;
    // Keeps the pictures of the question on screen (`shown`: their paths, as picturePaths gives
    // them) and starts decoding those of the next and the previous one, found with the
    // locator of the move.
    void prefetchAround(qint32 q, const QStringList &shown,
                        const std::array<PicturePrefetch::Picture, QuestionSlots> &shownPictures,
                        const TImageLocator &locator);
    void testEnded(bool timeUp);
    // Appends the evaluated test to the record of results; a failure is reported, and the
    // results page stays as it is.
    void recordResult();
    // Asks for the student's name, the one given last offered; false when it is cancelled.
    bool askStudentName(const QString &remembered);

    TestRun m_run;
    QString m_resultsFile;
    QString m_student; // the name given at the start of the test on screen
    QSize m_outerSize;
    // The question whose pictures were decoded last, how its page is laid out, and which of
    // its pictures decoded.
    struct LoadedQuestion {
        qint32 q = -1;
        TQuestionLayout layout;
        std::array<bool, QuestionSlots> decoded{};
        std::array<QImage, QuestionSlots> display; // ready for the screen, null if not decoded
    } m_loaded;
    PicturePrefetch m_prefetch;
    // The layout of the question on the test page, for a new fit when the frame or the
    // width changes.
    TQuestionLayout m_shownLayout;
    bool m_questionShown = false;
    bool m_placedForTest = false; // the window made room for the test at its start
    int m_fittedWidth = 0;

    QTabWidget *PageControl = nullptr;
    QWidget *TS1 = nullptr;
    QWidget *TS2 = nullptr;
    QWidget *TS3 = nullptr;
    QStatusBar *StatusBar = nullptr;
    std::array<QLabel *, 3> m_panels{};

    QGroupBox *GB_Actions = nullptr;
    QPushButton *BB_Choose_Test = nullptr;
    QPushButton *BB_Start_Test = nullptr;
    QGroupBox *GP_Preferences = nullptr;
    QLabel *LnmQ = nullptr;
    QSpinBox *SE_nmQuestions = nullptr;
    QLabel *LnmL = nullptr;
    QSpinBox *SE_TestLength = nullptr;
    QLabel *LMin = nullptr;

    QPushButton *BB_Previous = nullptr;
    QPushButton *BB_Next = nullptr;
    QPushButton *BB_Quit_Test = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QGroupBox *GB_Images = nullptr;
    QScrollArea *m_picturesArea = nullptr;
    QWidget *m_picturesContent = nullptr;
    std::array<QLabel *, QuestionSlots> Image{}; // Image1..Image6
    std::array<QLabel *, QuestionSlots> LP{};    // LP1..LP6
    QGroupBox *GB_Answers = nullptr;
    QScrollArea *m_answersArea = nullptr;
    QWidget *m_answersContent = nullptr;
    std::array<QCheckBox *, QuestionSlots> CheckBox{}; // CheckBox1..CheckBox6
    std::array<QLabel *, QuestionSlots> Label{};       // Label1..Label6

    QGroupBox *GB_Results = nullptr;
    QLabel *LCorr = nullptr;
    QLabel *LCorrect = nullptr;
    QLabel *LWro = nullptr;
    QLabel *LWrong = nullptr;
    QLabel *LSco = nullptr;
    QLabel *LScore = nullptr;
    QPushButton *BB_New_Test = nullptr;
    QWidget *m_resultsActions = nullptr; // beside the results page's tab
    QPushButton *m_practiseButton = nullptr;
    QPushButton *m_reviewButton = nullptr;
    // A window of its own, not a child of this one: a window whose child holds a web view
    // is drawn as one with a web view itself, and that fails once the web view has shown a
    // page.
    std::unique_ptr<TReview_Form> m_review;
};
