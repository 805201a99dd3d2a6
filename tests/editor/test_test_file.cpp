// The test file format: record layout, text fields, files and save names.

#include "test_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <random>

using namespace Qt::StringLiterals;

namespace
{

// Pins down the test file format by comparing raw bytes with literal offsets and sizes, so a
// change of layout or encoding shows up even when writing and reading still agree with each other.
// Most record tests fill a TQuestionValues, pass it to BuildQuestionRecord and inspect the
// resulting 15542-byte record, or go back through QuestionValuesFromRecord. File tests build
// records from seeds, store them in a temporary folder and compare what ReadTestFile and
// WriteTestFile leave in memory and on disk. Targets are often filled with junk first, so that a
// zero found later must have been written by the code under test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// WriteOnly truncates an existing file, so the bytes given become the whole content. An empty
// array succeeds too, since write returns 0 and the size is 0.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A record whose every byte differs from its neighbours' and from other records'.
TQuestionRecord patternRecord(quint32 seed)
{
    // The seed fully determines the sequence, so a test can call patternRecord again with the same
    // seed to get the expected bytes instead of keeping a copy.
    std::mt19937 generator(seed);
    TQuestionRecord record;
    // Access through unsigned char may alias any object, so the length bytes and flags are filled
    // with arbitrary values as well as the texts.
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
    // Elements count from 1 while the arrays count from 0, so Images[4] is index 3. TextCZ and
    // TextEN carry element 0, for which this wraps to a huge index; those two cases must therefore
    // not use k.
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

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH pass values
// between a data slot and its test.
Q_DECLARE_METATYPE(TQuestionField)

class TestTestFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and again for each data row, so one row's state
    // does not reach the next.
    void init() { ResetAllState(); }

    // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner then
    // runs once per row. Renaming one without the other breaks the pair.
    void fieldsLandAtTheirOffsets_data();
    void fieldsLandAtTheirOffsets();
    void flagsLandAtTheirOffsets();
    void emptyQuestionIsAllZero();

    void textBufferRoutines();
    void textFieldLengths_data();
    void textFieldLengths();
    void imageNameLengths_data();
    void imageNameLengths();
    void textStopsAtFirstZeroAndRebuildNormalises();
    void nonZeroFlagReadsSetAndRebuildsAsOne();
    void czechTextUsesWindows1250();
    void everyByteDecodesAndEncodesBack();
    void unencodableCharacterIsReported_data();
    void unencodableCharacterIsReported();
    void fieldNames();

    void readCountsWholeRecords_data();
    void readCountsWholeRecords();
    void writeThenReadIsByteIdentical_data();
    void writeThenReadIsByteIdentical();
    void emptyQuestionsWriteZeroBytes();
    void readFailureLeavesTestAsItWas_data();
    void readFailureLeavesTestAsItWas();
    void writeIntoNonDirectoryFails();
    void writeOnFullDiskKeepsOldFile();

    void saveNames_data();
    void saveNames();
    void fileNameParts_data();
    void fileNameParts();
};

void TestTestFile::fieldsLandAtTheirOffsets_data()
{
    QTest::addColumn<TQuestionField>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");

    // The rows lay the fields end to end: the texts cover 0 to 1999, the images 2000 to 3535, the
    // Czech answers 3536 to 9535 and the English ones 9536 to 15535. The six flags follow at
    // 15536. For example, Images[6] starts at 2000 + 256 * 5 = 3280 and ends just where
    // AnswersCZ[1] begins.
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
void TestTestFile::fieldsLandAtTheirOffsets()
{
    QFETCH(TQuestionField, field);
    QFETCH(int, offset);
    QFETCH(int, size);

    TQuestionValues values;
    setField(values, field, u"Žluťoučký"_s);
    // The old content is noise, so a byte that BuildQuestionRecord failed to overwrite would very
    // likely break the zero counts below.
    TQuestionRecord record = patternRecord(1);
    QVERIFY(BuildQuestionRecord(values, record));

    // The Windows-1250 form of the text: nine characters become nine bytes, whereas UTF-8 would
    // need more.
    const QByteArray text = QByteArray("\x8E"
                                       "lu\x9Do"
                                       "u\xE8"
                                       "k\xFD");
    QByteArray expected(size, '\0');
    if (field.kind == TQuestionField::Image) {
        // An image name is a length byte followed by the characters, so here offset 0 holds 9 and
        // the text starts at offset 1. The other fields have no length and start with the text
        // itself.
        expected[0] = char(text.size());
        expected.replace(1, text.size(), text);
    } else {
        expected.replace(0, text.size(), text);
    }
    const QByteArray all = recordBytes(record);
    QCOMPARE(all.mid(offset, size), expected);
    // Everything outside the field must be zero. For TextEN that means 1000 zeros before it and
    // 15542 - 1000 - 1000 = 13542 after it.
    QCOMPARE(all.left(offset).count('\0'), offset);
    QCOMPARE(all.mid(offset + size).count('\0'), QuestionRecordSize - offset - size);
}

void TestTestFile::flagsLandAtTheirOffsets()
{
    for (int i = 0; i < 6; ++i) {
        TQuestionValues values;
        values.Correct[size_t(i)] = true;
        TQuestionRecord record;
        QVERIFY(BuildQuestionRecord(values, record));
        QByteArray expected(QuestionRecordSize, '\0');
        // Flags take one byte each, from 15536 to 15541, which are the last bytes of the record.
        expected[15536 + i] = 1;
        QCOMPARE(recordBytes(record), expected);
        QCOMPARE(record.Correct[i], quint8(1));
    }
}

void TestTestFile::emptyQuestionIsAllZero()
{
    TQuestionRecord record = patternRecord(2);
    ClearQuestion(record);
    QCOMPARE(recordBytes(record), QByteArray(QuestionRecordSize, '\0'));

    // An empty set of values must give the same bytes as ClearQuestion, so a blank question has a
    // single representation however it was made.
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

void TestTestFile::textBufferRoutines()
{
    TTextBuffer buffer;
    // The fill before each call proves that the routine itself zeroes the buffer, also when the
    // text is empty.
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
    // The text takes six bytes, with CR and LF both kept, and the remaining 994 must be padding
    // rather than the earlier 'x'.
    QCOMPARE(std::count(buffer.begin() + 6, buffer.end(), '\0'), 994);

    TShortString name;
    std::memset(&name, 'y', sizeof name);
    StringToShortString("a.jpg", name);
    QCOMPARE(name.Length, quint8(5));
    QCOMPARE(ShortStringToString(name), QByteArray("a.jpg"));
    // Chars holds 255 bytes; five are used by the name, so 250 must be zeroed.
    QCOMPARE(QByteArray(name.Chars + 5, 250), QByteArray(250, '\0'));

    // The length byte rules, whatever follows it.
    std::memset(name.Chars, 'z', sizeof name.Chars);
    name.Length = 3;
    QCOMPARE(ShortStringToString(name), QByteArray("zzz"));
}

void TestTestFile::textFieldLengths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("cut");
    QTest::newRow("999") << 999 << 999 << false;
    QTest::newRow("1000 fills the field") << 1000 << 1000 << false;
    QTest::newRow("1001 is cut") << 1001 << 1000 << true;
    QTest::newRow("5000 is cut") << 5000 << 1000 << true;
}

void TestTestFile::textFieldLengths()
{
    QFETCH(int, length);
    QFETCH(int, stored);
    QFETCH(bool, cut);

    // Mixed letters so that a shifted or reordered copy would show.
    QString text;
    // The cycle of 12 letters includes two Czech ones, each a single byte in Windows-1250. The
    // number of characters therefore equals the number of bytes, and a limit applied to UTF-8
    // bytes would cut too early.
    for (int i = 0; i < length; ++i)
        text += QChar(u"abcdefghijšč"[i % 12]);
    TQuestionValues values;
    values.TextCZ = text;
    values.AnswersEN[5] = text;
    TQuestionRecord record;
    TQuestionBuildReport report;
    QVERIFY(BuildQuestionRecord(values, record, &report));
    // Cutting a text is reported but is not a failure: the build returns true and ok() stays true,
    // while clean() turns false and the cut list names the fields.
    QVERIFY(report.ok());
    QCOMPARE(report.clean(), !cut);
    if (cut) {
        // The report lists fields in record order and numbers elements from 1, so index 5 of
        // AnswersEN appears as 6.
        const QList<TQuestionField> expected{{TQuestionField::TextCZ, 0},
                                             {TQuestionField::AnswerEN, 6}};
        QCOMPARE(report.cut, expected);
    }

    QCOMPARE(TextBufferToString(record.TextCZ).size(), stored);
    // At 1000 bytes there is no zero left in the field. Readers must stop at the end of the buffer
    // as well as at a zero, or they would run on into TextEN.
    QCOMPARE(std::count(record.TextCZ.begin(), record.TextCZ.end(), '\0'), 1000 - stored);
    const TQuestionValues back = QuestionValuesFromRecord(record);
    QCOMPARE(back.TextCZ, text.left(stored));
    QCOMPARE(back.AnswersEN[5], text.left(stored));
}

void TestTestFile::imageNameLengths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stored");
    // The length is stored in one byte, so 255 is the longest name. Without a cut, 256 would wrap
    // to 0 and 300 to 44.
    QTest::newRow("255") << 255 << 255;
    QTest::newRow("256") << 256 << 255;
    QTest::newRow("300") << 300 << 255;
}

void TestTestFile::imageNameLengths()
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
    // Index 3 starts at 2000 + 256 * 3 = 2768, and its first byte is the length.
    QCOMPARE(slice(record, 2768, 1), QByteArray(1, char(stored)));
    QCOMPARE(QuestionValuesFromRecord(record).Images[3], name.left(stored));
}

