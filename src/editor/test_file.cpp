/*
 * Converts questions between editable Unicode texts, fixed-size records holding Windows-1250
 * bytes, and files that are a plain run of such records without a header. BuildQuestionRecord and
 * WriteTestFile lead from the texts to the file, ReadTestFile and QuestionValuesFromRecord lead
 * back. Records move to and from the file as raw memory, so changing their layout changes the file
 * format. Building, reading and writing work on something separate and hand it over once every
 * step has succeeded.
 */
#include "test_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <new>

using namespace Qt::StringLiterals;

void ClearTextBuffer(TTextBuffer &buffer)
{
    buffer.fill(0);
}

// Cuts a text that is longer than the buffer. Clearing first leaves no remains of an earlier,
// longer text: "ab" written over "xyz" would otherwise read "abz".
void StringToTextBuffer(QByteArrayView text, TTextBuffer &buffer)
{
    ClearTextBuffer(buffer);
    const qsizetype count = std::min(text.size(), TextBufferSize);
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0)
        std::memcpy(buffer.data(), text.data(), size_t(count));
}

QByteArray TextBufferToString(const TTextBuffer &buffer)
{
    // A text that fills the buffer has no closing zero; find then returns the end and the whole
    // buffer is the text.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return QByteArray(buffer.data(), qsizetype(end - buffer.begin()));
}

void StringToShortString(QByteArrayView text, TShortString &shortString)
{
    // The unused characters go into the file too, so they are cleared and not left with old
    // contents.
    std::memset(&shortString, 0, sizeof shortString);
    const qsizetype count = std::min(text.size(), ShortStringMax);
    shortString.Length = quint8(count);
    if (count > 0)
        std::memcpy(shortString.Chars, text.data(), size_t(count));
}

// Goes by the stored length and does not stop at a zero byte, unlike TextBufferToString.
QByteArray ShortStringToString(const TShortString &shortString)
{
    return QByteArray(shortString.Chars, shortString.Length);
}

// Clears the record as raw memory, including any padding, because that memory is what a file
// receives.
void ClearQuestion(TQuestionRecord &record)
{
    std::memset(&record, 0, sizeof record);
}

bool EncodeWindows1250(QStringView text, QByteArray &bytes)
{
    // A fresh encoder each time: its error flag is sticky and must speak of this text only.
    // Stateless: the end of the text is the end of the input, so a high surrogate left at the
    // end is an error instead of being held back, silently, for a next piece that never comes.
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
    bytes = encoder.encode(text);
    // isValid() is false where Qt has no converter of this name. A character outside the code
    // page, such as a Greek alpha, sets the error flag; `bytes` is filled all the same, so a
    // caller must not use it after false.
    return encoder.isValid() && !encoder.hasError();
}

QString DecodeWindows1250(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1250");
    return decoder.decode(bytes);
}

// Elements count from 1, as in "Images[2]" for the second image; the question texts have no
// number.
QString QuestionFieldName(const TQuestionField &field)
{
    const QString element = QString::number(field.element);
    switch (field.kind) {
    case TQuestionField::TextCZ:
        return u"TextCZ"_s;
    case TQuestionField::TextEN:
        return u"TextEN"_s;
    case TQuestionField::Image:
        return u"Images[" + element + u']';
    case TQuestionField::AnswerCZ:
        return u"AnswersCZ[" + element + u']';
    case TQuestionField::AnswerEN:
        return u"AnswersEN[" + element + u']';
    }
    return QString();
}

// Goes through all fields even after one has failed, so the report names every bad field at once.
// The result is gathered in `built` and copied to `record` at the very end, which keeps the
// caller's record unchanged on failure.
bool BuildQuestionRecord(const TQuestionValues &values, TQuestionRecord &record,
                         TQuestionBuildReport *report)
{
    TQuestionBuildReport local;
    TQuestionBuildReport &found = report ? *report : local;
    // A report used for an earlier call must not bring its old entries along.
    found = TQuestionBuildReport{};

    TQuestionRecord built{};
    const auto encodeInto = [&found](const QString &text, TQuestionField field, qsizetype limit,
                                     auto &&store) {
        // A zero byte ends a text field's text, so a text holding one would come back cut
        // short; an image name keeps its length and can hold it.
        const bool zeroEndsText = field.kind != TQuestionField::Image;
        QByteArray bytes;
        if ((zeroEndsText && text.contains(QChar(u'\0'))) || !EncodeWindows1250(text, bytes)) {
            found.unencodable << field;
            return;
        }
        // Measured in encoded bytes. Exactly `limit` bytes still fit; with one more the field is
        // noted here and the storing function cuts it.
        if (bytes.size() > limit)
            found.cut << field;
        store(bytes);
    };
    const auto toText = [](TTextBuffer &buffer) {
        // The returned function refers to a buffer inside `built`, so it must not outlive this
        // call.
        return [&buffer](const QByteArray &bytes) { StringToTextBuffer(bytes, buffer); };
    };

    encodeInto(values.TextCZ, {TQuestionField::TextCZ, 0}, TextBufferSize, toText(built.TextCZ));
    encodeInto(values.TextEN, {TQuestionField::TextEN, 0}, TextBufferSize, toText(built.TextEN));
    for (int i = 0; i < QuestionSlots; ++i) {
        TShortString &image = built.Images[i];
        encodeInto(values.Images[size_t(i)], {TQuestionField::Image, i + 1}, ShortStringMax,
                   [&image](const QByteArray &bytes) { StringToShortString(bytes, image); });
    }
    for (int i = 0; i < QuestionSlots; ++i)
        encodeInto(values.AnswersCZ[size_t(i)], {TQuestionField::AnswerCZ, i + 1}, TextBufferSize,
                   toText(built.AnswersCZ[i]));
    for (int i = 0; i < QuestionSlots; ++i)
        encodeInto(values.AnswersEN[size_t(i)], {TQuestionField::AnswerEN, i + 1}, TextBufferSize,
                   toText(built.AnswersEN[i]));
    for (int i = 0; i < QuestionSlots; ++i)
        built.Correct[i] = values.Correct[size_t(i)] ? 1 : 0;

    if (!found.ok())
        return false;
    record = built;
    return true;
}

