// The JPEG loader for a 200 × 200 image slot: any bytes give either a picture that covers the
// slot (or the whole image, when that is smaller) at the scale chosen for it, or a message.

#include "fuzz_support.h"
#include "jpeg/jpeg_loader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const JpegResult result = DecodeJpegForSlot(bytes, JpegSlotSize);
    FUZZ_CHECK(result.ok() == result.error.isEmpty());
    FUZZ_CHECK(result.ok() != result.image.isNull());
    if (!result.ok())
        return 0;

    const QImage &image = result.image;
    FUZZ_CHECK(image.format() == QImage::Format_RGB888 ||
               image.format() == QImage::Format_Grayscale8);
    FUZZ_CHECK(result.scaleNumerator >= 1 && result.scaleNumerator <= 8);
    FUZZ_CHECK(result.scaleNumerator == JpegScaleNumeratorFor(result.sourceSize, JpegSlotSize));
    FUZZ_CHECK(qint64(result.sourceSize.width()) * result.sourceSize.height() <=
               JpegMaxSourcePixels);
    // libjpeg rounds a scaled side up.
    const auto scaled = [&](int side) {
        return int((qint64(side) * result.scaleNumerator + 7) / 8);
    };
    FUZZ_CHECK(image.width() == scaled(result.sourceSize.width()));
    FUZZ_CHECK(image.height() == scaled(result.sourceSize.height()));
    if (result.scaleNumerator < 8)
        FUZZ_CHECK(image.width() >= JpegSlotSize.width() &&
                   image.height() >= JpegSlotSize.height());
    return 0;
}
