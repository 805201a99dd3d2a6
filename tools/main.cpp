// tavik-data: see data_tool.h.

#include "core/support_unit.h"
#include "data_tool.h"
#include "fileio/regular_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

// The kind of application object depends on the command, so argv is looked at before Qt sees it.
int main(int argc, char *argv[])
{
    tavik::IgnoreFileSizeLimitSignal();
    // Printing lays out text, which needs the fonts of a GUI application; no display is needed.
    const bool printing = argc > 1 && std::strcmp(argv[1], "print") == 0;
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable must be
    // set before that. A value the user has set is kept.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(printing ? new QGuiApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("tavik-data"));
    ResetSupportState();
    // applicationFilePath() needs the application object, and AppDir is set before DataDir() is
    // called below.
    AppDir = AppDirFromProgramPath(QCoreApplication::applicationFilePath());

    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ExitFileError;
    const Console console{out, err};
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = RunDataTool(arguments, DataDir(), console);
    // Both streams are flushed while the underlying files are still open, before the status is
    // returned.
    out.flush();
    err.flush();
    return status;
}
