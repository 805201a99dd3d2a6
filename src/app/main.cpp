// The start and end of the program.

#include "app/program.h"
#include "core/support_unit.h"
#include "core/version_note.h"
#include "corewidgets/real_shell.h"

#include <QApplication>

TAVIK_DEFINE_VERSION_NOTE(TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH,
                          TAVIK_VERSION_TWEAK);

int main(int argc, char *argv[])
{
    PrepareProgramStart();
    const QStringList arguments = ArgumentsAsGiven(argc, argv);
    QApplication app(argc, argv);
    SetApplicationIdentity();

    RealShell shell;
    TavikProgram program(
        {AppDirFromProgramPath(QCoreApplication::applicationFilePath()), arguments, &shell});
    program.start();
    return app.exec();
}
