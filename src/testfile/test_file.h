#pragma once

// Test files: the question record, its text fields, and reading and writing whole files.
//
// A test file is a plain run of 15542-byte question records with no header: a file of n
// questions is exactly n × 15542 bytes, and bytes after the last whole record are ignored on
// reading. Texts in the file are single-byte Windows-1250; they cross into Qt as QString only
// through QuestionValuesFromRecord / BuildQuestionRecord (or the Windows-1250 helpers below).
//
// This layer needs Qt Core only: the question manager and the testing window both use it, and so
// do the command-line tools.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

inline constexpr qsizetype TextBufferSize = 1000; // bytes of a text field
inline constexpr qsizetype ShortStringMax = 255;  // longest image name, in bytes
inline constexpr qsizetype QuestionRecordSize = 15542;
inline constexpr int QuestionSlots = 6; // answers (a)..(f), images 1..6

// Record elements are numbered 1..6 in the file's description (answer letter = element); the
// C++ arrays below are zero-based, so element i is [i - 1].

// A text field: 1000 bytes, the text from the first byte, no length, no terminator when full.
using TTextBuffer = std::array<char, TextBufferSize>;

// An image name: byte 0 holds the length n (0..255), bytes 1..n the name.
struct TShortString {
    quint8 Length;
    char Chars[ShortStringMax];
};

#pragma pack(push, 1)
// One question, exactly as it lies in the file. Plain bytes: copy it, compare it with memcmp,
// read and write it whole. Value-initialise it (`TQuestionRecord r{};`) for the empty question.
struct TQuestionRecord {
    TTextBuffer TextCZ;
    TTextBuffer TextEN;
    TShortString Images[QuestionSlots];
    TTextBuffer AnswersCZ[QuestionSlots];
    TTextBuffer AnswersEN[QuestionSlots];
    quint8 Correct[QuestionSlots]; // 1 = correct; any non-zero byte counts as set
};
#pragma pack(pop)

static_assert(sizeof(TTextBuffer) == 1000);
static_assert(sizeof(TShortString) == 256);
static_assert(sizeof(TQuestionRecord) == QuestionRecordSize);
static_assert(alignof(TQuestionRecord) == 1);
static_assert(std::is_trivially_copyable_v<TQuestionRecord>);
static_assert(std::is_standard_layout_v<TQuestionRecord>);
static_assert(offsetof(TQuestionRecord, TextCZ) == 0x0000);
static_assert(offsetof(TQuestionRecord, TextEN) == 0x03E8);
static_assert(offsetof(TQuestionRecord, Images[0]) == 0x07D0);
static_assert(offsetof(TQuestionRecord, Images[1]) == 0x08D0);
static_assert(offsetof(TQuestionRecord, Images[2]) == 0x09D0);
static_assert(offsetof(TQuestionRecord, Images[3]) == 0x0AD0);
static_assert(offsetof(TQuestionRecord, Images[4]) == 0x0BD0);
static_assert(offsetof(TQuestionRecord, Images[5]) == 0x0CD0);
static_assert(offsetof(TQuestionRecord, AnswersCZ[0]) == 0x0DD0);
static_assert(offsetof(TQuestionRecord, AnswersCZ[1]) == 0x11B8);
static_assert(offsetof(TQuestionRecord, AnswersCZ[2]) == 0x15A0);
static_assert(offsetof(TQuestionRecord, AnswersCZ[3]) == 0x1988);
static_assert(offsetof(TQuestionRecord, AnswersCZ[4]) == 0x1D70);
static_assert(offsetof(TQuestionRecord, AnswersCZ[5]) == 0x2158);
static_assert(offsetof(TQuestionRecord, AnswersEN[0]) == 0x2540);
static_assert(offsetof(TQuestionRecord, AnswersEN[1]) == 0x2928);
static_assert(offsetof(TQuestionRecord, AnswersEN[2]) == 0x2D10);
static_assert(offsetof(TQuestionRecord, AnswersEN[3]) == 0x30F8);
static_assert(offsetof(TQuestionRecord, AnswersEN[4]) == 0x34E0);
static_assert(offsetof(TQuestionRecord, AnswersEN[5]) == 0x38C8);
static_assert(offsetof(TQuestionRecord, Correct[0]) == 0x3CB0);
static_assert(offsetof(TQuestionRecord, Correct[1]) == 0x3CB1);
static_assert(offsetof(TQuestionRecord, Correct[2]) == 0x3CB2);
static_assert(offsetof(TQuestionRecord, Correct[3]) == 0x3CB3);
static_assert(offsetof(TQuestionRecord, Correct[4]) == 0x3CB4);
static_assert(offsetof(TQuestionRecord, Correct[5]) == 0x3CB5);