void TestTestFile::textStopsAtFirstZeroAndRebuildNormalises()
{
    TQuestionRecord record{};
    // The explicit size of 7 copies the bytes behind the embedded zero too; a string copy would
    // stop at "abc" and leave nothing to ignore.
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
    // Only the visible text survives a rebuild; "xyz" and "cd" turn into zeros. Offset 4536 is
    // 3536 + 1000, the second Czech answer.
    expected.replace(1000, 3, "abc");
    expected.replace(4536, 3, "abc");
    // The literal is split because a hex escape takes in all hex digits that follow, and both 'a'
    // and 'b' are hex digits.
    expected.replace(2000, 3,
                     "\x02"
                     "ab");
    QCOMPARE(recordBytes(rebuilt), expected);
}

void TestTestFile::nonZeroFlagReadsSetAndRebuildsAsOne()
{
    TQuestionRecord record{};
    // Any non-zero byte reads as true, but a rebuild writes exactly 1. A record holding 2 or 255
    // thus changes its bytes when rebuilt, though not its meaning.
    record.Correct[2] = 2;
    record.Correct[5] = 255;
    const TQuestionValues values = QuestionValuesFromRecord(record);
    const std::array<bool, 6> expected{false, false, true, false, false, true};
    QCOMPARE(values.Correct, expected);
    TQuestionRecord rebuilt;
    QVERIFY(BuildQuestionRecord(values, rebuilt));
    QCOMPARE(rebuilt.Correct[2], quint8(1));
    QCOMPARE(rebuilt.Correct[5], quint8(1));
    // The size must be given, since the literal starts with a zero and would otherwise give an
    // empty array.
    QCOMPARE(slice(rebuilt, 15536, 6), QByteArray("\0\0\1\0\0\1", 6));
}

