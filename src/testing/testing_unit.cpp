#include "testing/testing_unit.h"

#include "core/language_table.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "core/useful_routines_unit.h"
#include "corewidgets/cached_group_box.h"
#include "corewidgets/standard_icon.h"
#include "corewidgets/window_frame.h"
#include "jpeg/jpeg_loader.h"
#include "testing/answer_label.h"
#include "testing/answer_slots.h"
#include "testinglogic/results_record.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <climits>

using namespace Qt::StringLiterals;

namespace
{

// Outer sizes of the window per state; the test page's height comes from ShowQuestion.
constexpr QSize SettingsSize{420, 200};
constexpr QSize TestSize{655, 600};
constexpr QSize ResultsSize{290, 170};
constexpr int Panel0Width = 200;
// Width of the test page before the tab widget has laid it out.
constexpr int InitialTestPageWidth = 641;
constexpr int AnswerRowTop = 20;
constexpr int AnswerRowStep = 38;

// The caption of a field in a fixed place, centred on the field's height: a caption longer
// than its room ("Number of questions:") takes a second line rather than a smaller font.
QLabel *newFieldCaption(const QString &name, const QString &text, const QRect &room,
                        QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(room);
    return label;
}

// A scroll area over the whole of a group that shows the group through it: its rows keep their
// places in the group while they fit, and scroll when the window is lower than they need.
QScrollArea *newPlainScrollArea(const QString &name, QWidget *group, QWidget *&content)
{
    auto *area = new QScrollArea(group);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(false);
    // No stop of its own for Tab: the answers' boxes take the focus, and the area scrolls to
    // the box that has it.
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    content = new QWidget;
    area->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    return area;
}

QString withUnixLineBreaks(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

TQuestionImages FindQuestionPictures(const TQuestionRecord &record, const TImageLocator &locator)
{
    return LocateQuestionImages(QuestionValuesFromRecord(record).Images, locator);
}

} // namespace

TTesting_Form::TTesting_Form(QWidget *parent) : QDialog(parent)
{
    // A child, so that the run's timer is found among the window's own objects.
    m_run.setParent(this);
    setObjectName(u"Testing_Form"_s);
    // A small title bar with a close box; the size is fixed per state.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(u"Testing interface"_s);
    buildControls();
    // No button answers Enter for the window: Enter in a number field must not open the file
    // dialog or end the test. A button with the focus still takes Enter (keyPressEvent).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    for (QPushButton *button : m_review->findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // The sizes are outer sizes: applied again once the window manager has framed the window.
    new FrameWatcher(this, [this] {
        if (TestingState == stTest && m_questionShown)
            fitTestPage(); // the frame takes its part of the screen's height
        else
            setOuterSize(m_outerSize);
    });
    FormCreate();
}

void TTesting_Form::buildControls()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    PageControl->setDocumentMode(true);
    PageControl->tabBar()->setExpanding(false);
    buildSettingsPage();
    buildTestPage();
    buildResultsPage();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(StatusBar);
        panel->setObjectName(u"StatusPanel%1"_s.arg(i));
        panel->setTextFormat(Qt::PlainText); // the test file's name
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[size_t(i)] = panel;
    }
    // Placed by layoutFrame, not by the status bar's layout, whose spacing would move them off
    // their places at 0, 200 and 320.
    m_panels[0]->setFixedWidth(Panel0Width);
    m_panels[1]->setFixedWidth(SettingsSize.width() - Panel0Width - 100);

    connect(&m_run, &TestRun::questionLeft, this, &TTesting_Form::StoreAnswers);
    connect(&m_run, &TestRun::countdownChanged, this,
            [this](const QString &countdown) { setStatusPanel(2, countdown); });
    connect(&m_run, &TestRun::ended, this, &TTesting_Form::testEnded);
}

