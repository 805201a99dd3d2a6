// What a screen reader finds in the program's windows: every control a user can reach has a
// name in the interface language, and a switch of the language renames them all.

#include "core/language_table.h"
#include "program_fixture.h"
#include "testing/testing_unit.h"

#include <QAccessible>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace
{

struct Reached {
    QString path; // object names from the window down, for the failure message
    QAccessible::Role role;
    QString name;
    QString description;
};

// Roles of the controls a user works with; each needs a name of its own.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

QString nameOf(const QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return object && !object->objectName().isEmpty() ? object->objectName()
                                                     : u"(%1)"_s.arg(int(iface->role()));
}

// The visible controls below an interface. The inside of a web page is the page's own (the
// document check looks at the pages); the view itself is a control like the others.
void walk(QAccessibleInterface *iface, const QString &path, QList<Reached> &into, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40)
        return;
    if (iface->state().invisible)
        return;
    const QString here = path + u'/' + nameOf(iface);
    const bool web = qobject_cast<QWebEngineView *>(iface->object()) != nullptr;
    // A label says its text, and an empty one nothing.
    const bool control = needsName(iface->role()) ||
                         (iface->state().focusable && iface->role() != QAccessible::StaticText);
    if (control || web)
        into << Reached{here, iface->role(), iface->text(QAccessible::Name),
                        iface->text(QAccessible::Description)};
    if (web)
        return;
    // Items of a list or tree are named by their text; the long tree would only slow the walk.
    if (iface->role() == QAccessible::Tree || iface->role() == QAccessible::List)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), here, into, depth + 1);
}

QList<Reached> controlsOf(QWidget *window)
{
    QList<Reached> reached;
    walk(QAccessible::queryAccessibleInterface(window), QString(), reached);
    return reached;
}

