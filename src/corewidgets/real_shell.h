#pragma once

// The shell of the real program: Qt's message and file dialogs and the desktop's handlers.

#include "core/shell.h"

class RealShell final : public Shell
{
public:
    int showMessage(const MessageRequest &request) override;
    QString getOpenFileName(const FileDialogRequest &request) override;
    QString getSaveFileName(const FileDialogRequest &request) override;
    bool openUrl(const QUrl &url) override;
};
