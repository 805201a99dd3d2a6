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

// `cat FILE > /dev/null`, run as a child process; cat's exit status (-1 when it could not run).
int FloorCat(const std::string &file);

// A plain Fisher–Yates shuffle of the integers 0 … n − 1 (filled first) from `generator`.
std::vector<std::int32_t> FloorShuffle(std::int32_t n, std::mt19937 &generator);

struct FullDecode {
    int width = 0;
    int height = 0;
    int components = 0;
    std::string error; // empty on success
};

// Reads the file and decodes it at full size with libjpeg's default settings.
FullDecode FloorJpegFullDecode(const std::string &file);

} // namespace bench
