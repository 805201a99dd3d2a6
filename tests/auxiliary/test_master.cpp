// The maintenance window: its fixed texts, the selected node's data, the main window's size,
// the size fields' correction rules and the choice of another contents file.

#include "auxiliary/master_unit.h"
#include "auxiliary/spin_edit.h"
#include "corewidgets/preferences_unit.h"
#include "corewidgets/real_shell.h"
#include "test_support.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

class TestMaster : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<TMaster_Form> m_master;
    TNodeRecord m_node;
    const TNodeRecord *m_selected = nullptr;

    QString text(const QString &name) const
    {
        if (auto *label = m_master->findChild<QLabel *>(name))
            return label->text();
        if (auto *button = m_master->findChild<QPushButton *>(name))
            return button->text();
        if (auto *box = m_master->findChild<QGroupBox *>(name))
            return box->title();
        return u"<missing %1>"_s.arg(name);
    }
    QStringList values() const
    {
        QStringList all;
        for (int i = 2; i <= 18; i += 2)
            all << text(u"Label"_s + QString::number(i));
        return all;
    }
    TSpinEdit *spin(const QString &name) const { return m_master->findChild<TSpinEdit *>(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The main window here is a bare stand-in without the controls of the language table.
        QLoggingCategory::setFilterRules(u"tavik.language.warning=false"_s);
    }
    void init()
    {
        ResetAllState();
        m_main = std::make_unique<QWidget>();
        m_main->setObjectName(u"Main_Form"_s);
        m_main->setGeometry(40, 30, 1020, 770);
        m_master = std::make_unique<TMaster_Form>();
        m_master->setMainWindow(m_main.get());
        m_master->setSelectedNode([this] { return m_selected; });
        m_node = TNodeRecord{u"ferrite"_s, u"ferit"_s, u"ferrite"_s, 3, 2, 0, 1, 36, 5};
        m_selected = nullptr;
    }
    void cleanup()
    {
        m_master.reset();
        m_main.reset();
    }

    void fixedEnglishTexts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::newRow("size group") << u"GroupBox2"_s << u":: main form size ::"_s;
        QTest::newRow("size button") << u"BB_Set_Main_Form_Size"_s << u"set main form size"_s;
        QTest::newRow("mode group") << u"GroupBox1"_s << u":: work mode ::"_s;
        QTest::newRow("wm_one") << u"BB_WM_One"_s << u"set wm_one"_s;
        QTest::newRow("wm_twoLeft") << u"BB_WM_twoLeft"_s << u"set wm_twoLeft"_s;
        QTest::newRow("wm_twoRight") << u"BB_WM_twoRight"_s << u"set wm_twoRight"_s;
        QTest::newRow("browsers") << u"GroupBox5"_s << u":: browsers ::"_s;
        QTest::newRow("left") << u"BB_Load_Left"_s << u"navigate left"_s;
        QTest::newRow("right") << u"BB_Load_Right"_s << u"navigate right"_s;
        QTest::newRow("toc") << u"BB_Load_Toc"_s << u"load TOC.txt"_s;
        QTest::newRow("node group") << u"gb_sNode_Info"_s << u":: selected node info ::"_s;
        QTest::newRow("main group") << u"GroupBox3"_s << u"[main]"_s;
        QTest::newRow("files group") << u"GroupBox4"_s << u"[files info]"_s;
        QTest::newRow("caption CZ") << u"Label1"_s << u"caption CZ:"_s;
        QTest::newRow("caption EN") << u"Label3"_s << u"caption EN:"_s;
        QTest::newRow("index name") << u"Label5"_s << u"index name:"_s;
        QTest::newRow("docsX") << u"Label7"_s << u"docsX:"_s;
        QTest::newRow("docsE") << u"Label17"_s << u"docsE:"_s;
    }
    void fixedEnglishTexts()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        // As read: an access key is underlined, not written.
        QCOMPARE(text(control).remove(u'&'), caption);
        // The language routine leaves this window alone, in either language.
        TOptions_Form options;
        for (const quint8 language : {langCzech, langEnglish}) {
            options.ApplyLanguage(language);
            QCOMPARE(text(control).remove(u'&'), caption);
            QCOMPARE(m_master->windowTitle(), u":: master form ::"_s);
        }
    }

    void windowAndTags()
    {
        const Qt::WindowFlags flags = m_master->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(m_master->minimumSize(), m_master->maximumSize());
        const QList<std::pair<QString, int>> tags = {{u"BB_WM_One"_s, 1},
                                                     {u"BB_WM_twoLeft"_s, 2},
                                                     {u"BB_WM_twoRight"_s, 3},
                                                     {u"BB_Load_Left"_s, 11},
                                                     {u"BB_Load_Right"_s, 12}};
        for (const auto &[name, tag] : tags)
            QCOMPARE(m_master->findChild<QPushButton *>(name)->property("tag").toInt(), tag);
        QCOMPARE(spin(u"seWidth"_s)->minimum(), 800);
        QCOMPARE(spin(u"seWidth"_s)->maximum(), 2400);
        QCOMPARE(spin(u"seWidth"_s)->value(), 1020);
        QCOMPARE(spin(u"seHeight"_s)->minimum(), 600);
        QCOMPARE(spin(u"seHeight"_s)->maximum(), 2400);
        QCOMPARE(spin(u"seHeight"_s)->value(), 680);
        QCOMPARE(spin(u"seHeight"_s)->singleStep(), 10);
    }

    void refreshDisablesAndShowsPaths()
    {
        const QStringList buttons = {u"BB_Load_Left"_s, u"BB_Load_Right"_s, u"BB_WM_One"_s,
                                     u"BB_WM_twoLeft"_s, u"BB_WM_twoRight"_s};
        for (const QString &name : buttons)
            m_master->findChild<QPushButton *>(name)->setEnabled(true);
        LeftState.Path = u"/opt/tavik/data/title.html"_s;
        // An index name is the contents file's: markup in it is characters.
        RightState.Path = u"/opt/tavik/data/<b>ferrite</b><img src=x>X0.html"_s;
        m_master->RefreshNodeInfo();
        for (const QString &name : buttons)
            QVERIFY2(!m_master->findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
        auto *left = m_master->findChild<QPushButton *>(u"BB_Load_Left"_s);
        auto *right = m_master->findChild<QPushButton *>(u"BB_Load_Right"_s);
        QCOMPARE(ShownToolTip(left->toolTip()), LeftState.Path);
        QCOMPARE(left->statusTip(), LeftState.Path);
        QCOMPARE(ShownToolTip(right->toolTip()), RightState.Path);
        QCOMPARE(right->statusTip(), RightState.Path);
        // Until a node is selected the value labels show their own names.
        QCOMPARE(values(),
                 (QStringList{u"Label2"_s, u"Label4"_s, u"Label6"_s, u"Label8"_s, u"Label10"_s,
                              u"Label12"_s, u"Label14"_s, u"Label16"_s, u"Label18"_s}));
    }

    void valuesFollowTheSelectedNode()
    {
        const QStringList designNames = values();
        ReloadContents = false;
        m_selected = &m_node;
        m_master->RefreshNodeInfo();
        QCOMPARE(values(), (QStringList{u"ferit"_s, u"ferrite"_s, u"ferrite"_s, u"3"_s, u"2"_s,
                                        u"0"_s, u"1"_s, u"36"_s, u"5"_s}));

        TNodeRecord none{u"none"_s, u"Oceli"_s, u"Steels"_s};
        m_selected = &none;
        m_master->RefreshNodeInfo();
        QCOMPARE(values(), (QStringList{u"Oceli"_s, u"Steels"_s, u"none"_s, u"0"_s, u"0"_s, u"0"_s,
                                        u"0"_s, u"0"_s, u"0"_s}));

        // Captions from a contents file are characters, not markup.
        TNodeRecord marked{u"<img src=x>"_s, u"a < b > c"_s, u"<b>S</b>"_s};
        m_selected = &marked;
        m_master->RefreshNodeInfo();
        QCOMPARE(values().mid(0, 3),
                 (QStringList{u"a < b > c"_s, u"<b>S</b>"_s, u"<img src=x>"_s}));
        for (int number = 2; number <= 18; number += 2) {
            const auto *value = m_master->findChild<QLabel *>(u"Label"_s + QString::number(number));
            QCOMPARE(value->textFormat(), Qt::PlainText);
        }

        // No selection, or a contents file still to be read: the labels keep their texts.
        const QStringList shown = values();
        m_selected = nullptr;
        m_master->RefreshNodeInfo();
        QCOMPARE(values(), shown);
        m_selected = &m_node;
        ReloadContents = true;
        m_master->RefreshNodeInfo();
        QCOMPARE(values(), shown);
        QVERIFY(shown != designNames);
    }

    void refreshedWhileHiddenAndOnActivation()
    {
        ReloadContents = false;
        m_selected = &m_node;
        AppReady = true;
        TestRefreshSteps steps;
        steps.refreshNodeInfo = [this] { m_master->RefreshNodeInfo(); };
        QVERIFY(!m_master->isVisible());
        RefreshAll();
        QCOMPARE(text(u"Label6"_s), u"ferrite"_s);

        m_node.IndexName = u"pearlite"_s;
        m_master->show();
        m_master->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_master.get()));
        QTRY_COMPARE(text(u"Label6"_s), u"pearlite"_s);
    }

    void sizeButton_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("1200 x 900") << 1200 << 900 << QSize(1200, 900);
        QTest::newRow("height below the minimum") << 1020 << 650 << QSize(1020, 700);
        QTest::newRow("smallest values") << 800 << 600 << QSize(800, 700);
        QTest::newRow("largest values") << 2400 << 2400 << QSize(2400, 2400);
    }
    void sizeButton()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, outer);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // The main window's limit is on its outer size.
        m_main->setMinimumSize(QSize(800, 700) - (m_main->frameGeometry().size() - m_main->size()));
        spin(u"seWidth"_s)->setValue(width);
        spin(u"seHeight"_s)->setValue(height);
        m_master->findChild<QPushButton *>(u"BB_Set_Main_Form_Size"_s)->click();
        QTRY_COMPARE(m_main->frameGeometry().size(), outer);
    }

    void sizeButtonTakesAFieldStillBeingEdited()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QLineEdit *edit = spin(u"seWidth"_s)->findChild<QLineEdit *>();
        edit->setText(u"5000"_s); // never left: the button corrects it before use
        m_master->BB_Set_Main_Form_SizeClick();
        QTRY_COMPARE(m_main->frameGeometry().width(), 2400);
        QCOMPARE(spin(u"seWidth"_s)->text(), u"2400"_s);
    }

    void spinEditValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("inside") << u"1200"_s << 1200;
        QTest::newRow("lowest") << u"800"_s << 800;
        QTest::newRow("above") << u"5000"_s << 2400;
        QTest::newRow("below") << u"650"_s << 800;
        QTest::newRow("negative") << u"-30"_s << 800;
        QTest::newRow("plus sign") << u"+1500"_s << 1500;
        QTest::newRow("blanks around") << u" 1500 "_s << 1500;
        QTest::newRow("empty") << QString() << 800;
        QTest::newRow("lone sign") << u"-"_s << 800;
        QTest::newRow("fraction") << u"1200.5"_s << 800;
        QTest::newRow("two signs") << u"--1200"_s << 800;
        QTest::newRow("sign inside") << u"12-00"_s << 800;
        QTest::newRow("huge") << u"99999999999999999999999"_s << 2400;
        QTest::newRow("huge negative") << u"-99999999999999999999999"_s << 800;
    }
    void spinEditValue()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(SpinEditValue(text, 800, 2400), value);
    }

    void spinEditCorrectsOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("width above") << u"seWidth"_s << u"5000"_s << u"2400"_s;
        QTest::newRow("width below") << u"seWidth"_s << u"5"_s << u"800"_s;
        QTest::newRow("width empty") << u"seWidth"_s << QString() << u"800"_s;
        QTest::newRow("width fraction") << u"seWidth"_s << u"1000.5"_s << u"800"_s;
        QTest::newRow("height inside") << u"seHeight"_s << u"650"_s << u"650"_s;
        QTest::newRow("height negative") << u"seHeight"_s << u"-700"_s << u"600"_s;
        QTest::newRow("letters refused") << u"seHeight"_s << u"9x0y0"_s << u"900"_s;
    }
    void spinEditCorrectsOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        m_master->show();
        m_master->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_master.get()));
        TSpinEdit *edit = spin(field);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Leave the field.
        m_master->findChild<QPushButton *>(u"BB_Load_Toc"_s)->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->value(), shown.toInt());
    }

    void loadAnotherContentsFile()
    {
        FakeShell shell;
        int updates = 0;
        int nodeInfo = 0;
        AppReady = true;
        ReloadContents = false;
        TestRefreshSteps steps;
        steps.updateMainWindow = [&] { ++updates; };
        steps.refreshNodeInfo = [&] { ++nodeInfo; };
        const QString folder = u"/home/teacher/other data/"_s;
        shell.openAnswers << folder + u"toc2.txt"_s << u"/srv/toc3.txt"_s;

        m_master->findChild<QPushButton *>(u"BB_Load_Toc"_s)->click();
        QCOMPARE(shell.openRequests.size(), 1);
        const FileDialogRequest &first = shell.openRequests.at(0);
        QCOMPARE(first.filter, u"all files|*|text file|*.txt"_s);
        QCOMPARE(first.filterIndex, 0);
        QCOMPARE(first.directory, QString());
        QCOMPARE(ContentsFileName, u"toc2.txt"_s);
        QVERIFY(ReloadContents);
        QCOMPARE(updates, 1);
        QCOMPARE(nodeInfo, 1);

        // The next showing starts where the last file was chosen.
        m_master->BB_Load_TocClick();
        QCOMPARE(shell.openRequests.at(1).directory, folder);
        QCOMPARE(ContentsFileName, u"toc3.txt"_s);
        QCOMPARE(m_master->contentsDialogDirectory(), u"/srv/"_s);
        QCOMPARE(updates, 2);
    }

    // In the real dialog "all files", the entry shown first, lists names without a dot too.
    void realDialogListsEveryFile()
    {
        QTemporaryDir dir;
        for (const QString &name : {u"toc2"_s, u"toc.txt"_s, u"README"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList all{u"README"_s, u"toc.txt"_s, u"toc2"_s};
        QStringList shown;
        WhenModalOpens([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            auto *view = modal->findChild<QListView *>(u"listView"_s);
            if (!dialog || !view) {
                modal->close();
                return;
            }
            dialog->setDirectory(dir.path());
            (void)QTest::qWaitFor([&] { return ListedNames(view) == all; }, 3000); // judged below
            shown = ListedNames(view);
            dialog->reject();
        });
        RealShell real;
        setAppShell(&real);
        m_master->BB_Load_TocClick();
        setAppShell(nullptr);
        QCOMPARE(shown, all);
    }

    void cancellingChangesNothing()
    {
        FakeShell shell;
        int updates = 0;
        AppReady = true;
        ReloadContents = false;
        TestRefreshSteps steps;
        steps.updateMainWindow = [&] { ++updates; };
        shell.openAnswers << u"/tmp/a/toc2.txt"_s << QString();
        m_master->BB_Load_TocClick();
        ReloadContents = false;
        m_master->BB_Load_TocClick(); // cancelled
        QCOMPARE(shell.openRequests.size(), 2);
        QCOMPARE(ContentsFileName, u"toc2.txt"_s);
        QVERIFY(!ReloadContents);
        QCOMPARE(updates, 1);
        QCOMPARE(m_master->contentsDialogDirectory(), u"/tmp/a/"_s);
    }

    void escapeHides()
    {
        m_master->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_master.get()));
        QTest::keyClick(m_master.get(), Qt::Key_Space);
        QVERIFY(m_master->isVisible());
        QTest::keyClick(m_master.get(), Qt::Key_Escape);
        QVERIFY(!m_master->isVisible());
        // Only hidden: values survive and refreshes still reach it.
        ReloadContents = false;
        m_selected = &m_node;
        m_master->RefreshNodeInfo();
        QCOMPARE(text(u"Label2"_s), u"ferit"_s);
    }
};

TAVIK_TEST_MAIN(TestMaster)
#include "test_master.moc"