TQuestionValues QuestionValuesFromRecord(const TQuestionRecord &record)
{
    TQuestionValues values;
    values.TextCZ = DecodeWindows1250(TextBufferToString(record.TextCZ));
    values.TextEN = DecodeWindows1250(TextBufferToString(record.TextEN));
    for (int i = 0; i < QuestionSlots; ++i) {
        const auto k = size_t(i);
        values.Images[k] = DecodeWindows1250(ShortStringToString(record.Images[i]));
        values.AnswersCZ[k] = DecodeWindows1250(TextBufferToString(record.AnswersCZ[i]));
        values.AnswersEN[k] = DecodeWindows1250(TextBufferToString(record.AnswersEN[i]));
        values.Correct[k] = record.Correct[i] != 0;
    }
    return values;
}

namespace
{

QString FileError(const QString &fileName, const QString &systemError)
{
    return QDir::toNativeSeparators(fileName) + u": " + systemError;
}

} // namespace

TTestFileReadResult ReadTestFile(const QString &fileName, daTest &test)
{
    TTestFileReadResult result;
    // QFile closes the file in its destructor, whichever way we leave.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.errorText = FileError(fileName, file.errorString());
        return result;
    }
    const qint64 size = file.size();
    // Only whole records are read. If a record took 100 bytes, a file of 250 would give 2 records
    // and 50 trailing bytes, which are reported in the result and do not count as a failure.
    const qint64 count = size / QuestionRecordSize;
    const qint64 wanted = count * QuestionRecordSize;

    // Read into a separate array so that a failure leaves the caller's test as it was.
    daTest loaded;
    // Tested beforehand because resize would throw length_error for such a count, and the handler
    // below catches only bad_alloc.
    if (quint64(count) > loaded.max_size()) {
        result.errorText = FileError(fileName, u"file too large"_s);
        return result;
    }
    try {
        loaded.resize(size_t(count));
    } catch (const std::bad_alloc &) {
        result.errorText = FileError(fileName, u"not enough memory to read the file"_s);
        return result;
    }

    auto *target = reinterpret_cast<char *>(loaded.data());
    qint64 done = 0;
    // A read may return less than was asked for, so the loop goes on from what has arrived. Zero
    // bytes before `wanted` is reached means the file got shorter after its size was taken;
    // without that test the loop would not end.
    while (done < wanted) {
        const qint64 got = file.read(target + done, wanted - done);
        if (got < 0) {
            result.errorText = FileError(fileName, file.errorString());
            return result;
        }
        if (got == 0) {
            result.errorText = FileError(fileName, u"the file ended before its last record"_s);
            return result;
        }
        done += got;
    }

    // The swap copies no records, and the caller's former ones are freed together with `loaded`.
    test.swap(loaded);
    result.ok = true;
    result.trailingBytes = size - wanted;
    return result;
}

TTestFileWriteResult WriteTestFile(const QString &fileName, const daTest &test)
{
    TTestFileWriteResult result;
    // Writes to a temporary file that commit() puts in the place of the target, so a failure
    // before that leaves an existing test file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.errorText = FileError(fileName, file.errorString());
        return result;
    }
    const qint64 total = qint64(test.size()) * QuestionRecordSize;
    const auto *source = reinterpret_cast<const char *>(test.data());
    qint64 done = 0;
    while (done < total) {
        const qint64 written = file.write(source + done, total - done);
        // Zero counts as a failure too, or the loop could repeat without getting any further.
        if (written <= 0) {
            result.errorText = FileError(fileName, file.errorString());
            return result; // the destructor discards the temporary file
        }
        done += written;
    }
    if (!file.commit()) {
        result.errorText = FileError(fileName, file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

namespace
{

qsizetype LastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return i;
    }
    // With -1, FileNamePart starts at position 0 and returns the whole name.
    return -1;
}

} // namespace

QString FileNamePart(const QString &path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString FileNameExtension(const QString &name)
{
    // A dot before the last separator belongs to a folder, so "my.tests/quiz" has no extension.
    // The result includes the dot, and "quiz.v1.tkt" gives ".tkt".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < LastSeparator(name))
        return QString();
    return name.mid(dot);
}

// Another extension is kept and added to: "quiz.v1" becomes "quiz.v1.tkt". The comparison is
// case-sensitive.
QString TestSaveFileName(const QString &name)
{
    if (FileNameExtension(name) == u".tkt")
        return name;
    return name + u".tkt";
}
