#pragma once

// The choice of a message by language (shown through the shell seam), the Czech captions of
// the message dialog, and the program's version text.

#include "core/support_unit.h"

#include <QString>

// Czech titles of the dialog types and captions of the buttons.
inline constexpr QStringView czTitleWarning = u"varování";
inline constexpr QStringView czTitleError = u"chyba";
inline constexpr QStringView czTitleInformation = u"informace";
inline constexpr QStringView czTitleConfirmation = u"potvrzení";
inline constexpr QStringView czCaptionYes = u"ano";
inline constexpr QStringView czCaptionNo = u"ne";
inline constexpr QStringView czCaptionOK = u"potvrdit";
inline constexpr QStringView czCaptionCancel = u"zrušit";
inline constexpr QStringView czCaptionAbort = u"přerušit";
inline constexpr QStringView czCaptionRetry = u"opakovat";
inline constexpr QStringView czCaptionIgnore = u"ignorovat";
inline constexpr QStringView czCaptionNoToAll = u"ne všem";
inline constexpr QStringView czCaptionYesToAll = u"ano všem";
inline constexpr QStringView czCaptionHelp = u"napověda";

// Shows a message of a pair in the current Language, with "%s" replaced by the argument.
// Returns the result code, or mrNone when no dialog was shown (a Language other than 0 and 1).
int ShowMessage(const TMessagePair &message, const QString &argument = QString());
// True only when a confirmation was answered yes.
bool ConfirmMessage(const TMessagePair &message);
// A text shown in the standard dialog whatever the language.
int ShowStandardMessage(const QString &text, MsgType type, MsgButtons buttons,
                        MsgButton defaultButton);

// "major.release.build" of the version note in an executable, or "" when it has none.
QString GetVersionText(const QString &fileName);