// Memory for a daTest array, which can be large: a test of 10,000 questions takes 155 MB.
void *AllocateQuestionStorage(std::size_t bytes);
void ReleaseQuestionStorage(void *storage, std::size_t bytes) noexcept;

// The allocator of daTest. Large arrays get memory of their own, aligned for huge pages and
// advised to use them, so that their first touch costs one page fault per 2 MiB instead of one
// per 4 KiB.
//
// New records are value-initialised, as with std::allocator: resize() and
// push_back(TQuestionRecord{}) give empty questions. The one exception is an array built with
// the LeaveUninitialised policy, which the file reader uses for records it reads over at once.
// That policy never travels: memory is interchangeable between instances, so assignment and
// swap move only the storage, never the allocator, and a copy of an array gets the ordinary
// policy.
template <class T> class TQuestionAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::true_type;

    enum Policy : bool { ValueInitialise = false, LeaveUninitialised = true };

    constexpr TQuestionAllocator() noexcept = default;
    constexpr explicit TQuestionAllocator(Policy policy) noexcept : m_policy(policy) {}
    template <class U>
    constexpr TQuestionAllocator(const TQuestionAllocator<U> &other) noexcept
        : m_policy(Policy(other.policy()))
    {
    }

    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(AllocateQuestionStorage(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { ReleaseQuestionStorage(p, n * sizeof(T)); }

    template <class U> void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        if (m_policy == LeaveUninitialised)
            ::new (static_cast<void *>(p)) U;
        else
            ::new (static_cast<void *>(p)) U();
    }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    TQuestionAllocator select_on_container_copy_construction() const noexcept { return {}; }

    constexpr bool policy() const noexcept { return m_policy; }

    template <class U> constexpr bool operator==(const TQuestionAllocator<U> &) const noexcept
    {
        return true;
    }

private:
    Policy m_policy = ValueInitialise;
};

// A test in memory: element k is the (k + 1)-th record of the file. A variable may carry the
// type's name: `::daTest daTest;`.
using daTest = std::vector<TQuestionRecord, TQuestionAllocator<TQuestionRecord>>;

// The 15542 bytes of a record (for comparing and hashing).
inline QByteArrayView QuestionRecordBytes(const TQuestionRecord &record)
{
    return QByteArrayView(reinterpret_cast<const char *>(&record), QuestionRecordSize);
}

// ---- Byte-level field routines (single-byte text, no code page involved) -------------------

// Sets all 1000 bytes to zero.
void ClearTextBuffer(TTextBuffer &buffer);
// Clears the field, then copies the first min(length, 1000) bytes of text to its start.
void StringToTextBuffer(QByteArrayView text, TTextBuffer &buffer);
// The bytes before the first zero byte, or all 1000 when there is none.
QByteArray TextBufferToString(const TTextBuffer &buffer);

// Clears the short string, then stores the first min(length, 255) bytes and their count.
void StringToShortString(QByteArrayView text, TShortString &shortString);
// The Length bytes after the length byte.
QByteArray ShortStringToString(const TShortString &shortString);

// Sets all 15542 bytes of the record to zero: the empty question.
void ClearQuestion(TQuestionRecord &record);

// ---- Windows-1250 at the boundary ----------------------------------------------------------

// Encodes text as Windows-1250. Returns false when the code page cannot hold one of its
// characters; `bytes` then holds nothing useful and must not be stored.
[[nodiscard]] bool EncodeWindows1250(QStringView text, QByteArray &bytes);
// Decodes Windows-1250 bytes. Every byte value decodes to a character that encodes back to it.
QString DecodeWindows1250(QByteArrayView bytes);

// ---- Edited values and records -------------------------------------------------------------

// A field of the record, for telling the caller which one has a problem.
struct TQuestionField {
    enum Kind : quint8 { TextCZ, TextEN, Image, AnswerCZ, AnswerEN };
    Kind kind = TextCZ;
    int element = 0; // 1..6 for Image, AnswerCZ and AnswerEN; 0 for the two question texts

    friend bool operator==(const TQuestionField &, const TQuestionField &) = default;
};
// The record's name of the field: "TextCZ", "TextEN", "Images[2]", "AnswersCZ[1]", ...
QString QuestionFieldName(const TQuestionField &field);

// The editable content of one question as Qt strings. Texts are exactly what the record holds
// (a line break in a question text is "\r\n"); array element i is element i + 1 of the record.
struct TQuestionValues {
    QString TextCZ;
    QString TextEN;
    std::array<QString, QuestionSlots> Images;
    std::array<QString, QuestionSlots> AnswersCZ;
    std::array<QString, QuestionSlots> AnswersEN;
    std::array<bool, QuestionSlots> Correct{};
};

