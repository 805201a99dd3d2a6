// The program's start, measured from outside src/: main() below starts the same TavikProgram
// as src/app/main.cpp, with only the lines marked "bench:" added.
//
//   bench_startup                      prints startup_ms (process start to the first RefreshAll
//                                      done with both title documents loaded) and peak memory
//   bench_startup --load-test FILE     then loads FILE in the testing window and prints the
//                                      peak memory again (loaded_peak_rss_kib)
//   bench_startup --refresh ROUNDS     then times RefreshAll after topic clicks against one
//                                      QWidget::update() round of the main window

#include "app/program.h"
#include "core/support_unit.h"
#include "core/version_note.h"
#include "corewidgets/real_shell.h"

#include "bench_common.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

using namespace Qt::StringLiterals;

TAVIK_DEFINE_VERSION_NOTE(TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH,
                          TAVIK_VERSION_TWEAK);

namespace
{

struct BenchOptions {
    QString loadTest;
    int refreshRounds = 0;
};

BenchOptions parseOptions(int argc, char *argv[])
{
    BenchOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--load-test") == 0)
            options.loadTest = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--refresh") == 0)
            options.refreshRounds = std::atoi(argv[i + 1]);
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

// Counts the paint events the main window itself receives, to make sure an update round did
// paint.
class PaintCounter final : public QObject
{
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// RefreshAll after a click on a topic (alternating between two, so that each click changes
// the left panel) against update() of the whole main window followed by the paint it asks for.
void measureRefresh(TMain_Form &mainForm, int rounds)
{
    auto *tree = mainForm.findChild<QTreeWidget *>(u"treeView"_s);
    QList<QTreeWidgetItem *> topics;
    for (QTreeWidgetItemIterator it(tree); tree && *it; ++it) {
        const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
        if (record && record->IndexName != u"none"_s)
            topics.append(*it);
    }
    if (topics.size() < 2) {
        std::fprintf(stderr, "bench_startup: the sample data has fewer than two topics\n");
        std::printf("refresh_error=1\n");
        return;
    }
    PaintCounter counter;
    mainForm.installEventFilter(&counter);
    int clicks = 0;
    int unchanged = 0;
    int unpainted = 0;
    const auto click = [&] {
        QTreeWidgetItem *item = topics.at(clicks++ % 2);
        tree->setCurrentItem(item);
        const std::int64_t start = bench::nowNs();
        mainForm.treeViewClick();
        const double ms = bench::msSince(start);
        if (LeftState.Node != TMain_Form::NodeRecordOf(item))
            ++unchanged;
        settle(150); // the views load, the window repaints: none of it counted
        return ms;
    };
    const auto updateRound = [&] {
        const int before = counter.paints;
        const std::int64_t start = bench::nowNs();
        mainForm.update();
        QCoreApplication::sendPostedEvents(&mainForm, QEvent::UpdateRequest);
        const double ms = bench::msSince(start);
        if (counter.paints == before)
            ++unpainted;
        settle(20);
        return ms;
    };
    std::fflush(stdout);
    const bench::PairResult result = bench::runPair("refresh", 2, rounds, click, updateRound);
    (void)result;
    if (unchanged)
        std::fprintf(stderr, "bench_startup: %d clicks did not change the left panel\n", unchanged);
    if (unpainted)
        std::fprintf(stderr, "bench_startup: %d update rounds painted nothing\n", unpainted);
    mainForm.removeEventFilter(&counter);
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchOptions benchOptions = parseOptions(argc, argv); // bench:

    PrepareProgramStart();
    QApplication app(argc, argv);
    SetApplicationIdentity();
    trace("application"); // bench:

    RealShell shell;
    TavikProgram program({AppDirFromProgramPath(QCoreApplication::applicationFilePath()),
                          QApplication::arguments(), &shell});
    trace("windows"); // bench:

    // bench: wait for both title documents, then measure what was asked and leave.
    TMain_Form &mainForm = program.mainForm();
    TTesting_Form &testingForm = program.testingForm();
    int loaded = 0;
    bool allOk = true;
    double elapsed = 0;
    const auto done = [&] {
        const auto [helpers, count] = bench::descendantsPeakRssKiB();
        std::printf("startup_ms=%.3f peak_rss_kib=%ld helpers_rss_kib=%ld helpers=%d\n", elapsed,
                    bench::peakRssKiB(), helpers, count);
        std::fflush(stdout);
        if (!benchOptions.loadTest.isEmpty()) {
            // What the choose command does with the file it is given.
            TestFileName = benchOptions.loadTest;
            NoTestLoaded = !testingForm.session().LoadTest(TestFileName);
            testingForm.RefreshTesting();
            std::printf("loaded_questions=%zu loaded_peak_rss_kib=%ld\n",
                        testingForm.session().daTest.size(), bench::peakRssKiB());
        }
        if (benchOptions.refreshRounds > 0)
            measureRefresh(mainForm, benchOptions.refreshRounds);
        std::fflush(stdout);
        QApplication::exit(allOk ? 0 : 1);
    };
    const auto views = {mainForm.findChild<QWebEngineView *>(u"WebBrowser1"_s),
                        mainForm.findChild<QWebEngineView *>(u"WebBrowser2"_s)};
    for (QWebEngineView *view : views) {
        if (!view) {
            std::fprintf(stderr, "bench_startup: WebBrowser1 or WebBrowser2 not found\n");
            return 1;
        }
        const TStateRecord *state = view == *views.begin() ? &LeftState : &RightState;
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&, view, state](bool ok) {
            if (loaded >= 2 || view->url() != QUrl::fromLocalFile(state->Path))
                return;
            allOk = allOk && ok;
            if (!ok)
                std::fprintf(stderr, "bench_startup: %s did not load %s\n",
                             qPrintable(view->objectName()), qPrintable(state->Path));
            trace(view == *views.begin() ? "WebBrowser1 loaded" : "WebBrowser2 loaded");
            if (++loaded < 2)
                return;
            elapsed = bench::msSinceProcessStart();
            QTimer::singleShot(0, &app, done);
        });
    }
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "bench_startup: the title documents did not load in 60 s\n");
        QApplication::exit(1);
    });

    program.start();
    trace("started: RefreshAll done, main window shown"); // bench:
    return app.exec();
}
