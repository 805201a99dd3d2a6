#include "testinglogic/results_record.h"

#include "core/support_unit.h"
#include "fileio/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

QString failure(const QString &path, const QString &reason)
{
    return u"Unable to write to %1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

// The header must be in the file before anyone's first line, also when several programs
// create the file at once: it is written into a file of its own, which is then linked under
// the final name in one step. Where the file system has no links, an exclusive create with
// the header in one write comes as close as it can.
bool CreateWithHeader(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    QByteArray spare = native + ".XXXXXX";
    const int tempFd = ::mkstemp(spare.data());
    if (tempFd < 0) {
        *error = failure(path, systemReason(errno));
        return false;
    }
    const QByteArray header = ResultHeaderLine();
    const bool written =
        ::write(tempFd, header.constData(), size_t(header.size())) == ssize_t(header.size());
    const int writeErrno = errno;
    ::close(tempFd);
    if (!written) {
        ::unlink(spare.constData());
        *error = failure(path, systemReason(writeErrno));
        return false;
    }
    const int linked = ::link(spare.constData(), native.constData());
    const int linkErrno = errno;
    ::unlink(spare.constData());
    if (linked == 0 || linkErrno == EEXIST)
        return true;

    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        *error = failure(path, systemReason(errno));
        return false;
    }
    const bool ok =
        ::write(fd, header.constData(), size_t(header.size())) == ssize_t(header.size());
    const int headerErrno = errno;
    ::close(fd);
    if (!ok)
        *error = failure(path, systemReason(headerErrno));
    return ok;
}

// The offset is always written out ("+00:00" rather than "Z" too), so that lines from
// summer and winter, or from two machines, compare.
QString IsoLocalTime(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return when.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + (offset < 0 ? u'-' : u'+') +
           u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString languageName(quint8 language)
{
    return language == langCzech ? u"cz"_s : u"en"_s;
}

} // namespace

QStringList OldResultColumns()
{
    return {u"date"_s,    u"test file"_s,     u"questions"_s, u"length (min)"_s, u"time used (s)"_s,
            u"correct"_s, u"total correct"_s, u"wrong"_s,     u"score"_s,        u"language"_s};
}

QStringList ResultColumns()
{
    // The new column goes last, so that a reader of the old layout finds the others in place.
    return OldResultColumns() << u"student"_s;
}

QByteArray ResultHeaderLine()
{
    return ResultColumns().join(u',').toUtf8() + "\r\n";
}

QString CsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

namespace
{

bool StartsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

} // namespace

QString CsvTextField(const QString &text)
{
    if (!text.isEmpty() && (StartsFormula(text.front()) || text.front() == u'\''))
        return CsvField(u'\'' + text);
    return CsvField(text);
}

QString CsvTextValue(const QString &field)
{
    if (field.size() >= 2 && field.front() == u'\'' &&
        (StartsFormula(field.at(1)) || field.at(1) == u'\''))
        return field.sliced(1);
    return field;
}

QByteArray ResultCsvLine(const TResultRecord &record)
{
    const QStringList fields{
        IsoLocalTime(record.when),
        CsvTextField(record.testFile),
        QString::number(record.questions),
        QString::number(record.lengthMinutes),
        QString::number(record.secondsUsed),
        QString::number(record.correct),
        QString::number(record.totalCorrect),
        QString::number(record.wrong),
        QString::number(record.score),
        languageName(record.language),
        CsvTextField(record.student),
    };
    return fields.join(u',').toUtf8() + "\r\n";
}

QByteArray ResultCsvLineFor(const QString &path, const TResultRecord &record)
{
    QByteArray line = ResultCsvLine(record);
    if (!record.student.isEmpty())
        return line;
    QFile file(path);
    if (!tavik::OpenRegularFile(file).ok())
        return line;
    const QByteArray oldHeader = OldResultColumns().join(u',').toUtf8() + "\r\n";
    // A record begun before names were kept goes on in its own layout while no name is
    // given, so that its header still names every column.
    if (file.read(oldHeader.size()) == oldHeader)
        line.remove(line.size() - 3, 1); // the empty name's comma, before the CRLF
    return line;
}

QList<QStringList> ParseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;       // inside a quoted field
    bool fieldStarted = false; // something of the current record was read
    const auto endField = [&] {
        fields << field;
        field.clear();
    };
    const auto endRecord = [&] {
        if (fieldStarted || !fields.isEmpty()) {
            endField();
            records << fields;
        }
        fields.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    endRecord();
    return records;
}

QString ResultsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/results.csv";
}

QString ProgramResultsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           ApplicationTitle + u"/results.csv";
}

