// The text extractor of the search index, on any bytes as a document.
//
// Whatever the input, the text holds no control character (the index marks matches in
// snippets with two of them), its blanks are collapsed, the same bytes give the same text,
// bytes of nothing but letters and blanks are their own text, and a parse cancelled before
// it begins gives nothing.

#include "fuzz_support.h"
#include "search/html_text.h"

#include <algorithm>
#include <atomic>

namespace
{

void CheckText(const QString &text)
{
    FUZZ_CHECK(text == text.simplified());
    for (const QChar c : text)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tavik::DocumentText text = tavik::ExtractDocumentText(bytes);
    CheckText(text.title);
    CheckText(text.body);
    FUZZ_CHECK(!text.encoding.isEmpty());
    for (const QString &problem : text.problems)
        FUZZ_CHECK(!problem.isEmpty());

    const tavik::DocumentText again = tavik::ExtractDocumentText(bytes);
    FUZZ_CHECK(again.body == text.body && again.title == text.title &&
               again.problems == text.problems);

    const std::atomic_bool cancelled{true};
    const tavik::DocumentText stopped = tavik::ExtractDocumentText(bytes, &cancelled);
    FUZZ_CHECK(stopped.title.isEmpty() && stopped.body.isEmpty() && stopped.problems.isEmpty());

    const bool lettersOnly = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
    });
    if (lettersOnly) {
        FUZZ_CHECK(text.body == QString::fromLatin1(bytes).simplified());
        FUZZ_CHECK(text.problems.isEmpty());
    }
    return 0;
}
