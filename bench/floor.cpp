// The floors on their own, for trying them by hand:
//   bench_floor readdir FOLDER | contents TOC FOLDER | mmap FILE | shuffle N [DRAWS]
//               | jpeg FILE DENOMINATOR
// Prints the median time of five runs.

#include "bench_common.h"
#include "floors.h"

#include <cstdio>
#include <string>

// Runs the floor named by the first argument five times in one process and prints the median, the
// third of the five sorted times. A floor that reports failure ends the program with status 1
// before any median is printed, and an unknown name gives the usage text and status 2.
int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    const std::string arg2 = argc > 3 ? argv[3] : "";
    // Seeded once with a fixed value, outside the loop: each start of the program repeats the same
    // shuffles, while the five runs go on along one sequence.
    std::mt19937 generator(42);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const std::int64_t start = bench::nowNs();
        if (what == "readdir") {
            if (bench::FloorReaddir(arg) < 0)
                return 1;
        } else if (what == "contents") {
            if (bench::FloorContents(arg, arg2) < 0)
                return 1;
        } else if (what == "mmap") {
            const bench::Mapping mapping = bench::FloorMmap(arg);
            // The time is taken before the unmapping, so that the release is not counted; the
            // continue below then skips the common push_back, which would record this run twice.
            times.push_back(bench::msSince(start));
            bench::UnmapFloor(mapping);
            if (!mapping.address)
                return 1;
            continue;
        } else if (what == "shuffle") {
            bench::FloorShuffle(std::atoi(arg.c_str()), generator,
                                arg2.empty() ? -1 : std::atoi(arg2.c_str()));
        } else if (what == "jpeg") {
            const bench::FullDecode decoded =
                bench::FloorJpegDecode(arg, arg2.empty() ? 1 : std::atoi(arg2.c_str()));
            if (!decoded.error.empty()) {
                std::fprintf(stderr, "%s\n", decoded.error.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: bench_floor readdir FOLDER | contents TOC FOLDER | "
                                 "mmap FILE | shuffle N [DRAWS] | jpeg FILE DENOMINATOR\n");
            return 2;
        }
        times.push_back(bench::msSince(start));
    }
    std::printf("%s median_ms=%.3f\n", what.c_str(), bench::median(times));
    return 0;
}
