// The interface language and the maintenance window on the program's real windows.

#include "app/program.h"
#include "auxiliary/about_unit.h"
#include "core/settings.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// A contents file in the program's own encoding.
QByteArray contentsFile(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    QByteArray bytes = encoder(text);
    return bytes;
}

const QString firstContents = u"10\tnone\tOceli\tSteels\r\n"
                              u"20\tferrite\tFeritická ocel\tFerritic steel\r\n"
                              u"20\tpearlite\tPerlit\tPearlite\r\n"
                              u"10\tcast\tLitiny\tCast irons\r\n"_s;
const QString secondContents = u"10\tbronze\tBronz\tBronze\r\n"_s;

} // namespace

class TestLanguageWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<TavikProgram> m_program;
    TMain_Form *m_main = nullptr;
    TOptions_Form *m_options = nullptr;
    TMaster_Form *m_master = nullptr;
    TQM_Form *m_qm = nullptr;
    TTesting_Form *m_testing = nullptr;
    TPrint_Form *m_print = nullptr;
    QString m_settingsFile;

    // The program, started on a program folder of the test's own.
    void start(const QStringList &arguments)
    {
        m_program = std::make_unique<TavikProgram>(
            ProgramSetup{m_folder->path() + u'/', arguments, m_shell.get()});
        m_main = &m_program->mainForm();
        m_options = &m_program->optionsForm();
        m_master = &m_program->masterForm();
        m_qm = &m_program->qmForm();
        m_testing = &m_program->testingForm();
        m_print = &m_program->printForm();
        m_program->start();
    }

    QTreeWidget *tree() const { return m_main->findChild<QTreeWidget *>(u"treeView"_s); }
    QStringList treeTexts() const
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
    template <typename T> T *in(QWidget *window, const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QString masterValue(int label) const
    {
        return in<QLabel>(m_master, u"Label"_s + QString::number(label))->text();
    }
    void chooseLanguage(int index)
    {
        in<QAbstractButton>(m_options, u"RG_Language_"_s + QString::number(index))->click();
    }

    // Texts, hints, titles and geometry of every named control of every window.
    QStringList snapshot() const
    {
        QStringList all{HelpFile};
        const QList<QWidget *> windows = {m_main, m_testing, m_qm, m_options, m_master, m_print};
        for (QWidget *window : windows) {
            all << window->objectName() + u": "_s + window->windowTitle();
            const auto widgets = window->findChildren<QWidget *>();
            for (QWidget *w : widgets) {
                if (w->objectName().isEmpty())
                    continue;
                QString text;
                if (auto *box = qobject_cast<QGroupBox *>(w))
                    text = box->title();
                else if (auto *button = qobject_cast<QAbstractButton *>(w))
                    text = button->text();
                else if (auto *label = qobject_cast<QLabel *>(w))
                    text = label->text();
                else if (auto *menu = qobject_cast<QMenu *>(w))
                    text = menu->title();
                else if (auto *tabs = qobject_cast<QTabWidget *>(w))
                    for (int i = 0; i < tabs->count(); ++i)
                        text += tabs->tabText(i) + u'|';
                const QRect g = w->geometry();
                all << u"%1: %2 / %3 / %4 @%5,%6 %7x%8"_s
                           .arg(w->objectName(), text, w->toolTip(), w->statusTip())
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height());
            }
            const auto actions = window->findChildren<QAction *>();
            for (QAction *a : actions) {
                if (!a->objectName().isEmpty())
                    all << a->objectName() + u": "_s + a->text() + u" / "_s + a->statusTip();
            }
        }
        all << treeTexts();
        return all;
    }

