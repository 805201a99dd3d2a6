// The start and end of the program.

#include "about_unit.h"
#include "app_icon.h"
#include "main_unit.h"
#include "master_unit.h"
#include "preferences_unit.h"
#include "qm_unit.h"
#include "refresh.h"
#include "support_unit.h"
#include "testing_unit.h"
#include "version_note.h"
#include "webengine_env.h"

#include <QApplication>

#include <memory>

TAVIK_DEFINE_VERSION_NOTE(TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH,
                          TAVIK_VERSION_TWEAK);

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    ResetSupportState();
    InitCoreResources();

    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle.toString());
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION_STRING));
    // Lets the desktop match the window with its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.tavik.Tavik"));

    // Each window exactly once, in this order.
    TMain_Form mainForm(QApplication::arguments());
    TOptions_Form optionsForm;
    TMaster_Form masterForm;
    TQM_Form qmForm(&mainForm);
    TTesting_Form testingForm(&mainForm);
    mainForm.setWindowIcon(TavikIcon());
    masterForm.setMainWindow(&mainForm);
    masterForm.setSelectedNode([&] { return mainForm.SelectedNodeRecord(); });

    WindowHooks &hooks = windowHooks();
    hooks.updateMainWindow = [&] { mainForm.UpdateMainWindow(); };
    hooks.refreshNodeInfo = [&] { masterForm.RefreshNodeInfo(); };
    hooks.applyLanguage = [&](quint8 language) { optionsForm.ApplyLanguage(language); };
    hooks.showTesting = [&] { testingForm.exec(); };
    hooks.showPreferences = [&] { optionsForm.show(); optionsForm.raise(); };
    hooks.showMaster = [&] { masterForm.show(); masterForm.raise(); };
    hooks.showQuestionManager = [&] { qmForm.exec(); };
    hooks.showAbout = [&] {
        // A new box for every showing, released when it closes.
        const auto about =
            std::make_unique<TAbout_Form>(&mainForm, ReadAuthors(AppDir + u"authors.ini"));
        about->exec();
    };
    hooks.bringMainWindowForward = [&] { mainForm.raise(); mainForm.activateWindow(); };

    AppReady = true;
    RefreshAll();
    mainForm.show();
    const int result = app.exec();
    hooks = WindowHooks{};
    return result;
}
