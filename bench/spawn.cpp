// Runs two programs alternately as fresh processes and compares a figure that each prints:
//   bench_spawn ROUNDS WARMUPS KEY -- PROGRAM ARGS... -- FLOOR ARGS...
// Each child is given its fork time (TAVIK_BENCH_SPAWN_NS) and prints lines "KEY=VALUE ...";
// two figures are taken of every child besides: wall_ms (fork to exit) and peak_rss_kib (its
// maximum resident size, from wait4), so that any command can be compared by them.
// Per round the ratio PROGRAM/FLOOR of KEY is taken; the medians go to stdout as
// "ratio=R program_ms=P floor_ms=F", followed by the median of every other figure each printed,
// as "program_NAME=V" and "floor_NAME=V".

#include "bench_common.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Limits the whole run of a child, not each wait for output.
constexpr int ChildTimeoutMs = 120000;

// Runs the command and returns its figures; empty on failure.
std::map<std::string, double> runOnce(const std::vector<std::string> &command)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const std::int64_t forkedAt = bench::nowNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const std::string stamp = std::to_string(forkedAt);
        ::setenv(bench::SpawnTimeVariable, stamp.c_str(), 1);
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::fprintf(stderr, "bench_spawn: cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return {};
    }
    std::string output;
    char buffer[4096];
    const std::int64_t deadline = bench::nowNs() + std::int64_t(ChildTimeoutMs) * 1000000;
    for (;;) {
        pollfd waitFor{pipeFds[0], POLLIN, 0};
        const int left = int((deadline - bench::nowNs()) / 1000000);
        if (left <= 0 || ::poll(&waitFor, 1, left) <= 0) {
            std::fprintf(stderr, "bench_spawn: %s did not finish in time\n", command[0].c_str());
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, size_t(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double wallMs = bench::msSince(forkedAt);
    std::map<std::string, double> figures;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_spawn: %s failed (status %d)\n", command[0].c_str(), status);
        return figures;
    }
    std::istringstream words(output);
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos && equals > 0)
            figures[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
    }
    figures.emplace("wall_ms", wallMs);
    figures.emplace("peak_rss_kib", double(usage.ru_maxrss));
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: bench_spawn ROUNDS WARMUPS KEY -- PROGRAM ARGS... -- "
                             "FLOOR ARGS...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmups = std::atoi(argv[2]);
    const std::string key = argv[3];
    std::vector<std::string> program, floor;
    // Null until the first "--", then program, then floor.
    std::vector<std::string> *filling = nullptr;
    for (int i = 4; i < argc; ++i) {
        // Once the floor is being filled, a further "--" is passed on as one of its arguments.
        if (std::strcmp(argv[i], "--") == 0 && filling != &floor) {
            filling = filling ? &floor : &program;
            continue;
        }
        if (filling)
            filling->push_back(argv[i]);
    }
    // A missing second "--" ends here too, since the floor then stays empty.
    if (program.empty() || floor.empty())
        return 2;

    for (int i = 0; i < warmups; ++i) {
        runOnce(floor);
        runOnce(program);
    }
    std::vector<double> ratios, programs, floors;
    std::map<std::string, std::vector<double>> others, floorOthers;
    for (int i = 0; i < rounds; ++i) {
        std::map<std::string, double> p, f;
        // The order alternates so that an effect of running first or second falls on both sides.
        if (i % 2 == 0) {
            f = runOnce(floor);
            p = runOnce(program);
        } else {
            p = runOnce(program);
            f = runOnce(floor);
        }
        // A failed run drops the whole round, which keeps the three lists paired.
        if (!p.count(key) || !f.count(key)) {
            std::fprintf(stderr, "  round %d: a run failed, left out\n", i + 1);
            continue;
        }
        programs.push_back(p[key]);
        floors.push_back(f[key]);
        // The median of these can differ from the ratio of the medians: rounds of 100/50, 300/100
        // and 120/120 give 2, while the medians 120 and 100 give 1.2.
        ratios.push_back(p[key] / f[key]);
        for (const auto &[name, value] : p) {
            if (name != key)
                others[name].push_back(value);
        }
        for (const auto &[name, value] : f) {
            if (name != key)
                floorOthers[name].push_back(value);
        }
        std::fprintf(stderr, "  round %d: program %.1f ms, floor %.1f ms, ratio %.3f\n", i + 1,
                     p[key], f[key], ratios.back());
    }
    // With no usable round nothing goes to stdout.
    if (ratios.empty())
        return 1;
    // The line is left open for the other figures, which follow in the order of their names.
    std::printf("ratio=%.3f program_ms=%.3f floor_ms=%.3f", bench::median(ratios),
                bench::median(programs), bench::median(floors));
    for (const auto &[name, values] : others)
        std::printf(" program_%s=%.1f", name.c_str(), bench::median(values));
    for (const auto &[name, values] : floorOthers)
        std::printf(" floor_%s=%.1f", name.c_str(), bench::median(values));
    std::printf("\n");
    return 0;
}