private Q_SLOTS:
    void init()
    {
        // Every control the language table names exists in the real windows.
        QTest::failOnWarning(QRegularExpression(u"ApplyLanguage: no control"_s));
        ResetAllState();
        m_settingsFile = SettingsFilePath();
        QFile::remove(m_settingsFile);
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(WriteBytes(m_folder->path() + u"/data/toc.txt"_s, contentsFile(firstContents)));
        for (const QString &document :
             {u"title.html"_s, u"ferriteENX0.html"_s, u"ferriteENX1.html"_s, u"ferriteENA0.html"_s})
            QVERIFY(WriteBytes(m_folder->path() + u"/data/"_s + document, "<html></html>"));
        m_shell = std::make_unique<FakeShell>();
    }
    void cleanup()
    {
        m_program.reset();
        m_shell.reset();
        m_folder.reset();
        QFile::remove(m_settingsFile);
    }

    void sampleOfEveryWindowBothWays()
    {
        start({QCoreApplication::applicationFilePath()});
        QCOMPARE(treeTexts(),
                 (QStringList{u"Steels"_s, u"Ferritic steel"_s, u"Pearlite"_s, u"Cast irons"_s}));
        const QStringList english = snapshot();

        chooseLanguage(langCzech);
        QCOMPARE(int(Language), int(langCzech));
        QCOMPARE(m_main->windowTitle(), u"Tavik"_s);
        QCOMPARE(in<QMenu>(m_main, u"MI_View"_s)->title().remove(u'&'), u"Zobrazit"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_Help_Show"_s)->text().remove(u'&'),
                 u"Zobrazit nápovědu"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_File_Exit"_s)->statusTip(), u"ukončit aplikaci"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_File_Print"_s)->text().remove(u'&'), u"Tisk testu…"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_File_Print"_s)->statusTip(),
                 u"vytisknout test na papír nebo do PDF"_s);
        QCOMPARE(m_print->windowTitle(), u"Tisk testu"_s);
        QCOMPARE(in<QAbstractButton>(m_print, u"RG_PrintLanguage_1"_s)->text().remove(u'&'),
                 u"Angličtina"_s);
        QCOMPARE(in<QPushButton>(m_main, u"BB_rTheme3"_s)->text().remove(u'&'),
                 u"žíháno naměkko"_s);
        QCOMPARE(in<QPushButton>(m_main, u"BB_rTheme3"_s)->x(), 151);
        QCOMPARE(tree()->toolTip(), u"vyberte téma"_s);
        QCOMPARE(treeTexts(),
                 (QStringList{u"Oceli"_s, u"Feritická ocel"_s, u"Perlit"_s, u"Litiny"_s}));
        QCOMPARE(m_testing->windowTitle(), u"Testovací rozhraní"_s);
        auto *pages = in<QTabWidget>(m_testing, u"PageControl"_s);
        QCOMPARE(pages->tabText(0), u"nastavení testu"_s);
        QCOMPARE(pages->tabText(2), u"výsledky testu"_s);
        QCOMPARE(in<QPushButton>(m_testing, u"BB_Quit_Test"_s)->text().remove(u'&'),
                 u"Ukončit test"_s);
        QCOMPARE(in<QWidget>(m_testing, u"SE_nmQuestions"_s)->x(), 90);
        QCOMPARE(in<QGroupBox>(m_testing, u"GB_Answers"_s)->title(), QString());
        QCOMPARE(in<QGroupBox>(m_qm, u"GroupBox6"_s)->title().remove(u'&'),
                 u"[správné odpovědi]"_s);
        QCOMPARE(m_qm->windowTitle(), u":: editor testu ::"_s);
        QCOMPARE(m_options->windowTitle(), u"Nastavení"_s);
        QCOMPARE(m_master->windowTitle(), u":: master form ::"_s);
        QCOMPARE(HelpFile, AppDir + u"tavik_cz.html"_s);
        const QStringList czech = snapshot();

        chooseLanguage(langEnglish);
        QCOMPARE(in<QPushButton>(m_testing, u"BB_Quit_Test"_s)->text().remove(u'&'), u"End Test"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_File_Print"_s)->text().remove(u'&'), u"Print test…"_s);
        QCOMPARE(in<QAction>(m_main, u"MI_File_Print"_s)->statusTip(),
                 u"print a test on paper or as a PDF"_s);
        QCOMPARE(m_print->windowTitle(), u"Print test"_s);
        QCOMPARE(m_qm->windowTitle(), u":: test manager  ::"_s);
        QCOMPARE(in<QWidget>(m_testing, u"SE_nmQuestions"_s)->x(), 124);
        QCOMPARE(snapshot(), english);
        chooseLanguage(langCzech);
        QCOMPARE(snapshot(), czech);
    }

    void masterModeTitleAfterRefreshes()
    {
        start({QCoreApplication::applicationFilePath(), MaintenanceWord()});
        QVERIFY(MasterMode);
        for (int i = 0; i < 3; ++i) {
            chooseLanguage(langCzech);
            RefreshAll();
            chooseLanguage(langEnglish);
        }
        QCOMPARE(m_main->windowTitle(), u"Tavik :: master mode ::"_s);
    }

    void splitCaptionAndShapesFollowTheWorkMode()
    {
        start({QCoreApplication::applicationFilePath()});
        auto *split = in<QPushButton>(m_main, u"BB_Split"_s);
        auto *shape1 = in<QWidget>(m_main, u"Shape1"_s);
        auto *shape2 = in<QWidget>(m_main, u"Shape2"_s);
        QCOMPARE(split->text().remove(u'&'), u"show two panels"_s);
        QTreeWidgetItemIterator ferrite(tree());
        ++ferrite;
        tree()->setCurrentItem(*ferrite);
        m_main->treeViewClick(); // a topic to show twice
        split->click();          // two panels, the left one active
        QCOMPARE(int(WorkMode), int(wm_twoLeft));
        QCOMPARE(split->text().remove(u'&'), u"show single panel"_s);
        QCOMPARE(shape1->toolTip(), QString());
        QCOMPARE(shape2->toolTip(), u"activate right panel"_s);
        m_main->Shape1MouseDown(1); // the right one
        QCOMPARE(int(WorkMode), int(wm_twoRight));
        chooseLanguage(langCzech);
        QCOMPARE(split->text().remove(u'&'), u"zobrazit jediný panel"_s);
        QCOMPARE(shape1->toolTip(), u"aktivovat levý panel"_s);
        QCOMPARE(shape2->toolTip(), QString());
        QCOMPARE(int(WorkMode), int(wm_twoRight));
    }

    void maintenanceValuesFollowTheTree()
    {
        start({QCoreApplication::applicationFilePath(), MaintenanceWord()});
        QCOMPARE(masterValue(6), u"Label6"_s);
        QTreeWidgetItemIterator it(tree());
        ++it; // "Ferritic steel"
        tree()->setCurrentItem(*it);
        QCOMPARE(masterValue(2), u"Feritická ocel"_s);
        QCOMPARE(masterValue(4), u"Ferritic steel"_s);
        QCOMPARE(masterValue(6), u"ferrite"_s);
        QCOMPARE(masterValue(8), u"2"_s);
        QCOMPARE(masterValue(10), u"1"_s);
        QCOMPARE(masterValue(12), u"0"_s);
        tree()->setCurrentItem(tree()->topLevelItem(0));
        QCOMPARE(masterValue(6), u"none"_s);
        QCOMPARE(masterValue(18), u"0"_s);
        // The navigate buttons point at the panels' documents.
        QCOMPARE(ShownToolTip(in<QPushButton>(m_master, u"BB_Load_Left"_s)->toolTip()),
                 LeftState.Path);
        QVERIFY(!LeftState.Path.isEmpty());
    }

    void anotherContentsFileFromAnotherFolder()
    {
        start({QCoreApplication::applicationFilePath(), MaintenanceWord()});
        QVERIFY(WriteBytes(AppDir + u"data/toc2.txt"_s, contentsFile(secondContents)));
        // A file of that name elsewhere is not the one read.
        const QString elsewhere = m_folder->path() + u"/elsewhere/"_s;
        QVERIFY(WriteBytes(elsewhere + u"toc2.txt"_s, contentsFile(firstContents)));
        m_shell->openAnswers << elsewhere + u"toc2.txt"_s;
        in<QPushButton>(m_master, u"BB_Load_Toc"_s)->click();
        QCOMPARE(ContentsFileName, u"toc2.txt"_s);
        QVERIFY(!ReloadContents);
        QCOMPARE(treeTexts(), QStringList{u"Bronze"_s});
        m_shell->openAnswers << QString();
        m_master->BB_Load_TocClick();
        QCOMPARE(m_shell->openRequests.last().directory, elsewhere);
    }

    void unreadContentsFileLeavesTheTreeAlone()
    {
        start({QCoreApplication::applicationFilePath(), MaintenanceWord()});
        m_shell->openAnswers << u"/nowhere/missing.txt"_s;
        m_master->BB_Load_TocClick();
        QVERIFY(ReloadContents);
        QVERIFY(!m_shell->messages.isEmpty());
        const QStringList before = treeTexts();
        chooseLanguage(langCzech);
        QCOMPARE(treeTexts(), before);
        QCOMPARE(in<QMenu>(m_main, u"MI_File"_s)->title().remove(u'&'), u"Soubor"_s);
        QCOMPARE(m_qm->windowTitle(), u":: editor testu ::"_s);
        // And the maintenance window stops following the tree meanwhile.
        const QString shown = masterValue(6);
        if (tree()->topLevelItemCount() > 0) {
            tree()->setCurrentItem(tree()->topLevelItem(tree()->topLevelItemCount() - 1));
            QCOMPARE(masterValue(6), shown);
        }
    }

    void sizeButtonOnTheMainWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("1200 x 900") << 1200 << 900 << QSize(1200, 900);
        QTest::newRow("650 high") << 1020 << 650 << QSize(1020, 700);
    }
    void sizeButtonOnTheMainWindow()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, outer);
        start({QCoreApplication::applicationFilePath(), MaintenanceWord()});
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_master->findChild<QSpinBox *>(u"seWidth"_s)->setValue(width);
        m_master->findChild<QSpinBox *>(u"seHeight"_s)->setValue(height);
        in<QPushButton>(m_master, u"BB_Set_Main_Form_Size"_s)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_main->frameGeometry().size(), outer, 1000);
    }

    // The settings page's captions in both languages: whole, in the window's own font (a
    // second line where one is not enough), and clear of the field they name.
    void fieldCaptionsFitInTheirFont_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field"); // empty: none to the right
        for (const int language : {int(langCzech), int(langEnglish)}) {
            const char *tag = language == langCzech ? "czech" : "english";
            QTest::addRow("%s questions", tag) << language << u"LnmQ"_s << u"SE_nmQuestions"_s;
            QTest::addRow("%s length", tag) << language << u"LnmL"_s << u"SE_TestLength"_s;
            QTest::addRow("%s minutes", tag) << language << u"LMin"_s << QString();
        }
    }
    void fieldCaptionsFitInTheirFont()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        start({QCoreApplication::applicationFilePath()});
        chooseLanguage(language);
        auto *label = in<QLabel>(m_testing, caption);
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(label->font(), m_testing->font());
        const QRect room = label->contentsRect();
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
        QVERIFY2(room.contains(needed),
                 qPrintable(u"%1 needs %2 x %3 in %4 x %5"_s.arg(label->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
        // The text ends before its field begins (the label's box may reach under it).
        if (!field.isEmpty())
            QVERIFY(label->x() + needed.right() < in<QWidget>(m_testing, field)->x());
    }

    void aboutBoxOnTheMainWindow()
    {
        start({QCoreApplication::applicationFilePath()});
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        chooseLanguage(langCzech);
        TAbout_Form box(m_main, ReadAuthors(AppDir + u"authors.ini"_s));
        QCOMPARE(box.windowTitle(), u"O aplikaci"_s);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_COMPARE(box.pos(), CentredOn(m_main->frameGeometry(), box.frameGeometry().size()));
    }
};

TAVIK_TEST_MAIN(TestLanguageWindows)
#include "test_language_windows.moc"
