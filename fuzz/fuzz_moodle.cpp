// The Moodle XML reader of `tavik-data import`, and what the import stores of it.
//
// Any input is refused as a whole or gives questions or a reason for each; every question is
// stored or named as skipped, and what is stored survives the way out in Moodle XML and back
// with its texts, answers and flags exactly.

#include "exchange/import_plan.h"
#include "exchange/moodle_xml.h"
#include "fuzz_support.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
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
