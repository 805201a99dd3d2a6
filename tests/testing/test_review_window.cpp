// The review window opened from the results page: what it shows of each answer, moving and
// filtering, read-only ticks, the languages, and looking a question up.

#include "core/support_unit.h"
#include "corewidgets/preferences_unit.h"
#include "test_support.h"
#include "testing/testing_unit.h"
#include "testing_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Finds a control by its object name at any depth below the form. A missing one ends the whole run
// through qFatal, so callers use the pointer without a check; QVERIFY would not do here, since it
// returns without a value.
template <typename T> T *child(QWidget *form, const QString &name)
{
    T *widget = form->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// What the review shows of the question on screen.
struct Shown {
    QString counts;
    QString text;
    // One character per slot, (a) first.
    QString ticks;    // '1' ticked
    QString verdicts; // the verdict labels, joined by '|'
    // The entries of the question list in their order, including the mark for mistakes.
    QStringList items;
    bool previous = false;
    bool next = false;
};

// Copies everything into plain values, so the state can be compared after the review has moved on
// or closed.
Shown shownIn(TReview_Form &review)
{
    Shown shown;
    shown.counts = child<QLabel>(&review, u"LReview_Counts"_s)->text();
    shown.text = child<QLabel>(&review, u"LReview_Text"_s)->text();
    QStringList verdicts;
    // The controls are numbered from 1, the characters of the ticks string from 0: ReviewTick1
    // gives character 0. An unjudged slot has an empty label but still takes its place between the
    // bars, so six slots make five bars.
    for (int k = 1; k <= QuestionSlots; ++k) {
        shown.ticks +=
            child<QCheckBox>(&review, u"ReviewTick%1"_s.arg(k))->isChecked() ? u'1' : u'0';
        verdicts << child<QLabel>(&review, u"ReviewVerdict%1"_s.arg(k))->text();
    }
    shown.verdicts = verdicts.join(u'|');
    auto *list = child<QComboBox>(&review, u"CB_Review_Question"_s);
    for (int i = 0; i < list->count(); ++i)
        shown.items << list->itemText(i);
    shown.previous = child<QPushButton>(&review, u"BB_Review_Previous"_s)->isEnabled();
    shown.next = child<QPushButton>(&review, u"BB_Review_Next"_s)->isEnabled();
    return shown;
}

} // namespace

class TestReviewWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Stands in for the message boxes: an answer put into its messageAnswers is what the code
    // under test gets when it asks the user.
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<FakeClock> m_clock;
    // Empty until a test makes it, mostly through takeTest(), and dropped again in cleanup().
    std::unique_ptr<TTesting_Form> m_form;

    // A test of the two questions of the file in file order: question 1 with correct (a) and
    // (c), ticked (a) and (b); question 2 with correct (b), ticked (b).
    void takeTest()
    {
        // The file is written before the form is made, so it is there whenever the form reads it.
        QVERIFY(WriteTest(DataDir() + u"qtest.tkt"_s,
                          {MakeQuestion(1, u"101000"_s), MakeQuestion(2, u"010000"_s)}));
        m_form = std::make_unique<TTesting_Form>();
        m_form->setResultsFile(m_dir->path() + u"/results.csv"_s);
        // Both questions are asked for, so the draw can differ in nothing but their order, which
        // is set below.
        child<QSpinBox>(m_form.get(), u"SE_nmQuestions"_s)->setValue(2);
        child<QPushButton>(m_form.get(), u"BB_Start_Test"_s)->click();
        QCOMPARE(TestingState, stTest);
        // The order of the draw is the test's; the review follows it.
        TTestSession &session = m_form->session();
        // Position 0 is now question 1 whatever the draw gave. It must be replaced before any
        // answer is stored, since answers go by position.
        session.daQuestions = {0, 1};
        // Question 1 is on screen: its ticks are stored last, by the quit command too.
        for (int position = 1; position >= 0; --position) {
            // Both positions go through the same six check boxes, so the ticks for position 1 are
            // stored before the boxes are set for position 0. The other way round, the boxes would
            // end up holding question 2's ticks, and quitting would store them for question 1.
            const QString ticks = position == 0 ? u"110000"_s : u"010000"_s;
            for (int k = 0; k < QuestionSlots; ++k)
                child<QCheckBox>(m_form.get(), u"CheckBox%1"_s.arg(k + 1))
                    ->setChecked(ticks.at(k) == u'1');
            m_form->StoreAnswers(position);
        }
        // Queued before the quit command, which asks for confirmation and needs the answer
        // waiting.
        m_shell->messageAnswers << mrYes;
        m_form->BB_Quit_TestClick();
        QCOMPARE(TestingState, stResults);
    }

    // Opens the review with the results page's button and runs `look` on it while it is open.
    void openReview(const std::function<void(TReview_Form &)> &look)
    {
        // Set by the callback below and checked after the click. Without it a review that did not
        // open would skip every check in `look` unnoticed.
        bool opened = false;
        // Must be arranged before the click, which does not return while the review is open. For
        // the same reason the callback may hold references to the locals here.
        WhenModalOpens([&](QWidget *modal) {
            auto *review = qobject_cast<TReview_Form *>(modal);
            if (!review)
                return;
            // Reached for a TReview_Form alone; another modal window leaves the flag false.
            opened = true;
            look(*review);
            // Closes the review so that the click in openReview() can return. `look` therefore has
            // to collect what it needs before it ends.
            review->accept();
        });
        child<QPushButton>(m_form.get(), u"BB_Review"_s)->click();
        QVERIFY(opened);
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // path() has no slash at its end, so one is added. It has to be set before DataDir() is
        // used, so that the tests write into the temporary folder.
        AppDir = m_dir->path() + u'/';
        QVERIFY(QDir().mkpath(DataDir()));
        m_shell = std::make_unique<FakeShell>();
        m_clock = std::make_unique<FakeClock>();
    }
    void cleanup()
    {
        // The form goes first, while the fakes and the folder it may still use exist. The rest
        // follows in the reverse order of init().
        m_form.reset();
        m_clock.reset();
        m_shell.reset();
        m_dir.reset();
    }

    void buttonOnlyOnTheResultsPage()
    {
        takeTest();
        auto *button = child<QPushButton>(m_form.get(), u"BB_Review"_s);
        // Practising the mistakes sits beside it, and goes with it.
        auto *practise = child<QPushButton>(m_form.get(), u"BB_Practise"_s);
        QVERIFY(button->isVisibleTo(m_form.get()));
        QVERIFY(practise->isVisibleTo(m_form.get()));
        // Its texts come from the language table, as every caption does.
        TOptions_Form options;
        options.ApplyLanguage(langEnglish);
        QCOMPARE(button->text(), u"&Review"_s);
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(practise->text(), u"&Practise mistakes"_s);
        // The results keep their places and the window its size.
        QCOMPARE(m_form->outerSize(), QSize(290, 170));
        QCOMPARE(child<QPushButton>(m_form.get(), u"BB_New_Test"_s)->geometry(),
                 QRect(180, 4, 92, 92));
        m_form->BB_New_TestClick();
        QVERIFY(!button->isVisibleTo(m_form.get()));
        QVERIFY(!practise->isVisibleTo(m_form.get()));
        child<QPushButton>(m_form.get(), u"BB_Start_Test"_s)->click();
        QCOMPARE(TestingState, stTest);
        QVERIFY(!button->isVisibleTo(m_form.get()));
    }

    // The two buttons beside the results page's tab keep off the window's right edge, and leave
    // the tab whole, in either language.
    void resultsButtonsOffTheEdge_data()
    {
        QTest::addColumn<quint8>("language");
        QTest::newRow("Czech") << quint8(langCzech);
        QTest::newRow("English") << quint8(langEnglish);
    }
    void resultsButtonsOffTheEdge()
    {
        QFETCH(quint8, language);
        takeTest();
        TOptions_Form options;
        options.ApplyLanguage(language);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        auto *review = child<QPushButton>(m_form.get(), u"BB_Review"_s);
        auto *practise = child<QPushButton>(m_form.get(), u"BB_Practise"_s);
        const int margin = 2;
        QTRY_VERIFY(review->isVisible());
        const QRect shown(review->mapTo(m_form.get(), QPoint(0, 0)), review->size());
        QVERIFY2(shown.right() < m_form->width() - margin,
                 qPrintable(u"ends at %1 in %2"_s.arg(shown.right()).arg(m_form->width())));
        // Whole: not squeezed below what its caption needs.
        QVERIFY(review->width() >= review->sizeHint().width());
        QVERIFY(practise->width() >= practise->sizeHint().width());
        // The tab of the results page whole beside them.
        const QTabBar *tabs = child<QTabWidget>(m_form.get(), u"PageControl"_s)->tabBar();
        const QRect tab = tabs->tabRect(tabs->currentIndex());
        QVERIFY(tab.width() >
                tabs->fontMetrics().horizontalAdvance(tabs->tabText(tabs->currentIndex())));
        QVERIFY(tabs->mapTo(m_form.get(), tab.topRight()).x() <
                practise->mapTo(m_form.get(), QPoint(0, 0)).x());
        options.ApplyLanguage(langCzech);
    }

    // From the review: it closes, and the practice of the one question with mistakes starts.
    void practiseFromTheReview()
    {
        takeTest();
        bool enabled = false;
        openReview([&](TReview_Form &review) {
            auto *practise = child<QPushButton>(&review, u"BB_Review_Practise"_s);
            enabled = practise->isEnabled();
            practise->click();
        });
        QVERIFY(enabled);
        QVERIFY(!m_form->reviewForm().isVisible());
        QCOMPARE(TestingState, stTest);
        QCOMPARE(m_form->session().daQuestions, QList<qint32>{0});
    }

    void everyAnswerAndTheFilter()
    {
        takeTest();
        QList<Shown> seen;
        QStringList tickNames;
        openReview([&](TReview_Form &review) {
            seen << shownIn(review);
            // A screen reader hears each tick box by the answer beside it.
            for (int k = 1; k <= QuestionSlots; ++k)
                tickNames << child<QCheckBox>(&review, u"ReviewTick%1"_s.arg(k))->accessibleName();
            child<QPushButton>(&review, u"BB_Review_Next"_s)->click();
            seen << shownIn(review);
            // The ticks cannot be changed.
            auto *tick = child<QCheckBox>(&review, u"ReviewTick1"_s);
            QTest::mouseClick(tick, Qt::LeftButton);
            seen << shownIn(review);
            // Only the question with mistakes: back to the first, alone in the list.
            child<QCheckBox>(&review, u"CB_Review_Mistakes"_s)->click();
            seen << shownIn(review);
        });
        QCOMPARE(seen.size(), 4);
        QCOMPARE(tickNames, QStringList({u"answer 1a"_s, u"answer 1b"_s, u"answer 1c"_s,
                                         u"answer 1d"_s, u"answer 1e"_s, u"answer 1f"_s}));
        const Shown &first = seen.at(0);
        QCOMPARE(first.counts, u"correct: 1/2, wrong: 2"_s);
        QCOMPARE(first.text, u"Question 1"_s);
        QCOMPARE(first.ticks, u"110000"_s);
        QCOMPARE(first.verdicts, u"✓ correct, ticked|✗ wrong, ticked|✗ correct, not ticked|||"_s);
        QCOMPARE(first.items, QStringList({u"Question 1 ✗"_s, u"Question 2"_s}));
        QVERIFY(!first.previous);
        QVERIFY(first.next);

        const Shown &second = seen.at(1);
        QCOMPARE(second.counts, u"correct: 1/1, wrong: 0"_s);
        QCOMPARE(second.text, u"Question 2"_s);
        QCOMPARE(second.ticks, u"010000"_s);
        QCOMPARE(second.verdicts, u"|✓ correct, ticked||||"_s);
        QVERIFY(second.previous);
        QVERIFY(!second.next);

        QCOMPARE(seen.at(2).ticks, u"010000"_s);

        const Shown &filtered = seen.at(3);
        QCOMPARE(filtered.text, u"Question 1"_s);
        QCOMPARE(filtered.items, QStringList{u"Question 1 ✗"_s});
        QVERIFY(!filtered.previous);
        QVERIFY(!filtered.next);
    }

    void czech()
    {
        takeTest();
        // Changed between the test and the opening, without ApplyLanguage: the questions, counts
        // and verdicts have to follow the language in force when the review opens.
        Language = langCzech;
        Shown shown;
        openReview([&](TReview_Form &review) { shown = shownIn(review); });
        QCOMPARE(shown.counts, u"správně: 1/2, nesprávně: 2"_s);
        QCOMPARE(shown.text, u"Otázka 1"_s);
        // section() counts from 0, so this is the second part, slot (b), the one ticked wrongly.
        QCOMPARE(shown.verdicts.section(u'|', 1, 1), u"✗ nesprávná, zaškrtnuta"_s);
        QCOMPARE(shown.items.first(), u"Otázka 1 ✗"_s);
    }

    void nothingWhileATestRuns()
    {
        takeTest();
        m_form->BB_New_TestClick();
        child<QPushButton>(m_form.get(), u"BB_Start_Test"_s)->click();
        QCOMPARE(TestingState, stTest);
        // Even when asked directly, the running test's answers are not shown.
        m_form->BB_ReviewClick();
        QVERIFY(!m_form->reviewForm().isVisible());
        // The second way in: handing over the running test's session directly. BuildReview gives
        // an empty list for it, and the review then has no question to show and hides its text.
        m_form->reviewForm().setReview(BuildReview(m_form->session(), Language));
        QVERIFY(m_form->reviewForm().navigator().shown().isEmpty());
        QVERIFY(child<QLabel>(&m_form->reviewForm(), u"LReview_Text"_s)->isHidden());
    }

    void lookItUp_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("topics");
        QTest::addColumn<QString>("message");
        const QStringList words{u"question"_s, u"answer"_s};
        QTest::newRow("index not ready")
            << false << words << QStringList{}
            << u"The search index is not ready yet; try again in a moment."_s;
        QTest::newRow("not ready, found so far")
            << false << words << QStringList{u"steel1"_s}
            << u"The search index is not ready yet; try again in a moment."_s;
        QTest::newRow("nothing found") << true << words << QStringList{} << u"No topic matches."_s;
        QTest::newRow("no words to look for") << true << QStringList{} << QStringList{}
                                              << u"The question has no words to search for."_s;
        QTest::newRow("found") << true << words << QStringList{u"steel1"_s, u"iron2"_s}
                               << u"question answer"_s;
    }
    void lookItUp()
    {
        QFETCH(bool, ready);
        QFETCH(QStringList, words);
        QFETCH(QStringList, topics);
        QFETCH(QString, message);
        takeTest();
        QString asked;
        m_form->reviewForm().setLookUp([&](const QString &text) {
            asked = text;
            TTopicLookup answer;
            answer.ready = ready;
            answer.words = words;
            for (const QString &topic : topics)
                answer.topics << TFoundTopic{topic, u"Caption of "_s + topic};
            return answer;
        });
        QSignalSpy chosen(&m_form->reviewForm(), &TReview_Form::topicChosen);
        QString said;
        QStringList listed;
        bool columnShown = false;
        openReview([&](TReview_Form &review) {
            child<QPushButton>(&review, u"BB_Review_LookUp"_s)->click();
            said = child<QLabel>(&review, u"LReview_Search"_s)->text();
            columnShown = child<QWidget>(&review, u"TopicsColumn"_s)->isVisible();
            auto *list = child<QListWidget>(&review, u"LB_Review_Topics"_s);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            if (list->count() > 0) {
                list->setCurrentRow(list->count() - 1);
                Q_EMIT list->itemActivated(list->currentItem());
            }
        });
        // The question on screen with its correct answers.
        QCOMPARE(asked, u"Question 1\nanswer 1a\nanswer 1c"_s);
        QCOMPARE(said, message);
        QCOMPARE(listed.size(), topics.size());
        // The topics found appear beside the question, the best one shown at once.
        QCOMPARE(columnShown, !topics.isEmpty());
        if (topics.isEmpty()) {
            QCOMPARE(chosen.size(), 0);
        } else {
            QCOMPARE(listed.first(), u"Caption of "_s + topics.first());
            QCOMPARE(chosen.size(), 2);
            QCOMPARE(chosen.first(),
                     (QVariantList{QVariant(topics.first()),
                                   QVariant(QString(u"Caption of "_s + topics.first()))}));
            QCOMPARE(chosen.last().first().toString(), topics.last());
        }
    }

    // The page beside the question widens the window, as far as the screen has room.
    void pagePanelFitsTheScreen()
    {
        takeTest();
        TReview_Form &review = m_form->reviewForm();
        auto *panel = new QWidget;
        review.setDocumentPanel(panel);
        review.setLookUp([](const QString &) {
            TTopicLookup answer;
            answer.ready = true;
            answer.words = {u"question"_s};
            answer.topics << TFoundTopic{u"steel1"_s, u"Steel"_s};
            return answer;
        });
        int before = 0;
        QRect after;
        QRect area;
        bool panelShown = false;
        openReview([&](TReview_Form &open) {
            QVERIFY(QTest::qWaitForWindowExposed(&open));
            before = open.width();
            child<QPushButton>(&open, u"BB_Review_LookUp"_s)->click();
            after = open.frameGeometry();
            area = open.screen()->availableGeometry();
            panelShown = panel->isVisible();
        });
        QVERIFY(panelShown);
        QCOMPARE(panel->parentWidget(), child<QWidget>(&review, u"TopicsColumn"_s));
        QVERIFY2(after.width() > before, qPrintable(u"%1 → %2"_s.arg(before).arg(after.width())));
        QVERIFY2(after.width() <= area.width() && after.left() >= area.left(),
                 qPrintable(u"%1,%2 %3 wide on a screen %4 wide"_s.arg(after.left())
                                .arg(after.top())
                                .arg(after.width())
                                .arg(area.width())));
    }

    void captionsInBothLanguages_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("czech");
        QTest::addColumn<QString>("english");
        QTest::newRow("results page") << u"BB_Review"_s << u"&Prohlédnout"_s << u"&Review"_s;
        QTest::newRow("previous") << u"BB_Review_Previous"_s << u"&Předchozí"_s << u"&Previous"_s;
        QTest::newRow("filter") << u"CB_Review_Mistakes"_s << u"jen otázky s &chybami"_s
                                << u"only questions with &mistakes"_s;
        QTest::newRow("look it up") << u"BB_Review_LookUp"_s << u"&Vyhledat"_s << u"&Look it up"_s;
        QTest::newRow("close") << u"BB_Review_Close"_s << u"&Zavřít"_s << u"&Close"_s;
    }
    void captionsInBothLanguages()
    {
        QFETCH(QString, control);
        QFETCH(QString, czech);
        QFETCH(QString, english);
        m_form = std::make_unique<TTesting_Form>();
        TOptions_Form options;
        auto *button = m_form->findChild<QAbstractButton *>(control);
        if (!button) // a control of the review, a window of its own
            button = m_form->reviewForm().findChild<QAbstractButton *>(control);
        QVERIFY(button);
        for (const quint8 language : {langCzech, langEnglish}) {
            options.ApplyLanguage(language);
            QCOMPARE(button->text(), language == langCzech ? czech : english);
            QVERIFY(!button->toolTip().isEmpty() || control == u"BB_Review_Close"_s);
        }
        options.ApplyLanguage(langCzech);
        QCOMPARE(m_form->reviewForm().windowTitle(), u"Prohlídka testu"_s);
    }

    // The review is a window of its own, kept above the testing window: a child window of the
    // testing window would make that one draw through the web view's renderer once the review
    // had shown a page, and the testing window then crashed when opened again. It opens on the
    // screen's available area (here smaller than the review's own height), centred on the
    // testing window as far as the screen allows.
    void ownWindowOnTheScreen()
    {
        takeTest();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->reviewForm().parentWidget(), nullptr);
        QRect frame;
        QRect area;
        QWindow *above = nullptr;
        openReview([&](TReview_Form &open) {
            QVERIFY(QTest::qWaitForWindowExposed(&open));
            frame = open.frameGeometry();
            area = open.screen()->availableGeometry();
            above = open.windowHandle()->transientParent();
        });
        QCOMPARE(above, m_form->windowHandle());
        QVERIFY2(area.contains(frame), qPrintable(u"%1,%2 %3x%4 on %5x%6"_s.arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
        const QRect owner = m_form->frameGeometry();
        const int centre = qBound(area.left() + frame.width() / 2, owner.center().x(),
                                  area.right() - frame.width() / 2);
        QVERIFY2(qAbs(frame.center().x() - centre) <= 1,
                 qPrintable(u"centre %1, wanted %2"_s.arg(frame.center().x()).arg(centre)));
    }

    // Tab goes from the filter to a control that does something; the question's area is a stop
    // only while part of it is out of view.
    void questionAreaATabStopOnlyWhenItScrolls()
    {
        takeTest();
        bool stopWhenAllShown = true;
        bool stopWhenScrolled = false;
        openReview([&](TReview_Form &open) {
            QVERIFY(QTest::qWaitForWindowExposed(&open));
            auto *area = child<QScrollArea>(&open, u"SA_Review"_s);
            stopWhenAllShown = (area->focusPolicy() & Qt::TabFocus) != 0;
            open.resize(open.width(), 150);
            QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
            stopWhenScrolled = (area->focusPolicy() & Qt::TabFocus) != 0;
        });
        QVERIFY(!stopWhenAllShown);
        QVERIFY(stopWhenScrolled);
    }

    // The review's height within the screen's available area, frame included, and no taller
    // than it is meant to be where there is room to spare.
    void heightWithinTheScreen()
    {
        takeTest();
        TReview_Form &review = m_form->reviewForm();
        review.fitInto(QRect(0, 0, 1024, 768), QMargins(1, 25, 1, 4));
        QCOMPARE(review.height(), 768 - 29);
        review.fitInto(QRect(0, 0, 1600, 1200), QMargins(1, 25, 1, 4));
        QCOMPARE(review.height(), 760);
    }

    void noLookUpWithoutASearch()
    {
        takeTest();
        // No setLookUp() call comes before this opening, unlike in lookItUp(), so the review has
        // nothing to search with and must hide the button.
        bool hidden = false;
        openReview([&](TReview_Form &review) {
            hidden = child<QPushButton>(&review, u"BB_Review_LookUp"_s)->isHidden();
        });
        QVERIFY(hidden);
    }
};

TAVIK_TEST_MAIN(TestReviewWindow)
#include "test_review_window.moc"
