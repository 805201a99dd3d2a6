#include "corewidgets/real_shell.h"

#include "corewidgets/message_dialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>

int RealShell::showMessage(const MessageRequest &request)
{
    if (!request.captions.isEmpty()) {
        MessageDialog dialog(request.text, request.type, request.buttons, request.defaultButton,
                             request.czechDialog ? MessageDialog::Captions::Czech
                                                 : MessageDialog::Captions::Standard);
        for (const auto &[button, caption] : request.captions) {
            if (auto *push =
                    dialog.findChild<QPushButton *>(QStringLiteral("button%1").arg(int(button))))
                push->setText(caption);
        }
        return dialog.exec();
    }
    if (request.czechDialog)
        return LocalMessageDlg(request.text, request.type, request.buttons, request.defaultButton);
    return StandardMessageDlg(request.text, request.type, request.buttons, request.defaultButton);
}

QString RealShell::getOpenFileName(const FileDialogRequest &request)
{
    QString selected;
    const QString filter = QtFilterFromPairs(request.filter, request.filterIndex, &selected);
    // The open dialogs of the program accept a name that does not exist: the caller
    // reports it in its own words.
    QFileDialog dialog(request.parent, request.title, request.directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Choosing a file to read is no occasion to delete or rename one (Delete, F2), least of
    // all in the data folder.
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString RealShell::getSaveFileName(const FileDialogRequest &request)
{
    QString selected;
    const QString filter = QtFilterFromPairs(request.filter, request.filterIndex, &selected);
    const QString start = request.selectedFile.isEmpty() ? request.directory : request.selectedFile;
    QFileDialog::Options options;
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(request.parent, request.title, start, filter, &selected,
                                        options);
}

bool RealShell::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
