// The test file format: record layout, text fields, files and save names.

#include "test_support.h"
#include "testfile/test_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

// The reader's pread calls reach this executable's own pread before the C library's, so a test
// can watch them, cut them short or make them fail, in whichever reading thread they happen.
// Unarmed, it passes every call straight to the system.
using PreadHook = std::function<ssize_t(int, void *, size_t, off_t)>;
static PreadHook preadHook; // changed only while no reading thread runs

static ssize_t systemPread(int fd, void *buffer, size_t count, off_t offset)
{
    return static_cast<ssize_t>(::syscall(SYS_pread64, fd, buffer, count, offset));
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    if (preadHook)
        return preadHook(fd, buffer, count, offset);
    return systemPread(fd, buffer, count, offset);
}

namespace
{

// Arms the pread hook for the life of the scope.
class PreadHookScope
{
public:
    explicit PreadHookScope(PreadHook hook) { preadHook = std::move(hook); }
    ~PreadHookScope() { preadHook = nullptr; }
    PreadHookScope(const PreadHookScope &) = delete;
    PreadHookScope &operator=(const PreadHookScope &) = delete;
};

// Bytes in which every 4-byte word differs from the others: a part read to the wrong place, or
// not at all, shows.
QByteArray countingBytes(qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        const quint32 word = quint32(i / 4) * 2654435761u + 1;
        std::memcpy(out + i, &word, size_t(std::min<qsizetype>(4, bytes.size() - i)));
    }
    return bytes;
}

// Open descriptors of this process.
int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s)
                   .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

bool isEmptyQuestion(const TQuestionRecord &record)
{
    return QuestionRecordBytes(record) == QByteArray(QuestionRecordSize, '\0');
}

// A large test: well above the size from which the file is read in several parts.
constexpr qint64 LargeRecords = 1100;

// A record whose every byte differs from its neighbours' and from other records'.
TQuestionRecord patternRecord(quint32 seed)
{
    std::mt19937 generator(seed);
    TQuestionRecord record;
    auto *bytes = reinterpret_cast<unsigned char *>(&record);
    for (qsizetype i = 0; i < QuestionRecordSize; ++i)
        bytes[i] = static_cast<unsigned char>(generator());
    return record;
}

QByteArray recordBytes(const TQuestionRecord &record)
{
    return QuestionRecordBytes(record).toByteArray();
}

// The bytes of a record at [offset, offset + size).
QByteArray slice(const TQuestionRecord &record, qsizetype offset, qsizetype size)
{
    return recordBytes(record).mid(offset, size);
}

