// The closest forms in Windows-1250 that an import writes for characters the code page lacks.
//
// A text the code page holds comes back unchanged; otherwise every replacement turns a
// character the code page lacks into text it holds, and the result is complete exactly when
// the test file's encoder takes all of it.

#include "exchange/closest_form.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray bytes;
    const bool encodable = EncodeWindows1250(text, bytes);
    for (const bool czech : {true, false}) {
        const TClosestForm form = ClosestWindows1250Form(text, czech);
        if (encodable) {
            FUZZ_CHECK(form.text == text);
            FUZZ_CHECK(form.replaced.isEmpty());
            FUZZ_CHECK(form.complete);
            continue;
        }
        FUZZ_CHECK(EncodeWindows1250(form.text, bytes) == form.complete);
        for (const TCharacterReplacement &replacement : form.replaced) {
            FUZZ_CHECK(!EncodeWindows1250(replacement.from, bytes));
            FUZZ_CHECK(EncodeWindows1250(replacement.to, bytes));
            FUZZ_CHECK(text.contains(replacement.from));
        }
    }
    return 0;
}