void TTesting_Form::buildSettingsPage()
{
    TS1 = new QWidget;
    TS1->setObjectName(u"TS1"_s);
    PageControl->addTab(TS1, QString());

    GB_Actions = new QGroupBox(TS1);
    GB_Actions->setObjectName(u"GB_Actions"_s);
    GB_Actions->setGeometry(4, 4, 132, 100);

    BB_Choose_Test = new QPushButton(GB_Actions);
    BB_Choose_Test->setObjectName(u"BB_Choose_Test"_s);
    BB_Choose_Test->setGeometry(10, 22, 112, 30);
    connect(BB_Choose_Test, &QPushButton::clicked, this, &TTesting_Form::BB_Choose_TestClick);

    BB_Start_Test = new QPushButton(GB_Actions);
    BB_Start_Test->setObjectName(u"BB_Start_Test"_s);
    BB_Start_Test->setGeometry(10, 60, 112, 30);
    BB_Start_Test->setIcon(StandardIcon(QStyle::SP_MediaPlay));
    BB_Start_Test->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    connect(BB_Start_Test, &QPushButton::clicked, this, &TTesting_Form::BB_Start_TestClick);

    GP_Preferences = new QGroupBox(TS1);
    GP_Preferences->setObjectName(u"GP_Preferences"_s);
    GP_Preferences->setGeometry(142, 4, 258, 100);

    // Each caption is two lines high around the middle of its field.
    LnmQ = newFieldCaption(u"LnmQ"_s, QString(), QRect(8, 21, 114, 34), GP_Preferences);

    SE_nmQuestions = new QSpinBox(GP_Preferences);
    SE_nmQuestions->setObjectName(u"SE_nmQuestions"_s);
    SE_nmQuestions->setGeometry(124, 26, 60, 24);
    SE_nmQuestions->setRange(1, 100);
    SE_nmQuestions->setSingleStep(1);
    SE_nmQuestions->setValue(1);
    // Named after its caption, not after the group.
    LnmQ->setBuddy(SE_nmQuestions);

    LnmL = newFieldCaption(u"LnmL"_s, QString(), QRect(8, 55, 100, 34), GP_Preferences);

    SE_TestLength = new QSpinBox(GP_Preferences);
    SE_TestLength->setObjectName(u"SE_TestLength"_s);
    SE_TestLength->setGeometry(110, 60, 52, 24);
    SE_TestLength->setRange(1, 120);
    SE_TestLength->setSingleStep(1);
    SE_TestLength->setValue(10);
    LnmL->setBuddy(SE_TestLength);

    LMin = newFieldCaption(u"LMin"_s, QString(), QRect(166, 55, 80, 34), GP_Preferences);
}

void TTesting_Form::buildTestPage()
{
    TS2 = new QWidget;
    TS2->setObjectName(u"TS2"_s);
    PageControl->addTab(TS2, QString());
    TS2->installEventFilter(this);

    BB_Previous = new QPushButton(TS2);
    BB_Previous->setObjectName(u"BB_Previous"_s);
    BB_Previous->setProperty("tag", 1);
    BB_Previous->setIcon(StandardIcon(QStyle::SP_ArrowBack));
    BB_Previous->setGeometry(2, 4, 110, 28);
    connect(BB_Previous, &QPushButton::clicked, this, [this] { BB_NextClick(1); });

    BB_Next = new QPushButton(TS2);
    BB_Next->setObjectName(u"BB_Next"_s);
    BB_Next->setProperty("tag", 0);
    BB_Next->setIcon(StandardIcon(QStyle::SP_ArrowForward));
    BB_Next->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    BB_Next->setGeometry(116, 4, 110, 28);
    connect(BB_Next, &QPushButton::clicked, this, [this] { BB_NextClick(0); });

    BB_Quit_Test = new QPushButton(TS2);
    BB_Quit_Test->setObjectName(u"BB_Quit_Test"_s);
    BB_Quit_Test->setIcon(StandardIcon(QStyle::SP_DialogCloseButton));
    connect(BB_Quit_Test, &QPushButton::clicked, this, &TTesting_Form::BB_Quit_TestClick);

    Memo = new QPlainTextEdit(TS2);
    Memo->setObjectName(u"Memo"_s);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    // A text longer than the box shows that there is more, and lets the mouse reach it.
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A text that fits is no stop for Tab; one that scrolls is, so that the keyboard can
    // scroll it (arrows, Page Up and Down) as the mouse can.
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->setTabChangesFocus(true);
    connect(Memo->verticalScrollBar(), &QScrollBar::rangeChanged, Memo, [this](int, int maximum) {
        Memo->setFocusPolicy(maximum > 0 ? Qt::TabFocus : Qt::NoFocus);
    });

    GB_Images = new CachedGroupBox(TS2);
    GB_Images->setObjectName(u"GB_Images"_s);
    GB_Images->hide();
    m_picturesArea = newPlainScrollArea(u"ImagesArea"_s, GB_Images, m_picturesContent);
    for (int k = 0; k < QuestionSlots; ++k) {
        auto *picture = new QLabel(m_picturesContent);
        picture->setObjectName(u"Image%1"_s.arg(k + 1));
        picture->setScaledContents(true); // stretched over the whole square
        picture->setGeometry(TestPage::ImageLeft[size_t(k)], TestPage::ImageTop[size_t(k)],
                             TestPage::ImageSide, TestPage::ImageSide);
        picture->hide();
        Image[size_t(k)] = picture;

        auto *letter = new QLabel(SlotLetters[size_t(k)].toString(), m_picturesContent);
        letter->setObjectName(u"LP%1"_s.arg(k + 1));
        letter->setAutoFillBackground(true);
        QPalette palette = letter->palette();
        palette.setColor(QPalette::Window, Qt::white);
        letter->setPalette(palette);
        letter->adjustSize();
        letter->move(TestPage::LetterLeft[size_t(k)], TestPage::LetterTop[size_t(k)]);
        letter->hide();
        LP[size_t(k)] = letter;
    }

    GB_Answers = new CachedGroupBox(TS2);
    GB_Answers->setObjectName(u"GB_Answers"_s);
    m_answersArea = newPlainScrollArea(u"AnswersArea"_s, GB_Answers, m_answersContent);
    const int lineHeight = fontMetrics().height();
    for (int k = 0; k < QuestionSlots; ++k) {
        const int top = AnswerRowTop + AnswerRowStep * k;
        auto *tick = new QCheckBox(m_answersContent);
        tick->setObjectName(u"CheckBox%1"_s.arg(k + 1));
        tick->setGeometry(12, top, 20, 20);
        CheckBox[size_t(k)] = tick;

        // An answer is the test file's text: "<b>" or "<img>" in it are characters.
        auto *text = new AnswerLabel(m_answersContent);
        text->setObjectName(u"Label%1"_s.arg(k + 1));
        // Each answer is shown whole: its row grows with the lines it wraps to.
        text->setGeometry(36, top + 2, InitialTestPageWidth - 48, lineHeight);
        Label[size_t(k)] = text;
    }

    GB_Answers->setGeometry(0, TestPage::MemoTop + TestPage::MemoHeight + TestPage::Gap,
                            InitialTestPageWidth, TestPage::AnswersHeight);
    GB_Images->setGeometry(0, TestPage::MemoTop + TestPage::MemoHeight + TestPage::Gap,
                           InitialTestPageWidth, TestPage::ImagesHeightOneRow);
    Memo->setGeometry(0, TestPage::MemoTop, InitialTestPageWidth, TestPage::MemoHeight);
    BB_Quit_Test->setGeometry(InitialTestPageWidth - 112, 4, 110, 28);
}

