#include "question_json.h"

#include "fileio/regular_file.h"
#include "json_text.h"
#include "record_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

// Questions exported per read; bounds memory whatever the file's size.
constexpr qsizetype ExportBatch = 64;
// The JSON of 10000 questions full to the brim with escaped text stays below this; a larger
// input is not read into memory at all.
constexpr qint64 MaxImportBytes = 1LL << 30;
// A refused import names at most this many problems.
constexpr qsizetype MaxImportProblems = 100;
// A question as export writes it is about 40 JSON values (its object, its arrays and their
// entries); the parser's memory grows with the values, so a document of more than this many
// is refused before it is parsed.
constexpr qint64 MaxValuesPerQuestion = 64;

// Both counts may stop short of the true number once a limit is passed, so they serve for
// comparing with the limits, not for reporting.
struct JsonShape {
    bool array = false; // the document starts with '['
    qint64 entries = 0; // entries of that array
    qint64 values = 0;  // values at every depth, about
};

// Counts, without parsing, the entries of the top-level array and the values in the whole
// document, stopping once either passes its limit. Malformed JSON is left for the parser to
// name; this only has to be right about well-formed documents.
JsonShape ShapeOf(QByteArrayView json, qint64 maxEntries, qint64 maxValues)
{
    JsonShape shape;
    qsizetype i = 0;
    while (i < json.size() &&
           (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
        ++i;
    // Anything but an array returns with zero counts, which pass the limits; the caller rejects it
    // after parsing.
    if (i >= json.size() || json[i] != '[')
        return shape;
    shape.array = true;
    int depth = 0;
    bool inString = false;
    bool sawEntry = false; // the top-level array is not empty
    for (; i < json.size(); ++i) {
        const char c = json[i];
        // Brackets and commas inside a string are text and must not count. A backslash skips the
        // character after it, so the \" in "a\",b" does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (depth == 1 && c != ']' && c != ',')
            sawEntry = true;
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            ++depth;
            ++shape.values;
            break;
        case ']':
        case '}':
            --depth;
            break;
        // Values are counted by their separators and opening brackets: [{},{}] gives 4, from three
        // brackets and one comma. At depth 1 a comma also separates two questions.
        case ',':
            ++shape.values;
            if (depth == 1)
                ++shape.entries;
            break;
        default:
            break;
        }
        // Depth 0 means the top-level array has closed. With maxEntries 3, an array of 4 stops at
        // its third comma and the step below makes it 4, over the limit; an array of 3 has two
        // commas and ends as 3, which is allowed.
        if (depth <= 0 || shape.entries >= maxEntries || shape.values > maxValues)
            break;
    }
    // Entries are one more than the commas between them, but [] has neither, hence the flag.
    if (sawEntry)
        ++shape.entries;
    return shape;
}

const QStringList QuestionKeys{u"TextCZ"_s,    u"TextEN"_s,    u"Images"_s,
                               u"AnswersCZ"_s, u"AnswersEN"_s, u"Correct"_s};
// Notes of the source that a test file has no place for: read, checked, not stored.
const QString TopicKey = u"Topic"_s;

// A text field whole: its text and, when bytes other than zero follow the text's end, every
// byte up to the last of them (a zero character then shows where the program's text ends).
// Windows-1250 gives each byte a character of its own, so the bytes come back on import.
QString FieldJsonText(const TTextBuffer &buffer)
{
    qsizetype end = buffer.size();
    while (end > 0 && buffer[size_t(end - 1)] == '\0')
        --end;
    return DecodeWindows1250(QByteArrayView(buffer.data(), end));
}

// An image name, and after a zero character the bytes that follow it in its field up to the
// last one that is not zero, when there are any.
QString NameJsonText(const TShortString &name)
{
    qsizetype end = ShortStringMax;
    while (end > name.Length && name.Chars[end - 1] == '\0')
        --end;
    QString text = DecodeWindows1250(QByteArrayView(name.Chars, name.Length));
    if (end > name.Length)
        text += QChar(u'\0') +
                DecodeWindows1250(QByteArrayView(name.Chars + name.Length, end - name.Length));
    return text;
}

// Writes one entry per line, two spaces deeper than `pad`, and the closing bracket at `pad`.
// Neither a pad before the opening bracket nor a line end after the closing one is added, since
// the caller places the array behind its key. All slots are written, empty ones too, so an entry
// keeps its place.
QByteArray StringArray(const std::array<QString, QuestionSlots> &texts, const QByteArray &pad)
{
    QByteArray json = "[\n";
    for (int i = 0; i < QuestionSlots; ++i) {
        json += pad + "  " + JsonString(texts[size_t(i)]);
        json += i + 1 < QuestionSlots ? ",\n" : "\n";
    }
    return json + pad + ']';
}

// The first character of the text that Windows-1250 cannot hold, as "U+4E2D '中'".
QString FirstUnencodable(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is tested as one character, since its halves mean nothing alone. The
        // position reported counts UTF-16 units, so a character after one such pair at the start
        // is number 3.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QByteArray bytes;
        if (!EncodeWindows1250(character, bytes)) {
            const char32_t code = character.size() == 2
                                      ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                      : char32_t(character.at(0).unicode());
            const QString hex =
                QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0');
            const bool printable = character.at(0).isPrint() || character.size() == 2;
            return u"character U+"_s + hex + (printable ? u" '"_s + character + u'\'' : QString()) +
                   u" (character "_s + QString::number(i + 1) + u')';
        }
        i += length;
    }
    return QString();
}