// Sets one field of the values by the record's name for it.
void setField(TQuestionValues &values, const TQuestionField &field, const QString &text)
{
    const auto k = size_t(field.element - 1);
    switch (field.kind) {
    case TQuestionField::TextCZ:
        values.TextCZ = text;
        break;
    case TQuestionField::TextEN:
        values.TextEN = text;
        break;
    case TQuestionField::Image:
        values.Images[k] = text;
        break;
    case TQuestionField::AnswerCZ:
        values.AnswersCZ[k] = text;
        break;
    case TQuestionField::AnswerEN:
        values.AnswersEN[k] = text;
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(TQuestionField)

class TestTestFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void fieldsLandAtTheirOffsets_data()
    {
        QTest::addColumn<TQuestionField>("field");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");

        QTest::newRow("TextCZ") << TQuestionField{TQuestionField::TextCZ, 0} << 0 << 1000;
        QTest::newRow("TextEN") << TQuestionField{TQuestionField::TextEN, 0} << 1000 << 1000;
        for (int i = 1; i <= 6; ++i) {
            QTest::addRow("Images[%d]", i)
                << TQuestionField{TQuestionField::Image, i} << 2000 + 256 * (i - 1) << 256;
            QTest::addRow("AnswersCZ[%d]", i)
                << TQuestionField{TQuestionField::AnswerCZ, i} << 3536 + 1000 * (i - 1) << 1000;
            QTest::addRow("AnswersEN[%d]", i)
                << TQuestionField{TQuestionField::AnswerEN, i} << 9536 + 1000 * (i - 1) << 1000;
        }
    }
    // Each edited field must reach exactly its own bytes of the record and nothing else.
    void fieldsLandAtTheirOffsets()
    {
        QFETCH(TQuestionField, field);
        QFETCH(int, offset);
        QFETCH(int, size);

        TQuestionValues values;
        setField(values, field, u"Žluťoučký"_s);
        TQuestionRecord record = patternRecord(1);
        QVERIFY(BuildQuestionRecord(values, record));

        const QByteArray text = QByteArray("\x8E"
                                           "lu\x9Do"
                                           "u\xE8"
                                           "k\xFD");
        QByteArray expected(size, '\0');
        if (field.kind == TQuestionField::Image) {
            expected[0] = char(text.size());
            expected.replace(1, text.size(), text);
        } else {
            expected.replace(0, text.size(), text);
        }
        const QByteArray all = recordBytes(record);
        QCOMPARE(all.mid(offset, size), expected);
        QCOMPARE(all.left(offset).count('\0'), offset);
        QCOMPARE(all.mid(offset + size).count('\0'), QuestionRecordSize - offset - size);
    }

    void flagsLandAtTheirOffsets()
    {
        for (int i = 0; i < 6; ++i) {
            TQuestionValues values;
            values.Correct[size_t(i)] = true;
            TQuestionRecord record;
            QVERIFY(BuildQuestionRecord(values, record));
            QByteArray expected(QuestionRecordSize, '\0');
            expected[15536 + i] = 1;
            QCOMPARE(recordBytes(record), expected);
            QCOMPARE(record.Correct[i], quint8(1));
        }
    }

    void emptyQuestionIsAllZero()
    {
        TQuestionRecord record = patternRecord(2);
        ClearQuestion(record);
        QCOMPARE(recordBytes(record), QByteArray(QuestionRecordSize, '\0'));

        TQuestionRecord built = patternRecord(3);
        QVERIFY(BuildQuestionRecord(TQuestionValues{}, built));
        QCOMPARE(recordBytes(built), QByteArray(QuestionRecordSize, '\0'));

        const TQuestionValues values = QuestionValuesFromRecord(record);
        QVERIFY(values.TextCZ.isEmpty() && values.TextEN.isEmpty());
        for (int i = 0; i < 6; ++i) {
            QVERIFY(values.Images[size_t(i)].isEmpty());
            QVERIFY(values.AnswersCZ[size_t(i)].isEmpty());
            QVERIFY(values.AnswersEN[size_t(i)].isEmpty());
            QVERIFY(!values.Correct[size_t(i)]);
        }
    }

    void textBufferRoutines()
    {
        TTextBuffer buffer;
        buffer.fill('x');
        ClearTextBuffer(buffer);
        QCOMPARE(std::count(buffer.begin(), buffer.end(), '\0'), 1000);

        buffer.fill('x');
        StringToTextBuffer(QByteArray(), buffer);
        QCOMPARE(std::count(buffer.begin(), buffer.end(), '\0'), 1000);
        QCOMPARE(TextBufferToString(buffer), QByteArray());

        buffer.fill('x');
        StringToTextBuffer("ab\r\ncd", buffer);
        QCOMPARE(TextBufferToString(buffer), QByteArray("ab\r\ncd"));
        QCOMPARE(std::count(buffer.begin() + 6, buffer.end(), '\0'), 994);

        TShortString name;
        std::memset(&name, 'y', sizeof name);
        StringToShortString("a.jpg", name);
        QCOMPARE(name.Length, quint8(5));
        QCOMPARE(ShortStringToString(name), QByteArray("a.jpg"));
        QCOMPARE(QByteArray(name.Chars + 5, 250), QByteArray(250, '\0'));

        // The length byte rules, whatever follows it.
        std::memset(name.Chars, 'z', sizeof name.Chars);
        name.Length = 3;
        QCOMPARE(ShortStringToString(name), QByteArray("zzz"));
    }

    void textFieldLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("cut");
        QTest::newRow("999") << 999 << 999 << false;
        QTest::newRow("1000 fills the field") << 1000 << 1000 << false;
        QTest::newRow("1001 is cut") << 1001 << 1000 << true;
        QTest::newRow("5000 is cut") << 5000 << 1000 << true;
    }
    void textFieldLengths()
    {
        QFETCH(int, length);
        QFETCH(int, stored);
        QFETCH(bool, cut);

        // Mixed letters so that a shifted or reordered copy would show.
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u"abcdefghijšč"[i % 12]);
        TQuestionValues values;
        values.TextCZ = text;
        values.AnswersEN[5] = text;
        TQuestionRecord record;
        TQuestionBuildReport report;
        QVERIFY(BuildQuestionRecord(values, record, &report));
        QVERIFY(report.ok());
        QCOMPARE(report.clean(), !cut);
        if (cut) {
            const QList<TQuestionField> expected{{TQuestionField::TextCZ, 0},
                                                 {TQuestionField::AnswerEN, 6}};
            QCOMPARE(report.cut, expected);
        }

        QCOMPARE(TextBufferToString(record.TextCZ).size(), stored);
        QCOMPARE(std::count(record.TextCZ.begin(), record.TextCZ.end(), '\0'), 1000 - stored);
        const TQuestionValues back = QuestionValuesFromRecord(record);
        QCOMPARE(back.TextCZ, text.left(stored));
        QCOMPARE(back.AnswersEN[5], text.left(stored));
    }

    void imageNameLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("256") << 256 << 255;
        QTest::newRow("300") << 300 << 255;
    }
    void imageNameLengths()
    {
        QFETCH(int, length);
        QFETCH(int, stored);
        QString name;
        for (int i = 0; i < length; ++i)
            name += QChar(u'0' + i % 10);
        TQuestionValues values;
        values.Images[3] = name;
        TQuestionRecord record;
        TQuestionBuildReport report;
        QVERIFY(BuildQuestionRecord(values, record, &report));
        QCOMPARE(report.cut.isEmpty(), length == stored);
        QCOMPARE(record.Images[3].Length, quint8(stored));
        QCOMPARE(slice(record, 2768, 1), QByteArray(1, char(stored)));
        QCOMPARE(QuestionValuesFromRecord(record).Images[3], name.left(stored));
    }

    void textStopsAtFirstZeroAndRebuildNormalises()
    {
        TQuestionRecord record{};
        std::memcpy(record.TextEN.data(), "abc\0xyz", 7);
        std::memcpy(record.AnswersCZ[1].data(), "abc\0xyz", 7);
        // Bytes after a short name are not part of it.
        record.Images[0].Length = 2;
        std::memcpy(record.Images[0].Chars, "ab\0cd", 5);

        QCOMPARE(TextBufferToString(record.TextEN), QByteArray("abc"));
        const TQuestionValues values = QuestionValuesFromRecord(record);
        QCOMPARE(values.TextEN, u"abc"_s);
        QCOMPARE(values.AnswersCZ[1], u"abc"_s);
        QCOMPARE(values.Images[0], u"ab"_s);

        TQuestionRecord rebuilt;
        QVERIFY(BuildQuestionRecord(values, rebuilt));
        QByteArray expected(QuestionRecordSize, '\0');
        expected.replace(1000, 3, "abc");
        expected.replace(4536, 3, "abc");
        expected.replace(2000, 3,
                         "\x02"
                         "ab");
        QCOMPARE(recordBytes(rebuilt), expected);
    }

    void nonZeroFlagReadsSetAndRebuildsAsOne()
    {
        TQuestionRecord record{};
        record.Correct[2] = 2;
        record.Correct[5] = 255;
        const TQuestionValues values = QuestionValuesFromRecord(record);
        const std::array<bool, 6> expected{false, false, true, false, false, true};
        QCOMPARE(values.Correct, expected);
        TQuestionRecord rebuilt;
        QVERIFY(BuildQuestionRecord(values, rebuilt));
        QCOMPARE(rebuilt.Correct[2], quint8(1));
        QCOMPARE(rebuilt.Correct[5], quint8(1));
        QCOMPARE(slice(rebuilt, 15536, 6), QByteArray("\0\0\1\0\0\1", 6));
    }

    void czechTextUsesWindows1250()
    {
        QByteArray bytes;
        QVERIFY(EncodeWindows1250(u"Příliš žluťoučký kůň úpěl ďábelské ódy – „€“"_s, bytes));
        QCOMPARE(bytes, QByteArray("P\xF8\xEDli\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 \xFAp\xECl "
                                   "\xEF\xE1\x62\x65lsk\xE9 \xF3\x64y \x96 \x84\x80\x93"));
        QCOMPARE(DecodeWindows1250(bytes), u"Příliš žluťoučký kůň úpěl ďábelské ódy – „€“"_s);
    }

    void everyByteDecodesAndEncodesBack()
    {
        // Records from other programs may hold any byte; an untouched text must survive a rebuild.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        const QString text = DecodeWindows1250(all);
        QByteArray back;
        QVERIFY(EncodeWindows1250(text, back));
        QCOMPARE(back, all);
    }

    // The code page's tables agree with the system's converter on every character of the
    // Basic Multilingual Plane, lone surrogates included.
    void tablesAgreeWithTheConverter()
    {
        for (char32_t code = 1; code <= 0xFFFF; ++code) {
            const QChar c{char16_t(code)};
            QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
            const QByteArray expected = encoder.encode(QStringView(&c, 1));
            const bool encodable = !encoder.hasError();
            QByteArray bytes;
            QVERIFY2(EncodeWindows1250(QStringView(&c, 1), bytes) == encodable,
                     qPrintable(QString::number(code, 16)));
            if (encodable)
                QCOMPARE(bytes, expected);
        }
    }

    void unencodableCharacterIsReported_data()
    {
        QTest::addColumn<TQuestionField>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic in TextCZ")
            << TQuestionField{TQuestionField::TextCZ, 0} << u"Жук"_s;
        QTest::newRow("arrow in AnswersEN[3]")
            << TQuestionField{TQuestionField::AnswerEN, 3} << u"a → b"_s;
        QTest::newRow("emoji in Images[5]")
            << TQuestionField{TQuestionField::Image, 5} << u"😀.jpg"_s;
        QTest::newRow("Greek in AnswersCZ[6]")
            << TQuestionField{TQuestionField::AnswerCZ, 6} << u"α-železo"_s;
    }
    void unencodableCharacterIsReported()
    {
        QFETCH(TQuestionField, field);
        QFETCH(QString, text);

        TQuestionValues values;
        values.TextEN = u"fine"_s;
        setField(values, field, text);
        const TQuestionRecord before = patternRecord(4);
        TQuestionRecord record = before;
        TQuestionBuildReport report;
        QVERIFY(!BuildQuestionRecord(values, record, &report));
        QVERIFY(!report.ok());
        QCOMPARE(report.unencodable, QList<TQuestionField>{field});
        QCOMPARE(recordBytes(record), recordBytes(before));

        // The substitute character must not pass for a real one either.
        QByteArray bytes;
        QVERIFY(!EncodeWindows1250(text, bytes));
    }

    void fieldNames()
    {
        QCOMPARE(QuestionFieldName({TQuestionField::TextCZ, 0}), u"TextCZ"_s);
        QCOMPARE(QuestionFieldName({TQuestionField::TextEN, 0}), u"TextEN"_s);
        QCOMPARE(QuestionFieldName({TQuestionField::Image, 4}), u"Images[4]"_s);
        QCOMPARE(QuestionFieldName({TQuestionField::AnswerCZ, 1}), u"AnswersCZ[1]"_s);
        QCOMPARE(QuestionFieldName({TQuestionField::AnswerEN, 6}), u"AnswersEN[6]"_s);
    }

    void readCountsWholeRecords_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("trailing");
        QTest::newRow("0 bytes") << 0 << 0 << 0;
        QTest::newRow("15541 bytes") << 15541 << 0 << 15541;
        QTest::newRow("one record") << 15542 << 1 << 0;
        QTest::newRow("3 records + 100") << 3 * 15542 + 100 << 3 << 100;
    }
    void readCountsWholeRecords()
    {
        QFETCH(int, size);
        QFETCH(int, records);
        QFETCH(int, trailing);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.tkt"_s);
        QByteArray bytes;
        for (int i = 0; i * QuestionRecordSize < size; ++i)
            bytes += recordBytes(patternRecord(quint32(10 + i)));
        bytes.truncate(size);
        QVERIFY(WriteBytes(path, bytes));

        daTest test(2, patternRecord(99)); // whatever was there is replaced
        const TTestFileReadResult result = ReadTestFile(path, test);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(result.trailingBytes, qint64(trailing));
        QCOMPARE(test.size(), size_t(records));
        for (int i = 0; i < records; ++i)
            QCOMPARE(recordBytes(test[size_t(i)]), bytes.mid(i * QuestionRecordSize, 15542));
    }

    void writeThenReadIsByteIdentical_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("seven") << 7;
    }
    void writeThenReadIsByteIdentical()
    {
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"round.tkt"_s);
        QVERIFY(WriteBytes(path, QByteArray(100000, 'o'))); // an older, longer file is replaced

        daTest test;
        QByteArray expected;
        for (int i = 0; i < count; ++i) {
            test.push_back(patternRecord(quint32(100 + i)));
            expected += recordBytes(test.back());
        }
        const TTestFileWriteResult written = WriteTestFile(path, test);
        QVERIFY2(written.ok, qPrintable(written.errorText));
        QCOMPARE(QFileInfo(path).size(), qint64(count) * 15542);
        QCOMPARE(ReadBytes(path), expected);

        daTest back;
        QVERIFY(ReadTestFile(path, back).ok);
        QCOMPARE(back.size(), test.size());
        for (size_t i = 0; i < test.size(); ++i)
            QCOMPARE(recordBytes(back[i]), recordBytes(test[i]));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"round.tkt"_s});
    }

    void emptyQuestionsWriteZeroBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"empty.tkt"_s);
        daTest test(4);
        for (TQuestionRecord &record : test)
            ClearQuestion(record);
        QVERIFY(WriteTestFile(path, test).ok);
        QCOMPARE(ReadBytes(path), QByteArray(4 * 15542, '\0'));
    }

    void readFailureLeavesTestAsItWas_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing file") << u"nothing-here.tkt"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("under a file") << u"plain/inside.tkt"_s;
    }
    void readFailureLeavesTestAsItWas()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        QVERIFY(WriteBytes(dir.filePath(u"plain"_s), recordBytes(patternRecord(5))));

        daTest test{patternRecord(6), patternRecord(7)};
        const int descriptors = openDescriptors();
        const TTestFileReadResult result = ReadTestFile(dir.filePath(relative), test);
        QVERIFY(!result.ok);
        QCOMPARE(openDescriptors(), descriptors);
        QVERIFY(result.errorText.contains(relative.section(u'/', -1)));
        QVERIFY(result.errorText.size() > dir.filePath(relative).size() + 2);
        QCOMPARE(test.size(), size_t(2));
        QCOMPARE(recordBytes(test[0]), recordBytes(patternRecord(6)));
        QCOMPARE(recordBytes(test[1]), recordBytes(patternRecord(7)));
    }

    void largeFileReadsWhole_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("trailing");
        // Around 8 MiB, where reading in parts begins, and well above it.
        QTest::newRow("539 records") << 539 << 0;
        QTest::newRow("540 records + 1") << 540 << 1;
        QTest::newRow("1100 records + 15541") << int(LargeRecords) << 15541;
        QTest::newRow("2701 records + 9") << 2701 << 9;
    }
    void largeFileReadsWhole()
    {
        QFETCH(int, records);
        QFETCH(int, trailing);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"large.tkt"_s);
        const QByteArray bytes = countingBytes(qint64(records) * QuestionRecordSize + trailing);
        QVERIFY(WriteBytes(path, bytes));

        // Every byte of the records is asked for exactly once, and nothing after them.
        std::mutex mutex;
        std::vector<std::pair<qint64, qint64>> asked;
        std::set<std::thread::id> readers;
        const PreadHookScope hook([&](int fd, void *buffer, size_t count, off_t offset) {
            const ssize_t got = systemPread(fd, buffer, count, offset);
            const std::lock_guard lock(mutex);
            asked.emplace_back(offset, offset + qint64(got > 0 ? got : 0));
            readers.insert(std::this_thread::get_id());
            return got;
        });

        daTest test(3, patternRecord(1));
        const int descriptors = openDescriptors();
        const TTestFileReadResult result = ReadTestFile(path, test);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(openDescriptors(), descriptors);
        QCOMPARE(result.trailingBytes, qint64(trailing));
        QCOMPARE(test.size(), size_t(records));
        const qint64 wanted = qint64(records) * QuestionRecordSize;
        QVERIFY(std::memcmp(test.data(), bytes.constData(), size_t(wanted)) == 0);

        std::sort(asked.begin(), asked.end());
        qint64 covered = 0;
        for (const auto &[begin, end] : asked) {
            QCOMPARE(begin, covered);
            covered = end;
        }
        QCOMPARE(covered, wanted);
        if (wanted >= 16LL << 20)
            QVERIFY2(readers.size() > 1, "a large file is read by several threads");
    }

    void shortAndInterruptedReadsStillReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slow.tkt"_s);
        const QByteArray bytes = countingBytes(LargeRecords * QuestionRecordSize + 3);
        QVERIFY(WriteBytes(path, bytes));

        // A network drive may return less than asked, and a signal may interrupt a read.
        std::atomic<int> calls = 0;
        const PreadHookScope hook([&](int fd, void *buffer, size_t count, off_t offset) -> ssize_t {
            if (++calls % 5 == 0) {
                errno = EINTR;
                return -1;
            }
            return systemPread(fd, buffer, std::min<size_t>(count, 100003), offset);
        });

        daTest test;
        const TTestFileReadResult result = ReadTestFile(path, test);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(result.trailingBytes, qint64(3));
        QCOMPARE(test.size(), size_t(LargeRecords));
        QVERIFY(std::memcmp(test.data(), bytes.constData(), test.size() * QuestionRecordSize) == 0);
    }

    void readFaultsLeaveTestAsItWas_data()
    {
        // A read that reaches `at` fails with `error`, or, for error 0, meets the end of the file
        // there. A second fault (at2 >= 0) lies elsewhere; the first in file order is reported.
        QTest::addColumn<int>("records");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("at2");
        QTest::addColumn<int>("error2");
        const qint64 large = LargeRecords * QuestionRecordSize;
        QTest::newRow("small file, error") << 3 << qint64(20000) << EIO << qint64(-1) << 0;
        QTest::newRow("small file, ends") << 3 << qint64(3 * 15542 - 1) << 0 << qint64(-1) << 0;
        QTest::newRow("error in the first part")
            << int(LargeRecords) << qint64(0) << EIO << qint64(-1) << 0;
        QTest::newRow("error in a middle part")
            << int(LargeRecords) << large / 2 << EIO << qint64(-1) << 0;
        QTest::newRow("error in the last byte")
            << int(LargeRecords) << large - 1 << ENXIO << qint64(-1) << 0;
        QTest::newRow("ends in a middle part")
            << int(LargeRecords) << large / 3 << 0 << qint64(-1) << 0;
        QTest::newRow("ends inside the last record")
            << int(LargeRecords) << large - 100 << 0 << qint64(-1) << 0;
        QTest::newRow("two errors, earlier one reported")
            << int(LargeRecords) << large / 5 << EIO << large - 10 << ENXIO;
        QTest::newRow("error before an end")
            << int(LargeRecords) << large / 4 << ENXIO << large / 2 << 0;
        QTest::newRow("end before an error")
            << int(LargeRecords) << large / 4 << 0 << large / 2 << EIO;
    }
    void readFaultsLeaveTestAsItWas()
    {
        QFETCH(int, records);
        QFETCH(qint64, at);
        QFETCH(int, error);
        QFETCH(qint64, at2);
        QFETCH(int, error2);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"faulty.tkt"_s);
        QVERIFY(WriteBytes(path, countingBytes(qint64(records) * QuestionRecordSize + 10)));

        struct Fault {
            qint64 at;
            int error;
        };
        std::vector<Fault> faults{{at, error}};
        if (at2 >= 0)
            faults.push_back({at2, error2});
        const PreadHookScope hook([&](int fd, void *buffer, size_t count, off_t offset) -> ssize_t {
            qint64 end = offset + qint64(count);
            for (const Fault &fault : faults) {
                if (fault.error != 0 && offset <= fault.at && fault.at < end) {
                    errno = fault.error;
                    return -1;
                }
                if (fault.error == 0) // the file ends at fault.at
                    end = std::min(end, std::max(fault.at, qint64(offset)));
            }
            return systemPread(fd, buffer, size_t(end - offset), offset);
        });

        daTest test{patternRecord(6), patternRecord(7)};
        const int descriptors = openDescriptors();
        const TTestFileReadResult result = ReadTestFile(path, test);
        QVERIFY(!result.ok);
        QCOMPARE(openDescriptors(), descriptors);
        QVERIFY2(result.errorText.startsWith(QDir::toNativeSeparators(path) + u": "),
                 qPrintable(result.errorText));
        const QString expected = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                            : u"the file ended before its last record"_s;
        QVERIFY2(result.errorText.endsWith(expected), qPrintable(result.errorText));
        QCOMPARE(test.size(), size_t(2));
        QCOMPARE(recordBytes(test[0]), recordBytes(patternRecord(6)));
        QCOMPARE(recordBytes(test[1]), recordBytes(patternRecord(7)));
    }

    // The file really is cut short while its parts are being read.
    void fileShrinkingWhileReadFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"shrinking.tkt"_s);
        const qint64 size = LargeRecords * QuestionRecordSize;
        QVERIFY(WriteBytes(path, countingBytes(size)));
        const QByteArray nativePath = QFile::encodeName(path);

        std::once_flag cut;
        std::atomic<int> truncated = -1;
        const PreadHookScope hook([&](int fd, void *buffer, size_t count, off_t offset) {
            if (offset + qint64(count) > size / 2)
                std::call_once(cut,
                               [&] { truncated = ::truncate(nativePath.constData(), size / 2); });
            return systemPread(fd, buffer, count, offset);
        });

        daTest test{patternRecord(6)};
        const int descriptors = openDescriptors();
        const TTestFileReadResult result = ReadTestFile(path, test);
        QCOMPARE(truncated.load(), 0);
        QCOMPARE(QFileInfo(path).size(), size / 2);
        QVERIFY(!result.ok);
        QCOMPARE(openDescriptors(), descriptors);
        QVERIFY2(result.errorText.endsWith(u"the file ended before its last record"_s),
                 qPrintable(result.errorText));
        QCOMPARE(test.size(), size_t(1));
        QCOMPARE(recordBytes(test[0]), recordBytes(patternRecord(6)));
    }

    // Records added while the file is read belong to a later reading: the test is what the file
    // held when it was opened.
    void fileGrowingWhileReadKeepsItsOpeningSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"growing.tkt"_s);
        const qint64 size = LargeRecords * QuestionRecordSize + 77;
        const QByteArray bytes = countingBytes(size);
        QVERIFY(WriteBytes(path, bytes));
        const int appender = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
        QVERIFY(appender >= 0);
        const QByteArray more = recordBytes(patternRecord(3)).repeated(3);

        std::once_flag grow;
        std::atomic<ssize_t> appended = -1;
        const PreadHookScope hook([&](int fd, void *buffer, size_t count, off_t offset) {
            std::call_once(
                grow, [&] { appended = ::write(appender, more.constData(), size_t(more.size())); });
            return systemPread(fd, buffer, count, offset);
        });

        daTest test;
        const TTestFileReadResult result = ReadTestFile(path, test);
        ::close(appender);
        QCOMPARE(appended.load(), ssize_t(more.size()));
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(QFileInfo(path).size(), size + more.size());
        QCOMPARE(result.trailingBytes, qint64(77));
        QCOMPARE(test.size(), size_t(LargeRecords));
        QVERIFY(std::memcmp(test.data(), bytes.constData(), test.size() * QuestionRecordSize) == 0);
    }

    void outOfMemoryLeavesTestAsItWas()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer's runtime needs address space of its own");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath(u"huge.tkt"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(256LL << 20)); // sparse: nothing is written
        }

        // Leave the process a little address space beyond what it holds: far too little for the
        // array the file needs.
        QFile status(u"/proc/self/status"_s);
        QVERIFY(status.open(QIODevice::ReadOnly));
        qint64 heldKiB = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                heldKiB = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        }
        QVERIFY(heldKiB > 0);
        daTest test{patternRecord(6)};
        const int descriptors = openDescriptors();
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(heldKiB * 1024 + (64LL << 20));
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        const TTestFileReadResult result = ReadTestFile(path, test);
        setrlimit(RLIMIT_AS, &saved);

        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.endsWith(u"not enough memory to read the file"_s),
                 qPrintable(result.errorText));
        QCOMPARE(openDescriptors(), descriptors);
        QCOMPARE(test.size(), size_t(1));
        QCOMPARE(recordBytes(test[0]), recordBytes(patternRecord(6)));