void TTesting_Form::buildResultsPage()
{
    TS3 = new QWidget;
    TS3->setObjectName(u"TS3"_s);
    PageControl->addTab(TS3, QString());

    GB_Results = new QGroupBox(TS3);
    GB_Results->setObjectName(u"GB_Results"_s);
    GB_Results->setGeometry(4, 4, 170, 92);

    const auto row = [this](QLabel *&caption, const char *captionName, QLabel *&value,
                            const char *valueName, int top) {
        caption = new QLabel(GB_Results);
        caption->setObjectName(QString::fromLatin1(captionName));
        caption->setGeometry(10, top, 80, 18);
        value = new QLabel(GB_Results);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setGeometry(92, top, 70, 18);
    };
    row(LCorr, "LCorr", LCorrect, "LCorrect", 22);
    row(LWro, "LWro", LWrong, "LWrong", 44);
    row(LSco, "LSco", LScore, "LScore", 66);

    BB_New_Test = new QPushButton(TS3);
    BB_New_Test->setObjectName(u"BB_New_Test"_s);
    BB_New_Test->setIcon(StandardIcon(QStyle::SP_BrowserReload));
    BB_New_Test->setGeometry(180, 4, 92, 92); // as high as the results frame
    connect(BB_New_Test, &QPushButton::clicked, this, &TTesting_Form::BB_New_TestClick);

    // In the row of the page's tab, where the results page has room, so that the results
    // keep their places and the window its size.
    m_resultsActions = new QWidget(PageControl);
    auto *actions = new QHBoxLayout(m_resultsActions);
    // Off the window's right edge; the English tab and captions leave no room for more, the
    // buttons' own frames keep them apart.
    actions->setContentsMargins(0, 0, 2, 0);
    actions->setSpacing(0);
    m_practiseButton = new QPushButton(m_resultsActions);
    m_practiseButton->setObjectName(u"BB_Practise"_s);
    connect(m_practiseButton, &QPushButton::clicked, this, &TTesting_Form::BB_PractiseClick);
    m_reviewButton = new QPushButton(m_resultsActions);
    m_reviewButton->setObjectName(u"BB_Review"_s);
    // Two captions beside the tab in 290 pixels: no room for pictures.
    connect(m_reviewButton, &QPushButton::clicked, this, &TTesting_Form::BB_ReviewClick);
    actions->addWidget(m_practiseButton);
    actions->addWidget(m_reviewButton);
    PageControl->setCornerWidget(m_resultsActions, Qt::TopRightCorner);
    m_resultsActions->hide();

    m_review = std::make_unique<TReview_Form>();
    new OwnerCentring(m_review.get(), [this] { return this; });
    connect(m_review.get(), &TReview_Form::practiseRequested, this, [this] {
        m_review->accept();
        BB_PractiseClick();
    });
}

