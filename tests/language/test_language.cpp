// The interface language: every window's texts in Czech and English, the rules that depend on
// the work mode, the maintenance mode and the contents file, and the preferences window.
// The windows here are small stand-ins that carry the real windows' objectNames.

#include "corewidgets/preferences_unit.h"
#include "test_support.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// Main window with a menu, the tree, the split controls and the panel buttons. The testing
// window is made its child before any of its controls exist, so that a lookup that strayed
// into the child window would find the child's decoy first.
struct MainStandIn {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QDialog *testing = nullptr;
    QPushButton *decoySplit = nullptr;

    MainStandIn()
    {
        window->setObjectName(u"Main_Form"_s);
        window->setWindowTitle(u"design"_s);
        testing = new QDialog(window.get());
        testing->setObjectName(u"Testing_Form"_s);
        decoySplit = named<QPushButton>(testing, u"BB_Split"_s);
        decoySplit->setText(u"decoy"_s);

        QMenuBar *bar = window->menuBar();
        const QList<std::pair<QString, QStringList>> menus = {
            {u"MI_File"_s, {u"MI_File_Exit"_s}},
            {u"MI_View"_s,
             {u"MI_View_Testing"_s, u"MI_View_Preferences"_s, u"MI_View_Master"_s,
              u"MI_View_qManager"_s}},
            {u"MI_Help"_s, {u"MI_Help_Show"_s, u"MI_Help_About"_s}}};
        for (const auto &[menuName, items] : menus) {
            auto *menu = new QMenu(u"design"_s, bar);
            menu->setObjectName(menuName);
            bar->addMenu(menu);
            for (const QString &itemName : items)
                menu->addAction(u"design"_s)->setObjectName(itemName);
        }

        auto *central = new QWidget(window.get());
        window->setCentralWidget(central);
        named<QTreeWidget>(central, u"treeView"_s);
        named<QPushButton>(central, u"BB_Split"_s);
        named<QFrame>(central, u"Shape1"_s);
        named<QFrame>(central, u"Shape2"_s);
        for (const QChar side : {u'l', u'r'}) {
            for (int i = 1; i <= 6; ++i)
                named<QPushButton>(central, u"BB_%1Theme%2"_s.arg(side).arg(i))
                    ->setGeometry(10 * i, 30, 50, 22);
            for (const QString &name : {u"Description"_s, u"Previous"_s, u"Next"_s})
                named<QPushButton>(central, u"BB_"_s + side + name);
        }
    }

    // The main window's own control (not the decoy of its child window).
    template <typename T = QObject> T *find(const QString &name) const
    {
        const auto all = window->findChildren<T *>(name);
        for (T *object : all) {
            if (static_cast<QObject *>(object) != decoySplit)
                return object;
        }
        return nullptr;
    }
};

struct TestingStandIn {
    QDialog *window;

    explicit TestingStandIn(QDialog *dialog) : window(dialog)
    {
        auto *tabs = named<QTabWidget>(window, u"PageControl1"_s);
        for (const QString &page : {u"TS1"_s, u"TS2"_s, u"TS3"_s})
            tabs->addTab(named<QWidget>(nullptr, page), u"design"_s);
        auto *settings = tabs->widget(0);
        named<QLabel>(settings, u"LnmQ"_s);
        named<QLabel>(settings, u"LMin"_s)->setGeometry(5, 60, 40, 17);
        named<QSpinBox>(settings, u"SE_nmQuestions"_s)->setGeometry(5, 20, 50, 22);
        named<QSpinBox>(settings, u"SE_TestLength"_s)->setGeometry(5, 60, 50, 22);
        named<QGroupBox>(settings, u"GP_Preferences"_s);
        named<QGroupBox>(settings, u"GB_Actions"_s);
        auto *test = tabs->widget(1);
        named<QGroupBox>(test, u"GB_Answers"_s)->setTitle(u"design"_s);
        named<QGroupBox>(test, u"GB_Images"_s)->setTitle(u"design"_s);
        named<QPushButton>(test, u"BB_Quit_Test"_s);
        named<QPushButton>(test, u"BB_Next"_s);
        named<QLabel>(tabs->widget(2), u"LSco"_s);
    }
};

