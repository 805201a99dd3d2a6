// The testing window on the screen it is shown on: whatever a question holds (six pictures, a
// text longer than its box, answers of several lines), the window lies on the screen's
// available area, every answer is shown whole and in view, and the window keeps its place
// between questions. ctest runs it on screens of 1024 × 768 and 1366 × 768, the desktop run
// again under a window manager on both.

#include "core/support_unit.h"
#include "test_support.h"
#include "testing/testing_unit.h"
#include "testing_fixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

template <typename T> T *child(QWidget *form, const QString &name)
{
    T *widget = form->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Words of every length up to about twelve letters, `length` characters in all.
QString Prose(int length, int seed)
{
    static const QStringList words{u"ferrite"_s, u"pearlite"_s,   u"of"_s,       u"cementite"_s,
                                   u"the"_s,     u"martensite"_s, u"grain"_s,    u"austenite"_s,
                                   u"a"_s,       u"ledeburite"_s, u"boundary"_s, u"tempered"_s};
    QString text;
    for (int i = seed; text.size() < length; i += 5)
        text += words.at(i % words.size()) + u' ';
    return text.left(length);
}

// `unbroken`: each answer one word without a break.
TQuestionRecord Question(int textLength, int answerLength, int pictures, bool unbroken = false)
{
    TQuestionValues values;
    values.TextCZ = Prose(textLength, 1);
    values.TextEN = Prose(textLength, 2);
    for (int k = 0; k < QuestionSlots; ++k) {
        values.AnswersCZ[size_t(k)] = Prose(answerLength, k + 3);
        values.AnswersEN[size_t(k)] =
            unbroken ? QString(answerLength, QChar(u'a' + k)) : Prose(answerLength, k + 4);
        if (k < pictures)
            values.Images[size_t(k)] = u"p%1.jpg"_s.arg(k + 1);
    }
    values.Correct[0] = true;
    TQuestionRecord record{};
    if (!BuildQuestionRecord(values, record))
        qFatal("the question cannot be stored");
    return record;
}

QRect GlobalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString Described(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestTestingScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        Language = langEnglish;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        QVERIFY(QDir().mkpath(DataDir()));
        for (int k = 1; k <= QuestionSlots; ++k)
            QVERIFY(WriteBytes(DataDir() + u"p%1.jpg"_s.arg(k), StripedJpeg(240)));
        m_shell = std::make_unique<FakeShell>();
        m_clock = std::make_unique<FakeClock>();
        SeedRandomGenerator(7);
    }
    void cleanup()
    {
        m_form.reset();
        m_clock.reset();
        m_shell.reset();
        m_dir.reset();
    }

    // Where the window is when the test starts does not matter: low on the screen it moves up.
    void everyQuestionFitsTheScreen_data()
    {
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("answerLength");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("low"); // started from low on the screen
        QTest::addColumn<bool>("answersInView");
        QTest::addColumn<bool>("unbroken");

        QTest::newRow("six pictures, long texts") << 990 << 240 << 6 << false << true << false;
        QTest::newRow("six pictures, long texts, from low")
            << 990 << 240 << 6 << true << true << false;
        QTest::newRow("six pictures, short texts") << 40 << 20 << 6 << false << true << false;
        QTest::newRow("three pictures, long texts") << 990 << 240 << 3 << true << true << false;
        QTest::newRow("no pictures, long texts") << 990 << 240 << 0 << true << true << false;
        QTest::newRow("words longer than a line") << 40 << 240 << 3 << false << true << true;
        // 6000 characters of answers are more than any of these screens holds: they scroll.
        QTest::newRow("six pictures, the longest answers")
            << 1000 << 1000 << 6 << false << false << false;
    }
    void everyQuestionFitsTheScreen()
    {
        QFETCH(int, textLength);
        QFETCH(int, answerLength);
        QFETCH(int, pictures);
        QFETCH(bool, low);
        QFETCH(bool, answersInView);
        QFETCH(bool, unbroken);
        QVERIFY(WriteTest(DataDir() + u"qtest.tkt"_s,
                          {Question(textLength, answerLength, pictures, unbroken)}));
        TTesting_Form &form = shownForm();
        const QRect area = form.screen()->availableGeometry();
        if (low) {
            const QPoint corner(area.left() + 30, area.bottom() - 300);
            form.move(corner);
            QTRY_COMPARE(form.frameGeometry().topLeft(), corner);
        }
        startTest(form, 1);
        QCOMPARE(TestingState, stTest);

        QTRY_VERIFY2(area.contains(form.frameGeometry()),
                     qPrintable(Described(form.frameGeometry()) + u" on "_s + Described(area)));
        QTRY_COMPARE(form.frameGeometry().size(), form.outerSize());
        auto *status = child<QStatusBar>(&form, u"StatusBar"_s);
        QVERIFY(area.contains(GlobalRect(status)));
        QCOMPARE(form.statusPanelText(0), u"1/1"_s);

        // The page holds its groups whole: nothing of them lies under the status bar.
        auto *page = child<QWidget>(&form, u"TS2"_s);
        auto *answers = child<QGroupBox>(&form, u"GB_Answers"_s);
        QVERIFY2(
            answers->geometry().bottom() <= page->height(),
            qPrintable(u"answers end at %1 on a page %2 high"_s.arg(answers->geometry().bottom())
                           .arg(page->height())));

        auto *answersArea = child<QScrollArea>(&form, u"AnswersArea"_s);
        const QRect answersView = GlobalRect(answersArea->viewport());
        for (int k = 1; k <= QuestionSlots; ++k) {
            auto *text = child<QLabel>(&form, u"Label%1"_s.arg(k));
            auto *tick = child<QCheckBox>(&form, u"CheckBox%1"_s.arg(k));
            const QString answer = text->text();
            QCOMPARE(answer.size(), answerLength);
            // Every line of it: the label is as high as its text needs at its width.
            QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                     qPrintable(u"answer %1: %2 high, needs %3"_s.arg(k)
                                    .arg(text->height())
                                    .arg(text->heightForWidth(text->width()))));
            // At least the lines its width takes, whether the text breaks between words or not.
            const QFontMetrics metrics(text->font());
            const int lines =
                (metrics.horizontalAdvance(answer) + text->width() - 1) / qMax(1, text->width());
            QVERIFY2(
                text->height() >= lines * metrics.height(),
                qPrintable(
                    u"answer %1: %2 high for %3 lines"_s.arg(k).arg(text->height()).arg(lines)));
            QCOMPARE(tick->accessibleName(), answer);
            if (k > 1) {
                // The rows below a long answer move down.
                auto *above = child<QLabel>(&form, u"Label%1"_s.arg(k - 1));
                QVERIFY(text->y() > above->geometry().bottom());
            }
            if (answersInView) {
                QVERIFY2(answersView.contains(GlobalRect(text)) &&
                             answersView.contains(GlobalRect(tick)),
                         qPrintable(u"answer %1 at %2, answers shown in %3"_s.arg(k).arg(
                             Described(GlobalRect(text)), Described(answersView))));
            }
        }
        QCOMPARE(answersArea->verticalScrollBar()->isVisible(), !answersInView);
        // From the keyboard every answer comes into view as its box takes the focus.
        for (int k = 2; k <= QuestionSlots; ++k) {
            auto *before = child<QCheckBox>(&form, u"CheckBox%1"_s.arg(k - 1));
            auto *tick = child<QCheckBox>(&form, u"CheckBox%1"_s.arg(k));
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), tick);
            QVERIFY2(GlobalRect(answersArea->viewport()).contains(GlobalRect(tick)),
                     qPrintable(u"box %1 at %2"_s.arg(k).arg(Described(GlobalRect(tick)))));
        }

        // The question text has more lines than its box: a scroll bar says so.
        auto *memo = child<QPlainTextEdit>(&form, u"Memo"_s);
        QCOMPARE(memo->toPlainText().size(), textLength);
        QCOMPARE(memo->height(), 61);
        QCOMPARE(memo->verticalScrollBar()->isVisible(), textLength > 400);
        // The keyboard reaches the rest of it: Tab stops on a text that scrolls, and only then.
        auto *endTest = child<QPushButton>(&form, u"BB_Quit_Test"_s);
        endTest->setFocus(Qt::TabFocusReason);
        QTest::keyClick(endTest, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget() == memo, textLength > 400);
        if (textLength > 400) {
            QTest::keyClick(memo, Qt::Key_PageDown);
            QVERIFY(memo->verticalScrollBar()->value() > 0);
            QTest::keyClick(memo, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != memo);
        }

        // Square pictures, every row in view or a scroll bar to reach it.
        auto *picturesArea = child<QScrollArea>(&form, u"ImagesArea"_s);
        auto *images = child<QGroupBox>(&form, u"GB_Images"_s);
        QCOMPARE(!images->isHidden(), pictures > 0);
        bool allInView = true;
        for (int k = 1; k <= pictures; ++k) {
            auto *picture = child<QLabel>(&form, u"Image%1"_s.arg(k));
            QVERIFY(!picture->isHidden());
            QCOMPARE(picture->width(), picture->height());
            QVERIFY2(picture->width() >= TestPage::ScrolledImageSide,
                     qPrintable(QString::number(picture->width())));
            allInView =
                allInView && GlobalRect(picturesArea->viewport()).contains(GlobalRect(picture));
        }
        if (pictures > 0)
            QCOMPARE(picturesArea->verticalScrollBar()->isVisible(), !allInView);
    }

    // Where the designed page fits, it is the designed page.
    void designedSizesWhereTheyFit_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("height");
        QTest::newRow("no pictures") << 0 << 449;
        QTest::newRow("one row") << 3 << 699;
        QTest::newRow("two rows") << 6 << 925;
    }
    void designedSizesWhereTheyFit()
    {
        QFETCH(int, pictures);
        QFETCH(int, height);
        QVERIFY(WriteTest(DataDir() + u"qtest.tkt"_s, {Question(40, 20, pictures)}));
        TTesting_Form &form = shownForm();
        const QRect area = form.screen()->availableGeometry();
        startTest(form, 1);
        if (area.height() < height) {
            QVERIFY(form.outerSize().height() <= area.height());
            return;
        }
        QTRY_COMPARE(form.frameGeometry().size(), QSize(655, height));
        QVERIFY(area.contains(form.frameGeometry()));
        for (int k = 1; k <= pictures; ++k)
            QCOMPARE(child<QLabel>(&form, u"Image%1"_s.arg(k))->size(), QSize(200, 200));
        QCOMPARE(child<QGroupBox>(&form, u"GB_Answers"_s)->height(), 257);
    }

    // Next and previous leave the window's corner where it was: the pointer stays on the
    // button. Only the bottom edge follows the question.
    void cornerStaysBetweenQuestions()
    {
        QVERIFY(
            WriteTest(DataDir() + u"qtest.tkt"_s, {Question(40, 20, 0), Question(990, 240, 6),
                                                   Question(200, 60, 3), Question(990, 1000, 0)}));
        TTesting_Form &form = shownForm();
        const QRect area = form.screen()->availableGeometry();
        startTest(form, 4);
        QTRY_VERIFY(area.contains(form.frameGeometry()));
        const QPoint corner = form.frameGeometry().topLeft();
        auto *next = child<QPushButton>(&form, u"BB_Next"_s);
        for (int move = 0; move < 8; ++move) {
            QTest::mouseClick(next, Qt::LeftButton);
            QTRY_COMPARE(form.frameGeometry().size(), form.outerSize());
            QCOMPARE(form.frameGeometry().topLeft(), corner);
            QVERIFY2(area.contains(form.frameGeometry()),
                     qPrintable(Described(form.frameGeometry()) + u" on "_s + Described(area)));
        }
    }

private:
    TTesting_Form &shownForm()
    {
        m_form = std::make_unique<TTesting_Form>();
        m_form->setResultsFile(m_dir->path() + u"/results.csv"_s);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qFatal("the testing window is not shown");
        return *m_form;
    }

    void startTest(TTesting_Form &form, int questions)
    {
        child<QSpinBox>(&form, u"SE_nmQuestions"_s)->setValue(questions);
        child<QPushButton>(&form, u"BB_Start_Test"_s)->click();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TTesting_Form> m_form;
};

TAVIK_TEST_MAIN(TestTestingScreens)
#include "test_testing_screens.moc"