void TTesting_Form::FormCreate()
{
    TestFileName = AppDir + u"data" + u"/" + u"qtest.tkt";
    QString ioError;
    const bool loaded = session().LoadTest(TestFileName, &ioError);
    // A missing or empty default file is silent; a file that cannot be read is reported, and
    // the window is set up all the same.
    if (ioError.isEmpty())
        NoTestLoaded = !loaded;
    else
        ReportError(ioError);
    RefreshTesting();
    m_panels[1]->setFixedWidth(m_outerSize.width() - m_panels[0]->minimumWidth() - 100);
    layoutFrame();
}

void TTesting_Form::showPage(int index)
{
    // Show the new tab before hiding the others, so the current page never jumps elsewhere.
    PageControl->setTabVisible(index, true);
    PageControl->setCurrentIndex(index);
    for (int i = 0; i < PageControl->count(); ++i) {
        if (i != index)
            PageControl->setTabVisible(i, false);
    }
}

void TTesting_Form::RefreshTesting()
{
    setStatusPanel(2, QString());
    m_resultsActions->setVisible(TestingState == stResults);
    // Round after round, until no question is answered wrongly.
    m_practiseButton->setEnabled(TestingState == stResults &&
                                 !session().MistakenQuestions().isEmpty());
    if (TestingState != stTest) {
        m_placedForTest = false;
        m_questionShown = false;
    }
    switch (TestingState) {
    case stSettings: {
        showPage(0);
        setOuterSize(SettingsSize);
        setStatusPanel(0, FileNamePart(TestFileName));
        BB_Start_Test->setEnabled(!NoTestLoaded);
        SE_nmQuestions->setEnabled(!NoTestLoaded);
        if (!session().daTest.empty()) {
            const int count = int(qMin<size_t>(session().daTest.size(), size_t(INT_MAX)));
            SE_nmQuestions->setRange(1, count);
            SE_nmQuestions->setValue(count);
        }
        break;
    }
    case stTest: {
        showPage(1);
        const qsizetype questions = session().daQuestions.size();
        const qint32 current = m_run.currentQuestion();
        const qint32 q =
            current >= 0 && current < questions ? session().daQuestions.at(current) : -1;
        // A question shown sets the window's height for itself: one resize per move, not two.
        if (q < 0 || size_t(q) >= session().daTest.size())
            setOuterSize(TestSize);
        if (current < 0 || current >= questions)
            break;
        ShowQuestion(q);
        setStatusPanel(0, u"%1/%2"_s.arg(current + 1).arg(questions));
        setStatusPanel(2, ElapsedTimeText(m_run.elapsedMs()));
        break;
    }
    case stResults: {
        // The end of the test evaluated it.
        showPage(2);
        setOuterSize(ResultsSize);
        setStatusPanel(0, QString());
        LCorrect->setText(u"%1/%2"_s.arg(session().nmCorrect).arg(session().nmTotal));
        LWrong->setText(QString::number(session().nmWrong));
        LScore->setText(QString::number(session().score()));
        break;
    }
    default:
        break;
    }
}

bool TTesting_Form::loadQuestionPictures(qint32 q)
{
    m_loaded = LoadedQuestion{};
    if (q < 0 || size_t(q) >= session().daTest.size())
        return true;
    // One resolution of the data folder for this question's pictures and those decoded ahead.
    const TImageLocator locator;
    const TQuestionImages found = FindQuestionPictures(session().daTest[size_t(q)], locator);
    const std::array<QString, QuestionSlots> &paths = found.paths;
    m_loaded.q = q;
    m_loaded.layout = found.layout;

    // A message's event loop delivers timer ticks; if the time ran out meanwhile, the end of
    // the test has already redrawn the window and this display must not touch it again.
    const auto testEnded = [] { return TestingState != stTest; };
    if (!m_loaded.layout.inOrder) {
        ShowMessage(msgImagesNotFound);
        if (testEnded())
            return false;
        prefetchAround(q, {}, {}, locator);
        return true;
    }
    std::array<QImage, QuestionSlots> &images = JpegImages();
    std::array<PicturePrefetch::Picture, QuestionSlots> pictures;
    for (int k = 0; k < m_loaded.layout.ImageCount; ++k) {
        // Decoded ahead while the previous question was on screen, or else now.
        const std::optional<PicturePrefetch::Picture> early =
            m_prefetch.ready(q, k, paths[size_t(k)]);
        const PicturePrefetch::Picture picture =
            early ? *early : PicturePrefetch::decode(paths[size_t(k)]);
        images[size_t(k)] = picture.result.image;
        m_loaded.decoded[size_t(k)] = picture.result.ok();
        m_loaded.display[size_t(k)] = picture.display;
        pictures[size_t(k)] = picture;
        if (!picture.result.ok()) {
            // The picture stays empty; the test goes on.
            ReportError(picture.result.error);
            if (testEnded())
                return false;
        }
    }
    QStringList shown;
    for (int k = 0; k < m_loaded.layout.ImageCount; ++k)
        shown << paths[size_t(k)];
    prefetchAround(q, shown, pictures, locator);
    return true;
}