void TestTestFile::czechTextUsesWindows1250()
{
    QByteArray bytes;
    QVERIFY(EncodeWindows1250(u"Příliš žluťoučký kůň úpěl ďábelské ódy – „€“"_s, bytes));
    // Some plain letters are written as escapes, such as \x62\x65 for "be", because after \xE1
    // they would be read as more hex digits. The last bytes cover the dash, the quotation marks
    // and the euro sign, which lie in the range 0x80 to 0x9F.
    QCOMPARE(bytes, QByteArray("P\xF8\xEDli\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 \xFAp\xECl "
                               "\xEF\xE1\x62\x65lsk\xE9 \xF3\x64y \x96 \x84\x80\x93"));
    QCOMPARE(DecodeWindows1250(bytes), u"Příliš žluťoučký kůň úpěl ďábelské ódy – „€“"_s);
}

void TestTestFile::everyByteDecodesAndEncodesBack()
{
    // Records from other programs may hold any byte; an untouched text must survive a rebuild.
    QByteArray all;
    // Zero is left out because it ends a text. Windows-1250 leaves a few bytes unassigned, such as
    // 0x81, and these too must decode to distinct characters that encode back to the same byte.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    const QString text = DecodeWindows1250(all);
    QByteArray back;
    QVERIFY(EncodeWindows1250(text, back));
    QCOMPARE(back, all);
}

