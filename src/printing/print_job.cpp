#include "printing/print_job.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TPrintJobLoad LoadTestForPrinting(const QString &path, int questions, daTest &test)
{
    TPrintJobLoad load;
    test = daTest{};
    if (!QFileInfo(path).isFile()) {
        load.failure = PrintJobFailure::TestNotFound;
        return load;
    }
    const TTestFileReadResult read = ReadTestFile(path, test);
    if (!read.ok) {
        // A file that vanished between the look and the read is as good as not found.
        load.failure =
            read.missing ? PrintJobFailure::TestNotFound : PrintJobFailure::TestUnreadable;
        load.errorText = read.errorText;
        test = daTest{};
        return load;
    }
    if (test.empty() || test.size() < size_t(qMax(questions, 0))) {
        load.failure = PrintJobFailure::NotEnoughQuestions;
        test = daTest{};
    }
    return load;
}

std::optional<quint32> ParseSeed(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const QChar c : digits) {
        // Only ASCII digits: toULongLong would also take a sign, and the locale's digits.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qulonglong value = digits.toULongLong();
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}

QString PdfSaveFileName(const QString &name)
{
    return name.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? name : name + u".pdf"_s;
}

QString PrintTitleOf(const QString &testPath)
{
    return QFileInfo(testPath).completeBaseName();
}
