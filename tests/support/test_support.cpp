#include "test_support.h"

#include "corewidgets/message_dialog.h"
#include "corewidgets/webengine_env.h"
#include "corewidgets/window_frame.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

FakeShell::FakeShell()
{
    setAppShell(this);
}

FakeShell::~FakeShell()
{
    setAppShell(nullptr);
}

int FakeShell::showMessage(const MessageRequest &request)
{
    messages << request;
    if (onMessage)
        onMessage(request);
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    return MessageDialog::resultFor(request.defaultButton);
}

QString FakeShell::getOpenFileName(const FileDialogRequest &request)
{
    openRequests << request;
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString FakeShell::getSaveFileName(const FileDialogRequest &request)
{
    saveRequests << request;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

bool FakeShell::openUrl(const QUrl &url)
{
    openedUrls << url;
    return openUrlAnswer;
}

FakeClock::FakeClock()
{
    setAppClock(this);
}

FakeClock::~FakeClock()
{
    setAppClock(nullptr);
}

TestRefreshSteps::TestRefreshSteps()
{
    setRefreshSteps(this);
}

TestRefreshSteps::~TestRefreshSteps()
{
    if (refreshSteps() == this)
        setRefreshSteps(nullptr);
}

void TestRefreshSteps::UpdateMainWindow()
{
    if (updateMainWindow)
        updateMainWindow();
}

void TestRefreshSteps::RefreshNodeInfo()
{
    if (refreshNodeInfo)
        refreshNodeInfo();
}

void TestRefreshSteps::ApplyLanguage(quint8 language)
{
    if (applyLanguage)
        applyLanguage(language);
}

void ResetAllState()
{
    ResetSupportState();
    setRefreshSteps(nullptr);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QString BuiltBinDir()
{
    return qEnvironmentVariable("TAVIK_BIN_DIR");
}

QString SourceDir()
{
    return qEnvironmentVariable("TAVIK_SOURCE_DIR");
}

void WhenModalOpens(std::function<void(QWidget *)> answer, int timeoutMs)
{
    auto *timer = new QTimer;
    auto remaining = std::make_shared<int>(timeoutMs / 20);
    QObject::connect(timer, &QTimer::timeout, [timer, remaining, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

QString ShownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

bool UnderWindowManager()
{
    static const bool framed = [] {
        if (QGuiApplication::platformName() != u"xcb")
            return false;
        QWidget probe;
        probe.resize(100, 100);
        probe.show();
        if (!QTest::qWaitForWindowExposed(&probe))
            return false;
        // A window manager frames a window as it maps it; give it a moment all the same.
        return QTest::qWaitFor([&] { return !FrameMargins(&probe).isNull(); }, 2000);
    }();
    return framed;
}

bool WaitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    if (predicate())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return predicate();
}

int RunTavikTest(int argc, char **argv, QObject *test)
{
    // ctest sets the offscreen platform for every test; the desktop run asks for another.
    const QByteArray platform = qgetenv("TAVIK_TEST_PLATFORM");
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    PrepareWebEngineEnvironment();
    InitCoreResources();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // What a test writes to the user's folders (the record of results, for one) stays in
    // Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);
    // The desktop run is worth nothing if its checks skip for want of a window manager.
    if (qEnvironmentVariableIsSet("TAVIK_REQUIRE_WINDOW_MANAGER") && !UnderWindowManager()) {
        std::fprintf(stderr, "no window manager frames the windows on %s\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(test, argc, argv);
}

QStringList ListedNames(const QAbstractItemView *view)
{
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}