TAppendResult AppendResultLine(const QString &path, const QByteArray &line)
{
    TAppendResult result;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        result.error = failure(path, u"the folder cannot be created"_s);
        return result;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(native.constData(), &status) != 0) {
        if (errno != ENOENT) {
            result.error = failure(path, systemReason(errno));
            return result;
        }
        if (!CreateWithHeader(path, &result.error))
            return result;
    } else if (!S_ISREG(status.st_mode)) {
        result.error = failure(path, u"not a regular file"_s);
        return result;
    }

    // Non-blocking, so that a pipe put there meanwhile fails at once instead of waiting.
    const int fd =
        ::open(native.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = failure(path, systemReason(errno));
        return result;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        result.error = failure(path, u"not a regular file"_s);
        return result;
    }
    ssize_t written = -1;
    do {
        written = ::write(fd, line.constData(), size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    const int writeErrno = errno;
    const int closed = ::close(fd);
    if (written != ssize_t(line.size())) {
        // A short write means a full disk: the reason is the one the next write would give.
        result.error = failure(path, written < 0 ? systemReason(writeErrno) : systemReason(ENOSPC));
        return result;
    }
    if (closed != 0) {
        result.error = failure(path, systemReason(errno));
        return result;
    }
    result.ok = true;
    return result;
}

QList<TResultRecord> ResultRecordsFromFields(const QList<QStringList> &records, qint32 *skipped,
                                             const QString &student)
{
    const QStringList header = ResultColumns();
    const QStringList oldHeader = OldResultColumns();
    QList<TResultRecord> read;
    qint32 bad = 0;
    for (const QStringList &fields : records) {
        if (fields == header || fields == oldHeader)
            continue;
        bool ok = fields.size() == header.size() || fields.size() == oldHeader.size();
        TResultRecord record;
        if (ok) {
            record.when = QDateTime::fromString(fields.at(0), Qt::ISODate);
            ok = record.when.isValid();
        }
        const auto number = [&](qsizetype column) {
            bool numeric = false;
            const qint64 value = ok ? fields.at(column).toLongLong(&numeric) : 0;
            ok = ok && numeric;
            return value;
        };
        record.questions = qint32(number(2));
        record.lengthMinutes = qint32(number(3));
        record.secondsUsed = number(4);
        record.correct = qint32(number(5));
        record.totalCorrect = qint32(number(6));
        record.wrong = qint32(number(7));
        record.score = qint32(number(8));
        if (!ok) {
            ++bad;
            continue;
        }
        record.testFile = CsvTextValue(fields.at(1));
        record.language = fields.at(9) == u"cz" ? langCzech : langEnglish;
        record.student = fields.size() > 10 ? CsvTextValue(fields.at(10)) : QString();
        if (record.student.isEmpty())
            record.student = student;
        read << record;
    }
    if (skipped)
        *skipped = bad;
    return read;
}

QList<TResultSummary> SummariseRecords(QList<TResultRecord> records)
{
    // Files of several machines come one after the other: the tests are taken in time order.
    std::stable_sort(
        records.begin(), records.end(),
        [](const TResultRecord &a, const TResultRecord &b) { return a.when < b.when; });
    QList<TResultSummary> summaries;
    QHash<std::pair<QString, QString>, qsizetype> byKey;
    QList<qint64> sums;
    for (const TResultRecord &record : std::as_const(records)) {
        const std::pair<QString, QString> key{record.testFile, record.student};
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, summaries.size());
            TResultSummary first;
            first.testFile = record.testFile;
            first.student = record.student;
            first.best = record.score;
            summaries << first;
            sums << 0;
        }
        TResultSummary &summary = summaries[*it];
        ++summary.count;
        summary.best = qMax(summary.best, record.score);
        summary.last = record.score;
        sums[*it] += record.score;
    }
    for (qsizetype i = 0; i < summaries.size(); ++i)
        summaries[i].mean = double(sums.at(i)) / summaries.at(i).count;
    return summaries;
}

QList<TResultSummary> SummariseResults(const QList<QStringList> &records, qint32 *skipped)
{
    return SummariseRecords(ResultRecordsFromFields(records, skipped));
}

namespace
{

// Percent-encoded, so that '@', '/' and the like of a name never reach the file name.
QString EncodedName(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name.isEmpty() ? u"unknown"_s : name));
}

QString LoginName()
{
    if (const struct passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString SharedResultsFileName(const QString &user, const QString &machine)
{
    return EncodedName(user) + u'@' + EncodedName(machine) + u".csv"_s;
}

QString SharedResultsFilePath(const QString &folder)
{
    return QDir(folder).filePath(SharedResultsFileName(LoginName(), QSysInfo::machineHostName()));
}

QString UserOfSharedResultsFile(const QString &fileName)
{
    if (!fileName.endsWith(u".csv"_s))
        return QString();
    const qsizetype at = fileName.indexOf(u'@');
    if (at <= 0)
        return QString();
    return QUrl::fromPercentEncoding(fileName.first(at).toUtf8());
}