QStringList TTesting_Form::picturePaths(qint32 q, const TImageLocator &locator) const
{
    if (q < 0 || size_t(q) >= session().daTest.size())
        return {};
    const TQuestionImages found = FindQuestionPictures(session().daTest[size_t(q)], locator);
    if (!found.layout.inOrder)
        return {};
    QStringList paths;
    for (int k = 0; k < found.layout.ImageCount; ++k)
        paths << found.paths[size_t(k)];
    return paths;
}

void TTesting_Form::prefetchAround(
    qint32 q, const QStringList &shown,
    const std::array<PicturePrefetch::Picture, QuestionSlots> &shownPictures,
    const TImageLocator &locator)
{
    const QList<qint32> &questions = session().daQuestions;
    const qint32 current = m_run.currentQuestion();
    const auto n = qint32(questions.size());
    if (current < 0 || current >= n || questions.at(current) != q)
        return;
    const qint32 next = questions.at((current + 1) % n);
    const qint32 previous = questions.at((current + n - 1) % n);
    // Each look-up of a path asks the file system; in a test of two questions the next one is
    // the previous one too.
    const QStringList nextPaths = picturePaths(next, locator);
    m_prefetch.keep({{q, shown, false},
                     {next, nextPaths},
                     {previous, previous == next ? nextPaths : picturePaths(previous, locator)}});
    for (int k = 0; k < shown.size(); ++k)
        m_prefetch.store(q, k, shown.at(k), shownPictures[size_t(k)]);
}

void TTesting_Form::showCurrentQuestion()
{
    if (TestingState == stTest) {
        const QList<qint32> &questions = session().daQuestions;
        const qint32 current = m_run.currentQuestion();
        if (current >= 0 && current < questions.size()) {
            // The question's ticks are on the boxes before a message can open: a time-up
            // inside it stores the boxes as this question's answers.
            showStoredTicks();
            if (!loadQuestionPictures(questions.at(current)))
                return;
        }
    }
    RefreshTesting();
}

void TTesting_Form::showStoredTicks()
{
    const qint32 current = m_run.currentQuestion();
    const TAnswerSet ticks = current >= 0 && current < session().daAnswers.size()
                                 ? session().daAnswers.at(current)
                                 : TAnswerSet{};
    for (int k = 0; k < QuestionSlots; ++k)
        CheckBox[size_t(k)]->setChecked(ticks[size_t(k)]);
}

void TTesting_Form::ShowQuestion(qint32 q)
{
    if (q < 0 || size_t(q) >= session().daTest.size())
        return;
    const TQuestionValues values = QuestionValuesFromRecord(session().daTest[size_t(q)]);
    const bool czech = Language == langCzech;
    Memo->setPlainText(withUnixLineBreaks(czech ? values.TextCZ : values.TextEN));
    for (int k = 0; k < QuestionSlots; ++k) {
        const QString &answer = czech ? values.AnswersCZ[size_t(k)] : values.AnswersEN[size_t(k)];
        Label[size_t(k)]->setText(answer);
        // A screen reader names the box by its whole answer; an empty one by its letter.
        CheckBox[size_t(k)]->setAccessibleName(AnswerTickName(size_t(k), answer));
    }
    showStoredTicks();

    for (QLabel *picture : Image)
        picture->clear();

    // Without a move to this question nothing was decoded for it: it shows no pictures.
    const TQuestionLayout layout = m_loaded.q == q ? m_loaded.layout : ComputeQuestionLayout({});
    std::array<bool, QuestionSlots> covered{};
    if (layout.inOrder) {
        for (int k = 0; k < layout.ImageCount; ++k) {
            // Already of the slot's size and the pixmap's format: the label that stretches it
            // has nothing left to do, and the picture looks as the decoded image stretched.
            if (m_loaded.decoded[size_t(k)]) {
                const QImage &display = m_loaded.display[size_t(k)];
                Image[size_t(k)]->setPixmap(QPixmap::fromImage(display));
                covered[size_t(k)] = !display.isNull() && !display.hasAlphaChannel();
            }
        }
        for (int k = 0; k < QuestionSlots; ++k) {
            Image[size_t(k)]->setVisible(k < layout.ImageCount);
            LP[size_t(k)]->setVisible(k < layout.ImageCount);
        }
    }

    // A slot that shows a picture covers its square with it: neither the window's background
    // nor the group's frame is painted under it. An empty slot shows what lies beneath.
    for (int k = 0; k < QuestionSlots; ++k)
        Image[size_t(k)]->setAttribute(Qt::WA_OpaquePaintEvent, covered[size_t(k)]);

    m_shownLayout = layout;
    m_questionShown = true;
    fitTestPage();
}

