#pragma once

// Every language-dependent text of the program's windows, in the order ApplyLanguage sets
// them, and the few positions that differ between the two languages. Controls are named by
// their objectName inside the window of the given objectName.

#include <QStringView>
#include <QtGlobal>

#include <span>

inline constexpr QStringView MainFormName = u"Main_Form";
inline constexpr QStringView TestingFormName = u"Testing_Form";
inline constexpr QStringView QMFormName = u"QM_Form";
inline constexpr QStringView OptionsFormName = u"Options_Form";
inline constexpr QStringView ReviewFormName = u"Review_Form";
inline constexpr QStringView SearchFormName = u"Search_Form";
inline constexpr QStringView ResultsFormName = u"Results_Form";
inline constexpr QStringView PrintFormName = u"Print_Form";

// Appended to the main window's title in maintenance mode.
inline constexpr QStringView MasterModeSuffix = u" :: master mode ::";

// What a row does.
enum class LanguageStep : quint8 {
    Text,         // set a text
    TreeCaptions, // rename the topic tree's nodes (only while the contents file is read)
    Positions,    // move the window's controls listed in the position table
    HelpFile,     // choose the help document
};

// Which property of the control the text goes to.
enum class TextRole : quint8 {
    Title,   // window title; the control is empty
    Caption, // button or label text, group box title, menu title, action text, tab text
    Hint,    // tooltip and status tip
    Item,    // text of item `item` of a radio group (its button "<control>_<item>")
    Name,    // accessible name of a control that has no caption to be named by
    Format,  // a text the window fills in and sets itself (LanguageText); ApplyLanguage skips it
};

// When a text applies, by the main window's work mode.
enum class TextWhen : quint8 {
    Always,
    TwoPanels,   // wm_twoLeft or wm_twoRight
    OnePanel,    // any other work mode
    LeftActive,  // wm_twoLeft
    RightActive, // wm_twoRight
};

struct TLanguageRow {
    LanguageStep step = LanguageStep::Text;
    QStringView window;
    QStringView control;
    TextRole role = TextRole::Caption;
    QStringView cz;
    QStringView en;
    TextWhen when = TextWhen::Always;
    qint8 item = -1;
};

// Left edge and width of a control by language; a width of -1 keeps the control's width.
struct TLanguagePosition {
    QStringView window;
    QStringView control;
    int czLeft;
    int czWidth;
    int enLeft;
    int enWidth;
};

std::span<const TLanguageRow> LanguageRows();
std::span<const TLanguagePosition> LanguagePositions();

// The text of the Format row of a window and a name, in the language; empty when there is
// none.
QString LanguageText(QStringView window, QStringView name, quint8 language);

// True when a row with this condition applies in the work mode.
bool TextApplies(TextWhen when, quint8 workMode);

// Whether a control's caption keeps its access key ("&") in the work mode: with two panels
// only the active panel's buttons answer Alt, as the other's would share their keys.
bool AccessKeyApplies(QStringView window, QStringView control, quint8 workMode);

// The text without its access key marks ("&&" stands for "&").
QString WithoutAccessKey(QStringView text);