class QuestionReader
{
public:
    QuestionReader(int question, QStringList &problems) : m_question(question), m_problems(problems)
    {
    }

    void problem(const QString &field, const QString &what)
    {
        m_problems << u"question "_s + QString::number(m_question) +
                          (field.isEmpty() ? QString() : u": field \""_s + field + u'"') + u": "_s +
                          what;
    }

    // A text or name: must be a string that Windows-1250 holds in `limit` bytes.
    void text(const QJsonValue &value, const QString &field, qsizetype limit, QString &target)
    {
        if (value.isUndefined())
            return;
        if (!value.isString()) {
            problem(field, u"must be a string"_s);
            return;
        }
        const QString text = value.toString();
        QByteArray bytes;
        if (!EncodeWindows1250(text, bytes)) {
            problem(field, FirstUnencodable(text) + u" cannot be written in Windows-1250"_s);
            return;
        }
        // In a name, a zero character parts the name from the bytes after it in its field.
        if (limit == ShortStringMax && bytes.contains('\0'))
            bytes.remove(bytes.indexOf('\0'), 1);
        if (bytes.size() > limit) {
            problem(field, QString::number(bytes.size()) +
                               u" bytes in Windows-1250, longer than the "_s +
                               QString::number(limit) +
                               (limit == TextBufferSize ? u" bytes a text can hold"_s
                                                        : u" bytes a name can hold"_s));
            return;
        }
        target = text;
    }

    // An array of at most six entries; returns its entries, or nothing after a problem.
    QJsonArray array(const QJsonValue &value, const QString &key)
    {
        // An empty array stands both for a missing field and for a refused one; the difference is
        // whether a problem was added.
        if (value.isUndefined())
            return {};
        if (!value.isArray()) {
            problem(key, u"must be an array of at most 6 entries"_s);
            return {};
        }
        const QJsonArray entries = value.toArray();
        if (entries.size() > QuestionSlots) {
            problem(key, QString::number(entries.size()) + u" entries, more than 6"_s);
            return {};
        }
        return entries;
    }

    // Checks every entry even after a bad one. Fields are named from 1, so the second picture is
    // reported as Images[2]. An array shorter than six leaves the remaining targets unchanged.
    void texts(const QJsonValue &value, const QString &key, qsizetype limit,
               std::array<QString, QuestionSlots> &target)
    {
        const QJsonArray entries = array(value, key);
        for (qsizetype i = 0; i < entries.size(); ++i)
            text(entries.at(i), key + u'[' + QString::number(i + 1) + u']', limit,
                 target[size_t(i)]);
    }