int TTesting_Form::allowedOuterHeight() const
{
    const QScreen *onScreen = isVisible() ? screen() : nullptr;
    if (!onScreen)
        return INT_MAX;
    return onScreen->availableGeometry().bottom() - frameGeometry().top() + 1;
}

int TTesting_Form::answerRows(int textWidth, std::array<int, QuestionSlots> &textHeights) const
{
    const int lineHeight = fontMetrics().height();
    int height = TestPage::AnswersHeight;
    for (int k = 0; k < QuestionSlots; ++k) {
        const int text = qMax(lineHeight, Label[size_t(k)]->heightForWidth(textWidth));
        textHeights[size_t(k)] = text;
        height += text - lineHeight;
    }
    return height;
}

void TTesting_Form::fitTestPage()
{
    const int width = TS2->width() > 0 ? TS2->width() : InitialTestPageWidth;
    m_fittedWidth = width;
    const QMargins frame = isVisible() ? FrameMargins(this) : QMargins();
    // What the window needs beyond the page's controls, as this style and frame make it.
    const int chrome = frame.top() + frame.bottom() + statusBarHeight() +
                       PageControl->tabBar()->sizeHint().height();
    std::array<int, QuestionSlots> textHeights{};
    int textWidth = width - 48;
    int answersContent = answerRows(textWidth, textHeights);

    if (!m_placedForTest && isVisible()) {
        // At the start of a test the window makes room below itself for the tallest page the
        // screen can hold; from then on its corner stays where the pointer expects it.
        m_placedForTest = true;
        const int natural =
            FitTestPage(m_shownLayout, answersContent, chrome, INT_MAX).windowHeight;
        if (const QScreen *onScreen = screen()) {
            const QRect area = onScreen->availableGeometry();
            const QRect wanted(
                frameGeometry().topLeft(),
                QSize(TestSize.width(),
                      qMin(area.height(), qMax(natural, TestPage::DesignedTallestHeight))));
            const QPoint corner = KeptWithin(wanted, area);
            if (corner != wanted.topLeft())
                move(corner);
        }
    }

    const int allowed = allowedOuterHeight();
    TPageFit fit = FitTestPage(m_shownLayout, answersContent, chrome, allowed);
    const bool answersScroll = fit.answersHeight < answersContent;
    if (answersScroll) {
        // The scroll bar takes its width from the texts, which may then wrap to more lines.
        textWidth -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_answersArea);
        answersContent = answerRows(textWidth, textHeights);
        fit = FitTestPage(m_shownLayout, answersContent, chrome, allowed);
    }

    const int lineHeight = fontMetrics().height();
    int top = AnswerRowTop;
    for (int k = 0; k < QuestionSlots; ++k) {
        CheckBox[size_t(k)]->move(12, top);
        Label[size_t(k)]->setGeometry(36, top + 2, qMax(0, textWidth), textHeights[size_t(k)]);
        top += AnswerRowStep + textHeights[size_t(k)] - lineHeight;
    }
    // Each scroll bar is shown exactly when its rows are taller than their view.
    m_answersArea->setVerticalScrollBarPolicy(answersScroll ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    m_answersContent->resize(answersScroll ? textWidth + 48 : width, answersContent);
    GB_Answers->setGeometry(0, fit.answersTop, width, fit.answersHeight);
    m_answersArea->setGeometry(0, 0, width, fit.answersHeight);

    // The slots keep their designed places at full size and close up as they shrink.
    const int side = fit.imageSide;
    for (int k = 0; k < QuestionSlots; ++k) {
        const auto i = size_t(k);
        const int column = k % 3;
        const int row = k / 3;
        const int left =
            TestPage::ImageLeft[0] +
            column * (side + TestPage::ImageLeft[1] - TestPage::ImageLeft[0] - TestPage::ImageSide);
        const int slotTop =
            TestPage::ImageTop[0] +
            row * (side + TestPage::ImageTop[3] - TestPage::ImageTop[0] - TestPage::ImageSide);
        Image[i]->setGeometry(left, slotTop, side, side);
        LP[i]->move(
            left + (TestPage::LetterLeft[i] - TestPage::ImageLeft[i]) * side / TestPage::ImageSide,
            slotTop + side + TestPage::LetterTop[i] - TestPage::ImageTop[i] - TestPage::ImageSide);
    }
    if (m_shownLayout.imagesVisible) {
        m_picturesArea->setVerticalScrollBarPolicy(fit.imagesScroll() ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
        // Rows out of view can be reached from the keyboard too.
        m_picturesArea->setFocusPolicy(fit.imagesScroll() ? Qt::TabFocus : Qt::NoFocus);
        m_picturesContent->resize(width, fit.imagesContentHeight);
        GB_Images->setGeometry(0, m_shownLayout.imagesTop, width, fit.imagesHeight);
        m_picturesArea->setGeometry(0, 0, width, fit.imagesHeight);
        GB_Images->show();
    } else {
        GB_Images->hide();
    }
    setOuterSize(QSize(TestSize.width(), fit.windowHeight));
}

void TTesting_Form::StoreAnswers(qint32 p)
{
    if (p < 0 || p >= session().daAnswers.size())
        return;
    TAnswerSet &answers = session().daAnswers[p];
    for (int k = 0; k < QuestionSlots; ++k)
        answers[size_t(k)] = CheckBox[size_t(k)]->isChecked();
}

void TTesting_Form::BB_Choose_TestClick()
{
    FileDialogRequest request;
    request.parent = this;
    request.filter = u"test|*.tkt"_s;
    const QString chosen = appShell().getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    TestFileName = chosen;
    QString ioError;
    const bool loaded = session().LoadTest(TestFileName, &ioError);
    if (!ioError.isEmpty()) {
        // The loading command stops here: NoTestLoaded keeps its value, no refresh.
        ReportError(ioError);
        return;
    }
    NoTestLoaded = !loaded;
    if (NoTestLoaded)
        ShowMessage(msgTestFileNotFound, TestFileName);
    RefreshTesting();
}

void TTesting_Form::BB_Start_TestClick()
{
    // The name goes into the record with the result; without an answer no test starts.
    const ResultsSettings results = ReadResultsSettings(SettingsReadPaths());
    m_student.clear();
    if (results.askName && !askStudentName(results.studentName))
        return;
    // A new draw, maybe of another file: nothing decoded before belongs to it.
    m_prefetch.clear();
    if (!m_run.start(SE_nmQuestions->value(), SE_TestLength->value()))
        ShowMessage(msgNotEnoughQuestions, TestFileName);
    showCurrentQuestion();
}

void TTesting_Form::BB_NextClick(int tag)
{
    if (tag != 0 && tag != 1)
        return;
    if (tag == 0 ? m_run.moveNext() : m_run.movePrevious())
        showCurrentQuestion();
}

void TTesting_Form::BB_Quit_TestClick()
{
    const bool confirmed = ConfirmMessage(msgReallyQuit);
    // The time may have run out while the question was open; then the test is over already.
    if (confirmed)
        m_run.quit();
}

void TTesting_Form::BB_ReviewClick()
{
    if (TestingState != stResults)
        return;
    m_review->setReview(BuildReview(m_run.session(), Language));
    m_review->setPractiseEnabled(!session().MistakenQuestions().isEmpty());
    m_review->winId();
    m_review->setOwner(this);
    if (const QScreen *on = screen())
        m_review->fitInto(on->availableGeometry(), FrameMargins(this));
    m_review->exec();
}

void TTesting_Form::BB_PractiseClick()
{
    if (TestingState != stResults)
        return;
    // The name asked for the test goes with its practice too.
    m_prefetch.clear();
    if (m_run.startPractice())
        showCurrentQuestion();
}

void TTesting_Form::BB_New_TestClick()
{
    m_run.returnToSettings();
    RefreshTesting();
}

void TTesting_Form::TimerTimer()
{
    m_run.tick();
}

void TTesting_Form::testEnded(bool timeUp)
{
    m_prefetch.clear();
    if (timeUp)
        ShowMessage(msgTimeLimitReached);
    RefreshTesting();
    recordResult();
}

bool TTesting_Form::askStudentName(const QString &remembered)
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"AskNameDialog"_s);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(LanguageText(TestingFormName, u"AskNameTitle", Language));
    dialog.setLabelText(LanguageText(TestingFormName, u"AskNameLabel", Language));
    dialog.setTextValue(remembered);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_student = dialog.textValue().simplified();
    if (m_student != remembered)
        WriteStudentNameSetting(SettingsFilePath(), m_student);
    return true;
}

