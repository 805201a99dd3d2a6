/*
 * Holds the process-wide variables with their start values, and the helpers that work out folders,
 * the mode and random numbers. ResetSupportState repeats the start values by hand, so a changed
 * value has to be edited in both places. DataDir builds on AppDir and gives a relative path while
 * AppDir is still empty.
 */
#include "core/support_unit.h"

#include <QFileInfo>
#include <QStringList>
#include <QtCore/qresource.h>

#ifndef TAVIK_MAINTENANCE_WORD
#error "TAVIK_MAINTENANCE_WORD must be set by the build"
#endif

// Q_INIT_RESOURCE declares a function where it is expanded, so it has to stand outside any
// namespace.
static void initCoreResourcesOutsideNamespace()
{
    Q_INIT_RESOURCE(core);
}

void InitCoreResources()
{
    initCoreResourcesOutsideNamespace();
}

QString AppDir;
quint8 Language = langEnglish;
bool MasterMode = false;
bool AppReady = false;
const bool EscapeCloses = true;
quint8 WorkMode = wm_one;
bool ReloadContents = true;
QString ContentsFileName = QStringLiteral("toc.txt");
TStateRecord LeftState;
TStateRecord RightState;
bool LeftDescriptionOn = false;
bool RightDescriptionOn = false;
QString TestFileName;
bool NoTestLoaded = true;
quint8 TestingState = stSettings;
QString HelpFile;

void ResetSupportState()
{
    AppDir.clear();
    Language = langEnglish;
    MasterMode = false;
    AppReady = false;
    WorkMode = wm_one;
    ReloadContents = true;
    ContentsFileName = QStringLiteral("toc.txt");
    LeftState = TStateRecord{};
    RightState = TStateRecord{};
    LeftDescriptionOn = false;
    RightDescriptionOn = false;
    TestFileName.clear();
    NoTestLoaded = true;
    TestingState = stSettings;
    HelpFile.clear();
}

QString MaintenanceWord()
{
    return QStringLiteral(TAVIK_MAINTENANCE_WORD);
}

bool MasterModeFromArguments(const QStringList &arguments)
{
    // The size test comes first because at(1) requires a second element.
    return arguments.size() > 1 && arguments.at(1) == MaintenanceWord();
}

QString AppDirFromProgramPath(const QString &programPath)
{
    QString dir = QFileInfo(programPath).absolutePath();
    // A program in the root folder already yields "/", which must not be doubled; "/opt/app/prog"
    // yields "/opt/app" and gets its slash here.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString DataDir()
{
    return AppDir + u"data/";
}

std::mt19937 &RandomGenerator()
{
    // Default-constructed, so the sequence is the same in every run until SeedRandomGenerator is
    // called.
    static std::mt19937 generator;
    return generator;
}

void SeedRandomGenerator(quint32 seed)
{
    RandomGenerator().seed(seed);
}
