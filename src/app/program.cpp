#include "app/program.h"

#include "auxiliary/about_unit.h"
#include "auxiliary/app_icon.h"
#include "browser/document_view.h"
#include "contents/document_path.h"
#include "contents/early_listing.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/support_unit.h"
#include "corewidgets/webengine_env.h"
#include "corewidgets/window_frame.h"
#include "fileio/regular_file.h"
#include "search/topic_lookup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

void PrepareProgramStart()
{
    tavik::IgnoreFileSizeLimitSignal();
    PrepareWebEngineEnvironment();
    ResetSupportState();
    InitCoreResources();
}

void SetApplicationIdentity()
{
    QApplication::setApplicationName(ApplicationTitle.toString());
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION_STRING));
    // Lets the desktop match the window with its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.tavik.Tavik"));
}

QStringList ArgumentsAsGiven(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

TavikProgram::ShellScope::ShellScope(Shell *shell) : m_installed(shell != nullptr)
{
    if (m_installed)
        m_previous = setAppShell(shell);
}

TavikProgram::ShellScope::~ShellScope()
{
    if (m_installed)
        setAppShell(m_previous);
}

namespace
{

// The data folder as the main window will read it (its AppDir rule).
QString DataDirOf(const ProgramSetup &setup)
{
    const QString appDir = setup.appDir.isEmpty()
                               ? AppDirFromProgramPath(QCoreApplication::applicationFilePath())
                               : setup.appDir;
    QString dataDir = appDir + u"data/";
    dataDir.replace(u'\\', u'/');
    return dataDir;
}

// The data folder listed, and its contents file read, while the windows are made.
std::shared_ptr<tavik::EarlyListing> EarlyListingFor(const ProgramSetup &setup)
{
    const QString dataDir = DataDirOf(setup);
    return std::make_shared<tavik::EarlyListing>(dataDir, nullptr, dataDir + ContentsFileName);
}

// Asks before a window closes; the close is refused when the answer is no.
class CloseGuard final : public QObject
{
public:
    CloseGuard(QWidget *window, std::function<bool()> mayClose)
        : QObject(window), m_mayClose(std::move(mayClose))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Close && !m_mayClose()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_mayClose;
};

// The longest the index waits at the start for the first page to be up.
constexpr int FirstIndexingDelayMs = 1000;

} // namespace

TavikProgram::TavikProgram(const ProgramSetup &setup)
    : m_shell(setup.shell), m_earlyListing(EarlyListingFor(setup)),
      m_mainForm(setup.arguments, setup.appDir), m_titlePreload(m_mainForm), m_qmForm(&m_mainForm),
      m_testingForm(&m_mainForm), m_searchForm(m_search), m_printForm(&m_mainForm),
      m_resultsForm(&m_mainForm)
{
    m_mainForm.setEarlyListing(m_earlyListing);
    m_mainForm.setWindowIcon(TavikIcon());
    m_masterForm.setMainWindow(&m_mainForm);
    // The maintenance window shows the counts of the selected topic.
    m_masterForm.setSelectedNode([this] {
        const TNodeRecord *selected = m_mainForm.SelectedNodeRecord();
        if (selected)
            m_mainForm.settleDocumentCounts();
        return selected;
    });
    // The other windows open over the main window, not where the window manager puts them,
    // and by their outer size (Qt centres a dialog without its frame). The testing window
    // places itself for the test it shows, from where Qt centres it.
    for (QWidget *window :
         {static_cast<QWidget *>(&m_optionsForm), static_cast<QWidget *>(&m_searchForm),
          static_cast<QWidget *>(&m_masterForm), static_cast<QWidget *>(&m_printForm),
          static_cast<QWidget *>(&m_qmForm)})
        new OwnerCentring(window, [this] { return &m_mainForm; });
    connectWindows();
    setRefreshSteps(this);
}

TavikProgram::~TavikProgram()
{
    // The windows go in reverse order of creation; nothing may refresh them meanwhile.
    if (refreshSteps() == this)
        setRefreshSteps(nullptr);
}

void TavikProgram::start()
{
    AppReady = true;
    RefreshAll();
    // Only the start's reading may use the early listing; later ones list for themselves. The
    // counts that reading left for later keep the listing until they are made.
    m_mainForm.setEarlyListing(nullptr);
    m_earlyListing.reset();
    // Where the program was left, as far as it still makes sense, before the window shows.
    m_mainForm.RestoreSession(tavik::ReadSessionMemory(SettingsReadPaths()));
    m_mainForm.show();
    // The index's work begins once the first page is up, or a second after the start at the
    // latest: beside the web engine's first load, its listing of a large data folder slows it.
    const auto startIndex = [this] {
        if (m_indexedContents.isNull())
            startSearchIndex();
    };
    QObject::connect(&m_mainForm, &TMain_Form::leftDocumentLoaded, &m_mainForm, startIndex,
                     Qt::SingleShotConnection);
    QTimer::singleShot(FirstIndexingDelayMs, &m_mainForm, startIndex);
}

void TavikProgram::startSearchIndex()
{
    m_indexedContents = ContentsFileName;
    m_search.start(AppDir + u"data"_s, ContentsFileName, tavik::DefaultSearchCacheFolder());
}

void TavikProgram::UpdateMainWindow()
{
    const bool reading = ReloadContents;
    m_mainForm.UpdateMainWindow();
    // Another contents file (the maintenance window's) reaches other documents.
    if (reading && !ReloadContents && !m_indexedContents.isNull() &&
        ContentsFileName != m_indexedContents)
        startSearchIndex();
}

void TavikProgram::RefreshNodeInfo()
{
    m_masterForm.RefreshNodeInfo();
}

void TavikProgram::ApplyLanguage(quint8 language)
{
    // Qt's own dialogs speak the interface language too.
    m_qtTranslations.apply(language);
    m_optionsForm.ApplyLanguage(language);
    // Its results say what they are in the current language.
    if (m_searchForm.isVisible())
        m_searchForm.RefreshSearch();
    if (m_resultsForm.isVisible())
        m_resultsForm.RefreshResults();
}

void TavikProgram::connectWindows()
{
    TMain_Form *main = &m_mainForm;
    QObject::connect(main, &TMain_Form::testingRequested, &m_testingForm,
                     [this] { m_testingForm.exec(); });
    // Modeless windows take the keyboard at once, as the modal ones do.
    QObject::connect(main, &TMain_Form::preferencesRequested, &m_optionsForm, [this] {
        m_optionsForm.show();
        m_optionsForm.raise();
        m_optionsForm.activateWindow();
    });
    QObject::connect(main, &TMain_Form::masterRequested, &m_masterForm, [this] {
        m_masterForm.show();
        m_masterForm.raise();
        m_masterForm.activateWindow();
    });
    QObject::connect(main, &TMain_Form::questionManagerRequested, &m_qmForm,
                     [this] { m_qmForm.exec(); });
    // The end of the program asks about the question manager's unsaved edits, which outlive
    // its window.
    new CloseGuard(main, [this] { return m_qmForm.MaybeSaveEdits(); });
    QObject::connect(main, &TMain_Form::printRequested, &m_printForm, [this] {
        m_printForm.PresetFields();
        m_printForm.exec();
    });
    QObject::connect(main, &TMain_Form::aboutRequested, main, [this] { showAbout(); });
    QObject::connect(main, &TMain_Form::searchRequested, &m_searchForm, [this] {
        m_searchForm.show();
        m_searchForm.raise();
        m_searchForm.activateWindow();
    });
    QObject::connect(main, &TMain_Form::resultsRequested, &m_resultsForm, [this] {
        // The record the testing window appends to, read again at every showing.
        m_resultsForm.setResultsFile(m_testingForm.resultsFile());
        m_resultsForm.RefreshResults();
        m_resultsForm.show();
        m_resultsForm.raise();
        m_resultsForm.activateWindow();
    });
    QObject::connect(&m_searchForm, &TSearch_Form::documentChosen, main,
                     &TMain_Form::ShowFoundDocument);
    QObject::connect(&m_search, &tavik::ReferenceSearch::progressChanged, main,
                     &TMain_Form::SetSearchProgress);
    QObject::connect(main, &TMain_Form::selectedNodeChanged, &m_masterForm,
                     &TMaster_Form::RefreshNodeInfo);

    // The review shows what it finds in a document panel of its own: the main window stays
    // behind the modal testing window, where a page could not even be scrolled.
    TReview_Form &review = m_testingForm.reviewForm();
    review.setLookUp([this](const QString &text) { return lookUpTopics(text); });
    auto *reviewPanel = new DocumentView(nullptr, DocumentView::Creation::WhenShown);
    reviewPanel->setObjectName(u"ReviewBrowser"_s);
    reviewPanel->setScriptsEnabled(ReadDocumentScriptsSetting(SettingsReadPaths()));
    review.setDocumentPanel(reviewPanel);
    QObject::connect(&review, &TReview_Form::topicChosen, reviewPanel,
                     [reviewPanel](const QString &indexName, const QString &caption) {
                         const QString path =
                             tavik::DocumentPath(AppDir, Language, indexName, dk_info, 0, false);
                         reviewPanel->setPanelName(caption);
                         reviewPanel->navigate(path, tavik::DocumentMayBeShown(path, DataDir()));
                     });

    QObject::connect(&m_optionsForm, &TOptions_Form::treeCaptionsRequested, main,
                     &TMain_Form::ApplyTreeCaptions);
    QObject::connect(&m_optionsForm, &TOptions_Form::mainWindowForwardRequested, main,
                     [this] { bringMainWindowForward(); });
}

TTopicLookup TavikProgram::lookUpTopics(const QString &text) const
{
    TTopicLookup found;
    found.ready = m_search.isReady();
    found.words = tavik::LookUpWords(text);
    for (const tavik::FoundTopic &topic : tavik::LookUpTopics(m_search, found.words, Language))
        found.topics << TFoundTopic{topic.indexName, topic.caption};
    return found;
}

void TavikProgram::showAbout()
{
    // A new box for every showing, released when it closes.
    const auto about =
        std::make_unique<TAbout_Form>(&m_mainForm, ReadAuthors(AppDir + u"authors.ini"));
    QObject::connect(about.get(), &TAbout_Form::mainWindowForwardRequested, &m_mainForm,
                     [this] { bringMainWindowForward(); });
    about->exec();
}

void TavikProgram::bringMainWindowForward()
{
    m_mainForm.raise();
    m_mainForm.activateWindow();
}
