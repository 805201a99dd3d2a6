// The settings file reader: any file gives Czech or English, English unless the file says 0.
//
// Each input goes to a file of its own name, so that none is read from what another left.

#include "core/settings.h"
#include "core/support_unit.h"
#include "fuzz_support.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static quint64 run = 0;
    const QString path = fuzz::ScratchDir() + u"tavik-" + QString::number(++run) + u".ini";
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::WriteFileOrDie(path, bytes);
    const quint8 language = ReadLanguageSetting(path);
    QFile::remove(path);
    FUZZ_CHECK(language == langCzech || language == langEnglish);
    // Czech needs a "0" somewhere in the file (a value, or an escape that makes one).
    if (language == langCzech)
        FUZZ_CHECK(bytes.contains('0') || bytes.contains('%') || bytes.contains('\\'));
    return 0;
}