void TestTestFile::unencodableCharacterIsReported_data()
{
    QTest::addColumn<TQuestionField>("field");
    QTest::addColumn<QString>("text");
    // One foreign character is enough to fail a field, even among encodable ones as in the Greek
    // row. The emoji is a surrogate pair, two QChars for one character.
    QTest::newRow("Cyrillic in TextCZ") << TQuestionField{TQuestionField::TextCZ, 0} << u"Жук"_s;
    QTest::newRow("arrow in AnswersEN[3]")
        << TQuestionField{TQuestionField::AnswerEN, 3} << u"a → b"_s;
    QTest::newRow("emoji in Images[5]") << TQuestionField{TQuestionField::Image, 5} << u"😀.jpg"_s;
    QTest::newRow("Greek in AnswersCZ[6]")
        << TQuestionField{TQuestionField::AnswerCZ, 6} << u"α-železo"_s;
}

void TestTestFile::unencodableCharacterIsReported()
{
    QFETCH(TQuestionField, field);
    QFETCH(QString, text);

    TQuestionValues values;
    // A second field with plain text shows that the report names only the field at fault.
    values.TextEN = u"fine"_s;
    setField(values, field, text);
    const TQuestionRecord before = patternRecord(4);
    TQuestionRecord record = before;
    TQuestionBuildReport report;
    QVERIFY(!BuildQuestionRecord(values, record, &report));
    QVERIFY(!report.ok());
    QCOMPARE(report.unencodable, QList<TQuestionField>{field});
    // A failed build must leave the target as it was, including fields whose text could have been
    // encoded. A caller can then keep the old question and show the report.
    QCOMPARE(recordBytes(record), recordBytes(before));

    // The substitute character must not pass for a real one either.
    QByteArray bytes;
    QVERIFY(!EncodeWindows1250(text, bytes));
}

void TestTestFile::fieldNames()
{
    // The single texts have no index in their names, while the arrays show the same 1-based
    // element that TQuestionField carries.
    QCOMPARE(QuestionFieldName({TQuestionField::TextCZ, 0}), u"TextCZ"_s);
    QCOMPARE(QuestionFieldName({TQuestionField::TextEN, 0}), u"TextEN"_s);
    QCOMPARE(QuestionFieldName({TQuestionField::Image, 4}), u"Images[4]"_s);
    QCOMPARE(QuestionFieldName({TQuestionField::AnswerCZ, 1}), u"AnswersCZ[1]"_s);
    QCOMPARE(QuestionFieldName({TQuestionField::AnswerEN, 6}), u"AnswersEN[6]"_s);
}

void TestTestFile::readCountsWholeRecords_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("trailing");
    QTest::newRow("0 bytes") << 0 << 0 << 0;
    // One byte short of a record counts as no record at all, with all 15541 bytes trailing.
    QTest::newRow("15541 bytes") << 15541 << 0 << 15541;
    QTest::newRow("one record") << 15542 << 1 << 0;
    QTest::newRow("3 records + 100") << 3 * 15542 + 100 << 3 << 100;
}

