#pragma once

// The program's windows, created once each in their fixed order and wired together. main()
// runs it; tools that need the real program (benchmarks, screenshots) run it the same way.

#include "auxiliary/about_unit.h"
#include "browser/main_unit.h"
#include "auxiliary/master_unit.h"
#include "corewidgets/preferences_unit.h"
#include "editor/qm_unit.h"
#include "testing/testing_unit.h"

#include <QStringList>

class TavikProgram final
{
    Q_DISABLE_COPY_MOVE(TavikProgram)

public:
    // Creates the windows: main, preferences, maintenance, question manager, testing.
    explicit TavikProgram(const QStringList &arguments);
    ~TavikProgram();

    // AppReady, the first RefreshAll, and the main window shown.
    void start();

    TMain_Form &mainForm() { return m_mainForm; }
    TOptions_Form &optionsForm() { return m_optionsForm; }
    TMaster_Form &masterForm() { return m_masterForm; }
    TQM_Form &qmForm() { return m_qmForm; }
    TTesting_Form &testingForm() { return m_testingForm; }

private:
    TMain_Form m_mainForm;
    TOptions_Form m_optionsForm;
    TMaster_Form m_masterForm;
    TQM_Form m_qmForm;
    TTesting_Form m_testingForm;
};

// Everything before the QApplication exists: QtWebEngine's needs, state, resources.
void PrepareProgramStart();
// Names, version and desktop entry of the application object.
void SetApplicationIdentity();
