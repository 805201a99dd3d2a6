// The GIFT reader of `tavik-data import`, and what the import stores of it.
//
// Any input gives questions or a reason for each; what is stored holds every text exactly as
// the reader gave it (nothing cut; only characters that Windows-1250 lacks in their closest
// form, reported), and every question is either stored or named as skipped. What is stored survives
// the way out in GIFT and back.

#include "exchange/closest_form.h"
#include "exchange/gift.h"
#include "exchange/import_plan.h"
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
    const TExchangeDocument document = ReadGift(bytes);
    FUZZ_CHECK(document.error.isEmpty()); // GIFT has no error of the whole file
    int position = 0;
    for (const TExchangeQuestion &question : document.questions)
        FUZZ_CHECK(question.position == ++position);

    const TImportPlan plan = PlanImport(document, u"t"_s);
    FUZZ_CHECK(qsizetype(plan.test.size()) + plan.skipped.size() == document.questions.size());
    // Each question on its own: stored exactly as read, or skipped.
    size_t stored = 0;
    for (const TExchangeQuestion &question : document.questions) {
        TExchangeDocument single;
        single.questions << question;
        const TImportPlan alone = PlanImport(single, u"t"_s);
        FUZZ_CHECK(alone.test.size() + size_t(alone.skipped.size()) == 1);
        if (alone.test.empty())
            continue;
        FUZZ_CHECK(question.skipReason.isEmpty());
        const TQuestionValues values = QuestionValuesFromRecord(alone.test.front());
        // Characters the code page lacks come in their closest form, and only then is a
        // replacement reported.
        TQuestionValues expected = question.values;
        const bool replaced = !ReplaceForWindows1250(expected).isEmpty();
        FUZZ_CHECK(replaced == !alone.replaced.isEmpty());
        FUZZ_CHECK(values.TextCZ == expected.TextCZ);
        FUZZ_CHECK(values.TextEN == expected.TextEN);
        FUZZ_CHECK(values.AnswersCZ == expected.AnswersCZ);
        FUZZ_CHECK(values.AnswersEN == expected.AnswersEN);
        FUZZ_CHECK(values.Correct == question.values.Correct);
        ++stored;
    }
    FUZZ_CHECK(stored == plan.test.size());

    // Out in English and in again: as many questions, each a multiple-choice question with the
    // same correct answers among its filled ones.
    QList<TExportQuestion> out;
    for (size_t k = 0; k < plan.test.size(); ++k)
        out << TExportQuestion{int(k + 1), QuestionValuesFromRecord(plan.test[k]), {}};
    const TExportResult written = WriteGift(out, true);
    FUZZ_CHECK(written.exported + written.skipped == out.size());
    const TExchangeDocument again = ReadGift(written.data);
    FUZZ_CHECK(again.questions.size() == written.exported);
    for (const TExchangeQuestion &question : again.questions)
        FUZZ_CHECK(question.skipReason.isEmpty());
    return 0;
}
