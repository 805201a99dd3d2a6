#include "main_unit.h"

#include "refresh.h"
#include "settings.h"
#include "support_unit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPalette>
#include <QToolTip>

TMain_Form::TMain_Form(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("Tavik"));
    setMinimumSize(800, 700);
    FormCreate(arguments);
}

TMain_Form::~TMain_Form()
{
    FormDestroy();
}

void TMain_Form::FormCreate(const QStringList &arguments)
{
    MasterMode = MasterModeFromArguments(arguments);
    SeedRandomGenerator(quint32(QDateTime::currentMSecsSinceEpoch()));
    AppDir = AppDirFromProgramPath(QCoreApplication::applicationFilePath());

    // Hints: light blue pop-ups.
    QPalette hintPalette = QToolTip::palette();
    hintPalette.setColor(QPalette::ToolTipBase, QColor(187, 221, 255));
    hintPalette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hintPalette);

    HelpFile = AppDir + u"tavik_cz.html";
    resize(1020, 770);
    Language = ReadLanguageSetting(SettingsFilePath());
}

void TMain_Form::FormDestroy()
{
    FreeNodeRecords();
    WriteLanguageSetting(SettingsFilePath(), Language);
}

void TMain_Form::RefreshAll()
{
    ::RefreshAll();
}

void TMain_Form::UpdateMainWindow()
{
}

void TMain_Form::FreeNodeRecords()
{
    LeftState = TStateRecord{};
    RightState = TStateRecord{};
}
