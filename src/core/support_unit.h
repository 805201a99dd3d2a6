#pragma once

// Process-wide state shared by every window, the records the windows exchange, and the
// message texts. Everything here lives on the user-interface thread.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <random>

// Interface language.
inline constexpr quint8 langCzech = 0;
inline constexpr quint8 langEnglish = 1;

// Layout of the main window's document panels.
inline constexpr quint8 wm_one = 1;
inline constexpr quint8 wm_twoLeft = 2;
inline constexpr quint8 wm_twoRight = 3;

// Page of the testing window.
inline constexpr quint8 stSettings = 0;
inline constexpr quint8 stTest = 1;
inline constexpr quint8 stResults = 2;

// Page digits of document names: page p is named by character p.
inline constexpr QStringView PageDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One topic of the contents file; each tree node owns one.
struct TNodeRecord {
    QString IndexName;
    QString CaptionCZ;
    QString CaptionEN;
    qint32 docsX = 0;
    qint32 docsA = 0;
    qint32 docsB = 0;
    qint32 docsC = 0;
    qint32 docsD = 0;
    qint32 docsE = 0;
};

enum TDocKind : quint8 { dk_none = 0, dk_info, dk_X, dk_A, dk_B, dk_C, dk_D, dk_E };

// What a document panel shows. Node points at the record of the tree node shown.
struct TStateRecord {
    const TNodeRecord *Node = nullptr;
    TDocKind Kind = dk_none;
    qint32 Page = 0;
    bool Description = false;
    QString Path;
};

extern QString AppDir; // directory of the program file, with a trailing '/'
extern quint8 Language;
extern bool MasterMode;
extern bool AppReady;
extern const bool EscapeCloses;
extern quint8 WorkMode;
extern bool ReloadContents;
extern QString ContentsFileName;
extern TStateRecord LeftState;
extern TStateRecord RightState;
extern bool LeftDescriptionOn;
extern bool RightDescriptionOn;
extern QString TestFileName;
extern bool NoTestLoaded;
extern quint8 TestingState;
// The help document of the current language (full path).
extern QString HelpFile;

// The application's title (custom dialogs and error reports show it).
inline constexpr QStringView ApplicationTitle = u"tavik";

// Registers the core resources (the icon); programs call it once at start.
void InitCoreResources();

// Puts every process-wide variable back to its value at start; tests call it in init().
void ResetSupportState();

// The maintenance word this build was configured with.
QString MaintenanceWord();
// True exactly when the first argument after the program name is the maintenance word.
bool MasterModeFromArguments(const QStringList &arguments);
// Directory part of a program path, with a trailing '/'.
QString AppDirFromProgramPath(const QString &programPath);
// AppDir + "data" + "/": where every data file is found.
QString DataDir();

// The program's one pseudo-random generator; seeded once at start.
std::mt19937 &RandomGenerator();
void SeedRandomGenerator(quint32 seed);

// Message texts.
enum class MsgType : quint8 { Warning, Error, Information, Confirmation, Custom };

enum MsgButton : quint16 {
    mbNone = 0,
    mbYes = 0x0001,
    mbNo = 0x0002,
    mbOK = 0x0004,
    mbCancel = 0x0008,
    mbAbort = 0x0010,
    mbRetry = 0x0020,
    mbIgnore = 0x0040,
    mbAll = 0x0080,
    mbNoToAll = 0x0100,
    mbYesToAll = 0x0200,
    mbHelp = 0x0400,
};
using MsgButtons = quint16;

// Result codes of the dialogs.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

struct TMessagePair {
    QStringView cz;
    QStringView en;
    MsgType type;
    MsgButtons buttons;
    bool czechDialogAlways; // shown in the Czech dialog whatever the language
};

inline constexpr TMessagePair msgTocNotFound{u"Soubor obsahu (toc.txt) nebyl nalezen.",
                                             u"Table of contents (toc.txt) has not been found.",
                                             MsgType::Error, mbOK, false};
inline constexpr TMessagePair msgTestFileNotFound{u"Soubor testu (%s) nebyl nalezen.",
                                                  u"Test file (%s) has not been found.",
                                                  MsgType::Error, mbOK, true};
inline constexpr TMessagePair msgNotEnoughQuestions{
    u"Soubor testu (%s) neobsahuje dostatečný počet otázek.",
    u"Not enough questions in test file (%s) to generate the test.", MsgType::Error, mbOK, true};
inline constexpr TMessagePair msgImagesNotFound{
    u"Obrázky k aktuální otázce nebyly nalezeny.",
    u"Image files for this question has not been found.", MsgType::Error, mbOK, false};
inline constexpr TMessagePair msgNotAuthorized{u"Nedostatečné oprávnění.", u"Not authorized.",
                                               MsgType::Error, mbOK, false};
inline constexpr TMessagePair msgReallyQuit{u"Opravdu ukončit?", u"Are you sure?",
                                            MsgType::Confirmation, mbYes | mbNo, false};
// Said when the desktop has nothing to open the help or the results' folder with.
inline constexpr TMessagePair msgHelpNotOpened{
    u"Nápovědu se nepodařilo otevřít. Najdete ji v souboru %s.",
    u"The help could not be opened. You will find it in the file %s.", MsgType::Information, mbOK,
    false};
inline constexpr TMessagePair msgResultsNotOpened{
    u"Složku s výsledky testů se nepodařilo otevřít. Najdete ji zde: %s",
    u"The folder with the test results could not be opened. You will find it here: %s",
    MsgType::Information, mbOK, false};
inline constexpr TMessagePair msgTimeLimitReached{u"Časový limit dosažen.", u"Time limit reached.",
                                                  MsgType::Information, mbOK, false};
