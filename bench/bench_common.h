#pragma once

// Small helpers shared by the benchmark programs: a monotonic clock, medians, the peak
// resident size of a process and of its web engine helpers, and the time since this
// process started.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench
{

inline std::int64_t nowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline double msSince(std::int64_t startNs)
{
    return double(nowNs() - startNs) / 1e6;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Name of the environment variable through which bench_spawn hands a child the monotonic
// time at which it forked it.
inline constexpr const char *SpawnTimeVariable = "TAVIK_BENCH_SPAWN_NS";

// Milliseconds since this process started: from the launcher's fork time when bench_spawn
// started us (nanosecond resolution), else from /proc/self/stat (clock-tick resolution).
inline double msSinceProcessStart()
{
    if (const char *spawned = std::getenv(SpawnTimeVariable))
        return msSince(std::strtoll(spawned, nullptr, 10));
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (starttime) counts from the last ')' on: the command name may hold blanks.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After ") " come field 3 (the state letter), 4, 5, ...: field 22 is token 19.
    std::vector<std::string> fields;
    std::string token;
    for (size_t i = close + 2; i < text.size(); ++i) {
        if (text[i] == ' ') {
            fields.push_back(token);
            token.clear();
        } else {
            token += text[i];
        }
    }
    if (fields.size() < 20)
        return -1;
    const unsigned long long startTicks = std::strtoull(fields[19].c_str(), nullptr, 10);
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = double(boot.tv_sec) * 1e3 + double(boot.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1e3 / double(::sysconf(_SC_CLK_TCK));
}

// A "VmHWM:" style line of /proc/PID/status in KiB, or -1.
inline long statusKiB(const std::string &pid, const char *key)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0)
            return std::strtol(line.c_str() + keyLength, nullptr, 10);
    }
    return -1;
}

inline long peakRssKiB()
{
    return statusKiB("self", "VmHWM:");
}

// Sum of a /proc status figure ("VmHWM:", "VmRSS:") over every descendant of this process (the
// web engine's helper processes), in KiB, and how many there were.
inline std::pair<long, int> descendantsKiB(const char *key);

inline std::pair<long, int> descendantsPeakRssKiB()
{
    return descendantsKiB("VmHWM:");
}

// The resident size now of this process and all its descendants together, in KiB.
inline long treeRssKiB()
{
    return statusKiB("self", "VmRSS:") + descendantsKiB("VmRSS:").first;
}

inline std::pair<long, int> descendantsKiB(const char *key)
{
    std::map<long, long> parentOf;
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(proc)) {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end)
                continue;
            const long ppid = statusKiB(entry->d_name, "PPid:");
            if (ppid >= 0)
                parentOf[pid] = ppid;
        }
        ::closedir(proc);
    }
    const long self = ::getpid();
    long total = 0;
    int count = 0;
    for (const auto &[pid, ppid] : parentOf) {
        long up = ppid;
        for (int hops = 0; up > 1 && up != self && hops < 64; ++hops) {
            const auto it = parentOf.find(up);
            up = it == parentOf.end() ? 0 : it->second;
        }
        if (up == self && pid != self) {
            const long value = statusKiB(std::to_string(pid), key);
            if (value > 0) {
                total += value;
                ++count;
            }
        }
    }
    return {total, count};
}

// A figure of /proc/PID/smaps_rollup in KiB, -1 when there is none.
inline long smapsKiB(const std::string &pid, const char *key)
{
    std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(rollup, line)) {
        if (line.compare(0, keyLength, key) == 0)
            return std::strtol(line.c_str() + keyLength, nullptr, 10);
    }
    return -1;
}

// The proportional (PSS) and the unique (USS: private clean + private dirty) size of this
// process and all its descendants together, in KiB.
struct TreeMemory {
    long pssKiB = 0;
    long ussKiB = 0;
    int processes = 0;
};
inline TreeMemory treeMemory()
{
    TreeMemory memory;
    const auto add = [&](const std::string &pid) {
        memory.pssKiB += std::max(0L, smapsKiB(pid, "Pss:"));
        memory.ussKiB += std::max(0L, smapsKiB(pid, "Private_Clean:")) +
                         std::max(0L, smapsKiB(pid, "Private_Dirty:"));
        ++memory.processes;
    };
    add("self");
    std::map<long, long> parentOf;
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(proc)) {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end)
                continue;
            const long ppid = statusKiB(entry->d_name, "PPid:");
            if (ppid >= 0)
                parentOf[pid] = ppid;
        }
        ::closedir(proc);
    }
    const long self = ::getpid();
    for (const auto &[pid, ppid] : parentOf) {
        long up = ppid;
        for (int hops = 0; up > 1 && up != self && hops < 64; ++hops) {
            const auto it = parentOf.find(up);
            up = it == parentOf.end() ? 0 : it->second;
        }
        if (up == self && pid != self)
            add(std::to_string(pid));
    }
    return memory;
}

// TAVIK_BENCH_IDLE_MS: how long a start-up waits after its title has loaded before it tells
// the memory of its process tree (idle_pss_kib, idle_uss_kib); 0 when not set.
inline int idleMs()
{
    const char *value = std::getenv("TAVIK_BENCH_IDLE_MS");
    return value ? std::atoi(value) : 0;
}

// Runs `floor` and `program` alternately, `warmups` untimed rounds first, then `rounds`
// timed ones (the floor first in even rounds, the program first in odd ones, so that neither
// always runs on a cache the other has just warmed or cooled). Prints each round to stderr and
// the medians to stdout as "ratio=R program_ms=P floor_ms=F".
struct PairResult {
    double ratio = 0;
    double programMs = 0;
    double floorMs = 0;
};

inline PairResult runPair(const char *name, int warmups, int rounds,
                          const std::function<double()> &program,
                          const std::function<double()> &floor)
{
    for (int i = 0; i < warmups; ++i) {
        floor();
        program();
    }
    std::vector<double> ratios, programs, floors;
    for (int i = 0; i < rounds; ++i) {
        double p = 0, f = 0;
        if (i % 2 == 0) {
            f = floor();
            p = program();
        } else {
            p = program();
            f = floor();
        }
        programs.push_back(p);
        floors.push_back(f);
        ratios.push_back(f > 0 ? p / f : 0);
        std::fprintf(stderr, "  %s round %d: program %.3f ms, floor %.3f ms, ratio %.3f\n", name,
                     i + 1, p, f, ratios.back());
    }
    PairResult result{median(ratios), median(programs), median(floors)};
    std::printf("ratio=%.3f program_ms=%.3f floor_ms=%.3f\n", result.ratio, result.programMs,
                result.floorMs);
    std::fflush(stdout);
    return result;
}

inline int intArg(int argc, char **argv, int index, int fallback)
{
    return index < argc ? std::atoi(argv[index]) : fallback;
}

} // namespace bench
