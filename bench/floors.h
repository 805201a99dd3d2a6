#pragma once

// The floors: what the same machine needs at least for each job the program does, written the
// plainest way.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench
{

// One readdir loop over a folder; the number of entries seen (-1 when it cannot be opened).
long FloorReaddir(const std::string &folder);

// The contents file read whole, split into lines and at TABs, the three text fields of each
// topic line decoded from Windows-1250 into UTF-16 strings by a table; then one readdir loop
// over its folder. The number of topic lines (-1 when a file cannot be read).
long FloorContents(const std::string &file, const std::string &folder);

// A read-only mapping of the whole file with MAP_POPULATE, so that every page is mapped before
// it returns. The mapping is handed back to be released outside the timing (UnmapFloor).
struct Mapping {
    void *address = nullptr;
    size_t length = 0;
};
Mapping FloorMmap(const std::string &file);
void UnmapFloor(Mapping mapping);

// A plain Fisher–Yates shuffle of the integers 0 … n − 1 (filled first) from `generator`,
// stopped after `draws` steps (all of them by default): the first `draws` values are drawn.
std::vector<std::int32_t> FloorShuffle(std::int32_t n, std::mt19937 &generator,
                                       std::int32_t draws = -1);

struct FullDecode {
    int width = 0;
    int height = 0;
    int components = 0;
    std::string error; // empty on success
};

// Reads the file and decodes it with libjpeg's default settings at 1/denominator of its size
// (libjpeg's own DCT scaling: 1, 2, 4 or 8).
FullDecode FloorJpegDecode(const std::string &file, int denominator = 1);

} // namespace bench