    // Reads flags as booleans or as byte values, so the numbers export writes come back unchanged:
    // true becomes 1, and 2 stays 2.
    void flags(const QJsonValue &value, std::array<quint8, QuestionSlots> &target)
    {
        const QString key = u"Correct"_s;
        const QJsonArray entries = array(value, key);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonValue entry = entries.at(i);
            const QString field = key + u'[' + QString::number(i + 1) + u']';
            if (entry.isBool()) {
                target[size_t(i)] = entry.toBool() ? 1 : 0;
                continue;
            }
            const double number = entry.toDouble(-1);
            // The range is tested before the cast to quint8, and floor() turns away fractions: 255
            // passes, 256 and 1.5 do not.
            if (entry.isDouble() && number >= 0 && number <= 255 && std::floor(number) == number) {
                target[size_t(i)] = quint8(number);
                continue;
            }
            // A value that is not a number is shown as its JSON, taken out of a one-element array
            // by dropping the brackets, so a string appears with its quotes.
            const QString shown = entry.isDouble()
                                      ? QString::number(number, 'g', 17)
                                      : QString::fromUtf8(QJsonDocument(QJsonArray{entry})
                                                              .toJson(QJsonDocument::Compact)
                                                              .chopped(1)
                                                              .mid(1));
            problem(field,
                    shown + u" is not a flag: write true, false or a whole number from 0 to 255"_s);
        }
    }

private:
    int m_question;
    QStringList &m_problems;
};

} // namespace

QByteArray QuestionToJson(const TQuestionRecord &record, int indent)
{
    const QByteArray pad(indent, ' ');
    const QByteArray inner = pad + "  ";
    QByteArray json = pad + "{\n";
    std::array<QString, QuestionSlots> images;
    std::array<QString, QuestionSlots> answersCZ;
    std::array<QString, QuestionSlots> answersEN;
    for (int i = 0; i < QuestionSlots; ++i) {
        images[size_t(i)] = NameJsonText(record.Images[i]);
        answersCZ[size_t(i)] = FieldJsonText(record.AnswersCZ[i]);
        answersEN[size_t(i)] = FieldJsonText(record.AnswersEN[i]);
    }
    json += inner + "\"TextCZ\": " + JsonString(FieldJsonText(record.TextCZ)) + ",\n";
    json += inner + "\"TextEN\": " + JsonString(FieldJsonText(record.TextEN)) + ",\n";
    json += inner + "\"Images\": " + StringArray(images, inner) + ",\n";
    json += inner + "\"AnswersCZ\": " + StringArray(answersCZ, inner) + ",\n";
    json += inner + "\"AnswersEN\": " + StringArray(answersEN, inner) + ",\n";
    json += inner + "\"Correct\": [";
    for (int i = 0; i < QuestionSlots; ++i)
        json += (i ? ", " : "") + QByteArray::number(record.Correct[i]);
    json += "]\n" + pad + '}';
    return json;
}