void TestTestFile::readCountsWholeRecords()
{
    QFETCH(int, size);
    QFETCH(int, records);
    QFETCH(int, trailing);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.tkt"_s);
    QByteArray bytes;
    // Adds whole records until the size is reached, then truncates. For 3 * 15542 + 100 = 46726
    // bytes, four records are made and the last is cut to 100 bytes. For size 0 the loop does not
    // run.
    for (int i = 0; i * QuestionRecordSize < size; ++i)
        bytes += recordBytes(patternRecord(quint32(10 + i)));
    bytes.truncate(size);
    QVERIFY(putFile(path, bytes));

    daTest test(2, patternRecord(99)); // whatever was there is replaced
    const TTestFileReadResult result = ReadTestFile(path, test);
    // Trailing bytes do not make the read fail: the whole records are loaded and the rest is only
    // counted.
    QVERIFY2(result.ok, qPrintable(result.errorText));
    QCOMPARE(result.trailingBytes, qint64(trailing));
    QCOMPARE(test.size(), size_t(records));
    for (int i = 0; i < records; ++i)
        QCOMPARE(recordBytes(test[size_t(i)]), bytes.mid(i * QuestionRecordSize, 15542));
}

void TestTestFile::writeThenReadIsByteIdentical_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
}

void TestTestFile::writeThenReadIsByteIdentical()
{
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"round.tkt"_s);
    QVERIFY(putFile(path, QByteArray(100000, 'o'))); // an older, longer file is replaced

    daTest test;
    QByteArray expected;
    for (int i = 0; i < count; ++i) {
        test.push_back(patternRecord(quint32(100 + i)));
        expected += recordBytes(test.back());
    }
    const TTestFileWriteResult written = WriteTestFile(path, test);
    QVERIFY2(written.ok, qPrintable(written.errorText));
    // A stale tail of the old file would show here, since one record must give exactly 15542
    // bytes. QFileInfo also gives 0 for a missing file, so with no records it is the read and the
    // folder listing below that prove the file exists.
    QCOMPARE(QFileInfo(path).size(), qint64(count) * 15542);
    QCOMPARE(fileBytes(path), expected);

    daTest back;
    QVERIFY(ReadTestFile(path, back).ok);
    QCOMPARE(back.size(), test.size());
    for (size_t i = 0; i < test.size(); ++i)
        QCOMPARE(recordBytes(back[i]), recordBytes(test[i]));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"round.tkt"_s});
}

void TestTestFile::emptyQuestionsWriteZeroBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"empty.tkt"_s);
    daTest test(4);
    for (TQuestionRecord &record : test)
        ClearQuestion(record);
    QVERIFY(WriteTestFile(path, test).ok);
    // A blank question still takes a full record, so four of them give 62168 zero bytes; the count
    // of questions is kept.
    QCOMPARE(fileBytes(path), QByteArray(4 * 15542, '\0'));
}

void TestTestFile::readFailureLeavesTestAsItWas_data()
{
    QTest::addColumn<QString>("relative");
    // Three ways in which opening fails: no such name, a name that is a folder, and a path that
    // goes through a plain file.
    QTest::newRow("missing file") << u"nothing-here.tkt"_s;
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("under a file") << u"plain/inside.tkt"_s;
}

