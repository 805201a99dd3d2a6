#pragma once

// The one seam between the program and everything modal or external: message dialogs,
// file dialogs, the desktop shell and the clock. The program installs the real ones;
// tests install scripted ones.

#include "core/support_unit.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

class QWidget;

struct MessageRequest {
    bool czechDialog = false; // LocalMessageDlg (Czech title and captions) or the standard one
    QString text;
    MsgType type = MsgType::Error;
    MsgButtons buttons = mbOK;
    MsgButton defaultButton = mbOK;
    // Captions of the asker's own for some of the buttons (Save, Discard...), in its language.
    QList<std::pair<MsgButton, QString>> captions;
};

struct FileDialogRequest {
    QWidget *parent = nullptr;
    QString title;
    QString directory;    // initial folder, empty for the dialog's own choice
    QString selectedFile; // proposed file (save dialogs)
    QString filter;       // "description|pattern|description|pattern..."
    int filterIndex = 0;  // entry selected at start
    bool confirmOverwrite = true;
};

class Shell
{
public:
    virtual ~Shell() = default;
    // Shows a modal message and returns the result code of the button that closed it.
    virtual int showMessage(const MessageRequest &request) = 0;
    // The chosen file's full path, or an empty string when the user cancelled.
    virtual QString getOpenFileName(const FileDialogRequest &request) = 0;
    virtual QString getSaveFileName(const FileDialogRequest &request) = 0;
    // Asks the desktop to open a file or URL with its default handler.
    virtual bool openUrl(const QUrl &url) = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock; only differences mean anything.
    virtual qint64 monotonicMs() const = 0;
};

Shell &appShell();
// Installs a shell (nullptr puts the fallback back) and returns the one it replaces. The
// caller keeps ownership.
Shell *setAppShell(Shell *replacement);

Clock &appClock();
void setAppClock(Clock *replacement);

// Converts a "description|pattern|..." filter into Qt's "description (pattern);;..." form.
QString QtFilterFromPairs(const QString &pairs, int index, QString *selectedFilter = nullptr);

// The application's general error report: shows the text and lets the program go on.
void ReportError(const QString &text);
