#pragma once

// The program's windows, created once each in their fixed order and wired together. main()
// runs it; the tests, the benchmarks and the screenshots run the same program.

#include "auxiliary/master_unit.h"
#include "browser/main_unit.h"
#include "core/qt_translations.h"
#include "core/refresh.h"
#include "corewidgets/preferences_unit.h"
#include "editor/qm_unit.h"
#include "printdialog/print_unit.h"
#include "search/reference_search.h"
#include "searchwindow/search_unit.h"
#include "testing/results_unit.h"
#include "testing/testing_unit.h"

#include <QString>
#include <QStringList>

#include <memory>

class Shell;

namespace tavik
{
class EarlyListing;
} // namespace tavik

// What a run of the program takes from outside.
struct ProgramSetup {
    // The program's folder, ending in '/' (AppDir): data, help documents, settings.
    QString appDir;
    // The command line as the system gave it, program name first; the maintenance word is
    // the argument after it.
    QStringList arguments;
    // Dialogs and the desktop while the program exists (nullptr: the one installed already).
    // The caller keeps ownership.
    Shell *shell = nullptr;
};

class TavikProgram final : private RefreshSteps
{
    Q_DISABLE_COPY_MOVE(TavikProgram)

public:
    // Creates the windows: main, preferences, maintenance, question manager, testing.
    explicit TavikProgram(const ProgramSetup &setup);
    ~TavikProgram();

    // AppReady, the first RefreshAll, and the main window shown.
    void start();

    TMain_Form &mainForm() { return m_mainForm; }
    TOptions_Form &optionsForm() { return m_optionsForm; }
    TMaster_Form &masterForm() { return m_masterForm; }
    TQM_Form &qmForm() { return m_qmForm; }
    TTesting_Form &testingForm() { return m_testingForm; }
    TSearch_Form &searchForm() { return m_searchForm; }
    TPrint_Form &printForm() { return m_printForm; }
    TResults_Form &resultsForm() { return m_resultsForm; }
    tavik::ReferenceSearch &search() { return m_search; }
    const QtTranslations &qtTranslations() const { return m_qtTranslations; }

private:
    // Installs the shell before the first window exists and takes it away after the last.
    class ShellScope final
    {
        Q_DISABLE_COPY_MOVE(ShellScope)

    public:
        explicit ShellScope(Shell *shell);
        ~ShellScope();

    private:
        bool m_installed = false;
        Shell *m_previous = nullptr;
    };

    void UpdateMainWindow() override;
    void RefreshNodeInfo() override;
    void ApplyLanguage(quint8 language) override;

    void connectWindows();
    // Brings the search index up to date with the documents of the current contents file.
    void startSearchIndex();
    // The reference's best topics for a question of the review.
    TTopicLookup lookUpTopics(const QString &text) const;
    void showAbout();
    void bringMainWindowForward();

    ShellScope m_shell;
    // Before the windows, so that they go first at the end.
    QtTranslations m_qtTranslations;
    // Begun before the windows are made, for the first reading of the contents; it goes with
    // that reading, and the windows never outlive it.
    std::shared_ptr<tavik::EarlyListing> m_earlyListing;
    TMain_Form m_mainForm;
    // The title document starts loading as soon as its view exists: the web engine then starts
    // its renderer while the other windows are made, instead of after them.
    struct TitlePreload {
        explicit TitlePreload(TMain_Form &mainForm) { mainForm.PreloadTitle(); }
    } m_titlePreload;
    TOptions_Form m_optionsForm;
    TMaster_Form m_masterForm;
    TQM_Form m_qmForm;
    TTesting_Form m_testingForm;
    // The index is brought up to date from the start on; the window only asks it.
    tavik::ReferenceSearch m_search;
    TSearch_Form m_searchForm;
    TPrint_Form m_printForm;
    TResults_Form m_resultsForm;
    QString m_indexedContents; // the contents file the index follows; null before the start
};

// Everything before the QApplication exists: a write past the file size limit fails instead of
// killing the program, QtWebEngine's needs, state, resources.
void PrepareProgramStart();
// Names, version and desktop entry of the application object.
void SetApplicationIdentity();
// The command line as the system passed it. Take it before the QApplication exists: that
// removes its own options (-reverse, -style, ...) from argv, and "tavik -reverse plover" would
// then start with the maintenance word.
QStringList ArgumentsAsGiven(int argc, const char *const *argv);
