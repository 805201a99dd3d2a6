// The testing window: loading and choosing files, starting, showing questions with images,
// moving, the time limit, quitting, closing, results.

#include "core/settings.h"
#include "core/support_unit.h"
#include "jpeg/jpeg_loader.h"
#include "test_support.h"
#include "testing/testing_unit.h"
#include "testing_fixtures.h"
#include "testinglogic/results_record.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

const QString msgImagesText = u"Image files for this question has not been found."_s;
const QString msgReallyQuitText = u"Are you sure?"_s;
const QString msgTimeUpText = u"Time limit reached."_s;

template <typename T> T *child(QWidget *form, const QString &name)
{
    T *widget = form->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

QList<bool> visibleTabs(QWidget *form)
{
    auto *pages = child<QTabWidget>(form, u"PageControl"_s);
    QList<bool> visible;
    for (int i = 0; i < pages->count(); ++i)
        visible << pages->isTabVisible(i);
    return visible;
}

QStringList messageTexts(const FakeShell &shell)
{
    QStringList texts;
    for (const MessageRequest &request : shell.messages)
        texts << request.text;
    return texts;
}

// What a picture slot shows, as drawn.
QImage slotPixels(QLabel &slot)
{
    return slot.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The file decoded on the spot and stretched over a slot by the label itself.
QImage stretchedOverSlot(const QString &path)
{
    QLabel spot;
    spot.setScaledContents(true);
    spot.resize(200, 200);
    spot.setPixmap(QPixmap::fromImage(LoadJpegForSlot(path).image));
    return slotPixels(spot);
}

// The test page as the window shows it on the screen, and as the page renders it anew.
QImage pageOnScreen(QWidget &form)
{
    auto *page = child<QWidget>(&form, u"TS2"_s);
    const QRect area(page->mapTo(&form, QPoint()), page->size());
    return form.screen()
        ->grabWindow(form.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage pageRendered(QWidget &form)
{
    return child<QWidget>(&form, u"TS2"_s)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTestingWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        AppDir = m_dir->path() + u'/';
        QVERIFY(QDir().mkpath(DataDir()));
        m_shell = std::make_unique<FakeShell>();
        m_clock = std::make_unique<FakeClock>();
        m_clock->now = 5'000'000; // any point of the monotonic clock
        SeedRandomGenerator(4242);
        for (QImage &image : JpegImages())
            image = QImage();
    }
    void cleanup()
    {
        m_clock.reset();
        m_shell.reset();
        m_dir.reset();
    }

    void creationWithoutUsableDefaultFile_data()
    {
        QTest::addColumn<qint64>("bytes"); // -1: no file
        QTest::newRow("no qtest.tkt") << qint64(-1);
        QTest::newRow("0 bytes") << qint64(0);
        QTest::newRow("shorter than a record") << qint64(QuestionRecordSize - 1);
    }
    void creationWithoutUsableDefaultFile()
    {
        QFETCH(qint64, bytes);
        if (bytes >= 0)
            QVERIFY(WriteBytes(dataPath(u"qtest.tkt"_s), QByteArray(bytes, '\1')));
        auto form = makeForm();

        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(form->objectName(), u"Testing_Form"_s);
        QVERIFY(form->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(TestFileName, QString(AppDir + u"data/qtest.tkt"));
        QVERIFY(NoTestLoaded);
        QCOMPARE(TestingState, stSettings);
        QCOMPARE(form->statusPanelText(0), u"qtest.tkt"_s);
        QCOMPARE(form->statusPanelText(2), QString());
        QCOMPARE(form->statusPanelWidth(0), 200);
        QCOMPARE(form->statusPanelWidth(1), 120);
        QCOMPARE(form->outerSize(), QSize(420, 200));
        QCOMPARE(form->size(), QSize(420, 200)); // no frame offscreen
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 0);
        QCOMPARE(visibleTabs(form.get()), (QList<bool>{true, false, false}));

        QVERIFY(!child<QPushButton>(form.get(), u"BB_Start_Test"_s)->isEnabled());
        auto *number = child<QSpinBox>(form.get(), u"SE_nmQuestions"_s);
        QVERIFY(!number->isEnabled());
        QCOMPARE(number->minimum(), 1);
        QCOMPARE(number->maximum(), 100);
        QCOMPARE(number->value(), 1);
        auto *length = child<QSpinBox>(form.get(), u"SE_TestLength"_s);
        QVERIFY(length->isEnabled());
        QCOMPARE(length->minimum(), 1);
        QCOMPARE(length->maximum(), 120);
        QCOMPARE(length->value(), 10);

        auto *timer = form->findChild<QTimer *>(u"Timer"_s);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
    }

    void creationWithDefaultFile()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(25)));
        auto form = makeForm();
        QVERIFY(m_shell->messages.isEmpty());
        QVERIFY(!NoTestLoaded);
        QCOMPARE(form->session().daTest.size(), size_t(25));
        QVERIFY(child<QPushButton>(form.get(), u"BB_Start_Test"_s)->isEnabled());
        auto *number = child<QSpinBox>(form.get(), u"SE_nmQuestions"_s);
        QVERIFY(number->isEnabled());
        QCOMPARE(number->maximum(), 25);
        QCOMPARE(number->value(), 25);
    }

    void chooseCommand_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: the dialog is cancelled
        QTest::addColumn<qint64>("bytes");   // of the chosen file; -1: no file
        QTest::addColumn<bool>("loaded");
        QTest::newRow("cancelled") << QString() << qint64(0) << true;
        QTest::newRow("missing") << u"gone.tkt"_s << qint64(-1) << false;
        QTest::newRow("0 bytes") << u"empty.tkt"_s << qint64(0) << false;
        QTest::newRow("15541 bytes") << u"short.tkt"_s << qint64(QuestionRecordSize - 1) << false;
        QTest::newRow("3 records") << u"three.tkt"_s << qint64(3 * QuestionRecordSize) << true;
        QTest::newRow("no .tkt extension")
            << u"three.bin"_s << qint64(3 * QuestionRecordSize) << true;
        // A file that cannot be read, whoever runs the test: one question too many.
        QTest::newRow("unreadable")
            << u"big.tkt"_s << qint64(MaxTestQuestions + 1) * QuestionRecordSize << false;
    }
    void chooseCommand()
    {
        QFETCH(QString, chosen);
        QFETCH(qint64, bytes);
        QFETCH(bool, loaded);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(25)));
        auto form = makeForm();
        QVERIFY(!NoTestLoaded);

        const QString path = chosen.isEmpty() ? QString() : m_dir->filePath(chosen);
        const bool unreadable = bytes > qint64(MaxTestQuestions) * QuestionRecordSize;
        if (unreadable) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(bytes));
        } else if (bytes >= 0 && !chosen.isEmpty()) {
            QByteArray content;
            for (const TQuestionRecord &record : MakeTest(int(bytes / QuestionRecordSize)))
                content += QuestionRecordBytes(record).toByteArray();
            content += QByteArray(bytes - content.size(), '\7');
            QVERIFY(WriteBytes(path, content));
        }
        m_shell->openAnswers << path;
        child<QPushButton>(form.get(), u"BB_Choose_Test"_s)->click();

        QCOMPARE(m_shell->openRequests.size(), 1);
        QCOMPARE(m_shell->openRequests.at(0).filter, u"test|*.tkt"_s);
        QCOMPARE(m_shell->openRequests.at(0).parent, form.get());
        auto *number = child<QSpinBox>(form.get(), u"SE_nmQuestions"_s);
        auto *start = child<QPushButton>(form.get(), u"BB_Start_Test"_s);

        if (chosen.isEmpty()) {
            // Nothing changes.
            QVERIFY(m_shell->messages.isEmpty());
            QCOMPARE(TestFileName, QString(AppDir + u"data/qtest.tkt"));
            QVERIFY(!NoTestLoaded);
            QCOMPARE(form->session().daTest.size(), size_t(25));
            QVERIFY(start->isEnabled());
            QCOMPARE(form->statusPanelText(0), u"qtest.tkt"_s);
            return;
        }
        QCOMPARE(TestFileName, path);
        if (unreadable) {
            // The general error report, and the loading command stops: no refresh.
            QCOMPARE(m_shell->messages.size(), 1);
            const MessageRequest &message = m_shell->messages.at(0);
            QCOMPARE(message.type, MsgType::Error);
            QVERIFY2(message.text.contains(path), qPrintable(message.text));
            QVERIFY(!NoTestLoaded);
            QCOMPARE(form->statusPanelText(0), u"qtest.tkt"_s);
            QVERIFY(form->session().daTest.empty());
            return;
        }
        QCOMPARE(form->statusPanelText(0), chosen);
        QCOMPARE(NoTestLoaded, !loaded);
        QCOMPARE(start->isEnabled(), loaded);
        QCOMPARE(number->isEnabled(), loaded);
        if (loaded) {
            QVERIFY(m_shell->messages.isEmpty());
            QCOMPARE(number->maximum(), 3);
            QCOMPARE(number->value(), 3);
        } else {
            QCOMPARE(m_shell->messages.size(), 1);
            const MessageRequest &message = m_shell->messages.at(0);
            QCOMPARE(message.text, u"Test file (%1) has not been found."_s.arg(path));
            QCOMPARE(message.type, MsgType::Error);
            QVERIFY(message.czechDialog); // this message always comes in the Czech dialog
            QVERIFY(form->session().daTest.empty());
        }
    }

    void tooFewQuestionsDisablesUntilChosenAgain()
    {
        const QString three = m_dir->filePath(u"three.tkt"_s);
        QVERIFY(WriteTest(three, MakeTest(3)));
        auto form = makeForm();
        m_shell->openAnswers << three;
        form->BB_Choose_TestClick();
        QVERIFY(!NoTestLoaded);

        // The file shrinks behind the window's back; a reload finds one question.
        QVERIFY(WriteTest(three, MakeTest(1)));
        TTestSession &session = form->session();
        QVERIFY(session.LoadTest(three));
        child<QSpinBox>(form.get(), u"SE_nmQuestions"_s)->setValue(3);
        form->BB_Start_TestClick();

        QCOMPARE(messageTexts(*m_shell),
                 QStringList{
                     u"Not enough questions in test file (%1) to generate the test."_s.arg(three)});
        QVERIFY(NoTestLoaded);
        QCOMPARE(TestingState, stSettings);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 0);
        QVERIFY(!child<QPushButton>(form.get(), u"BB_Start_Test"_s)->isEnabled());
        QVERIFY(!child<QSpinBox>(form.get(), u"SE_nmQuestions"_s)->isEnabled());
        // The timer was started all the same; its ticks change nothing outside a test.
        QVERIFY(form->findChild<QTimer *>(u"Timer"_s)->isActive());
        m_clock->advanceSeconds(3600);
        form->TimerTimer();
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(form->statusPanelText(2), QString());

        // Choosing the same file again enables the start.
        QVERIFY(WriteTest(three, MakeTest(3)));
        m_shell->openAnswers << three;
        form->BB_Choose_TestClick();
        QVERIFY(!NoTestLoaded);
        QVERIFY(child<QPushButton>(form.get(), u"BB_Start_Test"_s)->isEnabled());
    }

    void startCommand()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(5)));
        auto form = makeForm();
        startTest(*form, 5, 25);

        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(TestingState, stTest);
        QVERIFY(!NoTestLoaded);
        QCOMPARE(form->currentQuestion(), 0);
        QCOMPARE(form->timeLimit(), 25);
        QCOMPARE(form->session().daQuestions.size(), qsizetype(5));
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 1);
        QCOMPARE(visibleTabs(form.get()), (QList<bool>{false, true, false}));
        QCOMPARE(form->statusPanelText(0), u"1/5"_s);
        QCOMPARE(form->statusPanelText(2), ElapsedTimeText(0));
        QVERIFY(form->findChild<QTimer *>(u"Timer"_s)->isActive());
        const qint32 q = form->session().daQuestions.at(0);
        QCOMPARE(child<QPlainTextEdit>(form.get(), u"Memo"_s)->toPlainText(),
                 u"Question %1"_s.arg(q + 1));

        // After each refresh panel 2 shows the time since the start.
        m_clock->advanceSeconds(133);
        child<QPushButton>(form.get(), u"BB_Next"_s)->click();
        QCOMPARE(form->statusPanelText(2), ElapsedTimeText(133000));
        QVERIFY(form->statusPanelText(2).contains(u"02:13"_s));
    }

    void statusPanelsKeepTheirPlaces_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("settings") << int(stSettings);
        QTest::newRow("test") << int(stTest);
        QTest::newRow("results") << int(stResults);
    }
    // Panels 0 and 1 lie at 0 and 200, 200 and 120 pixels wide, on every page; the last one
    // runs from 320 to the window's edge (the results page, 290 wide, has no room for it).
    void statusPanelsKeepTheirPlaces()
    {
        QFETCH(int, state);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(5)));
        auto form = makeForm();
        if (state != stSettings)
            startTest(*form, 5, 25);
        if (state == stResults) {
            m_shell->messageAnswers << mrYes;
            form->BB_Quit_TestClick();
        }
        QCOMPARE(int(TestingState), state);
        const QRect first = form->statusPanelGeometry(0);
        const QRect second = form->statusPanelGeometry(1);
        const QRect last = form->statusPanelGeometry(2);
        QCOMPARE(first.x(), 0);
        QCOMPARE(first.width(), 200);
        QCOMPARE(second.x(), 200);
        QCOMPARE(second.width(), 120);
        QCOMPARE(last.x(), 320);
        QCOMPARE(last.width(), qMax(0, form->width() - 320));
        QCOMPARE(last.height(), first.height());
        QVERIFY(first.height() > 0);
    }

    void settingsPagePresetsTheWholeFileAgain()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(6)));
        auto form = makeForm();
        startTest(*form, 2, 33);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        QCOMPARE(TestingState, stResults);
        form->BB_New_TestClick();
        QCOMPARE(TestingState, stSettings);
        QCOMPARE(child<QSpinBox>(form.get(), u"SE_nmQuestions"_s)->value(), 6);
        QCOMPARE(child<QSpinBox>(form.get(), u"SE_TestLength"_s)->value(), 33);
    }

    void enterInANumberFieldPressesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("number of questions") << u"SE_nmQuestions"_s;
        QTest::newRow("length") << u"SE_TestLength"_s;
    }
    void enterInANumberFieldPressesNothing()
    {
        QFETCH(QString, field);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(3)));
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // No button of the window answers Enter: neither the file dialog nor a start.
        auto *spin = child<QSpinBox>(form.get(), field);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Return);
        QTest::keyClick(spin, Qt::Key_Enter);
        QCOMPARE(m_shell->openRequests.size(), 0);
        QCOMPARE(TestingState, stSettings);
        QVERIFY(form->isVisible());
        // The button that has the focus still does.
        auto *start = child<QPushButton>(form.get(), u"BB_Start_Test"_s);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(TestingState, stTest);
    }

    void outerSizeFromTheFirstShowing()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(3)));
        auto form = makeForm();
        for (int showing = 1; showing <= 2; ++showing) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            // From edge to edge, frame included, at every showing.
            QTRY_COMPARE(form->frameGeometry().size(), QSize(420, 200));
            form->hide();
        }
    }

    void secondRowOfPicturesStaysOnTheScreen()
    {
        for (const QString &name : {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"d.jpg"_s})
            QVERIFY(WriteBytes(dataPath(name), PlainJpeg(200, 200)));
        QVERIFY(WriteTest(
            dataPath(u"qtest.tkt"_s),
            {MakeQuestion(1, u"100000"_s, {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"d.jpg"_s})}));
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect area = form->screen()->availableGeometry();
        if (area.height() < 925)
            QSKIP("the screen is lower than the window with two rows of pictures");
        // Low on the screen, where a window opened over a main window may well be.
        const QPoint low(area.left() + 40, area.bottom() - 400);
        form->move(low);
        QTRY_COMPARE(form->frameGeometry().topLeft(), low);
        startTest(*form, 1);
        QCOMPARE(form->outerSize(), QSize(655, 925));
        QTRY_COMPARE(form->frameGeometry().size(), QSize(655, 925));
        QTRY_VERIFY2(area.contains(form->frameGeometry()),
                     qPrintable(u"top %1, bottom %2"_s.arg(form->frameGeometry().top())
                                    .arg(form->frameGeometry().bottom())));
        QCOMPARE(form->frameGeometry().left(), low.x());
    }

    void showQuestionLayout_data()
    {
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QString>("message"); // the start of the one message expected; empty: none
        QTest::addColumn<int>("pictures");    // slots shown
        QTest::addColumn<int>("groupHeight"); // 0: image group hidden
        QTest::addColumn<int>("answersTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("decoded"); // the shown pictures hold images

        QTest::newRow("no images") << QStringList() << QString() << 0 << 0 << 107 << 449 << false;
        QTest::newRow("slots 1 and 2")
            << QStringList{u"a.jpg"_s, u"b.jpg"_s} << QString() << 2 << 240 << 357 << 699 << true;
        QTest::newRow("slots 1 to 3") << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}
                                      << QString() << 3 << 240 << 357 << 699 << true;
        QTest::newRow("gap: slot 2 empty") << QStringList{u"a.jpg"_s, QString(), u"c.jpg"_s}
                                           << msgImagesText << 0 << 0 << 107 << 449 << false;
        QTest::newRow("gap: file 2 missing")
            << QStringList{u"a.jpg"_s, u"nothere.jpg"_s, u"c.jpg"_s} << msgImagesText << 0 << 0
            << 107 << 449 << false;
        QTest::newRow("last file missing") << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"nothere.jpg"_s}
                                           << QString() << 2 << 240 << 357 << 699 << true;
        QTest::newRow("all missing") << QStringList{u"x.jpg"_s, u"y.jpg"_s, u"z.jpg"_s} << QString()
                                     << 0 << 0 << 107 << 449 << false;
        QTest::newRow("outside the data folder")
            << QStringList{u"../outside.jpg"_s} << QString() << 0 << 0 << 107 << 449 << false;
        QTest::newRow("second row") << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"d.jpg"_s}
                                    << QString() << 4 << 466 << 583 << 925 << true;
        QTest::newRow("not a JPEG")
            << QStringList{u"bad.jpg"_s} << u"Not a JPEG file"_s << 1 << 240 << 357 << 699 << false;
        QTest::newRow("truncated") << QStringList{u"cut.jpg"_s} << u"Premature end of JPEG file"_s
                                   << 1 << 240 << 357 << 699 << false;
        QTest::newRow("gigantic header") << QStringList{u"huge.jpg"_s} << u"Image too large"_s << 1
                                         << 240 << 357 << 699 << false;
    }
    void showQuestionLayout()
    {
        QFETCH(QStringList, images);
        QFETCH(QString, message);
        QFETCH(int, pictures);
        QFETCH(int, groupHeight);
        QFETCH(int, answersTop);
        QFETCH(int, height);
        QFETCH(bool, decoded);

        for (const QString &name : {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"d.jpg"_s})
            QVERIFY(WriteBytes(dataPath(name), PlainJpeg(400, 400)));
        QVERIFY(WriteBytes(AppDir + u"outside.jpg", PlainJpeg(400, 400)));
        QVERIFY(WriteBytes(dataPath(u"bad.jpg"_s), "GIF89a not a picture we read"));
        const QByteArray good = PlainJpeg(400, 400);
        QVERIFY(WriteBytes(dataPath(u"cut.jpg"_s), good.left(good.size() / 2)));
        QVERIFY(WriteBytes(dataPath(u"huge.jpg"_s), WithClaimedSize(good, 65000, 65000)));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"100000"_s, images)}));

        auto form = makeForm();
        startTest(*form, 1);

        if (message.isEmpty()) {
            QCOMPARE(messageTexts(*m_shell), QStringList());
        } else {
            QCOMPARE(m_shell->messages.size(), 1);
            QVERIFY2(m_shell->messages.at(0).text.startsWith(message),
                     qPrintable(m_shell->messages.at(0).text));
        }
        // A picture that cannot be decoded leaves the test running.
        QCOMPARE(TestingState, stTest);

        auto *group = child<QGroupBox>(form.get(), u"GB_Images"_s);
        QCOMPARE(!group->isHidden(), groupHeight > 0);
        if (groupHeight > 0)
            QCOMPARE(group->geometry().top(), 107);
        if (groupHeight > 0)
            QCOMPARE(group->height(), groupHeight);
        QCOMPARE(child<QGroupBox>(form.get(), u"GB_Answers"_s)->y(), answersTop);
        QCOMPARE(child<QGroupBox>(form.get(), u"GB_Answers"_s)->height(), 257);
        QCOMPARE(form->outerSize(), QSize(655, height));

        static const int lefts[] = {11, 217, 423, 11, 217, 423};
        static const int tops[] = {16, 16, 16, 238, 238, 238};
        static const int letterLefts[] = {104, 312, 511, 104, 312, 511};
        static const int letterTops[] = {219, 219, 219, 441, 441, 441};
        for (int k = 0; k < QuestionSlots; ++k) {
            auto *picture = child<QLabel>(form.get(), u"Image%1"_s.arg(k + 1));
            auto *letter = child<QLabel>(form.get(), u"LP%1"_s.arg(k + 1));
            const bool shown = k < pictures && groupHeight > 0;
            QCOMPARE(!picture->isHidden(), shown);
            QCOMPARE(!letter->isHidden(), shown);
            if (!shown)
                continue;
            QCOMPARE(picture->geometry(), QRect(lefts[k], tops[k], 200, 200));
            QVERIFY(picture->hasScaledContents());
            QCOMPARE(letter->pos(), QPoint(letterLefts[k], letterTops[k]));
            QCOMPARE(letter->text(), u"(%1)"_s.arg(QChar(u'a' + k)));
            QCOMPARE(!picture->pixmap().isNull(), decoded);
            if (decoded) {
                // Decoded at 4/8 into the slot's shared image object.
                QCOMPARE(JpegImages()[size_t(k)].size(), QSize(200, 200));
                QCOMPARE(picture->pixmap().size(), QSize(200, 200));
            }
        }
    }

    void textsByLanguage()
    {
        TQuestionValues values;
        values.TextEN = u"First line\r\nsecond line"_s;
        values.TextCZ = u"Příliš žluťoučký kůň"_s;
        values.AnswersEN[0] = u"yes"_s;
        values.AnswersCZ[0] = u"ano"_s;
        values.AnswersEN[1] = u"no"_s;
        values.AnswersCZ[1] = u"ne"_s;
        TQuestionRecord record{};
        QVERIFY(BuildQuestionRecord(values, record));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {record}));

        auto form = makeForm();
        startTest(*form, 1);
        auto *memo = child<QPlainTextEdit>(form.get(), u"Memo"_s);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText(), u"First line\nsecond line"_s);
        QCOMPARE(child<QLabel>(form.get(), u"Label1"_s)->text(), u"yes"_s);
        QCOMPARE(child<QLabel>(form.get(), u"Label2"_s)->text(), u"no"_s);
        // Empty answers keep their rows: an empty label beside a tick box that can be ticked.
        for (int k = 3; k <= 6; ++k) {
            QCOMPARE(child<QLabel>(form.get(), u"Label%1"_s.arg(k))->text(), QString());
            auto *tick = child<QCheckBox>(form.get(), u"CheckBox%1"_s.arg(k));
            QVERIFY(tick->isEnabled() && !tick->isHidden());
        }

        Language = langCzech;
        form->BB_NextClick(0); // one question: next shows it again
        QCOMPARE(memo->toPlainText(), u"Příliš žluťoučký kůň"_s);
        QCOMPARE(child<QLabel>(form.get(), u"Label1"_s)->text(), u"ano"_s);
        QCOMPARE(child<QLabel>(form.get(), u"Label2"_s)->text(), u"ne"_s);
    }

    void markupInTextsIsShownAsWritten()
    {
        // Texts from the test file and its name are characters, never markup: rich text would show
        // "a < b > c" as a bold "c" and load a picture named in an answer from anywhere.
        TQuestionValues values;
        values.AnswersEN[0] = u"a < b > c"_s;
        values.AnswersEN[1] = u"<img src=\"/any/file.jpg\">"_s;
        values.AnswersEN[2] = u"<b>bold</b>"_s;
        TQuestionRecord record{};
        QVERIFY(BuildQuestionRecord(values, record));
        const QString name = dataPath(u"<i>x.tkt"_s);
        QVERIFY(WriteTest(name, {record}));
        m_shell->openAnswers << name;

        auto form = makeForm();
        child<QPushButton>(form.get(), u"BB_Choose_Test"_s)->click();
        QCOMPARE(form->statusPanelText(0), u"<i>x.tkt"_s);
        QCOMPARE(child<QLabel>(form.get(), u"StatusPanel0"_s)->textFormat(), Qt::PlainText);
        startTest(*form, 1);
        for (int k = 0; k < 3; ++k) {
            auto *label = child<QLabel>(form.get(), u"Label%1"_s.arg(k + 1));
            QCOMPARE(label->text(), values.AnswersEN[size_t(k)]);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void navigationWrapsAndKeepsTicks()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(3)));
        auto form = makeForm();
        startTest(*form, 3);
        auto *next = child<QPushButton>(form.get(), u"BB_Next"_s);
        auto *previous = child<QPushButton>(form.get(), u"BB_Previous"_s);
        auto *memo = child<QPlainTextEdit>(form.get(), u"Memo"_s);
        const QList<qint32> order = form->session().daQuestions;
        const auto shows = [&](int position) {
            return form->currentQuestion() == position &&
                   form->statusPanelText(0) == u"%1/3"_s.arg(position + 1) &&
                   memo->toPlainText() == u"Question %1"_s.arg(order.at(position) + 1);
        };

        QVERIFY(shows(0));
        previous->click();
        QVERIFY(shows(2)); // from the first back to the last
        next->click();
        QVERIFY(shows(0)); // from the last on to the first
        next->click();
        QVERIFY(shows(1));

        // Ticks survive moving away and back.
        auto *tickB = child<QCheckBox>(form.get(), u"CheckBox2"_s);
        tickB->setChecked(true);
        next->click();
        QVERIFY(shows(2));
        QVERIFY(!tickB->isChecked()); // question 3 has its own, empty ticks
        previous->click();
        QVERIFY(shows(1));
        QVERIFY(tickB->isChecked());
        QCOMPARE(form->session().daAnswers.at(1),
                 (TAnswerSet{false, true, false, false, false, false}));
        QCOMPARE(form->session().daAnswers.at(0), TAnswerSet{});
        QCOMPARE(form->session().daAnswers.at(2), TAnswerSet{});
    }

    void nextPicturesDecodedAhead()
    {
        // Decoded at 2/8 to 250 × 250, then stretched over the slot.
        const QByteArray picture = StripedJpeg(1000);
        // Four questions, each with pictures of its own.
        const QList<QStringList> pictures{{u"a.jpg"_s},
                                          {u"b1.jpg"_s, u"b2.jpg"_s},
                                          {u"c.jpg"_s},
                                          {u"d1.jpg"_s, u"d2.jpg"_s, u"d3.jpg"_s}};
        daTest test;
        for (int i = 0; i < pictures.size(); ++i) {
            for (const QString &name : pictures.at(i))
                QVERIFY(WriteBytes(dataPath(name), picture));
            test.push_back(MakeQuestion(i + 1, u"100000"_s, pictures.at(i)));
        }
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), test));
        auto form = makeForm();
        startTest(*form, 4);
        QCOMPARE(TestingState, stTest);
        const QList<qint32> order = form->session().daQuestions;

        for (int move = 1; move <= 5; ++move) {
            // The next question's pictures are ready before Next is pressed; then their files are
            // spoilt, which a decode now would report.
            QTRY_COMPARE(form->prefetch().pending(), 0);
            QCOMPARE(form->prefetch().keptGroups(), 3);
            const QStringList next = pictures.at(order.at(move % 4));
            for (const QString &name : next)
                QVERIFY(WriteBytes(dataPath(name), "not a picture"));
            child<QPushButton>(form.get(), u"BB_Next"_s)->click();
            QCOMPARE(form->currentQuestion(), move % 4);
            QCOMPARE(messageTexts(*m_shell), QStringList());
            for (int k = 0; k < next.size(); ++k)
                QVERIFY(!child<QLabel>(form.get(), u"Image%1"_s.arg(k + 1))->pixmap().isNull());
            // Put back for the next round, since a question further on is decoded from its files.
            for (const QString &name : next)
                QVERIFY(WriteBytes(dataPath(name), picture));
            // What the slot shows looks as a picture decoded on the spot would.
            QCOMPARE(slotPixels(*child<QLabel>(form.get(), u"Image1"_s)),
                     stretchedOverSlot(dataPath(next.at(0))));
            // Never more than the one on screen, the next and the previous.
            QVERIFY(form->prefetch().readyPictures() <= 3 * QuestionSlots);
        }

        m_shell->messageAnswers << mrYes;
        child<QPushButton>(form.get(), u"BB_Quit_Test"_s)->click();
        QCOMPARE(TestingState, stResults);
        QCOMPARE(form->prefetch().keptGroups(), 0);
    }

    void picturesDecodedOnTheSpotKeptForAReturn()
    {
        // Decoded at 2/8 and at 3/8, then stretched over the slot.
        const QStringList names{u"a.jpg"_s, u"b.jpg"_s};
        QVERIFY(WriteBytes(dataPath(names.at(0)), StripedJpeg(1000)));
        QVERIFY(WriteBytes(dataPath(names.at(1)), StripedJpeg(600)));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"100000"_s, {names.at(0)}),
                                                     MakeQuestion(2, u"100000"_s, {names.at(1)})}));
        auto form = makeForm();
        startTest(*form, 2);
        QCOMPARE(TestingState, stTest);
        // Nothing is decoded ahead of the first question.
        const QString first = dataPath(names.at(form->session().daQuestions.at(0)));
        auto *slot = child<QLabel>(form.get(), u"Image1"_s);
        const QImage expected = stretchedOverSlot(first);
        QCOMPARE(slotPixels(*slot), expected);

        // Spoilt now, the picture comes back from what was kept when the test returns to it.
        QVERIFY(WriteBytes(first, "not a picture"));
        QTRY_COMPARE(form->prefetch().pending(), 0);
        form->BB_NextClick(0);
        QTRY_COMPARE(form->prefetch().pending(), 0);
        form->BB_NextClick(0);
        QCOMPARE(form->currentQuestion(), 0);
        QCOMPARE(messageTexts(*m_shell), QStringList());
        QCOMPARE(slotPixels(*slot), expected);
    }

    void screenAfterAMoveAsInAFreshWindow_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        // A new height: the window is painted into a new image, every pixel afresh.
        QTest::newRow("pictures to none")
            << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s} << QStringList();
        QTest::newRow("none to pictures")
            << QStringList() << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s};
        // The same height: what the last question left on screen stays unless painted over.
        QTest::newRow("a picture that does not decode")
            << QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}
            << QStringList{u"c.jpg"_s, u"bad.jpg"_s, u"a.jpg"_s};
    }
    void screenAfterAMoveAsInAFreshWindow()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QVERIFY(WriteBytes(dataPath(u"a.jpg"_s), StripedJpeg(400)));
        QVERIFY(WriteBytes(dataPath(u"b.jpg"_s), PlainJpeg(300, 300)));
        QVERIFY(WriteBytes(dataPath(u"c.jpg"_s), StripedJpeg(600)));
        QVERIFY(WriteBytes(dataPath(u"bad.jpg"_s), "not a picture"));
        const TQuestionRecord target = MakeQuestion(2, u"010000"_s, to);

        // The page as a window that has shown nothing else draws it.
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {target}));
        auto fresh = makeForm();
        fresh->show();
        QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
        startTest(*fresh, 1);
        QTRY_COMPARE(pageOnScreen(*fresh), pageRendered(*fresh));
        const QImage expected = pageOnScreen(*fresh);
        fresh->hide();

        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"100000"_s, from), target}));
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        startTest(*form, 2);
        if (form->session().daQuestions.at(0) != 0)
            form->BB_NextClick(0);
        QTRY_COMPARE(pageOnScreen(*form), pageRendered(*form));
        form->BB_NextClick(0);
        QCOMPARE(form->session().daQuestions.at(form->currentQuestion()), 1);
        QTRY_COMPARE(pageOnScreen(*form), expected);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
    }

    void refreshOnlyDraws()
    {
        QVERIFY(WriteBytes(dataPath(u"a.jpg"_s), PlainJpeg(400, 400)));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s),
                          {MakeQuestion(1, u"100000"_s, {u"a.jpg"_s}),
                           MakeQuestion(2, u"100000"_s, {u"a.jpg"_s, QString(), u"a.jpg"_s})}));
        auto form = makeForm();
        startTest(*form, 2);
        if (form->session().daQuestions.at(0) != 0)
            form->BB_NextClick(0); // the question with one picture
        const int messages = int(m_shell->messages.size());
        auto *picture = child<QLabel>(form.get(), u"Image1"_s);
        QVERIFY(!picture->pixmap().isNull());

        // Pictures are decoded and their faults told when the question is moved to, not redrawn.
        JpegImages()[0] = QImage();
        form->RefreshTesting();
        QVERIFY(JpegImages()[0].isNull());
        QVERIFY(!picture->isHidden());
        form->BB_NextClick(0); // the question with a gap
        QCOMPARE(m_shell->messages.size(), messages + 1);
        form->RefreshTesting();
        QCOMPARE(m_shell->messages.size(), messages + 1);
        QCOMPARE(TestingState, stTest);

        // The results are the end's: a refresh evaluates nothing.
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"0/2"_s);
        form->session().nmCorrect = 2;
        form->RefreshTesting();
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"2/2"_s);
        QCOMPARE(form->session().nmCorrect, 2);
    }

    void countdownAndTimeUp()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"001000"_s)}));
        auto form = makeForm();
        startTest(*form, 1, 10);
        auto *timer = form->findChild<QTimer *>(u"Timer"_s);
        auto *pages = child<QTabWidget>(form.get(), u"PageControl"_s);

        m_clock->advanceSeconds(1);
        form->TimerTimer();
        QCOMPARE(form->statusPanelText(2), u"00:10"_s);
        m_clock->advanceSeconds(598); // 9:59
        form->TimerTimer();
        QCOMPARE(form->statusPanelText(2), u"00:01"_s);
        QCOMPARE(TestingState, stTest);
        QVERIFY(m_shell->messages.isEmpty());

        // The tick on screen has not been stored yet; the time-up stores it.
        child<QCheckBox>(form.get(), u"CheckBox3"_s)->setChecked(true);
        bool checkedDuringMessage = false;
        m_shell->onMessage = [&](const MessageRequest &request) {
            QCOMPARE(request.text, msgTimeUpText);
            QCOMPARE(request.type, MsgType::Information);
            // Ended before the message, results after it.
            QCOMPARE(TestingState, stResults);
            QVERIFY(!timer->isActive());
            QCOMPARE(pages->currentIndex(), 1);
            checkedDuringMessage = true;
        };
        m_clock->advanceSeconds(1); // exactly 10 minutes
        form->TimerTimer();

        QVERIFY(checkedDuringMessage);
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(TestingState, stResults);
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(visibleTabs(form.get()), (QList<bool>{false, false, true}));
        QCOMPARE(form->outerSize(), QSize(290, 170));
        QCOMPARE(form->statusPanelText(0), QString());
        QCOMPARE(form->statusPanelText(2), QString());
        QCOMPARE(form->session().daAnswers.at(0),
                 (TAnswerSet{false, false, true, false, false, false}));
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"1/1"_s);
        QCOMPARE(child<QLabel>(form.get(), u"LWrong"_s)->text(), u"0"_s);
        QCOMPARE(child<QLabel>(form.get(), u"LScore"_s)->text(), u"1"_s);
        QCOMPARE(form->currentQuestion(), 0);
    }

    void tickOutsideATestDoesNothing()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(2)));
        auto form = makeForm();
        m_clock->advanceSeconds(100000);
        form->TimerTimer();
        QCOMPARE(TestingState, stSettings);
        QCOMPARE(form->statusPanelText(2), QString());
        QVERIFY(m_shell->messages.isEmpty());
    }

    void quitCommand_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << mrNo;
        QTest::newRow("yes") << mrYes;
    }
    void quitCommand()
    {
        QFETCH(int, answer);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"110000"_s)}));
        auto form = makeForm();
        startTest(*form, 1);
        child<QCheckBox>(form.get(), u"CheckBox1"_s)->setChecked(true);
        m_shell->messageAnswers << answer;
        child<QPushButton>(form.get(), u"BB_Quit_Test"_s)->click();

        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages.at(0).text, msgReallyQuitText);
        QCOMPARE(m_shell->messages.at(0).type, MsgType::Confirmation);
        auto *timer = form->findChild<QTimer *>(u"Timer"_s);
        if (answer == mrNo) {
            QCOMPARE(TestingState, stTest);
            QVERIFY(timer->isActive());
            QCOMPARE(form->session().daAnswers.at(0), TAnswerSet{}); // nothing stored
            QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 1);
        } else {
            QCOMPARE(TestingState, stResults);
            QVERIFY(!timer->isActive());
            QCOMPARE(form->session().daAnswers.at(0).at(0), true);
            QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"1/2"_s);
            QCOMPARE(child<QLabel>(form.get(), u"LWrong"_s)->text(), u"1"_s);
            QCOMPARE(child<QLabel>(form.get(), u"LScore"_s)->text(), u"0"_s);
        }
    }

    void timeUpDuringQuitConfirmation()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"100000"_s)}));
        auto form = makeForm();
        startTest(*form, 1, 10);
        auto *tickA = child<QCheckBox>(form.get(), u"CheckBox1"_s);
        tickA->setChecked(true);

        // The confirmation stays open past the time limit: the timer's tick arrives inside its
        // event loop, ends the test, and only then is the question answered, with yes.
        m_shell->onMessage = [&](const MessageRequest &request) {
            if (request.text != msgReallyQuitText)
                return;
            m_clock->advanceSeconds(600);
            form->TimerTimer();
            // Anything stored or evaluated after this point would see the changed tick.
            tickA->setChecked(false);
        };
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();

        QCOMPARE(messageTexts(*m_shell), (QStringList{msgReallyQuitText, msgTimeUpText}));
        QCOMPARE(TestingState, stResults);
        QVERIFY(!form->findChild<QTimer *>(u"Timer"_s)->isActive());
        QCOMPARE(form->session().daAnswers.at(0).at(0), true);
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"1/1"_s);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 2);
    }

    void timeUpDuringImagesMessage()
    {
        QVERIFY(WriteBytes(dataPath(u"a.jpg"_s), PlainJpeg(300, 300)));
        QVERIFY(WriteBytes(dataPath(u"c.jpg"_s), PlainJpeg(300, 300)));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s),
                          {MakeQuestion(1, u"100000"_s, {u"a.jpg"_s, QString(), u"c.jpg"_s})}));
        auto form = makeForm();
        m_shell->onMessage = [&](const MessageRequest &request) {
            if (request.text != msgImagesText)
                return;
            m_clock->advanceSeconds(60);
            form->TimerTimer();
        };
        startTest(*form, 1, 1);

        // The interrupted display leaves the window as the end of the test made it.
        QCOMPARE(messageTexts(*m_shell), (QStringList{msgImagesText, msgTimeUpText}));
        QCOMPARE(TestingState, stResults);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 2);
        QCOMPARE(form->outerSize(), QSize(290, 170));
        QCOMPARE(form->statusPanelText(0), QString());
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"0/1"_s);
    }

    // The time runs out inside the images message of a question just moved to: what is
    // stored for that question is its own ticks, not those of the page left behind.
    void timeUpDuringImagesMessageKeepsTheTicks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("next question") << u"next"_s << u"1/2"_s << u"1"_s;
        QTest::newRow("new test") << u"new test"_s << u"0/1"_s << u"1"_s;
    }
    void timeUpDuringImagesMessageKeepsTheTicks()
    {
        QFETCH(QString, how);
        QFETCH(QString, correct);
        QFETCH(QString, wrong);
        QVERIFY(WriteBytes(dataPath(u"a.jpg"_s), PlainJpeg(300, 300)));
        QVERIFY(WriteBytes(dataPath(u"c.jpg"_s), PlainJpeg(300, 300)));
        const QStringList gap{u"a.jpg"_s, QString(), u"c.jpg"_s};
        const int questions = how == u"next" ? 2 : 1;
        daTest test;
        for (int id = 1; id <= questions; ++id)
            test.push_back(MakeQuestion(id, u"100000"_s, gap));
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), test));
        auto form = makeForm();
        bool timeUp = false;
        m_shell->onMessage = [&](const MessageRequest &request) {
            if (request.text != msgImagesText || !timeUp)
                return;
            m_clock->advanceSeconds(60);
            form->TimerTimer();
        };
        startTest(*form, questions, 1);
        child<QCheckBox>(form.get(), u"CheckBox1"_s)->setChecked(true);
        timeUp = true;
        if (how == u"next") {
            child<QPushButton>(form.get(), u"BB_Next"_s)->click();
        } else {
            m_shell->messageAnswers << mrYes;
            form->BB_Quit_TestClick();
            form->BB_New_TestClick();
            startTest(*form, questions, 1);
        }

        QCOMPARE(TestingState, stResults);
        QCOMPARE(messageTexts(*m_shell).constLast(), msgTimeUpText);
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), correct);
        QCOMPARE(child<QLabel>(form.get(), u"LWrong"_s)->text(), wrong);
    }

    void closingDuringATestAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("close box, no") << u"close"_s << mrNo;
        QTest::newRow("close box, yes") << u"close"_s << mrYes;
        QTest::newRow("Escape, no") << u"escape"_s << mrNo;
        QTest::newRow("Escape, yes") << u"escape"_s << mrYes;
        QTest::newRow("reject, no") << u"reject"_s << mrNo;
    }
    void closingDuringATestAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(2)));
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        startTest(*form, 2);
        m_shell->messageAnswers << answer;
        if (how == u"close")
            form->close();
        else if (how == u"escape")
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form->reject();

        QCOMPARE(messageTexts(*m_shell), QStringList{msgReallyQuitText});
        QVERIFY(form->isVisible()); // the window stays open either way
        QCOMPARE(TestingState, answer == mrYes ? stResults : stTest);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(),
                 answer == mrYes ? 2 : 1);
    }

    void closingOnResultsReopensOnSettings()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(4)));
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        startTest(*form, 2);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        QCOMPARE(TestingState, stResults);

        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(m_shell->messages.size(), 1); // closing the results asks nothing
        QCOMPARE(TestingState, stSettings);

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 0);
        QCOMPARE(visibleTabs(form.get()), (QList<bool>{true, false, false}));
        QCOMPARE(form->outerSize(), QSize(420, 200));
        QCOMPARE(child<QSpinBox>(form.get(), u"SE_nmQuestions"_s)->value(), 4);
        QCOMPARE(form->statusPanelText(0), u"qtest.tkt"_s);
    }

    void escapeOnSettingsClosesWithoutAsking()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QVERIFY(m_shell->messages.isEmpty());
    }

    void resultsPage_data()
    {
        // The file: question 1 with correct (a) and (c), question 2 with correct (b). Ticks per
        // question of the file, whatever order the test shows them in.
        QTest::addColumn<QString>("ticks1");
        QTest::addColumn<QString>("ticks2");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("score");
        QTest::newRow("example") << u"110000"_s << u"010000"_s << u"2/3"_s << u"2"_s << u"0"_s;
        QTest::newRow("all right") << u"101000"_s << u"010000"_s << u"3/3"_s << u"0"_s << u"3"_s;
        QTest::newRow("nothing") << u"000000"_s << u"000000"_s << u"0/3"_s << u"3"_s << u"-3"_s;
        QTest::newRow("everything") << u"111111"_s << u"111111"_s << u"3/3"_s << u"9"_s << u"-6"_s;
    }
    void resultsPage()
    {
        QFETCH(QString, ticks1);
        QFETCH(QString, ticks2);
        QFETCH(QString, correct);
        QFETCH(QString, wrong);
        QFETCH(QString, score);
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s),
                          {MakeQuestion(1, u"101000"_s), MakeQuestion(2, u"010000"_s)}));
        auto form = makeForm();
        startTest(*form, 2);
        for (int position = 0; position < 2; ++position) {
            const QString &ticks = form->session().daQuestions.at(position) == 0 ? ticks1 : ticks2;
            for (int k = 0; k < QuestionSlots; ++k)
                child<QCheckBox>(form.get(), u"CheckBox%1"_s.arg(k + 1))
                    ->setChecked(ticks.at(k) == u'1');
            if (position == 0)
                form->BB_NextClick(0);
        }
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), correct);
        QCOMPARE(child<QLabel>(form.get(), u"LWrong"_s)->text(), wrong);
        QCOMPARE(child<QLabel>(form.get(), u"LScore"_s)->text(), score);
        QCOMPARE(form->currentQuestion(), 0);
    }

    void newTestCommand()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), MakeTest(25)));
        auto form = makeForm();
        startTest(*form, 25);
        const QList<qint32> first = form->session().daQuestions;
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        child<QPushButton>(form.get(), u"BB_New_Test"_s)->click();
        QCOMPARE(TestingState, stSettings);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 0);

        // The same loaded file serves the next test, drawn afresh.
        child<QPushButton>(form.get(), u"BB_Start_Test"_s)->click();
        QCOMPARE(TestingState, stTest);
        QCOMPARE(form->session().daQuestions.size(), qsizetype(25));
        QVERIFY(form->session().daQuestions != first);
        QCOMPARE(form->session().daAnswers.at(0), TAnswerSet{});
    }

    void everyEndIsRecorded_data()
    {
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<quint8>("language");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("quit, english") << false << langEnglish << u"125"_s;
        QTest::newRow("time up, czech") << true << langCzech << u"120"_s;
    }
    void everyEndIsRecorded()
    {
        QFETCH(bool, timeUp);
        QFETCH(quint8, language);
        QFETCH(QString, seconds);
        Language = language;
        // A name that needs quoting in the record.
        const QString name = u"unit 3, \"steels\".tkt"_s;
        QVERIFY(
            WriteTest(dataPath(name), {MakeQuestion(1, u"101000"_s), MakeQuestion(2, u"010000"_s),
                                       MakeQuestion(3, u"000000"_s)}));
        auto form = makeForm();
        m_shell->openAnswers << dataPath(name);
        form->BB_Choose_TestClick();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        for (int test = 0; test < 2; ++test) {
            startTest(*form, 2, 2);
            child<QCheckBox>(form.get(), u"CheckBox1"_s)->setChecked(true);
            if (timeUp) {
                m_clock->advanceSeconds(120);
                form->TimerTimer();
            } else {
                m_clock->advanceSeconds(125);
                m_shell->messageAnswers << mrYes;
                form->BB_Quit_TestClick();
            }
            QCOMPARE(TestingState, stResults);
            form->BB_New_TestClick();
        }

        QFile file(form->resultsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> records = ParseCsv(file.readAll());
        QCOMPARE(records.size(), 3); // the header and one line per test
        QCOMPARE(records.at(0), ResultColumns());
        const QStringList &line = records.at(2);
        const QDateTime when = QDateTime::fromString(line.at(0), Qt::ISODate);
        QVERIFY2(when >= before && when <= QDateTime::currentDateTime(), qPrintable(line.at(0)));
        const TTestSession &session = form->session();
        const QStringList expected{line.at(0),
                                   name,
                                   u"2"_s,
                                   u"2"_s,
                                   seconds,
                                   QString::number(session.nmCorrect),
                                   QString::number(session.nmTotal),
                                   QString::number(session.nmWrong),
                                   QString::number(session.score()),
                                   language == langCzech ? u"cz"_s : u"en"_s,
                                   QString()}; // no name asked
        QCOMPARE(line, expected);
    }

    void unwritableRecordStillShowsTheResults()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"110000"_s)}));
        auto form = makeForm();
        // The record's folder would have to be made below a file.
        QVERIFY(WriteBytes(m_dir->path() + u"/blocked"_s, "x"));
        form->setResultsFile(m_dir->path() + u"/blocked/results.csv"_s);
        startTest(*form, 1);
        child<QCheckBox>(form.get(), u"CheckBox1"_s)->setChecked(true);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();

        QCOMPARE(m_shell->messages.size(), 2); // the confirmation, then the report
        const MessageRequest &report = m_shell->messages.at(1);
        QCOMPARE(report.type, MsgType::Error);
        QVERIFY2(report.text.startsWith(u"Unable to write to "_s), qPrintable(report.text));
        QCOMPARE(TestingState, stResults);
        QCOMPARE(child<QTabWidget>(form.get(), u"PageControl"_s)->currentIndex(), 2);
        QCOMPARE(child<QLabel>(form.get(), u"LCorrect"_s)->text(), u"1/2"_s);
        QCOMPARE(child<QLabel>(form.get(), u"LScore"_s)->text(), u"0"_s);
    }

    // A practice of the questions answered wrongly, round after round, each one recorded.
    void practiseMistakes()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s),
                          {MakeQuestion(1, u"100000"_s), MakeQuestion(2, u"010000"_s),
                           MakeQuestion(3, u"001000"_s)}));
        auto form = makeForm();
        auto *practise = child<QPushButton>(form.get(), u"BB_Practise"_s);
        // Ticks the answers of every position: right for the questions listed, none else.
        const auto answer = [&](const QList<qint32> &right) {
            TTestSession &session = form->session();
            for (qint32 position = qint32(session.daQuestions.size()) - 1; position >= 0;
                 --position) {
                const qint32 q = session.daQuestions.at(position);
                for (int k = 0; k < QuestionSlots; ++k)
                    child<QCheckBox>(form.get(), u"CheckBox%1"_s.arg(k + 1))
                        ->setChecked(right.contains(q) && session.daTest[size_t(q)].Correct[k]);
                form->StoreAnswers(position);
            }
            m_shell->messageAnswers << mrYes;
            form->BB_Quit_TestClick();
            QCOMPARE(TestingState, stResults);
        };
        startTest(*form, 3, 10);
        answer({0});
        QVERIFY(practise->isVisibleTo(form.get()));
        QVERIFY(practise->isEnabled());

        practise->click();
        QCOMPARE(TestingState, stTest);
        QList<qint32> drawn = form->session().daQuestions;
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, (QList<qint32>{1, 2}));
        answer({1});
        practise->click();
        QCOMPARE(form->session().daQuestions, QList<qint32>{2});
        answer({2});
        // Nothing left to practise.
        QVERIFY(!practise->isEnabled());
        form->BB_PractiseClick();
        QCOMPARE(TestingState, stResults);

        const QList<TResultRecord> records =
            ResultRecordsFromFields(ParseCsv(ReadBytes(form->resultsFile())));
        QCOMPARE(records.size(), 3);
        const QList<std::pair<qint32, qint32>> rounds{{3, 10}, {2, 7}, {1, 4}};
        for (qsizetype i = 0; i < rounds.size(); ++i) {
            QCOMPARE(records.at(i).questions, rounds.at(i).first);
            // As much time for each question as the test had, rounded up to whole minutes.
            QCOMPARE(records.at(i).lengthMinutes, rounds.at(i).second);
            QCOMPARE(records.at(i).testFile, u"qtest.tkt"_s);
        }
        QCOMPARE(records.last().wrong, 0);
    }

    // An administrator's tavik.ini: a name asked at every start (the last one offered, a
    // cancel starting nothing) and the record in the machine's user's file of a shared folder.
    void studentNameIntoASharedFolder()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"110000"_s)}));
        QVERIFY(WriteBytes(AppDir + u"tavik.ini"_s,
                           "[Main]\r\nlanguage=1\r\n[Results]\r\naskname=1\r\nfolder=shared\r\n"));
        QVERIFY(QDir().mkpath(AppDir + u"shared"_s));
        auto form = std::make_unique<TTesting_Form>();
        const QString file = form->resultsFile();
        QCOMPARE(QFileInfo(file).path(), AppDir + u"shared"_s);
        QVERIFY(!UserOfSharedResultsFile(QFileInfo(file).fileName()).isEmpty());

        QStringList offered;
        const auto answer = [&](const QString &name, bool accept) {
            WhenModalOpens([&offered, name, accept](QWidget *modal) {
                auto *dialog = qobject_cast<QInputDialog *>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), u"AskNameDialog"_s);
                offered << dialog->textValue();
                dialog->setTextValue(name);
                accept ? dialog->accept() : dialog->reject();
            });
        };
        answer(u"Eva  Nová "_s, true);
        startTest(*form, 1);
        QCOMPARE(TestingState, stTest);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        form->BB_New_TestClick();
        // Cancelled: no test, nothing recorded.
        answer(u"Petr"_s, false);
        startTest(*form, 1);
        QCOMPARE(TestingState, stSettings);
        answer(u"=Eva"_s, true);
        startTest(*form, 1);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();

        QCOMPARE(offered, (QStringList{QString(), u"Eva Nová"_s, u"Eva Nová"_s}));
        QCOMPARE(ReadResultsSettings({AppDir + u"tavik.ini"_s}).studentName, u"=Eva"_s);
        const QList<TResultRecord> records = ResultRecordsFromFields(ParseCsv(ReadBytes(file)));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).student, u"Eva Nová"_s);
        QCOMPARE(records.at(1).student, u"=Eva"_s);
        QVERIFY(m_shell->messages.size() == 2); // the two confirmations, no error
    }

    void sharedFolderThatIsNotThere()
    {
        QVERIFY(WriteTest(dataPath(u"qtest.tkt"_s), {MakeQuestion(1, u"110000"_s)}));
        QVERIFY(WriteBytes(AppDir + u"tavik.ini"_s, "[Results]\r\nfolder=/nonexistent/share\r\n"));
        auto form = std::make_unique<TTesting_Form>();
        startTest(*form, 1);
        m_shell->messageAnswers << mrYes;
        form->BB_Quit_TestClick();
        QCOMPARE(m_shell->messages.size(), 2);
        QVERIFY2(m_shell->messages.at(1).text.contains(u"the results folder does not exist"_s),
                 qPrintable(m_shell->messages.at(1).text));
        QVERIFY(!QFileInfo::exists(u"/nonexistent/share"_s));
        QCOMPARE(TestingState, stResults);
    }

private:
    QString dataPath(const QString &name) const { return DataDir() + name; }
    std::unique_ptr<TTesting_Form> makeForm()
    {
        auto form = std::make_unique<TTesting_Form>();
        form->setResultsFile(m_dir->path() + u"/records/results.csv"_s);
        return form;
    }

    void startTest(TTesting_Form &form, int questions, int minutes = 10)
    {
        child<QSpinBox>(&form, u"SE_nmQuestions"_s)->setValue(questions);
        child<QSpinBox>(&form, u"SE_TestLength"_s)->setValue(minutes);
        child<QPushButton>(&form, u"BB_Start_Test"_s)->click();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<FakeClock> m_clock;
};

TAVIK_TEST_MAIN(TestTestingWindow)
#include "test_testing_window.moc"
