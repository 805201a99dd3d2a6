#include "testfile/test_file.h"

#include "fileio/regular_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

void ClearTextBuffer(TTextBuffer &buffer)
{
    buffer.fill(0);
}

void StringToTextBuffer(QByteArrayView text, TTextBuffer &buffer)
{
    ClearTextBuffer(buffer);
    const qsizetype count = std::min(text.size(), TextBufferSize);
    if (count > 0)
        std::memcpy(buffer.data(), text.data(), size_t(count));
}

QByteArray TextBufferToString(const TTextBuffer &buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return QByteArray(buffer.data(), qsizetype(end - buffer.begin()));
}

void StringToShortString(QByteArrayView text, TShortString &shortString)
{
    std::memset(&shortString, 0, sizeof shortString);
    const qsizetype count = std::min(text.size(), ShortStringMax);
    shortString.Length = quint8(count);
    if (count > 0)
        std::memcpy(shortString.Chars, text.data(), size_t(count));
}

QByteArray ShortStringToString(const TShortString &shortString)
{
    return QByteArray(shortString.Chars, shortString.Length);
}

void ClearQuestion(TQuestionRecord &record)
{
    std::memset(&record, 0, sizeof record);
}

namespace
{

// Windows-1250 is one byte a character: tables of its characters, taken once from the
// system's converters, encode and decode without a converter looked up by name for every
// text (an import of 20,000 questions spent 7 % of its time on those look-ups).
class Windows1250Tables
{
public:
    Windows1250Tables()
    {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            QStringDecoder decoder("windows-1250");
            const QString one = decoder.decode(QByteArrayView(&c, 1));
            m_toText[size_t(byte)] = one.size() == 1 ? one.at(0).unicode() : u'\uFFFD';
            // Kept for encoding only what the encoder itself gives back as this byte.
            QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
            if (one.size() == 1 && QByteArray(encoder.encode(one)) == QByteArrayView(&c, 1) &&
                !encoder.hasError())
                m_toByte.push_back({one.at(0).unicode(), quint8(byte)});
        }
        std::sort(m_toByte.begin(), m_toByte.end());
    }

    // False when some character has no byte (it is written as '?').
    bool encode(QStringView text, QByteArray &bytes) const
    {
        bytes.resize(text.size());
        char *out = bytes.data();
        bool ok = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            const auto found = std::lower_bound(m_toByte.begin(), m_toByte.end(),
                                                std::pair<char16_t, quint8>{c, 0});
            if (found != m_toByte.end() && found->first == c) {
                *out++ = char(found->second);
                continue;
            }
            ok = false;
            *out++ = '?';
            // A pair of surrogates is one character.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        }
        bytes.truncate(out - bytes.data());
        return ok;
    }

    QString decode(QByteArrayView bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (const char c : bytes)
            *out++ = m_toText[size_t(quint8(c))];
        return text;
    }

private:
    std::array<char16_t, 256> m_toText{};
    std::vector<std::pair<char16_t, quint8>> m_toByte; // sorted by character
};

const Windows1250Tables &Windows1250()
{
    static const Windows1250Tables tables;
    return tables;
}

} // namespace

bool EncodeWindows1250(QStringView text, QByteArray &bytes)
{
    return Windows1250().encode(text, bytes);
}

QString DecodeWindows1250(QByteArrayView bytes)
{
    return Windows1250().decode(bytes);
}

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

bool BuildQuestionRecord(const TQuestionValues &values, TQuestionRecord &record,
                         TQuestionBuildReport *report)
{
    TQuestionBuildReport local;
    TQuestionBuildReport &found = report ? *report : local;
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
        if (bytes.size() > limit)
            found.cut << field;
        store(bytes);
    };
    const auto toText = [](TTextBuffer &buffer) {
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

// Arrays from this size on get memory of their own, in huge pages where the system has them.
constexpr qint64 LargeStorageBytes = 4LL << 20;
constexpr qint64 HugePageBytes = 2LL << 20;

template <class N> constexpr N RoundUp(N value, N step)
{
    return (value + step - 1) / step * step;
}

QString FileError(const QString &fileName, const QString &systemError)
{
    return QDir::toNativeSeparators(fileName) + u": " + systemError;
}

} // namespace

QString TooManyQuestionsText(qint64 count)
{
    return u"holds %1 questions, more than the %2 a test file may have"_s.arg(count).arg(
        MaxTestQuestions);
}

