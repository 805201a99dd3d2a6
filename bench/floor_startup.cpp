// The floor of the start-up: the least a Qt Widgets program needs to show two QWebEngineViews
// with the title document, measured the same way as bench_startup measures the program.
//   bench_floor_startup TITLE_HTML
// Prints "startup_ms=T peak_rss_kib=M helpers_rss_kib=H" once both views have loaded it.

#include "bench_common.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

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

    QWidget window;
    window.resize(1020, 770);
    auto *layout = new QHBoxLayout(&window);
    auto *left = new QWebEngineView(&window);
    auto *right = new QWebEngineView(&window);
    layout->addWidget(left);
    layout->addWidget(right);
    trace("views");

    int loaded = 0;
    bool allOk = true;
    for (QWebEngineView *view : {left, right}) {
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&, view](bool ok) {
            if (view->url() != title)
                return;
            allOk = allOk && ok;
            trace(view == left ? "left loaded" : "right loaded");
            if (++loaded < 2)
                return;
            const double elapsed = bench::msSinceProcessStart();
            const auto [helpers, count] = bench::descendantsPeakRssKiB();
            std::printf("startup_ms=%.3f peak_rss_kib=%ld helpers_rss_kib=%ld helpers=%d\n",
                        elapsed, bench::peakRssKiB(), helpers, count);
            std::fflush(stdout);
            if (!allOk)
                std::fprintf(stderr, "bench_floor_startup: a view failed to load the title\n");
            QApplication::exit(allOk ? 0 : 1);
        });
    }
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "bench_floor_startup: the title did not load in 60 s\n");
        QApplication::exit(1);
    });

    left->load(title);
    right->load(title);
    window.show();
    trace("shown");
    return app.exec();
}