QStringList QuestionsFromJson(const QByteArray &json, daTest &test)
{
    // Before anything is parsed or reserved: a short document can hold millions of "{}".
    const JsonShape shape =
        ShapeOf(json, MaxTestQuestions, MaxTestQuestions * MaxValuesPerQuestion);
    if (shape.entries > MaxTestQuestions)
        return {u"more than "_s + QString::number(MaxTestQuestions) +
                u" questions, the most a test file may have"_s};
    if (shape.values > MaxTestQuestions * MaxValuesPerQuestion)
        return {u"more than "_s + QString::number(MaxTestQuestions * MaxValuesPerQuestion) +
                u" JSON values, more than "_s + QString::number(MaxTestQuestions) +
                u" questions, the most a test file may have, can hold"_s};

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const TextPosition at = PositionOfOffset(json, parseError.offset);
        return {u"invalid JSON at line "_s + QString::number(at.line) + u", column "_s +
                QString::number(at.column) + u" (byte "_s + QString::number(parseError.offset) +
                u"): "_s + parseError.errorString()};
    }
    if (!document.isArray())
        return {u"the document must be an array of questions, [ {...}, {...} ]"_s};

    const QJsonArray questions = document.array();
    QStringList problems;
    daTest built;
    built.reserve(size_t(questions.size()));
    for (qsizetype q = 0; q < questions.size() && problems.size() < MaxImportProblems; ++q) {
        QuestionReader reader(int(q + 1), problems);
        const qsizetype before = problems.size();
        if (!questions.at(q).isObject()) {
            reader.problem(QString(),
                           u"must be an object with the fields "_s + QuestionKeys.join(u", "_s));
            continue;
        }
        const QJsonObject object = questions.at(q).toObject();
        // A misspelt key would otherwise leave a text silently empty.
        for (const QString &key : object.keys()) {
            if (!QuestionKeys.contains(key) && key != TopicKey)
                reader.problem(QString(), u"unknown field \""_s + key + u"\" (the fields are "_s +
                                              QuestionKeys.join(u", "_s) + u", "_s + TopicKey +
                                              u')');
        }
        if (const QJsonValue topic = object.value(TopicKey);
            !topic.isUndefined() && !topic.isString())
            reader.problem(TopicKey, u"must be a string"_s);
        TQuestionValues values;
        std::array<quint8, QuestionSlots> correct{};
        reader.text(object.value(u"TextCZ"), u"TextCZ"_s, TextBufferSize, values.TextCZ);
        reader.text(object.value(u"TextEN"), u"TextEN"_s, TextBufferSize, values.TextEN);
        reader.texts(object.value(u"Images"), u"Images"_s, ShortStringMax, values.Images);
        reader.texts(object.value(u"AnswersCZ"), u"AnswersCZ"_s, TextBufferSize, values.AnswersCZ);
        reader.texts(object.value(u"AnswersEN"), u"AnswersEN"_s, TextBufferSize, values.AnswersEN);
        reader.flags(object.value(u"Correct"), correct);
        if (problems.size() > before)
            continue;

        // A zero character ends a text for the program; what follows it is kept as bytes of
        // the field, as the export gives them. The record is built from the texts before it.
        TQuestionValues shown = values;
        const auto cut = [](QString &text) {
            if (const qsizetype zero = text.indexOf(QChar(u'\0')); zero >= 0)
                text.truncate(zero);
        };
        cut(shown.TextCZ);
        cut(shown.TextEN);
        for (int i = 0; i < QuestionSlots; ++i) {
            cut(shown.Images[size_t(i)]);
            cut(shown.AnswersCZ[size_t(i)]);
            cut(shown.AnswersEN[size_t(i)]);
        }
        TQuestionRecord record{};
        TQuestionBuildReport report;
        if (!BuildQuestionRecord(shown, record, &report) || !report.clean()) {
            // The checks above should have caught it; never store a changed text.
            for (const TQuestionField &field : report.unencodable)
                reader.problem(QuestionFieldName(field), u"cannot be written in Windows-1250"_s);
            for (const TQuestionField &field : report.cut)
                reader.problem(QuestionFieldName(field), u"too long for its field"_s);
            continue;
        }
        const auto whole = [](const QString &text, TTextBuffer &buffer) {
            QByteArray bytes;
            if (text.contains(QChar(u'\0')) && EncodeWindows1250(text, bytes))
                StringToTextBuffer(bytes, buffer);
        };
        whole(values.TextCZ, record.TextCZ);
        whole(values.TextEN, record.TextEN);
        for (int i = 0; i < QuestionSlots; ++i) {
            whole(values.AnswersCZ[size_t(i)], record.AnswersCZ[i]);
            whole(values.AnswersEN[size_t(i)], record.AnswersEN[i]);
            const QString &name = values.Images[size_t(i)];
            QByteArray rest;
            TShortString &field = record.Images[i];
            if (name.contains(QChar(u'\0')) &&
                EncodeWindows1250(name.mid(name.indexOf(QChar(u'\0')) + 1), rest))
                std::memcpy(field.Chars + field.Length, rest.constData(), size_t(rest.size()));
        }
        // The flags are stored as the bytes given (true 1, false 0), not only as 0 and 1.
        for (int i = 0; i < QuestionSlots; ++i)
            record.Correct[i] = correct[size_t(i)];
        built.push_back(record);
    }
    if (problems.size() >= MaxImportProblems)
        problems << u"(further problems not checked)"_s;
    if (problems.isEmpty())
        test = std::move(built);
    return problems;
}