namespace
{

QString EndedEarly()
{
    return u"the file ended before its last record"_s;
}

// A large file is read by this many threads at most, each taking an equal part of at least
// ParallelReadPartBytes. Almost all of the cost of reading a file that is in the page cache is
// the first touch of the fresh array (page faults, the kernel clearing the pages, the copy),
// and that work divides between cores; below ParallelReadMinBytes a thread costs more than it
// saves.
constexpr int MaxReadThreads = 4;
constexpr qint64 ParallelReadMinBytes = 8LL << 20;
constexpr qint64 ParallelReadPartBytes = 4LL << 20;
// Parts begin on huge-page boundaries of the array, so that no two threads fault on one page.
constexpr qint64 ReadPartAlignment = HugePageBytes;
// One pread asks for no more than this (Linux transfers at most about 2 GiB per call anyway).
constexpr qint64 MaxReadCall = 1LL << 30;

struct TReadOutcome {
    int error = 0;      // errno of the first failed read
    bool ended = false; // the file ended before the part did
};

// Reads [offset, offset + length) of the file into target with pread, which leaves the file
// position alone, so several of these can run at once on one descriptor. It touches nothing but
// the descriptor, its own stretch of memory and its own outcome: no Qt object, no global state.
void ReadPart(int descriptor, char *target, qint64 offset, qint64 length,
              TReadOutcome &outcome) noexcept
{
    qint64 done = 0;
    while (done < length) {
        const qint64 ask = std::min(length - done, MaxReadCall);
        const ssize_t got = ::pread(descriptor, target + done, size_t(ask), off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            outcome.error = errno;
            return;
        }
        if (got == 0) {
            outcome.ended = true;
            return;
        }
        done += got;
    }
}

// Reads the first `length` bytes of the file into target: in parts on short-lived threads when
// the file is large, all of them joined before this returns. The outcome is that of the first
// part, in file order, that failed, as a reading from the start would have met it.
TReadOutcome ReadAt(int descriptor, char *target, qint64 length)
{
    int parts = 1;
    if (length >= ParallelReadMinBytes)
        parts = int(std::clamp<qint64>(length / ParallelReadPartBytes, 1, MaxReadThreads));
    // Part boundaries, rounded to the alignment; the last part takes the rest.
    std::array<qint64, MaxReadThreads + 1> bounds{};
    for (int i = 1; i < parts; ++i)
        bounds[size_t(i)] = length / parts * i / ReadPartAlignment * ReadPartAlignment;
    bounds[size_t(parts)] = length;

    std::array<TReadOutcome, MaxReadThreads> outcomes{};
    const auto readPart = [&](int i) {
        const qint64 begin = bounds[size_t(i)];
        ReadPart(descriptor, target + begin, begin, bounds[size_t(i) + 1] - begin,
                 outcomes[size_t(i)]);
    };
    {
        // A jthread joins when it is destroyed, so every helper has ended on leaving the block.
        std::array<std::jthread, MaxReadThreads> helpers;
        for (int i = 1; i < parts; ++i) {
            try {
                helpers[size_t(i)] = std::jthread(readPart, i);
            } catch (const std::exception &) {
                readPart(i); // no thread to be had: this one reads the part itself
            }
        }
        readPart(0);
    }
    for (int i = 0; i < parts; ++i) {
        if (outcomes[size_t(i)].error != 0 || outcomes[size_t(i)].ended)
            return outcomes[size_t(i)];
    }
    return {};
}

} // namespace

void *AllocateQuestionStorage(std::size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes >= size_t(LargeStorageBytes)) {
        // Map a huge page more than needed, keep the aligned inside, and give back the rest.
        const size_t length = RoundUp(bytes, size_t(HugePageBytes));
        const size_t mapped = length + size_t(HugePageBytes);
        void *const region =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED)
            throw std::bad_alloc();
        const auto base = reinterpret_cast<std::uintptr_t>(region);
        const std::uintptr_t start = RoundUp(base, std::uintptr_t(HugePageBytes));
        const size_t head = start - base;
        if (head > 0)
            ::munmap(region, head);
        if (mapped - head > length)
            ::munmap(reinterpret_cast<void *>(start + length), mapped - head - length);
        // Advice only: without huge pages the memory works the same, merely more slowly.
        ::madvise(reinterpret_cast<void *>(start), length, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(start);
    }
#endif
    return ::operator new(bytes);
}

void ReleaseQuestionStorage(void *storage, std::size_t bytes) noexcept
{
    if (!storage)
        return;
#ifdef Q_OS_LINUX
    if (bytes >= size_t(LargeStorageBytes)) {
        ::munmap(storage, RoundUp(bytes, size_t(HugePageBytes)));
        return;
    }
#endif
    ::operator delete(storage);
}

