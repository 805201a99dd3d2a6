// Takes the screenshots of the user guide: runs the real program on the bundled sample data
// under an X server (Xvfb), drives it through its own controls and grabs each window.
//
//   make_screenshots OUTPUT_DIR [cz|en]

#include "app/program.h"
#include "auxiliary/about_unit.h"
#include "contents/session_memory.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "core/version_note.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

// It shows the program as it is, version line included.
TAVIK_DEFINE_VERSION_NOTE(TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH,
                          TAVIK_VERSION_TWEAK);

namespace
{

// Answers every question as its default button would and opens the files it is told to.
class ScriptedShell final : public Shell
{
public:
    QString nextOpen;
    int showMessage(const MessageRequest &request) override
    {
        return request.defaultButton == mbYes ? mrYes : mrOk;
    }
    QString getOpenFileName(const FileDialogRequest &) override { return nextOpen; }
    QString getSaveFileName(const FileDialogRequest &) override { return QString(); }
    bool openUrl(const QUrl &) override { return true; }
};

QString g_outputDir;

void grab(QWidget *window, const QString &name)
{
    window->raise();
    QTest::qWait(400);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const QString path = g_outputDir + u'/' + name;
    if (!shot.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void showAndWait(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "%s was not shown\n", qPrintable(window->objectName()));
}

void click(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name)))
        button->click();
    else
        std::fprintf(stderr, "no button %s\n", name);
}

// Clicks the n-th topic (headings not counted) of the main window's tree.
void clickTopic(TMain_Form &form, int n)
{
    auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("treeView"));
    tree->expandAll();
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
        if (record && record->IndexName != u"none" && i++ == n) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(*it).center());
            return;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareProgramStart();
    QApplication app(argc, argv);
    SetApplicationIdentity();
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_screenshots OUTPUT_DIR [cz|en]\n");
        return 64;
    }
    g_outputDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_outputDir);
    const bool czech = argc > 2 && qstrcmp(argv[2], "cz") == 0;

    // The user's record of results stays as it was; and the program starts as on a first run,
    // not where an earlier run left it.
    QStandardPaths::setTestModeEnabled(true);
    const QString appDir = AppDirFromProgramPath(QCoreApplication::applicationFilePath());
    {
        QSettings settings(appDir + u"tavik.ini", QSettings::IniFormat);
        settings.remove(QStringLiteral("LastSession"));
    }

    ScriptedShell shell;
    // In maintenance mode, so that every window can be shown.
    TavikProgram program(
        {appDir, {QApplication::applicationFilePath(), MaintenanceWord()}, &shell});
    Language = czech ? langCzech : langEnglish;
    program.start();
    TMain_Form &main = program.mainForm();
    main.move(0, 0);
    showAndWait(&main);

    clickTopic(main, 0);
    click(&main, "BB_lTheme1");
    QTest::qWait(2500);
    grab(&main, QStringLiteral("screenshot-main-one.png"));

    click(&main, "BB_Split");
    clickTopic(main, 3);
    click(&main, "BB_lNext");
    QTest::qWait(2500);
    grab(&main, QStringLiteral("screenshot-main-two.png"));

    // The search window beside the main window, once the index is up to date; the chosen
    // result shows its page with the words marked.
    for (int i = 0; i < 400 && !program.search().isReady(); ++i)
        QTest::qWait(50);
    TSearch_Form &search = program.searchForm();
    search.move(main.frameGeometry().right() - 560, 80);
    showAndWait(&search);
    search.findChild<QLineEdit *>(QStringLiteral("ED_Search"))
        ->setText(czech ? QStringLiteral("martenzit kalen") : QStringLiteral("martensite quench"));
    QTest::qWait(300);
    grab(&search, QStringLiteral("screenshot-search.png"));
    search.LB_ResultsClick(0);
    QTest::qWait(2500);
    grab(&main, QStringLiteral("screenshot-search-result.png"));
    search.hide();

    // The modal windows are shown without blocking here, one at a time.
    TTesting_Form &testing = program.testingForm();
    testing.move(0, 0);
    showAndWait(&testing);
    grab(&testing, QStringLiteral("screenshot-testing-settings.png"));
    click(&testing, "BB_Start_Test");
    // Show a question with pictures when the drawn test has one.
    for (int i = 0; i < 40 && testing.findChild<QWidget *>(QStringLiteral("GB_Images")) &&
                    !testing.findChild<QWidget *>(QStringLiteral("GB_Images"))->isVisible();
         ++i)
        click(&testing, "BB_Next");
    if (auto *box = testing.findChild<QAbstractButton *>(QStringLiteral("CheckBox2")))
        box->setChecked(true);
    QTest::qWait(300);
    grab(&testing, QStringLiteral("screenshot-testing.png"));
    click(&testing, "BB_Quit_Test");
    grab(&testing, QStringLiteral("screenshot-testing-results.png"));

    // The review of that test at a question with pictures, looked up in the reference.
    TReview_Form &review = testing.reviewForm();
    review.setReview(BuildReview(testing.session(), Language));
    review.move(0, 0);
    showAndWait(&review);
    for (int i = 0;
         i < 40 && !review.findChild<QWidget *>(QStringLiteral("GB_Review_Images"))->isVisible();
         ++i)
        click(&review, "BB_Review_Next");
    click(&review, "BB_Review_LookUp");
    // The best topic's page loads in the review's own panel.
    QTest::qWait(2500);
    grab(&review, QStringLiteral("screenshot-review.png"));
    review.hide();
    testing.hide();

    // The record of results after a few more tests: the table and the chart.
    for (int round = 0; round < 3; ++round) {
        click(&testing, "BB_New_Test");
        click(&testing, "BB_Start_Test");
        for (int k = 1; k <= round + 2; ++k) {
            if (auto *box =
                    testing.findChild<QAbstractButton *>(QStringLiteral("CheckBox%1").arg(k)))
                box->setChecked(true);
        }
        click(&testing, "BB_Quit_Test");
    }
    main.MI_Help_ResultsClick();
    TResults_Form &results = program.resultsForm();
    results.move(0, 0);
    showAndWait(&results);
    grab(&results, QStringLiteral("screenshot-results.png"));
    results.hide();

    TQM_Form &editor = program.qmForm();
    shell.nextOpen = DataDir() + u"qtest.tkt";
    editor.move(0, 0);
    showAndWait(&editor);
    click(&editor, "BB_open_file");
    click(&editor, "BB_q_next");
    grab(&editor, QStringLiteral("screenshot-editor.png"));
    editor.hide();

    TOptions_Form &options = program.optionsForm();
    options.move(0, 0);
    showAndWait(&options);
    grab(&options, QStringLiteral("screenshot-preferences.png"));
    options.hide();

    TMaster_Form &master = program.masterForm();
    master.move(0, 0);
    showAndWait(&master);
    master.RefreshNodeInfo();
    grab(&master, QStringLiteral("screenshot-maintenance.png"));
    master.hide();

    TPrint_Form &print = program.printForm();
    print.PresetFields();
    print.findChild<QSpinBox *>(QStringLiteral("SE_PrintQuestions"))->setValue(10);
    print.findChild<QCheckBox *>(QStringLiteral("CB_PrintKey"))->setChecked(true);
    print.move(0, 0);
    showAndWait(&print);
    grab(&print, QStringLiteral("screenshot-print-dialog.png"));
    print.hide();

    TAbout_Form about(&main, ReadAuthors(AppDir + u"authors.ini"));
    showAndWait(&about);
    grab(&about, QStringLiteral("screenshot-about.png"));
    about.hide();
    return 0;
}
