// The floor of the start-up: the least a Qt Widgets program needs to show a QWebEngineView with
// the title document, measured the same way as bench_startup measures the program.
//   bench_floor_startup TITLE_HTML
// Prints "startup_ms=T peak_rss_kib=M helpers_rss_kib=H tree_rss_kib=R" once it has loaded
// (and, with TAVIK_BENCH_IDLE_MS=N, "idle_pss_kib=P idle_uss_kib=U" N ms later).

#include "bench_common.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace
{
// With TAVIK_BENCH_TRACE set, the time since process start at each step goes to stderr.
void trace(const char *step)
{
    static const bool on = qEnvironmentVariableIsSet("TAVIK_BENCH_TRACE");
    if (on)
        std::fprintf(stderr, "trace %8.1f ms  %s\n", bench::msSinceProcessStart(), step);
}
} // namespace

int main(int argc, char *argv[])
{
    // The same two settings the program makes before its application object exists: shared
    // OpenGL contexts for the web engine, and no Chromium sandbox when running as root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication app(argc, argv);
    trace("application");
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_floor_startup TITLE_HTML\n");
        return 2;
    }
    const QUrl title = QUrl::fromLocalFile(QFileInfo(arguments.at(1)).absoluteFilePath());

    QWebEngineView view;
    view.resize(1020, 770);
    trace("view");

    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (view.url() != title)
            return;
        trace("loaded");
        const double elapsed = bench::msSinceProcessStart();
        const auto [helpers, count] = bench::descendantsPeakRssKiB();
        std::printf("startup_ms=%.3f peak_rss_kib=%ld helpers_rss_kib=%ld helpers=%d "
                    "tree_rss_kib=%ld\n",
                    elapsed, bench::peakRssKiB(), helpers, count, bench::treeRssKiB());
        std::fflush(stdout);
        if (!ok)
            std::fprintf(stderr, "bench_floor_startup: the view failed to load the title\n");
        QTimer::singleShot(bench::idleMs(), &app, [ok] {
            if (bench::idleMs() > 0) {
                const bench::TreeMemory memory = bench::treeMemory();
                std::printf("idle_pss_kib=%ld idle_uss_kib=%ld idle_processes=%d\n", memory.pssKiB,
                            memory.ussKiB, memory.processes);
                std::fflush(stdout);
            }
            QApplication::exit(ok ? 0 : 1);
        });
    });
    QTimer::singleShot(60000 + bench::idleMs(), &app, [] {
        std::fprintf(stderr, "bench_floor_startup: the title did not load in 60 s\n");
        QApplication::exit(1);
    });

    view.load(title);
    view.show();
    trace("shown");
    return app.exec();
}
