// The real program, started as src/app/main.cpp starts it, with the measurements around it:
//   bench_startup [--app-dir DIR]        prints startup_ms (process start to the first
//                                        RefreshAll done and the left panel's title document
//                                        loaded), the peak memory and the resident size of the
//                                        whole process tree; DIR replaces the program's folder
// With TAVIK_BENCH_IDLE_MS=N it waits N ms after that and prints the PSS and USS of the tree.
//   bench_startup --load-test FILE       then loads FILE in the testing window and prints the
//                                        peak memory again (loaded_peak_rss_kib)
//   bench_startup --click ROUNDS         then times clicks on topics until the left view has
//                                        loaded the topic, against a bare QWebEngineView of the
//                                        same size loading the same files
//   bench_startup --next6 FILE ROUNDS    then runs a test of FILE (bench_generate next6) and times
//                                        Next onto its question with six pictures until they are
//                                        painted, against Next onto its question without

#include "app/program.h"
#include "browser/document_view.h"
#include "contents/document_path.h"
#include "core/support_unit.h"
#include "core/version_note.h"
#include "corewidgets/real_shell.h"

#include "bench_common.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

TAVIK_DEFINE_VERSION_NOTE(TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH,
                          TAVIK_VERSION_TWEAK);

namespace
{

struct BenchOptions {
    QString appDir;
    QString loadTest;
    int clickRounds = 0;
    QString next6File;
    int next6Rounds = 0;
};

BenchOptions parseOptions(int argc, char *argv[])
{
    BenchOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--app-dir") == 0)
            options.appDir = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--load-test") == 0)
            options.loadTest = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--click") == 0)
            options.clickRounds = std::atoi(argv[i + 1]);
        else if (qstrcmp(argv[i], "--next6") == 0 && i + 2 < argc) {
            options.next6File = QString::fromLocal8Bit(argv[i + 1]);
            options.next6Rounds = std::atoi(argv[i + 2]);
        }
    }
    return options;
}