namespace
{

// The shared folder of [Results] folder=, made absolute; empty when none is set. A relative
// folder is the program's, as the settings file beside it is.
QString SharedResultsFolder()
{
    const QString folder = ReadResultsSettings(SettingsReadPaths()).folder;
    return folder.isEmpty() ? QString() : QDir(AppDir).absoluteFilePath(folder);
}

} // namespace

QString TTesting_Form::resultsFile() const
{
    if (!m_resultsFile.isEmpty())
        return m_resultsFile;
    const QString shared = SharedResultsFolder();
    return shared.isEmpty() ? ResultsFilePath() : SharedResultsFilePath(shared);
}

void TTesting_Form::recordResult()
{
    TResultRecord record;
    record.when = QDateTime::currentDateTime();
    record.testFile = FileNamePart(TestFileName);
    record.questions = qint32(session().daQuestions.size());
    record.lengthMinutes = m_run.timeLimit();
    record.secondsUsed = qMax<qint64>(0, m_run.endTime() - m_run.startTime()) / 1000;
    record.correct = session().nmCorrect;
    record.totalCorrect = session().nmTotal;
    record.wrong = session().nmWrong;
    record.score = session().score();
    record.language = Language;
    record.student = m_student;
    const QString file = resultsFile();
    // A share that is not mounted must not turn into a local folder of the same name: the
    // shared folder is made by whoever set it up, never here.
    if (const QString shared = SharedResultsFolder();
        m_resultsFile.isEmpty() && !shared.isEmpty() && !QFileInfo(shared).isDir()) {
        ReportError(u"Unable to write to %1: the results folder does not exist"_s.arg(
            QDir::toNativeSeparators(file)));
        return;
    }
    const TAppendResult appended = AppendResultLine(file, ResultCsvLineFor(file, record));
    if (!appended.ok)
        ReportError(appended.error);
}

