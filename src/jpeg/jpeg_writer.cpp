/*
 * Turns a QImage into JPEG bytes in memory: EncodeJpeg brings the picture to packed RGB, and
 * runEncoder feeds its rows to libjpeg. A libjpeg error jumps back into runEncoder, which then
 * returns false, and EncodeJpeg reports the message left in the shared EncodeJob. The job
 * therefore belongs to EncodeJpeg and outlives the jump.
 */
#include "jpeg/jpeg_writer.h"

#include "jpeg/jpeg_error.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace
{

// State the encoder touches lives outside the frame that calls setjmp.
struct EncodeJob {
    jpeg_compress_struct cinfo{};
    JpegErrorManager error{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Set once jpeg_create_compress has returned; EncodeJpeg destroys the compressor only then.
    bool created = false;
};

bool runEncoder(EncodeJob &job, const QImage &rgb, int quality)
{
    job.cinfo.err = JpegJumpingErrors(job.error);
    // setjmp gives 0 at first; an error further down lands here a second time with another value.
    // The jump runs no destructors, so the code below must hold no object that needs one.
    if (setjmp(job.error.jump))
        return false;
    jpeg_create_compress(&job.cinfo);
    job.created = true;
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
    job.cinfo.image_width = JDIMENSION(rgb.width());
    job.cinfo.image_height = JDIMENSION(rgb.height());
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space, and resets the quantisation tables, so the quality has to be set after
    // it.
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, quality, TRUE);
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(job.cinfo.next_scanline)));
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

} // namespace

JpegEncodeResult EncodeJpeg(const QImage &image, int quality)
{
    JpegEncodeResult result;
    if (image.isNull()) {
        result.error = u"no picture to encode"_s;
        return result;
    }
    QImage rgb;
    if (image.hasAlphaChannel()) {
        // By hand rather than with QPainter, which a tool without a GUI application may lack.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        rgb = QImage(image.size(), QImage::Format_RGB888);
        if (!argb.isNull() && !rgb.isNull()) {
            for (int y = 0; y < argb.height(); ++y) {
                const auto *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
                uchar *out = rgb.scanLine(y);
                for (int x = 0; x < argb.width(); ++x, out += 3) {
                    const int a = qAlpha(in[x]);
                    // Red 100 at alpha 128 gives (12800 + 32385) / 255 = 177; alpha 0 gives 255,
                    // plain white.
                    out[0] = uchar((qRed(in[x]) * a + 255 * (255 - a)) / 255);
                    out[1] = uchar((qGreen(in[x]) * a + 255 * (255 - a)) / 255);
                    out[2] = uchar((qBlue(in[x]) * a + 255 * (255 - a)) / 255);
                }
            }
        }
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB888);
    }
    if (rgb.isNull()) {
        result.error = u"out of memory for a picture of %1 × %2 pixels"_s.arg(image.width())
                           .arg(image.height());
        return result;
    }

    EncodeJob job;
    // A quality out of range is moved to the nearest limit: 0 becomes 1, 250 becomes 100.
    const bool encoded = runEncoder(job, rgb, qBound(1, quality, 100));
    if (encoded && job.buffer)
        result.data = QByteArray(reinterpret_cast<const char *>(job.buffer), qsizetype(job.size));
    else
        result.error = QString::fromLocal8Bit(job.error.message);
    if (job.created)
        jpeg_destroy_compress(&job.cinfo);
    std::free(job.buffer);
    if (result.data.isEmpty() && result.error.isEmpty())
        result.error = u"the encoder wrote nothing"_s;
    return result;
}
