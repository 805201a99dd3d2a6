// The record builder and the text conversions.
//
// The input is taken two ways. As text: pieces of it become the fields of a question, as
// UTF-16 (so every code unit, lone surrogates and zeros included, can appear), and a text
// that goes into a record and comes out again must come back identical, or the build must
// refuse it (cannot be encoded) or report it (cut to its field). As bytes: pieces fill the
// fields of a raw record, which must decode to texts that build back into that record's
// normalised form.

#include "fuzz_support.h"
#include "testfile/test_file.h"

#include <QStringView>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

// Splits the input at 0xFF 0xFE pairs into at most 20 pieces.
QList<QByteArrayView> pieces(QByteArrayView input)
{
    QList<QByteArrayView> out;
    while (out.size() < 19) {
        const qsizetype at = input.indexOf(QByteArrayView("\xff\xfe", 2));
        if (at < 0)
            break;
        out << input.first(at);
        input = input.sliced(at + 2);
    }
    out << input;
    while (out.size() < 20)
        out << QByteArrayView();
    return out;
}

QString utf16(QByteArrayView bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return text;
}

bool fieldListed(const QList<TQuestionField> &fields, TQuestionField field)
{
    return fields.contains(field);
}

void checkConversions(QByteArrayView bytes, const QString &text)
{
    // Bytes: every byte value decodes to a character that encodes back to it.
    QByteArray again;
    const QString decoded = DecodeWindows1250(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(EncodeWindows1250(decoded, again));
    FUZZ_CHECK(again == bytes);

    // Text: encodable text decodes back to itself.
    QByteArray encoded;
    if (EncodeWindows1250(text, encoded))
        FUZZ_CHECK(DecodeWindows1250(encoded) == text);

    // The field routines: the text up to its first zero byte, cut at 1000 bytes.
    TTextBuffer buffer;
    buffer.fill('\x55');
    StringToTextBuffer(bytes, buffer);
    const QByteArray stored = TextBufferToString(buffer);
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArrayView expected =
        bytes.first(std::min(zero < 0 ? bytes.size() : zero, TextBufferSize));
    FUZZ_CHECK(stored == expected);
    for (qsizetype i = std::min(bytes.size(), TextBufferSize); i < TextBufferSize; ++i)
        FUZZ_CHECK(buffer[size_t(i)] == 0);

    TShortString name;
    std::memset(&name, 0x55, sizeof name);
    StringToShortString(bytes, name);
    FUZZ_CHECK(ShortStringToString(name) == bytes.first(std::min(bytes.size(), ShortStringMax)));
}

void checkTextsRoundTrip(const QList<QByteArrayView> &parts)
{
    TQuestionValues values;
    values.TextCZ = utf16(parts[0]);
    values.TextEN = utf16(parts[1]);
    for (int i = 0; i < QuestionSlots; ++i) {
        values.Images[size_t(i)] = utf16(parts[2 + i]);
        values.AnswersCZ[size_t(i)] = utf16(parts[8 + i]);
        // Czech answers also as Windows-1250 bytes turned text, which always encodes.
        values.AnswersEN[size_t(i)] =
            DecodeWindows1250(parts[14 + i].first(std::min<qsizetype>(parts[14 + i].size(), 1200)));
        values.Correct[size_t(i)] = parts[i].size() % 2 == 1;
    }

    TQuestionRecord record;
    std::memset(&record, 0x5a, sizeof record);
    const TQuestionRecord before = record;
    TQuestionBuildReport report;
    const bool built = BuildQuestionRecord(values, record, &report);
    FUZZ_CHECK(built == report.ok());
    if (!built) {
        FUZZ_CHECK(std::memcmp(&record, &before, sizeof record) == 0);
        return;
    }
    const TQuestionValues back = QuestionValuesFromRecord(record);
    const auto same = [&](const QString &in, const QString &out, TQuestionField field) {
        // Identical, or reported as cut, and then its start is what was kept: one byte a
        // character in Windows-1250.
        const qsizetype limit =
            field.kind == TQuestionField::Image ? ShortStringMax : TextBufferSize;
        if (fieldListed(report.cut, field))
            FUZZ_CHECK(in.size() > limit && out == in.first(limit));
        else
            FUZZ_CHECK(in == out);
    };
    same(values.TextCZ, back.TextCZ, {TQuestionField::TextCZ, 0});
    same(values.TextEN, back.TextEN, {TQuestionField::TextEN, 0});
    for (int i = 0; i < QuestionSlots; ++i) {
        const auto k = size_t(i);
        same(values.Images[k], back.Images[k], {TQuestionField::Image, i + 1});
        same(values.AnswersCZ[k], back.AnswersCZ[k], {TQuestionField::AnswerCZ, i + 1});
        same(values.AnswersEN[k], back.AnswersEN[k], {TQuestionField::AnswerEN, i + 1});
        FUZZ_CHECK(back.Correct[k] == values.Correct[k]);
        FUZZ_CHECK(record.Correct[i] == (values.Correct[k] ? 1 : 0));
    }
}

void checkRecordRoundTrip(QByteArrayView input)
{
    // A raw record: the input repeated over its 15542 bytes.
    TQuestionRecord raw;
    auto *target = reinterpret_cast<char *>(&raw);
    for (qsizetype i = 0; i < QuestionRecordSize; ++i)
        target[i] = input.isEmpty() ? '\0' : input[i % input.size()];

    const TQuestionValues values = QuestionValuesFromRecord(raw);
    TQuestionRecord rebuilt;
    TQuestionBuildReport report;
    FUZZ_CHECK(BuildQuestionRecord(values, rebuilt, &report));
    FUZZ_CHECK(report.clean());

    // The normalised form: each text up to its first zero, then zeros; names as they were
    // (their bytes after the length zeroed); flags 0 or 1.
    const auto normalText = [](const TTextBuffer &from, const TTextBuffer &to) {
        const auto end = std::find(from.begin(), from.end(), '\0');
        FUZZ_CHECK(std::equal(from.begin(), end, to.begin()));
        FUZZ_CHECK(std::all_of(to.begin() + (end - from.begin()), to.end(),
                               [](char c) { return c == 0; }));
    };
    normalText(raw.TextCZ, rebuilt.TextCZ);
    normalText(raw.TextEN, rebuilt.TextEN);
    for (int i = 0; i < QuestionSlots; ++i) {
        normalText(raw.AnswersCZ[i], rebuilt.AnswersCZ[i]);
        normalText(raw.AnswersEN[i], rebuilt.AnswersEN[i]);
        FUZZ_CHECK(rebuilt.Images[i].Length == raw.Images[i].Length);
        FUZZ_CHECK(
            std::memcmp(rebuilt.Images[i].Chars, raw.Images[i].Chars, raw.Images[i].Length) == 0);
        for (int c = raw.Images[i].Length; c < ShortStringMax; ++c)
            FUZZ_CHECK(rebuilt.Images[i].Chars[c] == 0);
        FUZZ_CHECK(rebuilt.Correct[i] == (raw.Correct[i] != 0 ? 1 : 0));
    }
    // And a normalised record is a fixed point.
    TQuestionRecord again;
    FUZZ_CHECK(BuildQuestionRecord(QuestionValuesFromRecord(rebuilt), again));
    FUZZ_CHECK(std::memcmp(&again, &rebuilt, sizeof again) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArrayView> parts = pieces(input);
    checkConversions(input, utf16(input));
    checkTextsRoundTrip(parts);
    checkRecordRoundTrip(input);
    return 0;
}