std::unique_ptr<QDialog> makeQuestionManager()
{
    auto window = std::make_unique<QDialog>();
    window->setObjectName(u"QM_Form"_s);
    named<QGroupBox>(window.get(), u"GroupBox7"_s);
    named<QGroupBox>(window.get(), u"GroupBox9"_s);
    named<QPushButton>(window.get(), u"BB_new_file"_s);
    named<QPushButton>(window.get(), u"BB_q_add"_s);
    return window;
}

QTabWidget *tabsOf(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// The text a control shows in a role: "title", "caption", "hint" (tooltip and status tip
// must agree, or the pair is returned so that the comparison fails).
QString shownText(QObject *object, const QString &role)
{
    if (role == u"title")
        return qobject_cast<QWidget *>(object)->windowTitle();
    if (role == u"hint") {
        QString tip;
        QString status;
        if (auto *action = qobject_cast<QAction *>(object)) {
            tip = action->toolTip() == QString(action->text()).remove(u'&') ? QString()
                                                                            : action->toolTip();
            status = action->statusTip();
        } else {
            auto *w = qobject_cast<QWidget *>(object);
            tip = w->toolTip();
            status = w->statusTip();
        }
        return tip == status ? tip : tip + u" | "_s + status;
    }
    // A caption as it is read: its access key is underlined, not written.
    const auto read = [](QString text) { return text.remove(u'&'); };
    if (auto *menu = qobject_cast<QMenu *>(object))
        return read(menu->title());
    if (auto *action = qobject_cast<QAction *>(object))
        return read(action->text());
    auto *w = qobject_cast<QWidget *>(object);
    if (QTabWidget *tabs = tabsOf(w))
        return read(tabs->tabText(tabs->indexOf(w)));
    if (auto *box = qobject_cast<QGroupBox *>(w))
        return read(box->title());
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return read(button->text());
    if (auto *label = qobject_cast<QLabel *>(w))
        return read(label->text());
    return u"<no text>"_s;
}

// Everything language-dependent that a set of windows shows: texts, hints and geometry of
// every named object, the titles, and the help file.
QStringList snapshot(const QList<QWidget *> &windows)
{
    QStringList all{HelpFile};
    for (QWidget *window : windows) {
        all << window->objectName() + u" title "_s + window->windowTitle();
        const auto objects = window->findChildren<QObject *>();
        for (QObject *object : objects) {
            if (object->objectName().isEmpty() ||
                !(object->isWidgetType() || qobject_cast<QAction *>(object)))
                continue;
            QString line = object->objectName() + u": "_s + shownText(object, u"caption"_s) +
                           u" / "_s + shownText(object, u"hint"_s);
            if (auto *w = qobject_cast<QWidget *>(object); w && !w->isWindow()) {
                const QRect g = w->geometry();
                line += u" @%1,%2 %3x%4"_s.arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
            }
            all << line;
        }
    }
    return all;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainStandIn> m_main;
    std::unique_ptr<TestingStandIn> m_testing;
    std::unique_ptr<QDialog> m_qm;
    std::unique_ptr<TOptions_Form> m_options;

    QObject *control(const QString &window, const QString &name) const
    {
        QWidget *w = window == u"Main_Form"      ? static_cast<QWidget *>(m_main->window.get())
                     : window == u"Testing_Form" ? static_cast<QWidget *>(m_testing->window)
                     : window == u"QM_Form"      ? static_cast<QWidget *>(m_qm.get())
                                                 : static_cast<QWidget *>(m_options.get());
        if (name.isEmpty())
            return w;
        // The decoy in the testing window is not the main window's control.
        const auto all = w->findChildren<QObject *>(name);
        for (QObject *o : all) {
            if (o != m_main->decoySplit)
                return o;
        }
        return nullptr;
    }

    QList<QWidget *> windows() const
    {
        return {m_main->window.get(), m_testing->window, m_qm.get(), m_options.get()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The stand-ins hold only the controls each test needs.
        QLoggingCategory::setFilterRules(u"tavik.language.warning=false"_s);
    }
    void init()
    {
        ResetAllState();
        AppDir = u"/opt/tavik/"_s;
        m_main = std::make_unique<MainStandIn>();
        m_testing = std::make_unique<TestingStandIn>(m_main->testing);
        m_qm = makeQuestionManager();
        m_options = std::make_unique<TOptions_Form>();
    }
    void cleanup()
    {
        m_options.reset();
        m_qm.reset();
        m_testing.reset();
        m_main.reset();
    }

    void textsOfEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("czech");
        QTest::addColumn<QString>("english");
        auto row = [](const char *name, const QString &w, const QString &c, const QString &r,
                      const QString &cz,
                      const QString &en) { QTest::newRow(name) << w << c << r << cz << en; };
        const QString M = u"Main_Form"_s, T = u"Testing_Form"_s, Q = u"QM_Form"_s,
                      O = u"Options_Form"_s;
        const QString caption = u"caption"_s, hint = u"hint"_s, title = u"title"_s;
        row("main title", M, {}, title, u"Tavik"_s, u"Tavik"_s);
        row("file menu", M, u"MI_File"_s, caption, u"Soubor"_s, u"File"_s);
        row("exit item", M, u"MI_File_Exit"_s, caption, u"Konec"_s, u"Exit"_s);
        row("exit hint", M, u"MI_File_Exit"_s, hint, u"ukončit aplikaci"_s, u"quit tavik"_s);
        row("master item", M, u"MI_View_Master"_s, caption, u":: extra nastavení ::"_s,
            u":: master form ::"_s);
        row("editor item", M, u"MI_View_qManager"_s, caption, u":: editor testu ::"_s,
            u":: test manager ::"_s);
        row("editor hint", M, u"MI_View_qManager"_s, hint, u"::editor testu::"_s,
            u"::open test editor::"_s);
        row("about item", M, u"MI_Help_About"_s, caption, u"O aplikaci"_s, u"About"_s);
        row("help hint", M, u"MI_Help_Show"_s, hint, u"zobrazit nápovědu k aplikaci"_s,
            u"browse help"_s);
        row("tree hint", M, u"treeView"_s, hint, u"vyberte téma"_s, u"choose topic"_s);
        row("split hint", M, u"BB_Split"_s, hint, u"změna pohledu"_s, u"show/hide second panel"_s);
        row("left theme 1", M, u"BB_lTheme1"_s, caption, u"přírodní stav"_s, u"not treated"_s);
        row("right theme 3", M, u"BB_rTheme3"_s, caption, u"žíháno naměkko"_s, u"soft annealed"_s);
        row("right theme 5", M, u"BB_rTheme5"_s, caption, u"zušlechtěno"_s, u"hardened"_s);
        row("theme hint", M, u"BB_rTheme6"_s, hint, u"vyberte téma"_s, u"choose theme"_s);
        row("description", M, u"BB_lDescription"_s, caption, u"popis"_s, u"description"_s);
        row("description hint", M, u"BB_rDescription"_s, hint, u"zobrazit/schovat popis"_s,
            u"show/hide description"_s);
        row("next hint", M, u"BB_rNext"_s, hint, u"následující"_s, u"next"_s);
        row("testing title", T, {}, title, u"Testovací rozhraní"_s, u"Testing interface"_s);
        row("first page", T, u"TS1"_s, caption, u"nastavení testu"_s, u"test settings"_s);
        row("third page", T, u"TS3"_s, caption, u"výsledky testu"_s, u"test results"_s);
        row("preferences group", T, u"GP_Preferences"_s, caption, u"[Nastavení]"_s,
            u"[Preferences]"_s);
        row("answers group", T, u"GB_Answers"_s, caption, QString(), QString());
        row("images group", T, u"GB_Images"_s, caption, QString(), QString());
        row("end test", T, u"BB_Quit_Test"_s, caption, u"Ukončit test"_s, u"End Test"_s);
        row("end test hint", T, u"BB_Quit_Test"_s, hint, u"ukončit a vyhodnotit test"_s,
            u"finish and evaluate test"_s);
        row("questions label", T, u"LnmQ"_s, caption, u"Počet otázek:"_s,
            u"Number of questions:"_s);
        row("score label", T, u"LSco"_s, caption, u"body:"_s, u"score:"_s);
        row("editor title", Q, {}, title, u":: editor testu ::"_s, u":: test manager  ::"_s);
        row("quality group", Q, u"GroupBox9"_s, caption, u":: Jištění kvality ::"_s,
            u":: Quality Assurance ::"_s);
        row("add button", Q, u"BB_q_add"_s, caption, u"přidat"_s, u"add"_s);
        row("preferences title", O, {}, title, u"Nastavení"_s, u"Preferences"_s);
        row("language group", O, u"RG_Language"_s, caption, u"[Jazyk]"_s, u"[Language]"_s);
        row("first item", O, u"RG_Language_0"_s, caption, u"Čeština"_s, u"Czech"_s);
        row("second item", O, u"RG_Language_1"_s, caption, u"Angličtina"_s, u"English"_s);
    }
    void textsOfEveryWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, role);
        QFETCH(QString, czech);
        QFETCH(QString, english);
        QObject *target = this->control(window, control);
        QVERIFY(target);
        for (const quint8 language : {langCzech, langEnglish, langCzech, langEnglish}) {
            m_options->ApplyLanguage(language);
            QCOMPARE(shownText(target, role), language == langCzech ? czech : english);
        }
    }

    void switchingBackRestoresEverything()
    {
        m_options->ApplyLanguage(langCzech);
        const QStringList czech = snapshot(windows());
        m_options->ApplyLanguage(langEnglish);
        const QStringList english = snapshot(windows());
        QVERIFY(czech != english);
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(snapshot(windows()), czech);
        m_options->ApplyLanguage(langEnglish);
        QCOMPARE(snapshot(windows()), english);
    }

    void childWindowsKeepTheirOwnControls()
    {
        m_options->ApplyLanguage(langEnglish);
        QCOMPARE(m_main->decoySplit->text(), u"decoy"_s);
        QCOMPARE(m_main->find<QPushButton>(u"BB_Split"_s)->text().remove(u'&'),
                 u"show two panels"_s);
    }

    void masterModeSuffixOnce()
    {
        MasterMode = true;
        AppReady = true;
        TestRefreshSteps steps;
        steps.applyLanguage = [this](quint8 l) { m_options->ApplyLanguage(l); };
        for (int i = 0; i < 3; ++i) {
            m_options->ApplyLanguage(langCzech);
            RefreshAll();
            m_options->ApplyLanguage(langEnglish);
            RefreshAll();
        }
        QCOMPARE(m_main->window->windowTitle(), u"Tavik :: master mode ::"_s);
        Language = langCzech;
        RefreshAll();
        QCOMPARE(m_main->window->windowTitle(), u"Tavik :: master mode ::"_s);
        // The suffix belongs to the main window alone.
        QCOMPARE(m_testing->window->windowTitle(), u"Testovací rozhraní"_s);
    }

    void splitCaptionAndShapeHints_data()
    {
        QTest::addColumn<int>("workMode");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("split");
        QTest::addColumn<QString>("shape1");
        QTest::addColumn<QString>("shape2");
        QTest::newRow("one panel, en")
            << int(wm_one) << 1 << u"show two panels"_s << QString() << QString();
        QTest::newRow("one panel, cz")
            << int(wm_one) << 0 << u"zobrazit dva panely"_s << QString() << QString();
        QTest::newRow("left active, en") << int(wm_twoLeft) << 1 << u"show single panel"_s
                                         << QString() << u"activate right panel"_s;
        QTest::newRow("left active, cz") << int(wm_twoLeft) << 0 << u"zobrazit jediný panel"_s
                                         << QString() << u"activovat pravý panel"_s;
        QTest::newRow("right active, en") << int(wm_twoRight) << 1 << u"show single panel"_s
                                          << u"activate left panel"_s << QString();
        QTest::newRow("right active, cz") << int(wm_twoRight) << 0 << u"zobrazit jediný panel"_s
                                          << u"aktivovat levý panel"_s << QString();
        // Not a layout of the window; it counts as one panel.
        QTest::newRow("unknown mode") << 0 << 1 << u"show two panels"_s << QString() << QString();
    }
    void splitCaptionAndShapeHints()
    {
        QFETCH(int, workMode);
        QFETCH(int, language);
        QFETCH(QString, split);
        QFETCH(QString, shape1);
        QFETCH(QString, shape2);
        auto *shape1Widget = m_main->find<QWidget>(u"Shape1"_s);
        auto *shape2Widget = m_main->find<QWidget>(u"Shape2"_s);
        // Coming from each of the other modes, the earlier hints must not linger.
        for (const quint8 before : {wm_one, wm_twoLeft, wm_twoRight}) {
            WorkMode = before;
            m_options->ApplyLanguage(quint8(language));
            WorkMode = quint8(workMode);
            m_options->ApplyLanguage(quint8(language));
            QCOMPARE(m_main->find<QPushButton>(u"BB_Split"_s)->text().remove(u'&'), split);
            QCOMPARE(shownText(shape1Widget, u"hint"_s), shape1);
            QCOMPARE(shownText(shape2Widget, u"hint"_s), shape2);
        }
    }

    void positionsByLanguage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("czech");
        QTest::addColumn<QRect>("english");
        const QString M = u"Main_Form"_s, T = u"Testing_Form"_s;
        // Top and height are the design's (30, 22 for the theme buttons); widths -1 below
        // are kept from the design.
        QTest::newRow("left theme 4")
            << M << u"BB_lTheme4"_s << QRect(88, 30, 57, 22) << QRect(88, 30, 77, 22);
        QTest::newRow("right theme 4")
            << M << u"BB_rTheme4"_s << QRect(88, 30, 57, 22) << QRect(88, 30, 77, 22);
        QTest::newRow("left theme 3")
            << M << u"BB_lTheme3"_s << QRect(151, 30, 105, 22) << QRect(171, 30, 105, 22);
        QTest::newRow("right theme 3")
            << M << u"BB_rTheme3"_s << QRect(151, 30, 105, 22) << QRect(171, 30, 105, 22);
        QTest::newRow("left theme 5")
            << M << u"BB_lTheme5"_s << QRect(262, 30, 120, 22) << QRect(282, 30, 100, 22);
        QTest::newRow("right theme 5")
            << M << u"BB_rTheme5"_s << QRect(262, 30, 120, 22) << QRect(282, 30, 100, 22);
        QTest::newRow("theme 1 stays")
            << M << u"BB_lTheme1"_s << QRect(10, 30, 50, 22) << QRect(10, 30, 50, 22);
        QTest::newRow("questions")
            << T << u"SE_nmQuestions"_s << QRect(90, 20, 50, 22) << QRect(124, 20, 50, 22);
        QTest::newRow("length") << T << u"SE_TestLength"_s << QRect(90, 60, 50, 22)
                                << QRect(110, 60, 50, 22);
        QTest::newRow("minutes") << T << u"LMin"_s << QRect(146, 60, 40, 17)
                                 << QRect(166, 60, 40, 17);
    }
    void positionsByLanguage()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, czech);
        QFETCH(QRect, english);
        auto *w = qobject_cast<QWidget *>(this->control(window, control));
        QVERIFY(w);
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(w->geometry(), czech);
        m_options->ApplyLanguage(langEnglish);
        QCOMPARE(w->geometry(), english);
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(w->geometry(), czech);
    }

    void secondThemeRowEndsAt382()
    {
        for (const quint8 language : {langCzech, langEnglish}) {
            m_options->ApplyLanguage(language);
            QCOMPARE(m_main->find<QWidget>(u"BB_rTheme5"_s)->geometry().right() + 1, 382);
        }
    }

    void missingControlIsLoggedOnce()
    {
        QLoggingCategory::setFilterRules(u"tavik.language.warning=true"_s);
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type == QtWarningMsg && qstrcmp(context.category, "tavik.language") == 0)
                    logged << message;
            });
        m_main->find<QPushButton>(u"BB_Split"_s)->setObjectName(u"BB_Splitter"_s);
        m_options->ApplyLanguage(langCzech);
        m_options->ApplyLanguage(langEnglish);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(u"tavik.language.warning=false"_s);
        QCOMPARE(logged.count(u"ApplyLanguage: no control BB_Split in Main_Form"_s), 1);
    }

    void helpFileByLanguage()
    {
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(HelpFile, u"/opt/tavik/tavik_cz.html"_s);
        m_options->ApplyLanguage(langEnglish);
        QCOMPARE(HelpFile, u"/opt/tavik/tavik_en.html"_s);
    }

    void treeOnlyOnceTheContentsFileIsRead()
    {
        QList<int> treeCalls;
        connect(m_options.get(), &TOptions_Form::treeCaptionsRequested, this,
                [&](quint8 l) { treeCalls << l; });
        ReloadContents = true;
        m_options->ApplyLanguage(langCzech);
        QVERIFY(treeCalls.isEmpty());
        // The rest switches all the same.
        QCOMPARE(m_main->find<QMenu>(u"MI_File"_s)->title(), u"&Soubor"_s);
        QCOMPARE(m_qm->windowTitle(), u":: editor testu ::"_s);
        ReloadContents = false;
        m_options->ApplyLanguage(langEnglish);
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(treeCalls, (QList<int>{langEnglish, langCzech}));
    }

    void anotherLanguageChangesNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("2") << 2;
        QTest::newRow("255") << 255;
    }
    void anotherLanguageChangesNothing()
    {
        QFETCH(int, language);
        int treeCalls = 0;
        connect(m_options.get(), &TOptions_Form::treeCaptionsRequested, this, [&] { ++treeCalls; });
        ReloadContents = false;
        MasterMode = true;
        m_options->ApplyLanguage(langCzech);
        treeCalls = 0;
        const QStringList before = snapshot(windows());
        WorkMode = wm_twoRight; // would change the split caption and the shape hints
        m_options->ApplyLanguage(quint8(language));
        QCOMPARE(snapshot(windows()), before);
        QCOMPARE(treeCalls, 0);
    }

    void missingWindowsArePassedOver()
    {
        m_testing.reset();
        m_main.reset();
        m_qm.reset();
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(m_options->windowTitle(), u"Nastavení"_s);
        QCOMPARE(HelpFile, u"/opt/tavik/tavik_cz.html"_s);
        // Leave the fixture complete for cleanup().
        m_main = std::make_unique<MainStandIn>();
        m_testing = std::make_unique<TestingStandIn>(m_main->testing);
        m_qm = makeQuestionManager();
    }

    void windowMadeAgainGetsTheTexts()
    {
        // The controls found at the first call are kept; a window made afresh is found anew.
        m_options->ApplyLanguage(langCzech);
        m_qm.reset();
        m_qm = makeQuestionManager();
        m_options->ApplyLanguage(langEnglish);
        QCOMPARE(shownText(control(u"QM_Form"_s, u"BB_q_add"_s), u"caption"_s), u"add"_s);
        QCOMPARE(m_qm->windowTitle(), u":: test manager  ::"_s);
        m_options->ApplyLanguage(langCzech);
        QCOMPARE(shownText(control(u"QM_Form"_s, u"BB_q_add"_s), u"caption"_s), u"přidat"_s);
    }

    void preferencesWindow()
    {
        const Qt::WindowFlags flags = m_options->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // The window's creation shows the current language.
        QVERIFY(m_options->findChild<QRadioButton *>(u"RG_Language_1"_s)->isChecked());
        Language = langCzech;
        TOptions_Form czech;
        QVERIFY(czech.findChild<QRadioButton *>(u"RG_Language_0"_s)->isChecked());
        QCOMPARE(int(Language), int(langCzech));
    }

    void choosingTheLanguage()
    {
        int updates = 0;
        QList<int> applied;
        TestRefreshSteps steps;
        steps.updateMainWindow = [&] { ++updates; };
        steps.applyLanguage = [&](quint8 l) {
            applied << l;
            m_options->ApplyLanguage(l);
        };
        auto *czech = m_options->findChild<QRadioButton *>(u"RG_Language_0"_s);
        auto *english = m_options->findChild<QRadioButton *>(u"RG_Language_1"_s);

        // Before the windows are all there, a choice changes nothing.
        czech->click();
        QCOMPARE(int(Language), int(langEnglish));
        QCOMPARE(updates, 0);
        QCOMPARE(m_main->find<QMenu>(u"MI_File"_s)->title(), u"design"_s);

        AppReady = true;
        english->click();
        czech->click();
        QCOMPARE(int(Language), int(langCzech));
        QCOMPARE(updates, 2);
        QCOMPARE(applied, (QList<int>{langEnglish, langCzech}));
        QCOMPARE(m_main->find<QMenu>(u"MI_File"_s)->title(), u"&Soubor"_s);
        QCOMPARE(m_options->windowTitle(), u"Nastavení"_s);
    }

    void escapeClosesAndBringsTheMainWindowForward()
    {
        int forward = 0;
        connect(m_options.get(), &TOptions_Form::mainWindowForwardRequested, this,
                [&] { ++forward; });
        m_options->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_options.get()));
        QTest::keyClick(m_options.get(), Qt::Key_A);
        QVERIFY(m_options->isVisible());
        QCOMPARE(forward, 0);
        QTest::keyClick(m_options.get(), Qt::Key_Escape);
        QVERIFY(!m_options->isVisible());
        QCOMPARE(forward, 1);
        // Closing only hides: the window is shown again as it was.
        m_options->show();
        QVERIFY(m_options->close());
        QCOMPARE(forward, 2);
    }
};

TAVIK_TEST_MAIN(TestLanguage)
#include "test_language.moc"
