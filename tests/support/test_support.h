#pragma once

// Shared by every test: a scripted shell that records what was asked, a clock the test moves,
// and a main() that prepares QtWebEngine before the application exists.

#include "core/refresh.h"
#include "core/shell.h"
#include "core/support_unit.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class QAbstractItemView;

class FakeShell final : public Shell
{
public:
    FakeShell();
    ~FakeShell() override;

    // Every request, in order.
    QList<MessageRequest> messages;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<QUrl> openedUrls;

    // Answers, taken from the front; when empty: messages answer with their default button's
    // result, file dialogs answer "cancelled", openUrl answers openUrlAnswer.
    QList<int> messageAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;
    bool openUrlAnswer = true; // false: the desktop has nothing to open it with
    // Called while a message is "open", before it is answered (to emulate timer ticks
    // arriving in the dialog's event loop, for instance).
    std::function<void(const MessageRequest &)> onMessage;

    int showMessage(const MessageRequest &request) override;
    QString getOpenFileName(const FileDialogRequest &request) override;
    QString getSaveFileName(const FileDialogRequest &request) override;
    bool openUrl(const QUrl &url) override;
};

class FakeClock final : public Clock
{
public:
    FakeClock();
    ~FakeClock() override;
    qint64 now = 0;
    void advanceSeconds(qint64 seconds) { now += seconds * 1000; }
    qint64 monotonicMs() const override { return now; }
};

// RefreshAll's steps for a test that makes single windows: each step runs what the test
// assigns (nothing when empty). Installed while it exists.
class TestRefreshSteps final : public RefreshSteps
{
public:
    TestRefreshSteps();
    ~TestRefreshSteps();
    std::function<void()> updateMainWindow;
    std::function<void()> refreshNodeInfo;
    std::function<void(quint8)> applyLanguage;

    void UpdateMainWindow() override;
    void RefreshNodeInfo() override;
    void ApplyLanguage(quint8 language) override;
};

// Resets the process-wide state to its values at start and removes any refresh steps.
void ResetAllState();

// The whole file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Writes the bytes as the whole file, making its folder first; false when any step fails.
[[nodiscard]] bool WriteBytes(const QString &path, const QByteArray &bytes);

// The bundled sample data folder of the build (bin/data), and the source tree.
QString BuiltBinDir();
QString SourceDir();

// Schedules `answer` for the next modal dialog that opens (polling, so the dialog may open
// later than the call); used with the real dialogs.
void WhenModalOpens(std::function<void(QWidget *)> answer, int timeoutMs = 5000);

// Runs the event loop until `predicate` holds, at most timeoutMs; true when it held. Unlike
// QTest::qWaitFor it never sleeps between rounds, which would hold up every step of the web
// engine's work on this thread.
bool WaitUntil(const std::function<bool()> &predicate, int timeoutMs = 10000);

// The text a pop-up hint shows for a tool tip (rich text where Qt guesses it).
QString ShownToolTip(const QString &toolTip);

// True when a window manager frames the windows (the desktop run: Xvfb with openbox).
// Placement and focus that only a window manager decides are checked only then.
bool UnderWindowManager();

// Runs the test on the platform TAVIK_TEST_PLATFORM names (the desktop run sets "xcb"),
// offscreen otherwise.
int RunTavikTest(int argc, char **argv, QObject *test);

#define TAVIK_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestObject tc;                                                                             \
        return RunTavikTest(argc, argv, &tc);                                                      \
    }

// The names a view of a folder lists at its root, sorted (what a file dialog shows).
QStringList ListedNames(const QAbstractItemView *view);
