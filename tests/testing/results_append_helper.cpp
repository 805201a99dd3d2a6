// Waits until the file GO exists, then appends COUNT records for the test file NAME to PATH
// as fast as it can: run twice at once by test_results_record to see that the two programs'
// lines never mix.

#include "testinglogic/results_record.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sys/stat.h>

int main(int argc, char *argv[])
{
    if (argc != 5)
        return 64;
    // Both programs start writing at the same moment, not one after the other.
    const QByteArray go(argv[4]);
    struct stat status {
    };
    while (::stat(go.constData(), &status) != 0)
        ::sched_yield();
    const QString path = QString::fromLocal8Bit(argv[1]);
    TResultRecord record;
    record.when = QDateTime::currentDateTime();
    record.testFile = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        record.score = i;
        const TAppendResult result = AppendResultLine(path, ResultCsvLine(record));
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
            return 2;
        }
    }
    return 0;
}
