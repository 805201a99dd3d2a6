// The settings file's line editor: any bytes read back as they were, a value set reads back as
// set, and the edit changes no more than one line (or adds lines) of the rest.

#include "core/ini_text.h"
#include "fuzz_support.h"

namespace
{

// The bytes of `before` that `after` no longer has, between their common start and end.
QByteArray ChangedPart(const QByteArray &before, const QByteArray &after)
{
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    qsizetype tail = 0;
    while (tail < shorter - start &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return before.sliced(start, before.size() - tail - start);
}

void CheckSet(const QByteArray &bytes, QByteArrayView section, QByteArrayView key,
              const QByteArray &valueText)
{
    tavik::IniText ini(bytes);
    ini.setValue(section, key, valueText);
    const QByteArray after = ini.bytes();
    FUZZ_CHECK(ini.value(section, key) == std::optional<QByteArray>(valueText));
    FUZZ_CHECK(!ChangedPart(bytes, after).contains('\n'));
    FUZZ_CHECK(!ChangedPart(bytes, after).contains('\r'));
    // What was set is found again in the bytes as written.
    FUZZ_CHECK(tavik::IniText(after).value(section, key) == std::optional<QByteArray>(valueText));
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
    const tavik::IniText ini(bytes);
    FUZZ_CHECK(ini.bytes() == bytes);
    for (const QByteArray &key : ini.keys("Main")) {
        const std::optional<QByteArray> text = ini.value("Main", key);
        FUZZ_CHECK(text.has_value());
        (void)tavik::IniStringValue(*text);
        (void)tavik::IniByteArrayValue(*text);
    }

    // The input's first bytes as a value: strings and bytes of any content survive the trip.
    const QByteArray head = bytes.first(qMin<qsizetype>(bytes.size(), 64));
    const QString string = QString::fromUtf8(head);
    const QByteArray stringText = tavik::IniStringText(string);
    FUZZ_CHECK(tavik::IniStringValue(stringText) == string);
    const QByteArray bytesText = tavik::IniByteArrayText(head);
    FUZZ_CHECK(tavik::IniByteArrayValue(bytesText) == head);

    CheckSet(bytes, "Main", "language", "0");
    CheckSet(bytes, "LastSession", "left\\topic", stringText);
    CheckSet(bytes, "LastSession", "geometry", bytesText);

    tavik::IniText removed(bytes);
    removed.removeKey("Main", "language");
    FUZZ_CHECK(!removed.value("Main", "language").has_value());
    return 0;
}
