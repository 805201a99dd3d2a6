// The Moodle XML reader of `tavik-data import`, and what the import stores of it.
//
// Any input is refused as a whole or gives questions or a reason for each; every question is
// stored or named as skipped, and what is stored survives the way out in Moodle XML and back
// with its texts, answers and flags exactly. Base64 decodes the same broken into lines.

#include "exchange/import_plan.h"
#include "exchange/moodle_xml.h"
#include "fuzz_support.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

// Base64 as the reader takes it: broken into lines anywhere, it decodes to the same bytes.
void CheckBase64(const QByteArray &bytes)
{
    const QString text = QString::fromLatin1(bytes);
    QString broken;
    for (qsizetype i = 0; i < text.size(); i += 19)
        broken += text.mid(i, 19) + u"\r\n "_s;
    QByteArray whole;
    QByteArray lines;
    const bool decoded = DecodeBase64(text, whole);
    FUZZ_CHECK(DecodeBase64(broken, lines) == decoded);
    FUZZ_CHECK(!decoded || lines == whole);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckBase64(bytes);
    const TExchangeDocument document = ReadMoodleXml(bytes);
    if (!document.error.isEmpty()) {
        FUZZ_CHECK(document.questions.isEmpty());
        return 0;
    }
    const TImportPlan plan = PlanImport(document, u"t"_s);
    FUZZ_CHECK(qsizetype(plan.test.size()) + plan.skipped.size() == document.questions.size());
    for (const TImportPicture &picture : plan.pictures) {
        FUZZ_CHECK(picture.name.startsWith(u"t/q"_s) && picture.name.endsWith(u".jpg"_s));
        FUZZ_CHECK(!picture.jpeg.isEmpty());
    }

    QList<TExportQuestion> out;
    for (size_t k = 0; k < plan.test.size(); ++k)
        out << TExportQuestion{int(k + 1), QuestionValuesFromRecord(plan.test[k]), {}};
    const TExportResult written = WriteMoodleXml(out);
    const TExchangeDocument again = ReadMoodleXml(written.data);
    FUZZ_CHECK(again.error.isEmpty());
    FUZZ_CHECK(again.questions.size() == written.exported);
    qsizetype next = 0;
    for (const TExportQuestion &question : out) {
        const TQuestionValues &sent = question.values;
        if (!ExportSkipReason(sent, FilledAnswers(sent, true)).isEmpty())
            continue;
        const TExchangeQuestion &back = again.questions.at(next++);
        FUZZ_CHECK(back.skipReason.isEmpty());
        FUZZ_CHECK(back.values.TextCZ == sent.TextCZ);
        FUZZ_CHECK(back.values.TextEN == sent.TextEN);
        // Answers without text are left out on the way: compare the filled ones in order.
        int k = 0;
        for (int i : FilledAnswers(sent, true)) {
            FUZZ_CHECK(back.values.AnswersCZ[size_t(k)] == sent.AnswersCZ[size_t(i)]);
            FUZZ_CHECK(back.values.AnswersEN[size_t(k)] == sent.AnswersEN[size_t(i)]);
            FUZZ_CHECK(back.values.Correct[size_t(k)] == sent.Correct[size_t(i)]);
            ++k;
        }
    }
    return 0;
}
