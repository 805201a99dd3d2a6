// The JSON reader of `tavik-data import`.
//
// Any document is either refused with problems (and the test left alone) or turned into
// records whose texts are exactly the document's texts (up to a zero character, after which
// the rest is kept as bytes of the field). What it makes then survives the way
// back: exported as JSON and imported again, it gives the same records byte for byte.

#include "fuzz_support.h"
#include "question_json.h"
#include "testfile/test_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

// The program's text ends at a zero character; what follows it is kept as bytes of the field.
QString Shown(const QString &text)
{
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return zero < 0 ? text : text.left(zero);
}

void checkText(const QJsonObject &object, const QString &key, const QString &stored)
{
    const QJsonValue value = object.value(key);
    FUZZ_CHECK(value.isUndefined() ? stored.isEmpty() : Shown(value.toString()) == stored);
}

void checkTexts(const QJsonObject &object, const QString &key,
                const std::array<QString, QuestionSlots> &stored)
{
    const QJsonArray entries = object.value(key).toArray();
    for (int i = 0; i < QuestionSlots; ++i)
        FUZZ_CHECK(i < entries.size() ? Shown(entries.at(i).toString()) == stored[size_t(i)]
                                      : stored[size_t(i)].isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    daTest test(1);
    test[0].Correct[0] = 7;
    const daTest before = test;
    const QStringList problems = QuestionsFromJson(json, test);
    if (!problems.isEmpty()) {
        FUZZ_CHECK(test.size() == before.size());
        FUZZ_CHECK(std::memcmp(test.data(), before.data(), sizeof(TQuestionRecord)) == 0);
        for (const QString &problem : problems)
            FUZZ_CHECK(!problem.isEmpty());
        return 0;
    }

    // Accepted: the document is an array of question objects, and each text came through.
    const QJsonArray questions = QJsonDocument::fromJson(json).array();
    FUZZ_CHECK(qsizetype(test.size()) == questions.size());
    for (qsizetype q = 0; q < questions.size(); ++q) {
        const QJsonObject object = questions.at(q).toObject();
        const TQuestionValues values = QuestionValuesFromRecord(test[size_t(q)]);
        checkText(object, u"TextCZ"_s, values.TextCZ);
        checkText(object, u"TextEN"_s, values.TextEN);
        checkTexts(object, u"Images"_s, values.Images);
        checkTexts(object, u"AnswersCZ"_s, values.AnswersCZ);
        checkTexts(object, u"AnswersEN"_s, values.AnswersEN);
    }

    // Out and in again.
    QByteArray exported = "[";
    for (size_t k = 0; k < test.size(); ++k)
        exported += (k ? ",\n" : "\n") + QuestionToJson(test[k], 2);
    exported += "\n]\n";
    daTest again;
    const QStringList reimport = QuestionsFromJson(exported, again);
    FUZZ_CHECK(reimport.isEmpty());
    FUZZ_CHECK(again.size() == test.size());
    if (!test.empty())
        FUZZ_CHECK(std::memcmp(again.data(), test.data(), test.size() * sizeof(TQuestionRecord)) ==
                   0);
    return 0;
}
