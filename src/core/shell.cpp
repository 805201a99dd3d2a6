#include "shell.h"

#include "useful_routines_unit.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QStringList>

namespace {

class RealShell final : public Shell
{
public:
    int showMessage(const MessageRequest &request) override
    {
        if (request.czechDialog)
            return LocalMessageDlg(request.text, request.type, request.buttons,
                                   request.defaultButton);
        return StandardMessageDlg(request.text, request.type, request.buttons,
                                  request.defaultButton);
    }

    QString getOpenFileName(const FileDialogRequest &request) override
    {
        QString selected;
        const QString filter = QtFilterFromPairs(request.filter, request.filterIndex, &selected);
        // The open dialogs of the program accept a name that does not exist: the caller
        // reports it in its own words.
        QFileDialog dialog(request.parent, request.title, request.directory, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.selectedFiles().value(0);
    }

    QString getSaveFileName(const FileDialogRequest &request) override
    {
        QString selected;
        const QString filter = QtFilterFromPairs(request.filter, request.filterIndex, &selected);
        const QString start = request.selectedFile.isEmpty() ? request.directory
                                                             : request.selectedFile;
        QFileDialog::Options options;
        if (!request.confirmOverwrite)
            options |= QFileDialog::DontConfirmOverwrite;
        return QFileDialog::getSaveFileName(request.parent, request.title, start, filter,
                                            &selected, options);
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

class RealClock final : public Clock
{
public:
    RealClock() { m_timer.start(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

Shell *g_shell = nullptr;
Clock *g_clock = nullptr;

} // namespace

Shell &appShell()
{
    static RealShell real;
    return g_shell ? *g_shell : real;
}

void setAppShell(Shell *replacement)
{
    g_shell = replacement;
}

Clock &appClock()
{
    static RealClock real;
    return g_clock ? *g_clock : real;
}

void setAppClock(Clock *replacement)
{
    g_clock = replacement;
}

QString QtFilterFromPairs(const QString &pairs, int index, QString *selectedFilter)
{
    const QStringList parts = pairs.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        entries << parts.at(i) + u" (" + patterns + u')';
    }
    if (selectedFilter)
        *selectedFilter = (index >= 0 && index < entries.size()) ? entries.at(index) : QString();
    return entries.join(u";;");
}

void ReportError(const QString &text)
{
    MessageRequest request;
    request.text = text;
    request.type = MsgType::Error;
    request.buttons = mbOK;
    request.defaultButton = mbOK;
    appShell().showMessage(request);
}