void TTesting_Form::reject()
{
    // Every way of dismissing the dialog goes through the close rule.
    if (TestingState == stTest) {
        BB_Quit_TestClick();
        return;
    }
    QDialog::reject();
}

void TTesting_Form::closeEvent(QCloseEvent *event)
{
    FormCloseQuery(event);
}

void TTesting_Form::FormCloseQuery(QCloseEvent *event)
{
    if (TestingState == stTest) {
        event->ignore();
        BB_Quit_TestClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TTesting_Form::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
}

void TTesting_Form::FormKeyPress(QKeyEvent *event)
{
    if (EscapeCloses && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only the button that has the focus; Enter anywhere else does nothing.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget());
            button && button->isVisible() && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTesting_Form::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising hides the window too (spontaneously); only a real close returns it to the
    // settings page.
    if (!event->spontaneous())
        FormHide();
}

void TTesting_Form::FormHide()
{
    m_run.returnToSettings();
    RefreshTesting();
}

void TTesting_Form::setOuterSize(QSize size)
{
    m_outerSize = size;
    const QMargins frame = isVisible() ? FrameMargins(this) : QMargins();
    setFixedSize(size.shrunkBy(frame).expandedTo(QSize(1, 1)));
    layoutFrame();
    // A question with a second row of pictures makes the window taller than many screens
    // leave room for below it: it moves up rather than hide answers and the status bar.
    if (isVisible() && !frame.isNull()) {
        if (const QScreen *onScreen = screen()) {
            const QRect outer(frameGeometry().topLeft(), size);
            const QPoint corner = KeptWithin(outer, onScreen->availableGeometry());
            if (corner != outer.topLeft())
                move(corner);
        }
    }
}

void TTesting_Form::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutFrame();
}

int TTesting_Form::statusBarHeight() const
{
    return qMax(StatusBar->sizeHint().height(), m_panels[0]->sizeHint().height());
}

void TTesting_Form::layoutFrame()
{
    const int statusHeight = statusBarHeight();
    StatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    PageControl->setGeometry(0, 0, width(), qMax(0, height() - statusHeight));
    // Panels 0 and 1 keep their widths; the last one takes the rest.
    int left = 0;
    for (QLabel *panel : m_panels) {
        const int panelWidth =
            panel == m_panels.back() ? qMax(0, width() - left) : panel->minimumWidth();
        panel->setGeometry(left, 0, panelWidth, statusHeight);
        left += panelWidth;
    }
}

bool TTesting_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TS2 && event->type() == QEvent::Resize)
        layoutTestPageWidth();
    return QDialog::eventFilter(watched, event);
}

void TTesting_Form::layoutTestPageWidth()
{
    const int width = TS2->width();
    if (width <= 0)
        return;
    Memo->setGeometry(0, TestPage::MemoTop, width, TestPage::MemoHeight);
    BB_Quit_Test->move(width - BB_Quit_Test->width() - 2, BB_Quit_Test->y());
    // The answers wrap to the page's width: a new width may give them other heights.
    if (TestingState == stTest && m_questionShown && width != m_fittedWidth)
        fitTestPage();
}

void TTesting_Form::setStatusPanel(int panel, const QString &text)
{
    QLabel *shown = m_panels[size_t(panel)];
    shown->setText(text);
    // The time panel is named for what it counts (the language table): the time itself is
    // said beside the name.
    if (panel == 2 && shown->accessibleDescription() != text)
        shown->setAccessibleDescription(text);
}

QString TTesting_Form::statusPanelText(int panel) const
{
    return m_panels[size_t(panel)]->text();
}

int TTesting_Form::statusPanelWidth(int panel) const
{
    return m_panels[size_t(panel)]->minimumWidth();
}

QRect TTesting_Form::statusPanelGeometry(int panel) const
{
    return m_panels[size_t(panel)]->geometry();
}