TTestFileReadResult ReadTestFile(const QString &fileName, daTest &test)
{
    TTestFileReadResult result;
    // QFile closes the file in its destructor, whichever way we leave.
    QFile file(fileName);
    if (const tavik::OpenResult opened = tavik::OpenRegularFile(file, -1, true); !opened.ok()) {
        result.missing = opened.failure == tavik::OpenFailure::Missing;
        result.errorText = opened.errorText;
        return result;
    }
    const qint64 size = file.size();
    const qint64 count = size / QuestionRecordSize;
    const qint64 wanted = count * QuestionRecordSize;
    if (count > MaxTestQuestions) {
        result.errorText = FileError(fileName, TooManyQuestionsText(count));
        return result;
    }

    // Read into a separate array so that a failure leaves the caller's test as it was. Its
    // records are not cleared first: every byte of them is read over, and on any failure the
    // array is dropped unread.
    daTest loaded{daTest::allocator_type(daTest::allocator_type::LeaveUninitialised)};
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
    const int descriptor = file.handle();
    if (descriptor >= 0) {
        const TReadOutcome outcome = ReadAt(descriptor, target, wanted);
        if (outcome.error != 0) {
            result.errorText = FileError(fileName, qt_error_string(outcome.error));
            return result;
        }
        if (outcome.ended) {
            result.errorText = FileError(fileName, EndedEarly());
            return result;
        }
    } else {
        // A file without a descriptor of its own (a Qt resource) is read through QFile.
        qint64 done = 0;
        while (done < wanted) {
            const qint64 got = file.read(target + done, wanted - done);
            if (got < 0) {
                result.errorText = FileError(fileName, file.errorString());
                return result;
            }
            if (got == 0) {
                result.errorText = FileError(fileName, EndedEarly());
                return result;
            }
            done += got;
        }
    }

    // The storage changes hands; each array keeps its own allocator, so `test` still
    // value-initialises the records it grows by.
    test.swap(loaded);
    result.ok = true;
    result.trailingBytes = size - wanted;
    return result;
}

TTestFileWriteResult
WriteTestFileFrom(const QString &fileName, qsizetype count,
                  const std::function<void(qsizetype, TQuestionRecord &)> &fill)
{
    TTestFileWriteResult result;
    if (qint64(count) > MaxTestQuestions) {
        result.errorText =
            FileError(fileName, TooManyQuestionsText(qint64(count)) + u"; nothing was written"_s);
        return result;
    }
    const tavik::SaveResult saved =
        tavik::SaveFileFrom(fileName, [&](const tavik::SaveWrite &write) {
            TQuestionRecord record;
            for (qsizetype i = 0; i < count; ++i) {
                ClearQuestion(record);
                fill(i, record);
                if (!write(QByteArrayView(reinterpret_cast<const char *>(&record),
                                          QuestionRecordSize)))
                    return false;
            }
            return true;
        });
    result.ok = saved.ok;
    result.errorText = saved.errorText;
    result.wroteInPlace = saved.wroteInPlace;
    return result;
}

TTestFileWriteResult WriteTestFile(const QString &fileName, const daTest &test)
{
    TTestFileWriteResult result;
    if (qint64(test.size()) > MaxTestQuestions) {
        result.errorText = FileError(fileName, TooManyQuestionsText(qint64(test.size())) +
                                                   u"; nothing was written"_s);
        return result;
    }
    const tavik::SaveResult saved =
        tavik::SaveWholeFile(fileName, QByteArrayView(reinterpret_cast<const char *>(test.data()),
                                                      qsizetype(test.size()) * QuestionRecordSize));
    result.ok = saved.ok;
    result.errorText = saved.errorText;
    result.wroteInPlace = saved.wroteInPlace;
    return result;
}

namespace
{

// The last path separator or drive colon. Off Windows a backslash and a colon are characters
// of a file's name ("ch:1.tkt").
qsizetype LastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
#ifdef Q_OS_WIN
        if (c == u'/' || c == u'\\' || c == u':')
            return i;
#else
        if (c == u'/')
            return i;
#endif
    }
    return -1;
}

} // namespace

QString FileNamePart(const QString &path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString FileNameExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < LastSeparator(name))
        return QString();
    return name.mid(dot);
}

QString TestSaveFileName(const QString &name)
{
    if (FileNameExtension(name) == u".tkt")
        return name;
    return name + u".tkt";
}
