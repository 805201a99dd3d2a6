// The floors on their own, for trying them by hand:
//   bench_floor readdir FOLDER | cat FILE | shuffle N | jpegfull FILE   [REPEATS]
// Prints the median time of REPEATS runs (default 5).

#include "bench_common.h"
#include "floors.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    const int repeats = bench::intArg(argc, argv, 3, 5);
    std::mt19937 generator(42);
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const std::int64_t start = bench::nowNs();
        if (what == "readdir") {
            if (bench::FloorReaddir(arg) < 0)
                return 1;
        } else if (what == "cat") {
            if (bench::FloorCat(arg) != 0)
                return 1;
        } else if (what == "shuffle") {
            bench::FloorShuffle(std::atoi(arg.c_str()), generator);
        } else if (what == "jpegfull") {
            const bench::FullDecode decoded = bench::FloorJpegFullDecode(arg);
            if (!decoded.error.empty()) {
                std::fprintf(stderr, "%s\n", decoded.error.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: bench_floor readdir FOLDER | cat FILE | shuffle N | "
                                 "jpegfull FILE  [REPEATS]\n");
            return 2;
        }
        times.push_back(bench::msSince(start));
    }
    std::printf("%s median_ms=%.3f\n", what.c_str(), bench::median(times));
    return 0;
}