// With TAVIK_BENCH_TRACE set, the time since process start at each step goes to stderr.
void trace(const char *step)
{
    static const bool on = qEnvironmentVariableIsSet("TAVIK_BENCH_TRACE");
    if (on)
        std::fprintf(stderr, "trace %8.1f ms  %s\n", bench::msSinceProcessStart(), step);
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, at most 30 s; false on the timeout.
bool runUntil(const std::function<bool()> &done)
{
    const std::int64_t deadline = bench::nowNs() + std::int64_t(30000) * 1000000;
    while (!done()) {
        if (bench::nowNs() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Notes the paint events of the widgets it watches.
class PaintWatch final : public QObject
{
public:
    using QObject::QObject;
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return QObject::eventFilter(watched, event);
    }
};

std::int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A real click on a topic of the tree until the left view has loaded its page (alternating
// between two topics, so that every click changes the page), against a bare view of the same
// size loading the same two files.
int measureClick(TMain_Form &mainForm, int rounds)
{
    auto *tree = mainForm.findChild<QTreeWidget *>(u"treeView"_s);
    auto *left = mainForm.findChild<DocumentView *>(u"WebBrowser1"_s);
    QList<QTreeWidgetItem *> topics;
    for (QTreeWidgetItemIterator it(tree); tree && *it && topics.size() < 2; ++it) {
        const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
        if (record && record->IndexName != u"none"_s)
            topics.append(*it);
    }
    if (topics.size() < 2 || !left || !left->webView()) {
        std::fprintf(stderr, "bench_startup: no two topics, or no left view\n");
        return 1;
    }
    tree->expandAll();
    QWebEngineView *web = left->webView();
    QStringList paths;
    for (QTreeWidgetItem *item : topics)
        paths << tavik::DocumentPath(AppDir, Language, TMain_Form::NodeRecordOf(item)->IndexName,
                                     dk_info, 0, false);

    QWebEngineView floorView;
    floorView.resize(web->size());
    floorView.show();
    bool failed = false;
    const auto loadTime = [&](QWebEngineView *view, const QString &path,
                              const std::function<void()> &start) {
        bool finished = false;
        const QUrl url = QUrl::fromLocalFile(path);
        const QMetaObject::Connection connection =
            QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
                if (view->url() == url) {
                    finished = true;
                    failed = failed || !ok;
                }
            });
        const std::int64_t begin = bench::nowNs();
        const std::int64_t cpuBegin = threadCpuNs();
        start();
        failed = !runUntil([&] { return finished; }) || failed;
        const double ms = bench::msSince(begin);
        // How much of it the interface thread ran, which is also the engine's browser thread.
        if (qEnvironmentVariableIsSet("TAVIK_BENCH_TRACE"))
            std::fprintf(
                stderr, "trace click: %s loaded after %.2f ms (%.2f ms of the interface thread)\n",
                view == web ? "program" : "floor", ms, double(threadCpuNs() - cpuBegin) / 1e6);
        QObject::disconnect(connection);
        settle(50);
        return ms;
    };
    int clicks = 0, loads = 0;
    const auto program = [&] {
        QTreeWidgetItem *item = topics.at(clicks++ % 2);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        return loadTime(web, paths.at((clicks - 1) % 2),
                        [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at); });
    };
    const auto floor = [&] {
        const QString &path = paths.at(loads++ % 2);
        return loadTime(&floorView, path, [&] { floorView.load(QUrl::fromLocalFile(path)); });
    };
    bench::runPair("click", 2, rounds, program, floor);
    if (failed)
        std::fprintf(stderr, "bench_startup: a page did not load\n");
    return failed ? 1 : 0;
}

// With TAVIK_BENCH_PAINTS set, every paint event of the application during a Next: the widget,
// the pixels its event asks for, and the time until the next paint event began (for a widget
// without children that is about its own paint).
class PaintLog final : public QObject
{
public:
    struct Entry {
        QString widget;
        qint64 pixels = 0;
        std::int64_t at = 0;
    };
    std::vector<Entry> entries;
    bool on = false;

    void print(std::int64_t begin, std::int64_t end) const
    {
        if (!entries.empty())
            std::fprintf(stderr, "  paint first event %.3f ms after the Next began\n",
                         double(entries.front().at - begin) / 1e6);
        qint64 total = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::int64_t next = i + 1 < entries.size() ? entries[i + 1].at : end;
            total += entries[i].pixels;
            std::fprintf(stderr, "  paint %-40s %8lld px %7.3f ms\n", qPrintable(entries[i].widget),
                         static_cast<long long>(entries[i].pixels),
                         double(next - entries[i].at) / 1e6);
        }
        std::fprintf(stderr, "  paint total %lld px in %zu events\n", static_cast<long long>(total),
                     entries.size());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (on && event->type() == QEvent::Paint) {
            qint64 pixels = 0;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
            const QString name = watched->objectName().isEmpty()
                                     ? QString::fromLatin1(watched->metaObject()->className())
                                     : watched->objectName();
            entries.push_back({name, pixels, bench::nowNs()});
        }
        return QObject::eventFilter(watched, event);
    }
};

