/*
 * Hands out the process-wide shell and clock: an installed replacement if there is one, otherwise
 * a fallback built on first use and kept in a local static. The installed pointers are only
 * borrowed, so whoever installs one must take it out again before the object dies. ReportError
 * looks up the shell at each call and so reaches whichever one is installed at that moment.
 */
#include "core/shell.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <utility>

namespace
{

// Until a program installs its dialogs (and in command-line tools, which never do), a message
// goes to standard error and is answered with its default button.
class FallbackShell final : public Shell
{
public:
    int showMessage(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(request.text));
        // Default buttons other than Yes, No and Cancel, mbOK among them, are answered mrOk.
        switch (request.defaultButton) {
        case mbYes:
            return mrYes;
        case mbNo:
            return mrNo;
        case mbCancel:
            return mrCancel;
        default:
            return mrOk;
        }
    }
    QString getOpenFileName(const FileDialogRequest &) override { return QString(); }
    QString getSaveFileName(const FileDialogRequest &) override { return QString(); }
    bool openUrl(const QUrl &) override { return false; }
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
    static FallbackShell fallback;
    return g_shell ? *g_shell : fallback;
}

Shell *setAppShell(Shell *replacement)
{
    return std::exchange(g_shell, replacement);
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
    // Takes the parts two at a time and drops a last description that has no pattern:
    // "Text|*.txt;*.md" becomes "Text (*.txt *.md)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        entries << parts.at(i) + u" (" + patterns + u')';
    }
    // The index counts from 0; one outside the entries gives an empty selection.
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
