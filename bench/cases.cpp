// The program's own functions against their floors, measured alternately in one process:
//   bench_cases contents APPDIR ROUNDS   TMain_Form::LoadContents of APPDIR/data/toc.txt
//                                        over one readdir loop of APPDIR/data
//   bench_cases tktload FILE ROUNDS      TTestSession::LoadTest over `cat FILE > /dev/null`
//   bench_cases draw N ROUNDS            TTestSession::GenerateTest(N) of N questions over a
//                                        Fisher–Yates shuffle of N integers
//   bench_cases jpeg FILE ROUNDS         LoadJpegForSlot for a 200 × 200 slot over libjpeg's
//                                        full-size decode
// Prints the rounds to stderr and "ratio=R program_ms=P floor_ms=F" to stdout.

#include "bench_common.h"
#include "floors.h"

#include "jpeg/jpeg_loader.h"
#include "browser/main_unit.h"
#include "core/support_unit.h"
#include "testinglogic/testing_logic.h"
#include "corewidgets/webengine_env.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace
{

constexpr int Warmups = 2;

int contentsCase(const QString &appDir, int rounds)
{
    TMain_Form mainForm(QApplication::arguments().mid(0, 1));
    AppDir = appDir.endsWith(u'/') ? appDir : appDir + u'/';
    Language = langEnglish; // the generated documents are the English ones
    const QString toc = DataDir() + u"toc.txt"_s;
    const std::string folder = QFile::encodeName(DataDir()).toStdString();
    bool failed = false;
    const auto program = [&] {
        ReloadContents = true;
        const std::int64_t start = bench::nowNs();
        const bool ok = mainForm.LoadContents(toc);
        const double ms = bench::msSince(start);
        failed = failed || !ok;
        return ms;
    };
    long entries = 0;
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        entries = bench::FloorReaddir(folder);
        return bench::msSince(start);
    };
    bench::runPair("contents", Warmups, rounds, program, floor);

    // What was read must be what the generator wrote: every topic with 20 pages of each kind.
    auto *tree = mainForm.findChild<QTreeWidget *>(u"treeView"_s);
    int nodes = 0, topics = 0, full = 0;
    for (QTreeWidgetItemIterator it(tree); tree && *it; ++it) {
        ++nodes;
        const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
        if (!record || record->IndexName == u"none"_s)
            continue;
        ++topics;
        if (record->docsX == 20 && record->docsA == 20 && record->docsB == 20 &&
            record->docsC == 20 && record->docsD == 20 && record->docsE == 20)
            ++full;
    }
    std::fprintf(stderr, "  contents: %d nodes, %d topics, %d with all counts 20; %ld entries\n",
                 nodes, topics, full, entries);
    if (failed || topics == 0 || full != topics) {
        std::fprintf(stderr, "bench_cases: LoadContents did not read the generated contents\n");
        return 1;
    }
    return 0;
}

int tktloadCase(const QString &file, int rounds)
{
    const std::string path = QFile::encodeName(file).toStdString();
    bool failed = false;
    size_t questions = 0;
    const auto program = [&] {
        // A fresh session each time, released outside the timing: the load itself is measured.
        auto session = std::make_unique<TTestSession>();
        const std::int64_t start = bench::nowNs();
        const bool ok = session->LoadTest(file);
        const double ms = bench::msSince(start);
        failed = failed || !ok;
        questions = session->daTest.size();
        return ms;
    };
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        failed = failed || bench::FloorCat(path) != 0;
        return bench::msSince(start);
    };
    bench::runPair("tktload", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  tktload: %zu questions\n", questions);
    return failed ? 1 : 0;
}

int drawCase(qint32 n, int rounds)
{
    TTestSession session;
    session.daTest.resize(size_t(n));
    std::mt19937 floorGenerator(std::random_device{}());
    bool failed = false;
    std::int64_t checksum = 0;
    const auto program = [&] {
        const std::int64_t start = bench::nowNs();
        const bool ok = session.GenerateTest(n);
        const double ms = bench::msSince(start);
        failed = failed || !ok || session.daQuestions.size() != n;
        return ms;
    };
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        const std::vector<std::int32_t> shuffled = bench::FloorShuffle(n, floorGenerator);
        const double ms = bench::msSince(start);
        checksum += shuffled.front();
        return ms;
    };
    bench::runPair("draw", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  draw: %d of %zu questions (checksum %lld)\n", n, session.daTest.size(),
                 static_cast<long long>(checksum));
    return failed ? 1 : 0;
}

int jpegCase(const QString &file, int rounds)
{
    const std::string path = QFile::encodeName(file).toStdString();
    JpegResult last;
    bench::FullDecode full;
    const auto program = [&] {
        const std::int64_t start = bench::nowNs();
        last = LoadJpegForSlot(file, JpegSlotSize);
        return bench::msSince(start);
    };
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        full = bench::FloorJpegFullDecode(path);
        return bench::msSince(start);
    };
    bench::runPair("jpeg", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  jpeg: slot decode %dx%d at %d/8, full decode %dx%d\n",
                 last.image.width(), last.image.height(), last.scaleNumerator, full.width,
                 full.height);
    if (!last.ok() || !full.error.empty()) {
        std::fprintf(stderr, "bench_cases: decoding failed: %s %s\n", qPrintable(last.error),
                     full.error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareWebEngineEnvironment();
    ResetSupportState();
    InitCoreResources();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString what = args.value(1);
    const int rounds = args.value(3).toInt() > 0 ? args.value(3).toInt() : 7;
    if (what == u"contents"_s && args.size() > 2)
        return contentsCase(args.at(2), rounds);
    if (what == u"tktload"_s && args.size() > 2)
        return tktloadCase(args.at(2), rounds);
    if (what == u"draw"_s && args.size() > 2)
        return drawCase(args.at(2).toInt(), rounds);
    if (what == u"jpeg"_s && args.size() > 2)
        return jpegCase(args.at(2), rounds);
    std::fprintf(stderr, "usage: bench_cases contents APPDIR | tktload FILE | draw N | "
                         "jpeg FILE   [ROUNDS]\n");
    return 2;
}