// What building a record found.
struct TQuestionBuildReport {
    // Fields holding a character that Windows-1250 cannot hold, or a text (not an image name)
    // holding U+0000, which would end it in the field. When this is not empty the build failed
    // and the output record was left untouched.
    QList<TQuestionField> unencodable;
    // Fields whose Windows-1250 form is longer than their space (1000 bytes for a text, 255 for
    // an image name); the record holds their first 1000 (255) bytes. A caller that must not
    // lose text (an importer) refuses the record when this is not empty.
    QList<TQuestionField> cut;

    bool ok() const { return unencodable.isEmpty(); }
    bool clean() const { return unencodable.isEmpty() && cut.isEmpty(); }
};

// Builds the normalised record of edited values: 15542 zero bytes, then each text by
// StringToTextBuffer of its Windows-1250 form, each image name as a short string cut to 255
// bytes, and each flag as 1 or 0. Every byte after a text, after a name and in an unset flag
// is zero. Returns false (and leaves `record` untouched) when a character cannot be encoded
// (a zero character in a text counts as one, since the text would end there);
// the report (optional) names the fields that could not be encoded and those that were cut.
[[nodiscard]] bool BuildQuestionRecord(const TQuestionValues &values, TQuestionRecord &record,
                                       TQuestionBuildReport *report = nullptr);

// The values of a record: each text decoded up to its first zero byte (all 1000 bytes when
// there is none), each image name from its short string, each flag set when its byte is not 0.
TQuestionValues QuestionValuesFromRecord(const TQuestionRecord &record);

// ---- Files ---------------------------------------------------------------------------------

// Real question banks hold a few thousand questions. Every reader refuses a file of more (and
// the writer a test of more) before it reserves memory for them: 20,000 questions are 310 MB.
inline constexpr qint64 MaxTestQuestions = 20000;
// "holds 25000 questions, more than the 20000 a test file may have"
QString TooManyQuestionsText(qint64 count);

struct TTestFileReadResult {
    bool ok = false;
    bool missing = false; // !ok because nothing exists at the name
    // When !ok: the system's error with the file name, for the general error report.
    QString errorText;
    // Bytes after the last whole record (ignored).
    qint64 trailingBytes = 0;
};

// Reads every whole record of the file, in file order, into `test`: the records that the size
// of the file holds when it is opened, read into a preallocated array (a large file by a few
// threads at once, each reading its own part; all of them have ended when this returns). On
// success `test` is replaced (an empty file, or one shorter than a record, gives an empty
// test). On failure (missing, not a regular file, more than MaxTestQuestions records, cannot
// open, cannot read, out of memory, the file shrank while it was read) `test` is left exactly
// as it was. The file is closed on every path.
[[nodiscard]] TTestFileReadResult ReadTestFile(const QString &fileName, daTest &test);

struct TTestFileWriteResult {
    bool ok = false;
    QString errorText; // when !ok: the system's error with the file name
    bool wroteInPlace = false;
};

// Writes the records of `test`, from index 0, byte for byte, as the whole content of the file.
// The new content goes to a temporary file beside it that replaces the old file only once
// everything has been written, so a failure leaves an existing file as it was; only where the
// folder forbids new files is an existing file written over in place. A target that is not a
// regular file, and a test of more than MaxTestQuestions questions, are refused.
[[nodiscard]] TTestFileWriteResult WriteTestFile(const QString &fileName, const daTest &test);
// The same for `count` records made one at a time as they are written (fill(i, record), the
// record cleared before), so that a large test is never held whole in memory.
[[nodiscard]] TTestFileWriteResult
WriteTestFileFrom(const QString &fileName, qsizetype count,
                  const std::function<void(qsizetype, TQuestionRecord &)> &fill);

// ---- File names ----------------------------------------------------------------------------

// The file dialogs' filter, as "description|pattern".
inline constexpr QStringView TestFileFilter = u"tavik test file|*.tkt";

// What follows the last "/", "\" or drive colon of a path (the whole path when it has none).
QString FileNamePart(const QString &path);

// The extension of a name: from the last dot after the last separator ("/", "\" or the drive
// colon), the dot included; empty when there is no such dot.
QString FileNameExtension(const QString &name);

// The name a test is saved under: the name unchanged when its extension is exactly ".tkt"
// (case-sensitive), otherwise the name with ".tkt" appended. qTest -> qTest.tkt, a.tkt -> a.tkt,
// a.txt -> a.txt.tkt, a.TKT -> a.TKT.tkt, old.dir\a -> old.dir\a.tkt.
QString TestSaveFileName(const QString &name);
