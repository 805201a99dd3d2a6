// The program's own functions against their floors, measured alternately in one process:
//   bench_cases contents APPDIR ROUNDS   TMain_Form::LoadContents of APPDIR/data/toc.txt, the
//                                        tree filled, over a plain reading and decoding of the
//                                        same file and one readdir loop of APPDIR/data
//   bench_cases tktload FILE ROUNDS      TTestSession::LoadTest over a read-only mmap of the
//                                        file with MAP_POPULATE
//   bench_cases draw N M ROUNDS          TTestSession::GenerateTest(M) on N questions over a
//                                        Fisher–Yates shuffle of N integers stopped after M
//   bench_cases jpeg FILE ROUNDS         LoadJpegForSlot for a 200 × 200 slot over libjpeg's
//                                        own 1/8-scaled decode
// Prints the rounds to stderr and "ratio=R program_ms=P floor_ms=F" to stdout.

#include "bench_common.h"
#include "floors.h"

#include "browser/main_unit.h"
#include "core/support_unit.h"
#include "corewidgets/webengine_env.h"
#include "jpeg/jpeg_loader.h"
#include "testinglogic/testing_logic.h"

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
    Language = langEnglish;
    const QString toc = DataDir() + u"toc.txt"_s;
    const std::string tocPath = QFile::encodeName(toc).toStdString();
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
    long floorTopics = 0;
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        floorTopics = bench::FloorContents(tocPath, folder);
        return bench::msSince(start);
    };
    bench::runPair("contents", Warmups, rounds, program, floor);

    // What was read must be what the generator wrote: topic t has t % 4 further pages and
    // (t + k) % 3 pages of state k.
    auto *tree = mainForm.findChild<QTreeWidget *>(u"treeView"_s);
    int nodes = 0, topics = 0, right = 0;
    for (QTreeWidgetItemIterator it(tree); tree && *it; ++it) {
        ++nodes;
        const TNodeRecord *record = TMain_Form::NodeRecordOf(*it);
        if (!record || record->IndexName == u"none"_s)
            continue;
        ++topics;
        const int t = record->IndexName.mid(6).toInt();
        if (record->docsX == t % 4 && record->docsA == (t + 1) % 3 &&
            record->docsB == (t + 2) % 3 && record->docsC == t % 3 &&
            record->docsD == (t + 1) % 3 && record->docsE == (t + 2) % 3)
            ++right;
    }
    std::fprintf(stderr, "  contents: %d nodes, %d topics, %d counted right; floor %ld topics\n",
                 nodes, topics, right, floorTopics);
    if (failed || topics == 0 || right != topics || floorTopics != nodes) {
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
    bench::Mapping mapping;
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
        bench::UnmapFloor(mapping);
        const std::int64_t start = bench::nowNs();
        mapping = bench::FloorMmap(path);
        const double ms = bench::msSince(start);
        failed = failed || !mapping.address;
        return ms;
    };
    bench::runPair("tktload", Warmups, rounds, program, floor);
    bench::UnmapFloor(mapping);
    std::fprintf(stderr, "  tktload: %zu questions\n", questions);
    return failed ? 1 : 0;
}

int drawCase(qint32 n, qint32 m, int rounds)
{
    TTestSession session;
    session.daTest.resize(size_t(n));
    std::mt19937 floorGenerator(std::random_device{}());
    bool failed = false;
    std::int64_t checksum = 0;
    // A small draw takes microseconds: repeat it so that a round is well above the clock's
    // and the scheduler's noise.
    const int repeats = std::max(1, int(20000000 / (qint64(n) + 100 * qint64(m))));
    const auto program = [&] {
        const std::int64_t start = bench::nowNs();
        for (int i = 0; i < repeats; ++i) {
            const bool ok = session.GenerateTest(m);
            failed = failed || !ok || session.daQuestions.size() != m;
        }
        return bench::msSince(start);
    };
    const auto floor = [&] {
        const std::int64_t start = bench::nowNs();
        for (int i = 0; i < repeats; ++i)
            checksum += bench::FloorShuffle(n, floorGenerator, m).front();
        return bench::msSince(start);
    };
    bench::runPair("draw", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  draw: %d of %zu questions, %d times a round (checksum %lld)\n", m,
                 session.daTest.size(), repeats, static_cast<long long>(checksum));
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
        full = bench::FloorJpegDecode(path, 8);
        return bench::msSince(start);
    };
    bench::runPair("jpeg", Warmups, rounds, program, floor);
    std::fprintf(stderr, "  jpeg: slot decode %dx%d at %d/8, libjpeg's 1/8 decode %dx%d\n",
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
    if (what == u"draw"_s && args.size() > 3)
        return drawCase(args.at(2).toInt(), args.at(3).toInt(),
                        args.value(4).toInt() > 0 ? args.value(4).toInt() : 7);
    if (what == u"contents"_s && args.size() > 2)
        return contentsCase(args.at(2), rounds);
    if (what == u"tktload"_s && args.size() > 2)
        return tktloadCase(args.at(2), rounds);
    if (what == u"jpeg"_s && args.size() > 2)
        return jpegCase(args.at(2), rounds);
    std::fprintf(stderr, "usage: bench_cases contents APPDIR | tktload FILE | draw N M | "
                         "jpeg FILE   [ROUNDS]\n");
    return 2;
}
