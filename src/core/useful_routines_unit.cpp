/*
 * Turns a message pair or a plain text into a request for the installed shell and returns the
 * result code the shell gives.
 */
#include "core/useful_routines_unit.h"

#include "core/shell.h"

int ShowMessage(const TMessagePair &message, const QString &argument)
{
    if (Language != langCzech && Language != langEnglish)
        return mrNone;
    QString text = (Language == langCzech ? message.cz : message.en).toString();
    text.replace(QStringLiteral("%s"), argument);

    MessageRequest request;
    request.text = text;
    request.type = message.type;
    request.buttons = message.buttons;
    request.czechDialog = Language == langCzech || message.czechDialogAlways;
    // A pair without mbOK defaults to Yes: msgReallyQuit has mbYes | mbNo, so its request carries
    // mbYes.
    request.defaultButton = (message.buttons & mbOK) ? mbOK : mbYes;
    return appShell().showMessage(request);
}

bool ConfirmMessage(const TMessagePair &message)
{
    // Every other result counts as a refusal, including mrNone when no message was shown.
    return ShowMessage(message) == mrYes;
}

int ShowStandardMessage(const QString &text, MsgType type, MsgButtons buttons,
                        MsgButton defaultButton)
{
    MessageRequest request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.czechDialog = false;
    return appShell().showMessage(request);
}
