#pragma once

// What every fuzz target shares: a check that stops the run with a message (libFuzzer saves
// the input), a scratch folder that lives as long as the process, and Qt's messages kept off
// the output (a reader that warns on every hostile input would drown libFuzzer's own report).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef TAVIK_FUZZ_REGRESSION
// Built into the regression test: a failed check throws, and the test names it.
#include <stdexcept>
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            throw fuzz::CheckFailure(#condition, __FILE__, __LINE__);                              \
    } while (false)
#else
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
#endif

namespace fuzz
{

#ifdef TAVIK_FUZZ_REGRESSION
class CheckFailure : public std::runtime_error
{
public:
    CheckFailure(const char *condition, const char *file, int line)
        : std::runtime_error(std::string(condition) + " (" + file + ":" + std::to_string(line) +
                             ")")
    {
    }
};
#endif

// A folder of the process's own, removed at its normal end; "" on failure (the target stops).
const QString &ScratchDir();

// Writes bytes to a file, replacing it; aborts when that fails (the machine, not the input).
void WriteFileOrDie(const QString &path, const QByteArray &bytes);

// Qt warnings and debug messages go nowhere; fatal messages still abort. (In the regression
// test they stay where Qt Test puts them.)
void SilenceQtMessages();

// A small baseline JPEG of the given size, made with libjpeg (for fixture folders).
QByteArray MakeJpeg(int width, int height, bool gray = false);

// A 32-bit hash of the input, to derive repeatable choices (seeds, counts) from it.
quint32 InputHash(const uint8_t *data, size_t size);

} // namespace fuzz
