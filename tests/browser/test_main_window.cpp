// The real main window, offscreen, on a small reference of its own: reading the contents,
// topic clicks, paging, themes, descriptions, the split button, the panel shapes, the status
// bar and the failed read.

#include "app_folder.h"
#include "browser/document_view.h"
#include "browser/main_unit.h"
#include "browser/panel_widgets.h"
#include "browser/status_panels.h"
#include "core/refresh.h"
#include "test_support.h"

#include "contents/early_listing.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray SampleContents = "% sample reference\r\n"
                                  "10\tnone\tOceli\tSteels\r\n"
                                  "20\tsteel1\tOcel podeutektoidn\xed\tHypoeutectoid steel\r\n"
                                  "20\tsteel2\tOcel eutektoidn\xed\tEutectoid steel\r\n"
                                  "10\tnone\tLitiny\tCast irons\r\n"
                                  "20\tiron1\t\x8a"
                                  "ed\xe1 litina\tGrey cast iron\r\n";

// The clock of a listing made in advance: an hour ahead, so that the folder counts as settled,
// and held on the worker, before the first name is read, until the test lets it go.
QSemaphore g_listingGate;

qint64 heldListingClock()
{
    g_listingGate.acquire();
    return (QDateTime::currentMSecsSinceEpoch() + 3600 * 1000) * 1000000;
}

