// The record of results: any file gives records and summaries that agree with each other,
// and any test file name written into a line is read back as it was, never as a formula.

#include "fuzz_support.h"
#include "testinglogic/results_record.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QStringList> records = ParseCsv(bytes);
    qint32 skipped = 0;
    const QList<TResultSummary> summaries = SummariseResults(records, &skipped);
    qint64 counted = 0;
    for (const TResultSummary &summary : summaries) {
        FUZZ_CHECK(summary.count >= 1);
        FUZZ_CHECK(summary.last <= summary.best);
        FUZZ_CHECK(summary.mean <= summary.best);
        counted += summary.count;
    }
    FUZZ_CHECK(counted + skipped <= records.size());

    TResultRecord record;
    record.testFile = QString::fromUtf8(bytes);
    const QList<QStringList> again = ParseCsv(ResultCsvLine(record));
    FUZZ_CHECK(again.size() == 1);
    FUZZ_CHECK(again.first().size() == ResultColumns().size());
    // Written so that no spreadsheet takes it for a formula, and read back as it was.
    const QString field = again.first().at(1);
    FUZZ_CHECK(field.isEmpty() || !QStringView(u"=+-@\t\r").contains(field.front()));
    FUZZ_CHECK(CsvTextValue(field) == record.testFile);
    return 0;
}