// The table's texts that only one language has ("info" and "test" are both).
QSet<QString> onlyIn(quint8 language)
{
    QSet<QString> own;
    QSet<QString> other;
    for (const TLanguageRow &row : LanguageRows()) {
        const QString cz = row.cz.toString().remove(u'&');
        const QString en = row.en.toString().remove(u'&');
        (language == langCzech ? own : other) << cz;
        (language == langCzech ? other : own) << en;
    }
    return own - other;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    ProgramFixture m_run;
    TavikProgram *m_program = nullptr;

    QWidget *window(const QString &name) const { return m_run.window(name); }

    void switchTo(quint8 language)
    {
        Language = language;
        RefreshAll();
    }

private Q_SLOTS:
    void init()
    {
        ResetAllState();
        QVERIFY(m_run.makeFolder("10\tsteel\tOcel\tSteel\r\n10\tiron\tLitina\tCast iron\r\n"));
        QVERIFY(WriteBytes(m_run.dataPath(u"steelCZ.html"_s), "<html><body>Ocel</body></html>"));
        QVERIFY(WriteBytes(m_run.dataPath(u"steelEN.html"_s), "<html><body>Steel</body></html>"));
        m_program = &m_run.start(true);
    }
    void cleanup()
    {
        m_program = nullptr;
        m_run.reset();
    }

    void everyControlIsNamedInTheLanguage_data()
    {
        QTest::addColumn<QString>("windowName");
        for (const char *name : {"Main_Form", "Testing_Form", "QM_Form", "Options_Form",
                                 "Search_Form", "Print_Form", "Review_Form", "Master_Form"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyControlIsNamedInTheLanguage()
    {
        QFETCH(QString, windowName);
        QWidget *w = window(windowName);
        QVERIFY(w);
        // Two panels, so that the right panel's controls are reached too.
        m_program->mainForm().ShowTopic(u"steel"_s);
        m_program->mainForm().BB_SplitClick();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The find bar open, and each field with a text (a clear button comes with it).
        if (w == &m_program->mainForm())
            m_program->mainForm().MI_View_FindClick();
        for (const QString &field : {u"ED_Search"_s, u"ED_lFind"_s}) {
            if (auto *edit = w->findChild<QLineEdit *>(field))
                edit->setText(u"ocel"_s);
        }

        for (const quint8 language : {langCzech, langEnglish}) {
            switchTo(language);
            // Every page of a window of pages.
            QList<Reached> controls = controlsOf(w);
            for (QTabWidget *pages : w->findChildren<QTabWidget *>()) {
                const int shown = pages->currentIndex();
                for (int page = 0; page < pages->count(); ++page) {
                    pages->setCurrentIndex(page);
                    controls << controlsOf(w);
                }
                pages->setCurrentIndex(shown);
            }
            QVERIFY(!controls.isEmpty());
            // The maintenance window speaks English in both languages.
            const QSet<QString> foreign =
                windowName == u"Master_Form" ? QSet<QString>() : onlyIn(1 - language);
            QStringList problems;
            // Two controls near each other under one name cannot be told apart by ear. Near is
            // below one grandparent: the fields of a group and of the group beside it (the
            // Czech and English answers), while the left and right panels may share their
            // buttons' names. A tab bar is named by its current tab.
            QHash<QString, QString> named; // group and name → the first control's path
            for (const Reached &control : controls) {
                if (control.path.contains(u"/CheckBox") || control.name.trimmed().isEmpty() ||
                    control.role == QAccessible::PageTabList)
                    continue;
                const QString group = control.path.section(u'/', 0, -3);
                const QString key = group + u'\n' + control.name;
                const auto first = named.constFind(key);
                if (first == named.cend())
                    named.insert(key, control.path);
                else if (*first != control.path)
                    problems << control.path + u": named "_s + control.name + u" as "_s + *first;
            }
            for (const Reached &control : controls) {
                // Without a running test the answer tick boxes have no answer to be named by
                // (the testing window's tests name them by their answers).
                if (control.path.contains(u"/CheckBox"))
                    continue;
                if (control.name.trimmed().isEmpty())
                    problems << control.path + u": no name"_s;
                if (foreign.contains(control.name))
                    problems << control.path + u": named "_s + control.name;
                if (foreign.contains(control.description))
                    problems << control.path + u": described "_s + control.description;
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        }
    }

    // Controls whose name Qt would take from their group, their letter or nothing.
    void controlsAreNamedApart_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("czech");
        QTest::addColumn<QString>("english");
        QTest::newRow("question text CZ")
            << u"QM_Form"_s << u"Memo1"_s << u"text otázky česky"_s << u"question text in Czech"_s;
        QTest::newRow("question text EN") << u"QM_Form"_s << u"Memo2"_s << u"text otázky anglicky"_s
                                          << u"question text in English"_s;
        QTest::newRow("picture field")
            << u"QM_Form"_s << u"EIMG3"_s << u"obrázek 3"_s << u"picture 3"_s;
        QTest::newRow("answer CZ")
            << u"QM_Form"_s << u"EACZ2"_s << u"odpověď (b) česky"_s << u"answer (b) in Czech"_s;
        QTest::newRow("answer EN") << u"QM_Form"_s << u"EAEN6"_s << u"odpověď (f) anglicky"_s
                                   << u"answer (f) in English"_s;
        QTest::newRow("number of questions") << u"Testing_Form"_s << u"SE_nmQuestions"_s
                                             << u"Počet otázek:"_s << u"Number of questions:"_s;
        QTest::newRow("length of the test") << u"Testing_Form"_s << u"SE_TestLength"_s
                                            << u"Délka testu:"_s << u"Length of the test:"_s;
        QTest::newRow("question picture")
            << u"Testing_Form"_s << u"Image1"_s << u"obrázek (a)"_s << u"picture (a)"_s;
        QTest::newRow("time panel")
            << u"Testing_Form"_s << u"StatusPanel2"_s << u"čas testu"_s << u"test time"_s;
    }
    void controlsAreNamedApart()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, control);
        QFETCH(QString, czech);
        QFETCH(QString, english);
        QWidget *w = window(windowName);
        QVERIFY(w);
        auto *widget = w->findChild<QWidget *>(control);
        QVERIFY(widget);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        switchTo(langCzech);
        QCOMPARE(iface->text(QAccessible::Name), czech);
        switchTo(langEnglish);
        QCOMPARE(iface->text(QAccessible::Name), english);
    }

    // The time panel says the time beside what it counts.
    void timePanelSaysItsTime()
    {
        TTesting_Form &testing = m_program->testingForm();
        auto *panel = testing.findChild<QLabel *>(u"StatusPanel2"_s);
        QVERIFY(panel);
        switchTo(langCzech);
        testing.setStatusPanel(2, u"03:07"_s);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
        QCOMPARE(iface->text(QAccessible::Name), u"čas testu"_s);
        QCOMPARE(iface->text(QAccessible::Description), u"03:07"_s);
    }

    // The program's switch of language takes Qt's dialogs along.
    void qtDialogsFollowTheLanguage()
    {
        const auto open = [] { return QCoreApplication::translate("QFileDialog", "&Open"); };
        switchTo(langCzech);
        QVERIFY(m_program->qtTranslations().installed().contains(u"qtbase_cs"_s));
        QCOMPARE(open(), u"&Otevřít"_s);
        switchTo(langEnglish);
        QCOMPARE(m_program->qtTranslations().installed(), QStringList());
        QCOMPARE(open(), u"&Open"_s);
    }

    // The panels are named after the topic they show, in the interface language.
    void webPanelsAreNamedAfterTheirTopic()
    {
        TMain_Form &main = m_program->mainForm();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const auto *view =
            main.findChild<QWidget *>(u"WebBrowser1"_s)->findChild<QWebEngineView *>();
        QVERIFY(view);
        switchTo(langCzech);
        QCOMPARE(view->accessibleName(), u"úvodní stránka"_s);
        main.ShowTopic(u"steel"_s);
        QCOMPARE(view->accessibleName(), u"Ocel"_s);
        switchTo(langEnglish);
        QCOMPARE(view->accessibleName(), u"Steel"_s);
        main.ShowTopic(u"iron"_s);
        QCOMPARE(view->accessibleName(), u"Cast iron"_s);
    }
};

TAVIK_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
