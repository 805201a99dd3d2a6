#include "app/program.h"

#include "auxiliary/app_icon.h"
#include "core/refresh.h"
#include "core/support_unit.h"
#include "corewidgets/webengine_env.h"

#include <QApplication>

#include <memory>

void PrepareProgramStart()
{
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

TavikProgram::TavikProgram(const QStringList &arguments)
    : m_mainForm(arguments), m_qmForm(&m_mainForm), m_testingForm(&m_mainForm)
{
    m_mainForm.setWindowIcon(TavikIcon());
    m_masterForm.setMainWindow(&m_mainForm);
    m_masterForm.setSelectedNode([this] { return m_mainForm.SelectedNodeRecord(); });

    WindowHooks &hooks = windowHooks();
    hooks.updateMainWindow = [this] { m_mainForm.UpdateMainWindow(); };
    hooks.refreshNodeInfo = [this] { m_masterForm.RefreshNodeInfo(); };
    hooks.applyLanguage = [this](quint8 language) { m_optionsForm.ApplyLanguage(language); };
    hooks.showTesting = [this] { m_testingForm.exec(); };
    hooks.showPreferences = [this] {
        m_optionsForm.show();
        m_optionsForm.raise();
    };
    hooks.showMaster = [this] {
        m_masterForm.show();
        m_masterForm.raise();
    };
    hooks.showQuestionManager = [this] { m_qmForm.exec(); };
    hooks.showAbout = [this] {
        // A new box for every showing, released when it closes.
        const auto about =
            std::make_unique<TAbout_Form>(&m_mainForm, ReadAuthors(AppDir + u"authors.ini"));
        about->exec();
    };
    hooks.bringMainWindowForward = [this] {
        m_mainForm.raise();
        m_mainForm.activateWindow();
    };
}

TavikProgram::~TavikProgram()
{
    // The windows go in reverse order of creation; nothing may call into them meanwhile.
    windowHooks() = WindowHooks{};
}

void TavikProgram::start()
{
    AppReady = true;
    RefreshAll();
    m_mainForm.show();
}