#endif
    }

    void grownRecordsAreEmpty_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("small test") << 3;
        QTest::newRow("large test") << 700; // 10.9 MB: memory of its own, read in parts
    }
    // The editor and the tools add empty questions by growing a test; a test read from a file
    // grows the same way, whichever way it was passed on.
    void grownRecordsAreEmpty()
    {
        QFETCH(int, count);
        const auto n = size_t(count);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.tkt"_s);
        QVERIFY(WriteBytes(path, countingBytes(qint64(count) * QuestionRecordSize)));
        const auto read = [&path] {
            daTest test;
            const TTestFileReadResult result = ReadTestFile(path, test);
            if (!result.ok)
                qWarning("%s", qPrintable(result.errorText));
            return test;
        };

        daTest grown = read();
        QCOMPARE(grown.size(), n);
        grown.resize(n + 2);
        QVERIFY(isEmptyQuestion(grown[n]));
        QVERIFY(isEmptyQuestion(grown[n + 1]));
        grown.push_back(TQuestionRecord{});
        QVERIFY(isEmptyQuestion(grown.back()));
        QVERIFY(!isEmptyQuestion(grown[n - 1]));

        // Growing again over records that held questions clears them.
        daTest regrown = read();
        regrown.resize(1);
        regrown.resize(n);
        for (size_t i = 1; i < n; ++i)
            QVERIFY(isEmptyQuestion(regrown[i]));

        daTest source = read();
        daTest copied(source);
        copied.resize(1);
        copied.resize(n);
        QVERIFY(isEmptyQuestion(copied[n - 1]));

        daTest assigned(1);
        assigned = read();
        assigned.resize(1);
        assigned.resize(n);
        QVERIFY(isEmptyQuestion(assigned[n - 1]));

        daTest swapped;
        daTest other = read();
        swapped.swap(other);
        swapped.resize(1);
        swapped.resize(n);
        QVERIFY(isEmptyQuestion(swapped[n - 1]));

        daTest fresh(n);
        for (const TQuestionRecord &record : fresh)
            QVERIFY(isEmptyQuestion(record));
    }

    void writeIntoNonDirectoryFails()
    {
        // Root ignores permissions, so a path through a plain file is what cannot be written.
        QTemporaryDir dir;
        const QString plain = dir.filePath(u"plain"_s);
        QVERIFY(WriteBytes(plain, "keep"));
        const TTestFileWriteResult result = WriteTestFile(plain + u"/t.tkt", daTest(1));
        QVERIFY(!result.ok);
        QVERIFY(result.errorText.contains(u"t.tkt"));
        QCOMPARE(ReadBytes(plain), QByteArray("keep"));
    }

    // A disk that fills up part-way through the write: the old test must survive whole.
    void writeOnFullDiskKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"old.tkt"_s);
        const QByteArray old = recordBytes(patternRecord(8)) + recordBytes(patternRecord(9));
        QVERIFY(WriteBytes(path, old));

        daTest test;
        for (int i = 0; i < 5; ++i)
            test.push_back(patternRecord(quint32(20 + i)));

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        tight.rlim_cur = 3 * 15542 + 7; // room for a little more than three records
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        const TTestFileWriteResult result = WriteTestFile(path, test);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!result.ok);
        QVERIFY(!result.errorText.isEmpty());
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"old.tkt"_s});
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("qTest") << u"qTest"_s << u"qTest.tkt"_s;
        QTest::newRow("a.tkt") << u"a.tkt"_s << u"a.tkt"_s;
        QTest::newRow("a.txt") << u"a.txt"_s << u"a.txt.tkt"_s;
        QTest::newRow("a.TKT") << u"a.TKT"_s << u"a.TKT.tkt"_s;
        QTest::newRow("old.dir\\a") << u"old.dir\\a"_s << u"old.dir\\a.tkt"_s;
        QTest::newRow("old.dir/a") << u"/home/t/old.dir/a"_s << u"/home/t/old.dir/a.tkt"_s;
        QTest::newRow("drive c:a") << u"c:a"_s << u"c:a.tkt"_s;
        QTest::newRow("dot before colon") << u"x.tkt:a"_s << u"x.tkt:a.tkt"_s;
        QTest::newRow("path .tkt") << u"/home/t/steel.tkt"_s << u"/home/t/steel.tkt"_s;
        QTest::newRow("two dots") << u"a.tkt.bak"_s << u"a.tkt.bak.tkt"_s;
        QTest::newRow("trailing dot") << u"a."_s << u"a..tkt"_s;
        QTest::newRow("only extension") << u"dir/.tkt"_s << u"dir/.tkt"_s;
    }
    void saveNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(TestSaveFileName(chosen), saved);
    }

    void fileNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("extension");
        QTest::newRow("unix") << u"/home/t/steel.tkt"_s << u"steel.tkt"_s << u".tkt"_s;
#ifdef Q_OS_WIN
        QTest::newRow("windows") << u"C:\\tests\\old.dir\\a"_s << u"a"_s << QString();
        QTest::newRow("drive") << u"c:qTest"_s << u"qTest"_s << QString();
#else
        // Characters of a name here, not separators.
        QTest::newRow("colon") << u"/home/u/tests/ch:1.tkt"_s << u"ch:1.tkt"_s << u".tkt"_s;
        QTest::newRow("backslash") << u"/home/u/old.dir\\a"_s << u"old.dir\\a"_s << u".dir\\a"_s;
#endif
        QTest::newRow("bare") << u"qTest"_s << u"qTest"_s << QString();
        QTest::newRow("folder only") << u"/home/t/"_s << QString() << QString();
    }
    void fileNameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, part);
        QFETCH(QString, extension);
        QCOMPARE(FileNamePart(path), part);
        QCOMPARE(FileNameExtension(path), extension);
    }
};

TAVIK_TEST_MAIN(TestTestFile)
#include "test_test_file.moc"
