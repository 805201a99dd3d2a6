// tavik-data: see data_tool.h.

#include "data_tool.h"
#include "core/support_unit.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavik-data"));
    ResetSupportState();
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
    out.flush();
    err.flush();
    return status;
}