// Prints the JSON to standard output piece by piece, with warnings and errors kept apart from it
// through console.error. The file is opened before the first bracket is printed, so a file that
// cannot be opened produces no JSON.
int ExportCommand(const QString &testFile, const Console &console)
{
    TestFileRecordStream stream(testFile);
    if (!stream.open()) {
        console.error(ToolName + u": "_s + stream.errorText());
        return ExitFileError;
    }
    if (stream.trailingBytes() > 0)
        console.error(ToolName + u": warning: "_s + QDir::toNativeSeparators(testFile) + u": "_s +
                      QString::number(stream.trailingBytes()) +
                      u" bytes after the last whole record ignored"_s);

    std::vector<TQuestionRecord> batch;
    // The separator goes before a record, not after it, because the last record is not known in
    // advance. Two records give "[", a line end and the first, a comma, a line end and the second,
    // then the closing bracket; an empty file gives [] on one line.
    bool first = true;
    console.printRaw("[");
    for (;;) {
        if (!stream.readBatch(batch, ExportBatch)) {
            // Records already printed cannot be taken back, so the array is closed to keep the
            // output readable as JSON. The exit status tells that it is incomplete.
            console.printRaw("\n]\n");
            console.error(ToolName + u": "_s + stream.errorText());
            return ExitFileError;
        }
        if (batch.empty())
            break;
        for (const TQuestionRecord &record : batch) {
            console.printRaw((first ? "\n" : ",\n") + QuestionToJson(record, 2));
            first = false;
        }
    }
    console.printRaw(first ? "]\n" : "\n]\n");
    return ExitOk;
}

// Uses two failure statuses: ExitProblems when the content is refused, ExitFileError when a file
// cannot be opened, read or written. The output is not touched until the whole input has passed.
int ImportCommand(const QString &jsonFile, const QString &outFile, const Console &console)
{
    const QString shown = QDir::toNativeSeparators(jsonFile);
    QFile file(jsonFile);
    if (const tavik::OpenResult opened = tavik::OpenRegularFile(file, MaxImportBytes);
        !opened.ok()) {
        // Too large is treated as a refusal of the content, like too many questions, and not as a
        // file error.
        if (opened.failure == tavik::OpenFailure::TooLarge) {
            console.error(shown + u": "_s + QString::number(QFileInfo(jsonFile).size()) +
                          u" bytes, more than a test file's JSON can sensibly hold ("_s +
                          QString::number(MaxImportBytes) + u')');
            console.error(ToolName + u": "_s + QDir::toNativeSeparators(outFile) +
                          u" not written"_s);
            return ExitProblems;
        }
        console.error(ToolName + u": "_s +
                      (opened.failure == tavik::OpenFailure::Missing ? shown + u": no such file"_s
                                                                     : opened.errorText));
        return ExitFileError;
    }
    const QByteArray json = file.readAll();
    // readAll() returns what it has read even when it fails, so the error has to be asked for;
    // otherwise a partial document would be reported as bad JSON.
    if (file.error() != QFileDevice::NoError) {
        console.error(ToolName + u": "_s + shown + u": "_s + file.errorString());
        return ExitFileError;
    }
    file.close();

    daTest test;
    const QStringList problems = QuestionsFromJson(json, test);
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            console.error(shown + u": "_s + problem);
        console.error(ToolName + u": "_s + QDir::toNativeSeparators(outFile) + u" not written"_s);
        return ExitProblems;
    }
    const TTestFileWriteResult written = WriteTestFile(outFile, test);
    if (!written.ok) {
        console.error(ToolName + u": "_s + written.errorText);
        return ExitFileError;
    }
    // The skipped count is a fixed 0, because a single bad question has already ended the import
    // above.
    console.error(u"imported "_s + QString::number(test.size()) + u", skipped 0"_s);
    return ExitOk;
}
