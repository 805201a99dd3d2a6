// The program with the keyboard alone: where the focus starts, where Tab takes it, the access
// keys of every window, and the panel bar worked by keys.

#include "browser/document_view.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace
{

// The control a focus belongs to: the nearest widget with a name of the program's (a web
// view's inner widgets and a spin box's editor have none).
QString ownerOf(const QWidget *w)
{
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_")))
        w = w->parentWidget();
    return w ? w->objectName() : u"(none)"_s;
}

// The access key of a caption, lower case; empty without one.
QString accessKeyOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QString();
}

bool shownInWindow(const QWidget *w)
{
    return w->isVisible() && !w->isHidden();
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    ProgramFixture m_run;
    TavikProgram *m_program = nullptr;

    QWidget *window(const QString &name) const { return m_run.window(name); }

    TMain_Form &main() const { return m_program->mainForm(); }
    template <typename T = QWidget> T *in(QWidget *w, const QString &name) const
    {
        return w->findChild<T *>(name);
    }

    void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void setWorkMode(const QString &mode)
    {
        if (mode == u"one")
            return;
        main().BB_SplitClick();
        if (mode == u"right")
            main().Shape1MouseDown(1);
    }

    // Presses Tab and returns the new owner of the focus.
    static QString pressTab()
    {
        const QString before = ownerOf(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A page's renderer hands the focus back when Tab leaves the page, a moment later.
        (void)QTest::qWaitFor([&] { return ownerOf(QApplication::focusWidget()) != before; },
                              5000); // judged by the caller
        return ownerOf(QApplication::focusWidget());
    }

    // Where Tab takes the focus, one press after another, until it comes back.
    QStringList tabSequence(QWidget *start, int most = 40)
    {
        // A window manager may give the keyboard back to the window before for a moment.
        const bool focused = QTest::qWaitFor([&] {
            start->activateWindow();
            start->setFocus(Qt::TabFocusReason);
            return QApplication::focusWidget() == start;
        });
        if (!focused)
            return {u"no focus in "_s + ownerOf(start)};
        QStringList owners{ownerOf(QApplication::focusWidget())};
        for (int i = 0; i < most; ++i) {
            const QString owner = pressTab();
            if (owner == owners.first())
                break;
            owners << owner;
        }
        return owners;
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_run.makeFolder("10\tnone\tOceli\tSteels\r\n20\tsteel\tOcel\tSteel\r\n"
                                 "20\tiron\tLitina\tCast iron\r\n"));
        for (const char *name : {"steelCZ",   "steelCZP",  "steelCZX0", "steelCZX1", "steelCZA0",
                                 "steelCZB0", "steelCZC0", "steelCZD0", "steelCZE0", "ironCZ",
                                 "steelEN",   "steelENP",  "steelENX0", "steelENX1", "steelENA0",
                                 "steelENB0", "steelENC0", "steelEND0", "steelENE0", "ironEN"})
            QVERIFY(WriteBytes(m_run.dataPath(QString::fromLatin1(name) + u".html"_s),
                               "<html><body><p>page</p></body></html>"));
        m_program = &m_run.start(true);
        Language = langCzech;
        RefreshAll();
    }
    void cleanup()
    {
        m_program = nullptr;
        m_run.reset();
    }

    // And stays there once the first page is up.
    void focusStartsInTheTree()
    {
        m_run.end();
        QVERIFY(WriteBytes(m_run.dataPath(u"title.html"_s),
                           "<html><head><title>first page</title></head>"
                           "<body><a href=\"#x\">link</a></body></html>"));
        m_program = &m_run.start(true);
        showActive(&main());
        const auto *view = in<DocumentView>(&main(), u"WebBrowser1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->title(), u"first page"_s, 20000);
        QCOMPARE(ownerOf(QApplication::focusWidget()), u"treeView"_s);
    }

    // Left to right, top to bottom: the side panel, then each panel's page and its bar.
    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("sequence");
        const auto bar = [](const QString &l) {
            QStringList names;
            for (const QString &name :
                 {u"Previous"_s, u"Next"_s, u"Theme6"_s, u"Theme1"_s, u"Theme2"_s, u"Description"_s,
                  u"Theme4"_s, u"Theme3"_s, u"Theme5"_s})
                names << u"BB_"_s + l + name;
            return names;
        };
        const QStringList side{u"treeView"_s, u"BB_Split"_s, u"Shape1"_s};
        QTest::newRow("one panel")
            << u"one"_s << side + QStringList{u"WebBrowser1"_s} + bar(u"l"_s);
        const QStringList two = side + QStringList{u"Shape2"_s, u"WebBrowser1"_s} + bar(u"l"_s) +
                                QStringList{u"WebBrowser2"_s} + bar(u"r"_s);
        QTest::newRow("two panels, left active") << u"left"_s << two;
        QTest::newRow("two panels, right active") << u"right"_s << two;
    }
    void tabFollowsTheLayout()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, sequence);
        showActive(&main());
        main().ShowTopic(u"steel"_s);
        setWorkMode(mode);
        // The page of each panel is up, with everything of the bar enabled.
        for (const QString &button : sequence) {
            if (const auto *b = in<QAbstractButton>(&main(), button))
                QVERIFY2(b->isEnabled(), qPrintable(button));
        }
        const QStringList got = tabSequence(in(&main(), u"treeView"_s));
        QVERIFY2(got == sequence, qPrintable(got.join(u", "_s)));
    }

    // The panel bar from the keyboard: Tab to a button and Space, or its access key.
    void panelBarByKeys_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("accessKey"); // 0: reached by Tab and pressed with Space
        QTest::addColumn<int>("leftKind");
        QTest::addColumn<int>("rightKind");
        QTest::newRow("tab to quenched")
            << u"one"_s << u"BB_lTheme4"_s << 0 << int(dk_D) << int(dk_none);
        QTest::newRow("tab to next") << u"one"_s << u"BB_lNext"_s << 0 << int(dk_X) << int(dk_none);
        QTest::newRow("alt k") << u"one"_s << QString() << int(Qt::Key_K) << int(dk_D)
                               << int(dk_none);
        QTest::newRow("alt t, left active")
            << u"left"_s << QString() << int(Qt::Key_T) << int(dk_A) << int(dk_info);
        QTest::newRow("alt t, right active")
            << u"right"_s << QString() << int(Qt::Key_T) << int(dk_info) << int(dk_A);
        QTest::newRow("tab to the right bar")
            << u"left"_s << u"BB_rTheme2"_s << 0 << int(dk_info) << int(dk_B);
    }
    void panelBarByKeys()
    {
        QFETCH(QString, mode);
        QFETCH(QString, button);
        QFETCH(int, accessKey);
        QFETCH(int, leftKind);
        QFETCH(int, rightKind);
        showActive(&main());
        main().ShowTopic(u"steel"_s);
        setWorkMode(mode);
        QWidget *tree = in(&main(), u"treeView"_s);
        tree->setFocus();
        if (accessKey) {
            QTest::keyClick(tree, Qt::Key(accessKey), Qt::AltModifier);
        } else {
            for (int i = 0; i < 40 && ownerOf(QApplication::focusWidget()) != button; ++i)
                pressTab();
            QCOMPARE(ownerOf(QApplication::focusWidget()), button);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        // A button pressed by its key is let go a moment later.
        QTRY_COMPARE(int(LeftState.Kind), leftKind);
        QTRY_COMPARE(int(RightState.Kind), rightKind);
    }

    // The boxes under the split button take the focus and switch the panel with Space.
    void shapesSwitchWithSpace()
    {
        showActive(&main());
        main().ShowTopic(u"steel"_s);
        main().BB_SplitClick();
        QCOMPARE(int(WorkMode), int(wm_twoLeft));
        QWidget *shape2 = in(&main(), u"Shape2"_s);
        QVERIFY(shape2->focusPolicy() & Qt::TabFocus);
        const QImage unfocused = shape2->grab().toImage();
        shape2->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shape2->hasFocus());
        // The box with the keyboard shows it.
        QVERIFY(shape2->grab().toImage() != unfocused);
        QTest::keyClick(shape2, Qt::Key_Space);
        QCOMPARE(int(WorkMode), int(wm_twoRight));
        QWidget *shape1 = in(&main(), u"Shape1"_s);
        shape1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(shape1, Qt::Key_Space);
        QCOMPARE(int(WorkMode), int(wm_twoLeft));
    }

    // Within a window no two menus, buttons or labels share an access key, and every menu, menu
    // item and push button with a caption has one.
    void accessKeysWithoutClashes_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("language");
        for (const int language : {langCzech, langEnglish}) {
            const char *tag = language == langCzech ? "cz" : "en";
            for (const char *mode : {"one", "left", "right"})
                QTest::addRow("Main_Form %s %s", mode, tag)
                    << u"Main_Form"_s << QString::fromLatin1(mode) << language;
            for (const char *name : {"Testing_Form", "QM_Form", "Options_Form", "Search_Form",
                                     "Print_Form", "Review_Form", "Master_Form"})
                QTest::addRow("%s %s", name, tag)
                    << QString::fromLatin1(name) << u"one"_s << language;
        }
    }
    void accessKeysWithoutClashes()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, mode);
        QFETCH(int, language);
        main().ShowTopic(u"steel"_s);
        setWorkMode(mode);
        Language = quint8(language);
        RefreshAll();
        QWidget *w = window(windowName);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QStringList problems;
        // One set of keys for what is on screen at once: each page of a window of pages.
        const auto check = [&] {
            QHash<QString, QString> keys;
            const auto take = [&](const QString &owner, const QString &caption, bool needsKey) {
                if (caption.isEmpty())
                    return;
                const QString key = accessKeyOf(caption);
                if (key.isEmpty() && needsKey)
                    problems << owner + u" \""_s + caption + u"\" has no access key"_s;
                else if (key.isEmpty())
                    return;
                else if (keys.contains(key))
                    problems << owner + u" and "_s + keys.value(key) + u" share "_s + key;
                else
                    keys.insert(key, owner);
            };
            if (auto *mainWindow = qobject_cast<QMainWindow *>(w)) {
                for (QAction *menu : mainWindow->menuBar()->actions())
                    take(menu->menu()->objectName(), menu->text(), true);
            }
            // With two panels the buttons of the one not active have none: they would share
            // the active one's.
            const QWidget *inactivePanel = WorkMode == wm_twoLeft    ? in(w, u"Panel2"_s)
                                           : WorkMode == wm_twoRight ? in(w, u"Panel1"_s)
                                                                     : nullptr;
            for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
                if (!shownInWindow(button) || button->window() != w)
                    continue;
                const bool inactive = inactivePanel && inactivePanel->isAncestorOf(button);
                take(button->objectName(), button->text(),
                     qobject_cast<QPushButton *>(button) && !inactive);
            }
            for (QLabel *label : w->findChildren<QLabel *>()) {
                if (shownInWindow(label) && label->buddy() && label->window() == w)
                    take(label->objectName(), label->text(), false);
            }
        };
        check();
        for (QTabWidget *pages : w->findChildren<QTabWidget *>()) {
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                check();
            }
        }
        // Each menu is a scope of its own.
        if (auto *mainWindow = qobject_cast<QMainWindow *>(w)) {
            for (QAction *entry : mainWindow->menuBar()->actions()) {
                QHash<QString, QString> keys;
                for (QAction *item : entry->menu()->actions()) {
                    if (item->isSeparator() || !item->isVisible())
                        continue;
                    const QString key = accessKeyOf(item->text());
                    if (key.isEmpty())
                        problems << item->objectName() + u" has no access key"_s;
                    else if (keys.contains(key))
                        problems << item->objectName() + u" and "_s + keys.value(key) +
                                        u" share "_s + key;
                    else
                        keys.insert(key, item->objectName());
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The other windows, each in the order of its layout.
    void tabFollowsTheLayoutOfEveryWindow_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QStringList>("sequence"); // from its first control
        QTest::newRow("testing window")
            << u"Testing_Form"_s
            << QStringList{u"BB_Choose_Test"_s, u"SE_TestLength"_s, u"PageControl"_s};
        QTest::newRow("question manager")
            << u"QM_Form"_s << QStringList{u"BB_new_file"_s,   u"BB_open_file"_s, u"BB_save_file"_s,
                                           u"BB_q_previous"_s, u"BB_q_next"_s,    u"BB_q_delete"_s,
                                           u"BB_q_add"_s,      u"Memo1"_s,        u"Memo2"_s,
                                           u"EIMG1"_s,         u"EIMG2"_s,        u"EIMG3"_s,
                                           u"EIMG4"_s,         u"EIMG5"_s,        u"EIMG6"_s,
                                           u"EACZ1"_s,         u"EACZ2"_s,        u"EACZ3"_s,
                                           u"EACZ4"_s,         u"EACZ5"_s,        u"EACZ6"_s,
                                           u"EAEN1"_s,         u"EAEN2"_s,        u"EAEN3"_s,
                                           u"EAEN4"_s,         u"EAEN5"_s,        u"EAEN6"_s,
                                           u"CB1"_s,           u"CB2"_s,          u"CB3"_s,
                                           u"CB4"_s,           u"CB5"_s,          u"CB6"_s};
        QTest::newRow("search") << u"Search_Form"_s
                                << QStringList{u"ED_Search"_s, u"CB_BothLanguages"_s,
                                               u"LB_Results"_s};
        QTest::newRow("print") << u"Print_Form"_s
                               << QStringList{u"ED_PrintFile"_s,       u"BB_PrintChoose"_s,
                                              u"RG_PrintLanguage_0"_s, u"SE_PrintQuestions"_s,
                                              u"CB_PrintKey"_s,        u"BB_Print"_s,
                                              u"BB_PrintPdf"_s,        u"BB_PrintClose"_s};
        QTest::newRow("review") << u"Review_Form"_s
                                << QStringList{u"BB_Review_Previous"_s, u"CB_Review_Question"_s,
                                               u"BB_Review_Next"_s,     u"CB_Review_Mistakes"_s,
                                               u"SA_Review"_s,          u"BB_Review_LookUp"_s,
                                               u"BB_Review_Close"_s};
        QTest::newRow("maintenance") << u"Master_Form"_s
                                     << QStringList{u"seWidth"_s, u"seHeight"_s,
                                                    u"BB_Set_Main_Form_Size"_s, u"BB_Load_Toc"_s};
    }
    void tabFollowsTheLayoutOfEveryWindow()
    {
        QFETCH(QString, windowName);
        QFETCH(QStringList, sequence);
        QWidget *w = window(windowName);
        showActive(w);
        QWidget *first = in(w, sequence.first());
        QVERIFY(first);
        const QStringList got = tabSequence(first);
        QVERIFY2(got == sequence, qPrintable(got.join(u", "_s)));
    }

    // A group of radio buttons opens with the chosen one in the focus.
    void radioGroupHasTheFocus()
    {
        TOptions_Form &options = m_program->optionsForm();
        Language = langEnglish;
        RefreshAll();
        main().MI_View_PreferencesClick();
        QVERIFY(QTest::qWaitForWindowActive(&options));
        QCOMPARE(ownerOf(QApplication::focusWidget()), u"RG_Language_1"_s);
    }
};

TAVIK_TEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
