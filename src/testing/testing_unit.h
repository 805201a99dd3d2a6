#pragma once

#include "testinglogic/testing_logic.h"

#include <QDialog>
#include <QSize>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;

// The testing window: settings, a running test, results. A handler changes the state and
// calls RefreshTesting, which applies the whole state to the controls.
class TTesting_Form final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTesting_Form)

public:
    // Builds the controls and runs FormCreate.
    explicit TTesting_Form(QWidget *parent = nullptr);

    void FormCreate();
    void RefreshTesting();
    // Shows question q of daTest on the test page and lays the page out. False when a message
    // it showed let the test end meanwhile (the time ran out): the window is then left as the
    // end of the test made it.
    bool ShowQuestion(qint32 q);
    void StoreAnswers(qint32 p);
    // Moves by a tag: 0 next, 1 previous (with wrap-around).
    void BB_NextClick(int tag);

    TTestSession &session() { return m_session; }
    const TTestSession &session() const { return m_session; }
    qint32 currentQuestion() const { return CurrentQuestion; }
    qint32 timeLimit() const { return TimeLimit; }
    // The window's outer size as last set for the state (frame included).
    QSize outerSize() const { return m_outerSize; }
    QString statusPanelText(int panel) const;
    int statusPanelWidth(int panel) const;
    // Where each evaluation is recorded; ResultsFilePath() unless a test sets another.
    void setResultsFile(const QString &path) { m_resultsFile = path; }
    QString resultsFile() const;

public Q_SLOTS:
    void BB_Choose_TestClick();
    void BB_Start_TestClick();
    // Serves BB_Next and BB_Previous; the sender's tag tells them apart.
    void BB_NextClick();
    void BB_Quit_TestClick();
    void BB_New_TestClick();
    void TimerTimer();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;  // FormCloseQuery
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress
    void hideEvent(QHideEvent *event) override;    // FormHide
    void showEvent(QShowEvent *event) override;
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
    void layoutTestPageWidth();
    void setStatusPanel(int panel, const QString &text);
    void FormCloseQuery(QCloseEvent *event);
    void FormKeyPress(QKeyEvent *event);
    void FormHide();
    // Appends the evaluated test to the record of results; a failure is reported, and the
    // results page stays as it is.
    void recordResult(qint64 endMs);

    TTestSession m_session;
    QString m_resultsFile;
    qint32 CurrentQuestion = 0;
    qint64 StartTime = 0; // appClock() milliseconds
    qint32 TimeLimit = 0; // minutes
    QSize m_outerSize;

    QTabWidget *PageControl = nullptr;
    QWidget *TS1 = nullptr;
    QWidget *TS2 = nullptr;
    QWidget *TS3 = nullptr;
    QStatusBar *StatusBar = nullptr;
    std::array<QLabel *, 3> m_panels{};
    QTimer *Timer = nullptr;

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
    std::array<QLabel *, QuestionSlots> Image{};
    std::array<QLabel *, QuestionSlots> LP{};
    QGroupBox *GB_Answers = nullptr;
    std::array<QCheckBox *, QuestionSlots> CheckBox{};
    std::array<QLabel *, QuestionSlots> Label{};

    QGroupBox *GB_Results = nullptr;
    QLabel *LCorr = nullptr;
    QLabel *LCorrect = nullptr;
    QLabel *LWro = nullptr;
    QLabel *LWrong = nullptr;
    QLabel *LSco = nullptr;
    QLabel *LScore = nullptr;
    QPushButton *BB_New_Test = nullptr;
};