void TestTestFile::readFailureLeavesTestAsItWas()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QVERIFY(putFile(dir.filePath(u"plain"_s), recordBytes(patternRecord(5))));

    daTest test{patternRecord(6), patternRecord(7)};
    const TTestFileReadResult result = ReadTestFile(dir.filePath(relative), test);
    QVERIFY(!result.ok);
    // section with -1 takes the last part of the path, so for the third row the message must
    // mention "inside.tkt".
    QVERIFY(result.errorText.contains(relative.section(u'/', -1)));
    // The message must be more than two characters longer than the full path, so a bare or quoted
    // path without a reason does not pass.
    QVERIFY(result.errorText.size() > dir.filePath(relative).size() + 2);
    // A failed read must not empty or shorten the list first; both records are compared with fresh
    // copies from their seeds.
    QCOMPARE(test.size(), size_t(2));
    QCOMPARE(recordBytes(test[0]), recordBytes(patternRecord(6)));
    QCOMPARE(recordBytes(test[1]), recordBytes(patternRecord(7)));
}

void TestTestFile::writeIntoNonDirectoryFails()
{
    // Root ignores permissions, so a path through a plain file is what cannot be written.
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain"_s);
    QVERIFY(putFile(plain, "keep"));
    const TTestFileWriteResult result = WriteTestFile(plain + u"/t.tkt", daTest(1));
    QVERIFY(!result.ok);
    QVERIFY(result.errorText.contains(u"t.tkt"));
    // The attempt must not touch the file that stands where a folder would be needed.
    QCOMPARE(fileBytes(plain), QByteArray("keep"));
}

// A disk that fills up part-way through the write: the old test must survive whole.
void TestTestFile::writeOnFullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.tkt"_s);
    const QByteArray old = recordBytes(patternRecord(8)) + recordBytes(patternRecord(9));
    QVERIFY(putFile(path, old));

    daTest test;
    for (int i = 0; i < 5; ++i)
        test.push_back(patternRecord(quint32(20 + i)));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call fails with an error instead, which WriteTestFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. It allows 3 *
    // 15542 + 7 = 46633 bytes, while the five records need 77710, so the failure comes in the
    // middle of the data.
    tight.rlim_cur = 3 * 15542 + 7; // room for a little more than three records
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const TTestFileWriteResult result = WriteTestFile(path, test);
    // Both settings are restored before any check on the result, because a failing QVERIFY or
    // QCOMPARE returns at once and would leave the limit on for later tests. The limit goes first,
    // while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!result.ok);
    QVERIFY(!result.errorText.isEmpty());
    QCOMPARE(fileBytes(path), old);
    // The listing must show only the old file, so whatever the failed write had created in the
    // folder has to be gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"old.tkt"_s});
}

void TestTestFile::saveNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    // The extension is added unless the name already ends in exactly ".tkt"; case counts, so
    // "a.TKT" gets a second one. Only dots after the last slash, backslash or colon matter, which
    // is why "old.dir/a" and "x.tkt:a" are extended. Another extension is kept rather than
    // replaced, and a lone trailing dot stays, giving "a..tkt".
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

void TestTestFile::saveNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QCOMPARE(TestSaveFileName(chosen), saved);
}

void TestTestFile::fileNameParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("extension");
    QTest::newRow("unix") << u"/home/t/steel.tkt"_s << u"steel.tkt"_s << u".tkt"_s;
    // Backslash and colon separate parts here even though the test runs on a Unix system, so the
    // result does not depend on the platform's own path rules. The dot in "old.dir" belongs to the
    // folder and gives no extension.
    QTest::newRow("windows") << u"C:\\tests\\old.dir\\a"_s << u"a"_s << QString();
    QTest::newRow("drive") << u"c:qTest"_s << u"qTest"_s << QString();
    QTest::newRow("bare") << u"qTest"_s << u"qTest"_s << QString();
    // A path ending in a separator has an empty name and therefore no extension. Where there is
    // one, it includes its dot.
    QTest::newRow("folder only") << u"/home/t/"_s << QString() << QString();
}

void TestTestFile::fileNameParts()
{
    QFETCH(QString, path);
    QFETCH(QString, part);
    QFETCH(QString, extension);
    QCOMPARE(FileNamePart(path), part);
    QCOMPARE(FileNameExtension(path), extension);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file, so
// its generated code has to be compiled within this one.
TAVIK_TEST_MAIN(TestTestFile)
#include "test_test_file.moc"