bool writeSample(const AppFolder &app)
{
    return app.write(u"toc.txt"_s, SampleContents) &&
           app.writeAll({u"title.html"_s, u"steel1EN.html"_s, u"steel1ENX0.html"_s,
                         u"steel1ENX1.html"_s, u"steel1ENX2.html"_s, u"steel1ENX3.html"_s,
                         u"steel1ENX0P.html"_s, u"steel1ENA0.html"_s, u"steel1ENA1.html"_s,
                         u"steel1ENE0.html"_s, u"steel2EN.html"_s, u"steel2ENC0.html"_s,
                         u"steel2ENP.html"_s, u"iron1EN.html"_s});
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    AppFolder *m_app = nullptr;
    std::unique_ptr<TMain_Form> m_form;
    std::unique_ptr<TestRefreshSteps> m_steps;
    FakeShell *m_shell = nullptr;

    template <typename T> T *control(const QString &name) const
    {
        T *found = m_form->findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QTreeWidget *tree() const { return control<QTreeWidget>(u"treeView"_s); }
    DocumentView *view(int n) const
    {
        return control<DocumentView>(u"WebBrowser"_s + QString::number(n));
    }

    QTreeWidgetItem *item(const QString &indexName, int occurrence = 0) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
            if (record && record->IndexName == indexName && occurrence-- == 0)
                return *it;
        }
        return nullptr;
    }
    const TNodeRecord *record(const QString &indexName) const
    {
        return TMain_Form::NodeRecordOf(item(indexName));
    }
    void clickTopic(const QString &indexName, int occurrence = 0)
    {
        QTreeWidgetItem *target = item(indexName, occurrence);
        QVERIFY(target);
        tree()->scrollToItem(target);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(target).center());
    }
    QString data(const QString &name) const { return m_app->dataDir() + name; }

    // Enabled states of a bar's buttons: previous, next, themes 1..6, description.
    QString enabledButtons(const QString &side) const
    {
        QString result;
        const QStringList names{u"Previous"_s, u"Next"_s,   u"Theme1"_s,
                                u"Theme2"_s,   u"Theme3"_s, u"Theme4"_s,
                                u"Theme5"_s,   u"Theme6"_s, u"Description"_s};
        for (const QString &name : names)
            result += button(u"BB_"_s + side + name)->isEnabled() ? u'1' : u'0';
        return result;
    }
    // Theme buttons in navy bold, as "l6 r1".
    QString markedThemes() const
    {
        QStringList marked;
        for (const QString &side : {u"l"_s, u"r"_s}) {
            for (int k = 1; k <= 6; ++k) {
                QPushButton *b = button(u"BB_"_s + side + u"Theme" + QString::number(k));
                const QColor color = b->palette().color(QPalette::Active, QPalette::ButtonText);
                if (b->font().bold() && color == QColor(0, 0, 128))
                    marked << side + QString::number(k);
                else if (b->font().bold() || color != QColor(Qt::black))
                    marked << u"odd:"_s + side + QString::number(k);
            }
        }
        return marked.join(u' ');
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        m_shell = new FakeShell;
        m_app = new AppFolder;
        QVERIFY(m_app->isValid());
        m_form = std::make_unique<TMain_Form>(QStringList{QCoreApplication::applicationFilePath()});
        AppDir = m_app->appDir();
        Language = langEnglish;
        m_steps = std::make_unique<TestRefreshSteps>();
        m_steps->updateMainWindow = [form = m_form.get()] { form->UpdateMainWindow(); };
        AppReady = true;
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        m_form.reset();
        m_steps.reset();
        delete m_app;
        delete m_shell;
    }

    void startShowsTitleDocuments()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        QVERIFY(!ReloadContents);
        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 2);
        // Node texts are the Czech captions until the language routine renames them.
        QCOMPARE(item(u"steel1"_s)->text(0), u"Ocel podeutektoidní"_s);
        QCOMPARE(record(u"steel1"_s)->docsX, 4);
        QCOMPARE(record(u"steel1"_s)->docsA, 2);
        QCOMPARE(record(u"steel1"_s)->docsE, 1);
        QCOMPARE(record(u"iron1"_s)->CaptionCZ, u"Šedá litina"_s);
        QCOMPARE(view(1)->lastPath(), data(u"title.html"_s));
        QCOMPARE(view(2)->lastPath(), data(u"title.html"_s));
        QCOMPARE(view(1)->navigationCount(), 1);
        QCOMPARE(view(2)->navigationCount(), 1);
        // The hidden right panel has not made its web view; the left one loaded once.
        QVERIFY(!view(2)->webView());
        QCOMPARE(view(1)->loadCount(), 1);
        QVERIFY(!button(u"BB_Split"_s)->isEnabled());
        QCOMPARE(enabledButtons(u"l"_s), u"000000000"_s);
        QCOMPARE(control<QLabel>(u"Label1"_s)->text(), u"-/-"_s);
        QVERIFY(!control<QWidget>(u"Panel2"_s)->isVisible());
        QCOMPARE(control<QWidget>(u"Panel1"_s)->width(),
                 control<QWidget>(u"main_panel"_s)->width());
        QCOMPARE(control<PanelShape>(u"Shape1"_s)->width(), 161);
        QVERIFY(!control<PanelShape>(u"Shape2"_s)->isVisible());
        QCOMPARE(markedThemes(), QString());
    }

    void topicClickPagingAndThemes()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();

        clickTopic(u"steel1"_s);
        QCOMPARE(LeftState.Node, record(u"steel1"_s));
        QCOMPARE(LeftState.Kind, dk_info);
        QCOMPARE(LeftState.Path, data(u"steel1EN.html"_s));
        QCOMPARE(view(1)->lastPath(), LeftState.Path);
        QLabel *counter = control<QLabel>(u"Label1"_s);
        QCOMPARE(counter->text(), u"4"_s);
        QCOMPARE(counter->x(), 42);
        QVERIFY(counter->isEnabled());
        // Themes: A and E have pages, info always; no description of the main page.
        QCOMPARE(enabledButtons(u"l"_s), u"111000110"_s);
        QCOMPARE(markedThemes(), u"l6"_s);
        QVERIFY(button(u"BB_Split"_s)->isEnabled());
        // The right view is navigated too, although hidden.
        QCOMPARE(view(2)->navigationCount(), 2);

        // The same topic again: no refresh.
        const int navigations = view(1)->navigationCount();
        clickTopic(u"steel1"_s);
        QCOMPARE(view(1)->navigationCount(), navigations);

        // A heading changes nothing.
        clickTopic(u"none"_s);
        QCOMPARE(LeftState.Node, record(u"steel1"_s));
        QCOMPARE(view(1)->navigationCount(), navigations);

        button(u"BB_lNext"_s)->click();
        QCOMPARE(LeftState.Kind, dk_X);
        QCOMPARE(LeftState.Page, 0);
        QCOMPARE(counter->text(), u"1/4"_s);
        QCOMPARE(counter->x(), 36);
        QCOMPARE(markedThemes(), QString());
        QCOMPARE(enabledButtons(u"l"_s), u"111000111"_s); // X0 has a description
        button(u"BB_lPrevious"_s)->click();
        QCOMPARE(counter->text(), u"4/4"_s);
        QCOMPARE(LeftState.Path, data(u"steel1ENX3.html"_s));
        button(u"BB_lNext"_s)->click();
        QCOMPARE(counter->text(), u"1/4"_s);

        button(u"BB_lTheme1"_s)->click();
        QCOMPARE(LeftState.Kind, dk_A);
        QCOMPARE(LeftState.Path, data(u"steel1ENA0.html"_s));
        QCOMPARE(markedThemes(), u"l1"_s);
        QCOMPARE(counter->text(), u"1/2"_s);
        // A disabled theme does nothing even when its handler runs.
        const int before = view(1)->navigationCount();
        button(u"BB_lTheme2"_s)->setEnabled(true);
        button(u"BB_lTheme2"_s)->click();
        QCOMPARE(LeftState.Kind, dk_A);
        QCOMPARE(view(1)->navigationCount(), before);

        button(u"BB_lTheme6"_s)->click();
        QCOMPARE(LeftState.Kind, dk_info);
        QCOMPARE(markedThemes(), u"l6"_s);
    }

    void descriptionToggle()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        button(u"BB_lNext"_s)->click(); // X0, which has a description
        QPushButton *description = button(u"BB_lDescription"_s);
        QVERIFY(description->isEnabled());
        QVERIFY(!description->font().bold());

        description->click();
        QVERIFY(LeftDescriptionOn);
        QVERIFY(LeftState.Description);
        QCOMPARE(LeftState.Path, data(u"steel1ENX0P.html"_s));
        QVERIFY(description->font().bold());
        QCOMPARE(description->palette().color(QPalette::Active, QPalette::ButtonText),
                 QColor(Qt::red));

        // A page without a variant: the normal page, the button disabled but still marked.
        button(u"BB_lNext"_s)->click();
        QCOMPARE(LeftState.Path, data(u"steel1ENX1.html"_s));
        QVERIFY(!LeftState.Description);
        QVERIFY(!description->isEnabled());
        QVERIFY(description->font().bold());
        button(u"BB_lPrevious"_s)->click();
        QCOMPARE(LeftState.Path, data(u"steel1ENX0P.html"_s));

        // The toggle survives a change of topic.
        clickTopic(u"steel2"_s);
        QVERIFY(LeftDescriptionOn);
        QCOMPARE(LeftState.Path, data(u"steel2ENP.html"_s));
        description->click();
        QVERIFY(!LeftDescriptionOn);
        QVERIFY(!description->font().bold());
    }

    void descriptionWithoutTopicDoesNotRefresh()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        const int navigations = view(1)->navigationCount();
        button(u"BB_rDescription"_s)->setEnabled(true);
        button(u"BB_rDescription"_s)->click();
        QVERIFY(RightDescriptionOn);
        QCOMPARE(view(1)->navigationCount(), navigations);
    }

    void splitAndShapes()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        button(u"BB_lNext"_s)->click();
        QVERIFY(!view(2)->webView());

        button(u"BB_Split"_s)->click();
        QCOMPARE(int(WorkMode), int(wm_twoLeft));
        QCOMPARE(RightState.Node, LeftState.Node);
        QCOMPARE(RightState.Kind, dk_X);
        QCOMPARE(view(2)->lastPath(), view(1)->lastPath());
        // Shown for the first time: the right view is made and loads only the page of this
        // update, not the title it was told before.
        QVERIFY(view(2)->webView());
        QCOMPARE(view(2)->loadCount(), 1);
        QWidget *mainPanel = control<QWidget>(u"main_panel"_s);
        QWidget *panel1 = control<QWidget>(u"Panel1"_s);
        QWidget *panel2 = control<QWidget>(u"Panel2"_s);
        QVERIFY(panel2->isVisible());
        QCOMPARE(panel1->width(), mainPanel->width() / 2);
        QCOMPARE(panel2->x(), panel1->width());
        QCOMPARE(panel1->width() + panel2->width(), mainPanel->width());
        auto *shape1 = control<PanelShape>(u"Shape1"_s);
        auto *shape2 = control<PanelShape>(u"Shape2"_s);
        QVERIFY(shape2->isVisible());
        QCOMPARE(shape1->width(), 73);
        QCOMPARE(shape1->brushColor(), QColor(255, 255, 0));
        QCOMPARE(shape2->brushColor(), QColor(Qt::white));
        QCOMPARE(control<BevelPanel>(u"panel_bLeft"_s)->bevelWidth(), 5);
        QCOMPARE(control<BevelPanel>(u"panel_bRight"_s)->bevelWidth(), 1);
        QCOMPARE(control<QLabel>(u"Label2"_s)->text(), u"1/4"_s);
        auto *status = control<StatusPanels>(u"StatusBar"_s);
        QCOMPARE(status->panelWidth(0), 186);
        QCOMPARE(status->panelWidth(1), panel1->width() + 2);
        QCOMPARE(status->panelWidth(2), panel2->width() + 2);
        QCOMPARE(status->panelWidth(3), 50);

        // Another topic goes to the active left panel; the right one keeps its page (and its
        // scroll position): told again, not reloaded.
        QCoreApplication::processEvents();
        const int rightLoads = view(2)->loadCount();
        clickTopic(u"steel2"_s);
        QCOMPARE(view(2)->loadCount(), rightLoads);
        QCOMPARE(LeftState.Node, record(u"steel2"_s));
        QCOMPARE(RightState.Node, record(u"steel1"_s));

        QTest::mouseClick(shape2, Qt::LeftButton);
        QCOMPARE(int(WorkMode), int(wm_twoRight));
        QCOMPARE(shape1->brushColor(), QColor(Qt::white));
        QCOMPARE(shape2->brushColor(), QColor(255, 255, 0));
        QCOMPARE(control<BevelPanel>(u"panel_bLeft"_s)->bevelWidth(), 1);
        QCOMPARE(control<BevelPanel>(u"panel_bRight"_s)->bevelWidth(), 5);
        clickTopic(u"iron1"_s);
        QCOMPARE(RightState.Node, record(u"iron1"_s));
        QCOMPARE(LeftState.Node, record(u"steel2"_s));
        QCOMPARE(view(2)->lastPath(), data(u"iron1EN.html"_s));
        QCOMPARE(enabledButtons(u"r"_s), u"000000010"_s);
        QCOMPARE(markedThemes(), u"l6 r6"_s);

        // The active shape again still refreshes.
        QTest::mouseClick(shape1, Qt::RightButton);
        QCOMPARE(int(WorkMode), int(wm_twoLeft));
        const int navigations = view(1)->navigationCount();
        const int loads = view(1)->loadCount();
        QTest::mouseClick(shape1, Qt::LeftButton);
        QCOMPARE(view(1)->navigationCount(), navigations + 1);
        QCOMPARE(view(1)->loadCount(), loads);

        // Back to one panel; the right state waits for the next split.
        button(u"BB_Split"_s)->click();
        QCOMPARE(int(WorkMode), int(wm_one));
        QVERIFY(!panel2->isVisible());
        QCOMPARE(panel1->width(), mainPanel->width());
        QCOMPARE(RightState.Node, record(u"iron1"_s));
        QCOMPARE(status->panelWidth(2), panel2->width() + 2);
        // The hidden right view is still navigated at every update.
        const int rightNavigations = view(2)->navigationCount();
        button(u"BB_lTheme6"_s)->click();
        QCOMPARE(view(2)->navigationCount(), rightNavigations + 1);
        QCOMPARE(view(2)->lastPath(), data(u"iron1EN.html"_s));
        // Shapes do nothing in one-panel mode.
        QTest::mouseClick(shape1, Qt::LeftButton);
        QCOMPARE(view(2)->navigationCount(), rightNavigations + 1);
    }

    void showTopicByName()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        m_form->ShowTopic(u"steel2"_s);
        QCOMPARE(LeftState.Node, record(u"steel2"_s));
        QCOMPARE(LeftState.Kind, dk_info);
        QCOMPARE(m_form->SelectedNodeRecord(), record(u"steel2"_s));
        QCOMPARE(view(1)->lastPath(), data(u"steel2EN.html"_s));
        // In the active panel, as a click would.
        button(u"BB_Split"_s)->click();
        m_form->Shape1MouseDown(1);
        m_form->ShowTopic(u"iron1"_s);
        QCOMPARE(RightState.Node, record(u"iron1"_s));
        QCOMPARE(LeftState.Node, record(u"steel2"_s));
        // Unknown names and headings change nothing.
        const int navigations = view(2)->navigationCount();
        for (const QString &name : {u"gone"_s, u"none"_s, QString()})
            m_form->ShowTopic(name);
        QCOMPARE(RightState.Node, record(u"iron1"_s));
        QCOMPARE(view(2)->navigationCount(), navigations);
    }

    void resizeKeepsHalves()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        button(u"BB_Split"_s)->click();
        m_form->resize(1201, 800);
        QWidget *mainPanel = control<QWidget>(u"main_panel"_s);
        QTRY_COMPARE(mainPanel->width(), 1201 - 185);
        QWidget *panel1 = control<QWidget>(u"Panel1"_s);
        QWidget *panel2 = control<QWidget>(u"Panel2"_s);
        QCOMPARE(panel1->width(), (1201 - 185) / 2);
        QCOMPARE(panel2->width(), 1201 - 185 - (1201 - 185) / 2);
        QCOMPARE(control<StatusPanels>(u"StatusBar"_s)->panelWidth(1), panel1->width() + 2);
        QCOMPARE(control<StatusPanels>(u"StatusBar"_s)->panelWidth(2), panel2->width() + 2);
    }

    void statusBarCaptions()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        auto *status = control<StatusPanels>(u"StatusBar"_s);
        const auto yellowIn = [status](int panel) {
            const QImage image = status->grab().toImage();
            const QRect rect = status->panelRect(panel);
            int yellow = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
                    yellow += image.pixelColor(x, y) == QColor(255, 255, 0);
            }
            return yellow;
        };
        const auto navyFrom = [status](int panel) { // left-most navy pixel
            const QImage image = status->grab().toImage();
            const QRect rect = status->panelRect(panel);
            for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    if (image.pixelColor(x, y) == QColor(0, 0, 128))
                        return x;
                }
            }
            return -1;
        };
        QCOMPARE(yellowIn(1), 0);
        QVERIFY(navyFrom(1) >= 0);

        button(u"BB_Split"_s)->click();
        QVERIFY(yellowIn(1) > 0);
        QCOMPARE(yellowIn(2), 0);
        const QRect left = status->panelRect(1);
        const int start = navyFrom(1);
        QVERIFY2(start >= left.left() + left.width() / 2 - 50 &&
                     start < left.left() + left.width() / 2 - 40,
                 qPrintable(QString::number(start)));
        QTest::mouseClick(control<PanelShape>(u"Shape2"_s), Qt::LeftButton);
        QCOMPARE(yellowIn(1), 0);
        QVERIFY(yellowIn(2) > 0);

        // The caption follows the language.
        QImage english = status->grab().toImage();
        Language = langCzech;
        status->repaint();
        QVERIFY(status->grab().toImage() != english);
    }

    void treeCaptionsHook()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        m_form->ApplyTreeCaptions(langEnglish);
        QCOMPARE(tree()->topLevelItem(0)->text(0), u"Steels"_s);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Grey cast iron"_s);
        m_form->ApplyTreeCaptions(langCzech);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Šedá litina"_s);
        m_form->ApplyTreeCaptions(5);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Šedá litina"_s);

        // The nodes carry these captions already: no node is touched.
        QSignalSpy renamed(tree()->model(), &QAbstractItemModel::dataChanged);
        m_form->ApplyTreeCaptions(langCzech);
        QCOMPARE(renamed.size(), 0);
        // A tree read afresh has the Czech captions, whatever the language before.
        m_form->ApplyTreeCaptions(langEnglish);
        ReloadContents = true;
        m_form->RefreshAll();
        QCOMPARE(item(u"iron1"_s)->text(0), u"Šedá litina"_s);
        // Every node's new text is announced, so that the view paints it.
        QSet<const QTreeWidgetItem *> announced;
        const QMetaObject::Connection watch =
            connect(tree()->model(), &QAbstractItemModel::dataChanged, this,
                    [&](const QModelIndex &from, const QModelIndex &to) {
                        for (int row = from.row(); row <= to.row(); ++row)
                            announced << tree()->itemFromIndex(from.siblingAtRow(row));
                    });
        m_form->ApplyTreeCaptions(langEnglish);
        disconnect(watch);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Grey cast iron"_s);
        QSet<const QTreeWidgetItem *> all;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            all << *it;
        QCOMPARE(announced, all);

        // Renamed while the window is hidden, the tree shows the new captions once shown.
        m_form->hide();
        m_form->ApplyTreeCaptions(langCzech);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Šedá litina"_s);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QImage czech = tree()->viewport()->grab().toImage();
        m_form->ApplyTreeCaptions(langEnglish);
        m_form->ApplyTreeCaptions(langCzech);
        QCOMPARE(tree()->viewport()->grab().toImage(), czech);
    }

    // The keyboard alone: a key that moves to another topic shows it, as a click would; Enter
    // shows the selected topic; a heading shows nothing.
    void keyboardChoosesTopics_data()
    {
        QTest::addColumn<QString>("clicked");  // first clicked, "none" the first heading
        QTest::addColumn<QString>("selected"); // then selected by the program ("": stays)
        QTest::addColumn<bool>("rightActive");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("leftTopic");
        QTest::addColumn<QString>("rightTopic");
        const QList<int> down{Qt::Key_Down};
        QTest::newRow("down from a heading")
            << u"none"_s << QString() << false << down << u"steel1"_s << u"steel1"_s << QString();
        QTest::newRow("down twice")
            << u"none"_s << QString() << false << QList<int>{Qt::Key_Down, Qt::Key_Down}
            << u"steel2"_s << u"steel2"_s << QString();
        QTest::newRow("up to a heading")
            << u"steel2"_s << QString() << false << QList<int>{Qt::Key_Up, Qt::Key_Up} << u"none"_s
            << u"steel1"_s << QString();
        QTest::newRow("end") << u"none"_s << QString() << false << QList<int>{Qt::Key_End}
                             << u"iron1"_s << u"iron1"_s << QString();
        QTest::newRow("enter") << u"steel1"_s << u"steel2"_s << false << QList<int>{Qt::Key_Return}
                               << u"steel2"_s << u"steel2"_s << QString();
        QTest::newRow("keypad enter")
            << u"steel1"_s << u"iron1"_s << false << QList<int>{Qt::Key_Enter} << u"iron1"_s
            << u"iron1"_s << QString();
        QTest::newRow("first letter") << u"steel1"_s << QString() << false << QList<int>{Qt::Key_L}
                                      << u"none"_s << u"steel1"_s << QString();
        QTest::newRow("right panel active") << u"steel1"_s << QString() << true << down
                                            << u"steel2"_s << u"steel1"_s << u"steel2"_s;
        QTest::newRow("nothing moves")
            << u"none"_s << QString() << false << QList<int>{Qt::Key_Home} << u"none"_s << QString()
            << QString();
    }
    void keyboardChoosesTopics()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, selected);
        QFETCH(bool, rightActive);
        QFETCH(QList<int>, keys);
        QFETCH(QString, current);
        QFETCH(QString, leftTopic);
        QFETCH(QString, rightTopic);
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(clicked);
        if (rightActive) {
            button(u"BB_Split"_s)->click();
            m_form->Shape1MouseDown(1);
            QCOMPARE(int(WorkMode), int(wm_twoRight));
        }
        if (!selected.isEmpty())
            tree()->setCurrentItem(item(selected));
        tree()->setFocus();
        for (const int key : keys)
            QTest::keyClick(tree(), Qt::Key(key));
        const auto topic = [](const TStateRecord &state) {
            return state.Node ? state.Node->IndexName : QString();
        };
        QCOMPARE(m_form->SelectedNodeRecord()->IndexName, current);
        QCOMPARE(topic(LeftState), leftTopic);
        QCOMPARE(topic(RightState), rightTopic);
    }

    void clickBelowTheItems_data()
    {
        QTest::addColumn<bool>("onArrow"); // else below the items
        QTest::addColumn<bool>("rightActive");
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::addColumn<QString>("leftTopic");
        QTest::addColumn<QString>("rightTopic");
        QTest::newRow("one panel") << false << false << Qt::LeftButton << u"steel1"_s << QString();
        QTest::newRow("right panel active")
            << false << true << Qt::LeftButton << u"steel2"_s << u"steel1"_s;
        QTest::newRow("right button")
            << false << false << Qt::RightButton << u"steel2"_s << QString();
        QTest::newRow("arrow of a heading")
            << true << false << Qt::LeftButton << u"steel1"_s << QString();
        QTest::newRow("arrow of a heading, right panel active")
            << true << true << Qt::LeftButton << u"steel2"_s << u"steel1"_s;
        QTest::newRow("arrow of a heading, right button")
            << true << false << Qt::RightButton << u"steel2"_s << QString();
    }
    void clickBelowTheItems()
    {
        QFETCH(bool, onArrow);
        QFETCH(bool, rightActive);
        QFETCH(Qt::MouseButton, mouseButton);
        QFETCH(QString, leftTopic);
        QFETCH(QString, rightTopic);
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel2"_s);
        if (rightActive) {
            button(u"BB_Split"_s)->click();
            m_form->Shape1MouseDown(1);
            QCOMPARE(int(WorkMode), int(wm_twoRight));
        }
        tree()->setCurrentItem(item(u"steel1"_s)); // as the keyboard does: nothing shown yet
        QCOMPARE(LeftState.Node, record(u"steel2"_s));

        QPoint at(tree()->viewport()->width() / 2, tree()->viewport()->height() - 4);
        QTreeWidgetItem *heading = tree()->topLevelItem(1);
        if (onArrow) {
            const QRect caption = tree()->visualItemRect(heading);
            at = QPoint(caption.left() - tree()->indentation() / 2, caption.center().y());
            QCOMPARE(tree()->itemAt(at), heading);
        } else {
            QVERIFY(!tree()->itemAt(at));
        }
        QTest::mouseClick(tree()->viewport(), mouseButton, {}, at);
        QCOMPARE(heading->isExpanded(), !onArrow); // either button opens and closes it
        QCOMPARE(m_form->SelectedNodeRecord(), record(u"steel1"_s));
        const auto topic = [](const TStateRecord &state) {
            return state.Node ? state.Node->IndexName : QString();
        };
        QCOMPARE(topic(LeftState), leftTopic);
        QCOMPARE(topic(RightState), rightTopic);
    }

    void selectionChangeRefreshesNodeInfoInMaintenanceMode()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        int refreshes = 0;
        connect(m_form.get(), &TMain_Form::selectedNodeChanged, this, [&] { ++refreshes; });
        tree()->setCurrentItem(item(u"steel1"_s));
        QCOMPARE(refreshes, 0);
        MasterMode = true;
        tree()->setCurrentItem(item(u"steel2"_s));
        QCOMPARE(refreshes, 1);
    }

    void secondReadingEmptiesBothPanels()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        button(u"BB_Split"_s)->click();
        QVERIFY(m_app->write(u"other.txt"_s, "10\tsteel2\tJen\tOnly\n"));
        ContentsFileName = u"other.txt"_s;
        ReloadContents = true;
        m_form->RefreshAll();
        QVERIFY(!ReloadContents);
        QCOMPARE(tree()->topLevelItemCount(), 1);
        QCOMPARE(LeftState.Node, nullptr);
        QCOMPARE(RightState.Node, nullptr);
        QCOMPARE(view(1)->lastPath(), data(u"title.html"_s));
        QCOMPARE(view(2)->lastPath(), data(u"title.html"_s));
        QVERIFY(!button(u"BB_Split"_s)->isEnabled());
        QCOMPARE(enabledButtons(u"r"_s), u"000000000"_s);
    }

    void emptyContentsFile()
    {
        QVERIFY(m_app->write(u"toc.txt"_s));
        m_form->RefreshAll();
        QVERIFY(m_shell->messages.isEmpty());
        QCOMPARE(tree()->topLevelItemCount(), 0);
        QCOMPARE(view(1)->lastPath(), data(u"title.html"_s));
    }

    void titlePreloadedBeforeTheFirstUpdate()
    {
        QVERIFY(writeSample(*m_app));
        m_form->PreloadTitle();
        QCOMPARE(view(1)->loadCount(), 1);
        QCOMPARE(view(1)->navigationCount(), 0);
        m_form->RefreshAll();
        // Told to show the title, which is loading already.
        QCOMPARE(view(1)->navigationCount(), 1);
        QCOMPARE(view(1)->loadCount(), 1);
        QTRY_COMPARE(view(1)->webView()->url(), QUrl::fromLocalFile(data(u"title.html"_s)));
    }

    void titlePreloadDroppedWhenTheContentsAreMissing()
    {
        QVERIFY(m_app->write(u"title.html"_s, "<html><body>Tavik</body></html>"));
        m_form->PreloadTitle();
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 1);
        // The views show nothing, as without the preload.
        QCOMPARE(view(1)->navigationCount(), 0);
        QTRY_COMPARE(view(1)->webView()->url(), QUrl(u"about:blank"_s));
    }

    void missingContentsDisablesControls()
    {
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(m_shell->messages[0].text, u"Table of contents (toc.txt) has not been found."_s);
        QCOMPARE(m_shell->messages[0].type, MsgType::Error);
        QCOMPARE(m_shell->messages[0].buttons, MsgButtons(mbOK));
        QVERIFY(ReloadContents);
        QCOMPARE(tree()->topLevelItemCount(), 0);
        QCOMPARE(view(1)->navigationCount(), 0);
        QCOMPARE(view(2)->navigationCount(), 0);
        QVERIFY(!button(u"BB_Split"_s)->isEnabled());
        QVERIFY(!control<PanelShape>(u"Shape1"_s)->isEnabled());
        QVERIFY(!control<PanelShape>(u"Shape2"_s)->isEnabled());
        QCOMPARE(enabledButtons(u"l"_s), u"000000000"_s);
        QCOMPARE(enabledButtons(u"r"_s), u"000000000"_s);

        // Every refresh tries again; a good read gives the controls back.
        Language = langCzech;
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 2);
        QCOMPARE(m_shell->messages[1].text, u"Soubor obsahu (toc.txt) nebyl nalezen."_s);
        Language = langEnglish;
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 2);
        QVERIFY(!ReloadContents);
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QVERIFY(control<PanelShape>(u"Shape1"_s)->isEnabled());
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        QVERIFY(button(u"BB_Split"_s)->isEnabled());
        QCOMPARE(enabledButtons(u"l"_s), u"111000110"_s);
    }

    void failedRereadKeepsTreeAndPanels()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        ContentsFileName = u"missing.txt"_s;
        ReloadContents = true;
        m_form->RefreshAll();
        QCOMPARE(m_shell->messages.size(), 1);
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QCOMPARE(LeftState.Node, record(u"steel1"_s));
        QCOMPARE(enabledButtons(u"l"_s), u"000000000"_s);
    }

    void missingDocumentIsStillNavigated()
    {
        QVERIFY(writeSample(*m_app));
        QVERIFY(m_app->remove(u"steel2EN.html"_s));
        m_form->RefreshAll();
        tree()->expandAll();
        QSignalSpy loaded(view(1)->webView(), &QWebEngineView::loadFinished);
        const auto failed = [&loaded] {
            return std::any_of(loaded.cbegin(), loaded.cend(),
                               [](const QList<QVariant> &ok) { return !ok.first().toBool(); });
        };
        clickTopic(u"steel2"_s);
        QCOMPARE(view(1)->lastPath(), data(u"steel2EN.html"_s));

        // Written once its load has failed: the next update shows it, though the path is the
        // same.
        QTRY_VERIFY(failed());
        loaded.clear();
        const int loads = view(1)->loadCount();
        QVERIFY(m_app->write(u"steel2EN.html"_s, "<html><body>steel 2</body></html>"));
        button(u"BB_lTheme6"_s)->click();
        QCOMPARE(view(1)->loadCount(), loads + 1);
        QTRY_VERIFY(!loaded.isEmpty());
        QVERIFY(!failed());
    }

    // The start's reading goes on while the listing made in advance is not ready: the tree is
    // there without page counts, which come when the listing does, or before anything that
    // needs them, waiting for it then.
    void countsLeftForLater_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("listing ready") << u"none"_s;
        QTest::newRow("contents read in advance too") << u"contents"_s;
        QTest::newRow("topic shown") << u"topic"_s;
        QTest::newRow("link followed") << u"link"_s;
        QTest::newRow("session restored") << u"session"_s;
        QTest::newRow("read again first") << u"reread"_s;
    }
    void countsLeftForLater()
    {
        QFETCH(QString, use);
        QVERIFY(writeSample(*m_app));
        g_listingGate.acquire(g_listingGate.available());
        // A failed check must not leave the worker held: the listing's end waits for it.
        const auto letGo = qScopeGuard([] { g_listingGate.release(2); });
        // The contents file's reading asks the clock once before the listing does.
        const QString contents = use == u"contents" ? data(u"toc.txt"_s) : QString();
        if (!contents.isEmpty())
            g_listingGate.release();
        auto listing =
            std::make_shared<tavik::EarlyListing>(m_app->dataDir(), &heldListingClock, contents);
        m_form->setEarlyListing(listing);
        m_form->RefreshAll();
        m_form->setEarlyListing(nullptr);
        QVERIFY(!ReloadContents);
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QCOMPARE(item(u"iron1"_s)->text(0), u"Šedá litina"_s);
        QCOMPARE(record(u"steel1"_s)->docsX, 0);
        QVERIFY(!listing->ready());
        // The reading took what was read in advance: there is none left.
        if (!contents.isEmpty())
            QVERIFY(!listing->takeContents(contents));

        if (use == u"none" || use == u"contents") {
            g_listingGate.release();
            QTRY_COMPARE(record(u"steel1"_s)->docsX, 4);
            QCOMPARE(record(u"steel1"_s)->docsA, 2);
            QCOMPARE(record(u"steel2"_s)->docsC, 1);
            return;
        }
        if (use == u"reread") {
            // The counts pending belong to records that a new reading frees.
            QVERIFY(m_app->write(u"toc.txt"_s, "10\tsteel2\tOcel\tSteel\n"));
            ReloadContents = true;
            m_form->RefreshAll();
            QCOMPARE(record(u"steel2"_s)->docsC, 1);
            g_listingGate.release();
            QTRY_VERIFY(listing->ready());
            QTest::qWait(20);
            QCOMPARE(tree()->topLevelItemCount(), 1);
            QCOMPARE(record(u"steel2"_s)->docsC, 1);
            return;
        }

        // The listing comes only while the use waits for it: no turn of the event loop can
        // have brought the counts before.
        std::thread release([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            g_listingGate.release();
        });
        if (use == u"topic") {
            m_form->ShowTopic(u"steel1"_s);
            QCOMPARE(control<QLabel>(u"Label1"_s)->text(), u"4"_s);
            QCOMPARE(enabledButtons(u"l"_s), u"111000110"_s);
        } else if (use == u"link") {
            QVERIFY(m_form->FollowDocumentLink(0, data(u"steel1ENX2.html"_s)));
            QTRY_COMPARE(LeftState.Path, data(u"steel1ENX2.html"_s));
        } else if (use == u"session") {
            tavik::SessionMemory memory;
            memory.present = true;
            memory.panels[0].topic = u"steel1"_s;
            memory.panels[0].kind = u"X"_s;
            memory.panels[0].page = 2;
            m_form->RestoreSession(memory);
            QCOMPARE(LeftState.Node, record(u"steel1"_s));
            QCOMPARE(LeftState.Kind, dk_X);
            QCOMPARE(LeftState.Page, 2);
        }
        release.join();
    }

    void freeNodeRecordsEmptiesStates()
    {
        QVERIFY(writeSample(*m_app));
        m_form->RefreshAll();
        tree()->expandAll();
        clickTopic(u"steel1"_s);
        m_form->FreeNodeRecords();
        QCOMPARE(tree()->topLevelItemCount(), 0);
        QCOMPARE(LeftState.Node, nullptr);
        QCOMPARE(LeftState.Kind, dk_none);
        QCOMPARE(RightState.Node, nullptr);
    }
};

TAVIK_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