// Next in a running test onto a question with six pictures until the window has painted them,
// against Next onto a question without pictures until its answers are painted. Each question
// stays on screen a while first, as it would for a reader.
int measureNext6(TTesting_Form &testing, const QString &file, int rounds)
{
    TestFileName = file;
    NoTestLoaded = !testing.session().LoadTest(file);
    testing.RefreshTesting();
    if (NoTestLoaded || testing.session().daTest.size() != 2) {
        std::fprintf(stderr, "bench_startup: %s is not the two-question test\n", qPrintable(file));
        return 1;
    }
    testing.show();
    if (!QTest::qWaitForWindowExposed(&testing))
        return 1;
    testing.BB_Start_TestClick();
    auto *image6 = testing.findChild<QLabel *>(u"Image6"_s);
    auto *label1 = testing.findChild<QLabel *>(u"Label1"_s);
    if (!image6 || !label1 || TestingState != stTest)
        return 1;
    PaintWatch watch;
    image6->installEventFilter(&watch);
    label1->installEventFilter(&watch);
    const auto withPictures = [&] {
        return testing.session().daQuestions.value(testing.currentQuestion()) == 1;
    };
    PaintLog paints;
    const bool logPaints = qEnvironmentVariableIsSet("TAVIK_BENCH_PAINTS");
    const bool logSpans = qEnvironmentVariableIsSet("TAVIK_BENCH_SPANS");
    if (logPaints)
        qApp->installEventFilter(&paints);
    bool failed = false;
    const auto next = [&](QObject *painted) {
        settle(400);
        watch.painted.clear();
        paints.entries.clear();
        paints.on = logPaints;
        const std::int64_t begin = bench::nowNs();
        const std::int64_t cpuBegin = threadCpuNs();
        testing.BB_NextClick(0);
        const double handled = bench::msSince(begin);
        failed = !runUntil([&] { return watch.painted.contains(painted); }) || failed;
        paints.on = false;
        if (logPaints)
            paints.print(begin, bench::nowNs());
        // The span of each Next on the monotonic clock, to cut a profile
        // (perf record -k CLOCK_MONOTONIC) into the two kinds of move.
        if (logSpans)
            std::fprintf(stderr, "span %s %lld %lld\n", painted == image6 ? "pictures" : "plain",
                         static_cast<long long>(begin), static_cast<long long>(bench::nowNs()));
        // The thread's own time beside the elapsed time: on a busy machine the two part.
        if (qEnvironmentVariableIsSet("TAVIK_BENCH_TRACE"))
            std::fprintf(stderr,
                         "trace next: handled in %.2f ms, painted after %.2f ms (%.2f ms of "
                         "the interface thread)\n",
                         handled, bench::msSince(begin), double(threadCpuNs() - cpuBegin) / 1e6);
        return bench::msSince(begin);
    };
    const auto program = [&] {
        if (withPictures())
            next(label1);
        return next(image6);
    };
    const auto floor = [&] {
        if (!withPictures())
            next(image6);
        return next(label1);
    };
    bench::runPair("next6", 1, rounds, program, floor);
    // Closing returns the window to its settings without asking whether to quit: the question
    // would wait for an answer that nobody gives.
    testing.hide();
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchOptions options = parseOptions(argc, argv);

    PrepareProgramStart();
    QApplication app(argc, argv);
    SetApplicationIdentity();
    trace("application");

    RealShell shell;
    QString appDir = options.appDir.isEmpty()
                         ? AppDirFromProgramPath(QCoreApplication::applicationFilePath())
                         : options.appDir;
    if (!appDir.endsWith(u'/'))
        appDir += u'/';
    TavikProgram program({appDir, QApplication::arguments(), &shell});
    trace("windows");

    TMain_Form &mainForm = program.mainForm();
    auto *left = mainForm.findChild<DocumentView *>(u"WebBrowser1"_s);
    if (!left || !left->webView()) {
        std::fprintf(stderr, "bench_startup: WebBrowser1 has no web view\n");
        return 1;
    }
    int status = 0;
    const auto done = [&] {
        std::fflush(stdout);
        if (!options.loadTest.isEmpty()) {
            // What the choose command does with the file it is given.
            TTesting_Form &testingForm = program.testingForm();
            TestFileName = options.loadTest;
            NoTestLoaded = !testingForm.session().LoadTest(TestFileName);
            testingForm.RefreshTesting();
            std::printf("loaded_questions=%zu loaded_peak_rss_kib=%ld\n",
                        testingForm.session().daTest.size(), bench::peakRssKiB());
        }
        if (options.clickRounds > 0)
            status |= measureClick(mainForm, options.clickRounds);
        if (options.next6Rounds > 0)
            status |= measureNext6(program.testingForm(), options.next6File, options.next6Rounds);
        std::fflush(stdout);
        QApplication::exit(status);
    };
    bool started = false;
    QObject::connect(left->webView(), &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (started || left->webView()->url() != QUrl::fromLocalFile(LeftState.Path))
            return;
        started = true;
        trace("WebBrowser1 loaded");
        const double elapsed = bench::msSinceProcessStart();
        const auto [helpers, count] = bench::descendantsPeakRssKiB();
        std::printf("startup_ms=%.3f peak_rss_kib=%ld helpers_rss_kib=%ld helpers=%d "
                    "tree_rss_kib=%ld\n",
                    elapsed, bench::peakRssKiB(), helpers, count, bench::treeRssKiB());
        if (!ok) {
            std::fprintf(stderr, "bench_startup: WebBrowser1 did not load %s\n",
                         qPrintable(LeftState.Path));
            status = 1;
        }
        if (const int idle = bench::idleMs(); idle > 0) {
            QTimer::singleShot(idle, &app, [&] {
                const bench::TreeMemory memory = bench::treeMemory();
                std::printf("idle_pss_kib=%ld idle_uss_kib=%ld idle_processes=%d\n", memory.pssKiB,
                            memory.ussKiB, memory.processes);
                done();
            });
        } else {
            QTimer::singleShot(0, &app, done);
        }
    });
    QTimer::singleShot(60000 + bench::idleMs(), &app, [] {
        std::fprintf(stderr, "bench_startup: the title document did not load in 60 s\n");
        QApplication::exit(1);
    });

    program.start();
    trace("started: RefreshAll done, main window shown");
    return app.exec();
}
