#include "jpeg/jpeg_loader.h"

#include "fileio/regular_file.h"
#include "jpeg/jpeg_error.h"

#include <QFile>
#include <QFileInfo>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>

using namespace Qt::StringLiterals;

namespace
{

// Warnings are recovered from by the library, except a file that ends early: it would be shown
// half grey, so it counts as an error like any other damaged file.
extern "C" void onJpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JpegJumpOnError(cinfo);
    if (level < 0)
        ++cinfo->err->num_warnings;
}

// Called as the decoder goes; stops it once the file has had more scans than we allow.
extern "C" void onJpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= JpegMaxScans)
        return;
    auto *manager = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    std::snprintf(manager->message, sizeof manager->message, "Image has more than %d scans",
                  JpegMaxScans);
    std::longjmp(manager->jump, 1);
}

// Everything the decoder changes lives here, in the caller's frame, so that nothing local to
// the routine holding setjmp is modified between setjmp and a longjmp.
struct DecodeJob {
    const QByteArray *data = nullptr;
    QSize slot;
    jpeg_decompress_struct cinfo{};
    JpegErrorManager error{};
    jpeg_progress_mgr progress{};
    bool created = false;
    QImage image;
    QString refusal;
    QSize sourceSize;
    int scaleNumerator = 0;
};

QString refusalTooLarge(QSize size)
{
    return u"Image too large: %1 × %2 pixels; a question's picture may have at most %3 million "
           u"pixels, so save it smaller"_s.arg(size.width())
               .arg(size.height())
               .arg(JpegMaxSourcePixels / 1000000);
}

QString refusalNeedsTooMuchMemory(QSize size)
{
    return u"Image too large: %1 × %2 pixels need more memory to decode than a question's "
           u"picture may take, so save it smaller"_s.arg(size.width())
               .arg(size.height());
}

// Memory for the whole coefficient buffer (64 coefficients of 2 bytes a block, blocks rounded
// up to whole MCUs), which a progressive picture needs at once.
qint64 coefficientBytes(const jpeg_decompress_struct &cinfo)
{
    qint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &component = cinfo.comp_info[c];
        const auto roundUp = [](qint64 value, qint64 step) {
            return step > 0 ? (value + step - 1) / step * step : value;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) *
                 qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// The most any picture the pixel limit admits may need: four full-resolution components (CMYK),
// with a block of slack on each edge.
constexpr qint64 MaxCoefficientBytes =
    4 * (JpegMaxSourcePixels / 64 + 2 * 8 * 1024) * qint64(sizeof(JBLOCK));

void cmykRowToRgb(const JSAMPLE *cmyk, uchar *rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Stored as in Adobe's files: 255 means no ink.
        rgb[0] = static_cast<uchar>((c * k + 127) / 255);
        rgb[1] = static_cast<uchar>((m * k + 127) / 255);
        rgb[2] = static_cast<uchar>((y * k + 127) / 255);
    }
}

// Whether the data from p on holds the rest of the image up to its end marker, walking the
// markers and skipping the entropy-coded data between them. `pending` is a marker the decoder
// has read but not yet handled (0 when none).
bool restReachesEndOfImage(const JOCTET *p, const JOCTET *end, int pending)
{
    int marker = pending;
    for (;;) {
        while (marker == 0) {
            // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte), a restart marker,
            // fill bytes, or the next marker.
            if (p >= end)
                return false;
            if (*p++ != 0xFF)
                continue;
            while (p < end && *p == 0xFF)
                ++p;
            if (p >= end)
                return false;
            const int code = *p++;
            if (code != 0x00 && !(code >= 0xD0 && code <= 0xD7))
                marker = code;
        }
        if (marker == 0xD9) // EOI
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // TEM, RSTn, SOI: no length
            marker = 0;
            continue;
        }
        if (end - p < 2)
            return false;
        const int length = (p[0] << 8) | p[1];
        if (length < 2 || end - p < length)
            return false;
        p += length;
        marker = 0;
    }
}

// True once the scans read so far have brought, at some precision, every coefficient that the
// scaled inverse DCT of each component uses: the DC alone for a component decoded to one pixel
// per block, all 64 for any other (a subsampled chroma component at 1/8 is decoded at 2/8).
bool scansCoverScaledPicture(const jpeg_decompress_struct &cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int used = cinfo.comp_info[c].DCT_scaled_size == 1 ? 1 : DCTSIZE2;
        for (int k = 0; k < used; ++k) {
            if (cinfo.coef_bits[c][k] < 0)
                return false;
        }
    }
    return true;
}

// Returns false when libjpeg reported an error (its text is in job.error.message) or the
// image was refused (job.refusal).
bool runDecoder(DecodeJob &job)
{
    jpeg_decompress_struct &cinfo = job.cinfo;
    cinfo.err = JpegJumpingErrors(job.error);
    job.error.pub.emit_message = onJpegMessage;

    if (setjmp(job.error.jump))
        return false;

    jpeg_create_decompress(&cinfo);
    job.created = true;
    job.progress.progress_monitor = onJpegProgress;
    cinfo.progress = &job.progress;
    cinfo.mem->max_memory_to_use = JpegMaxDecoderMemory;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&cinfo, TRUE);

    job.sourceSize =
        QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    if (qint64(cinfo.image_width) * cinfo.image_height > JpegMaxSourcePixels) {
        job.refusal = refusalTooLarge(job.sourceSize);
        return false;
    }

    // A progressive picture is decoded from a coefficient buffer of the whole image, which
    // libjpeg would otherwise want to keep on disk ("Backing store not supported"): let it
    // have the memory that every picture within the pixel limit needs, and no more.
    if (cinfo.progressive_mode) {
        const qint64 coefficients = coefficientBytes(cinfo);
        if (coefficients > MaxCoefficientBytes) {
            job.refusal = refusalNeedsTooMuchMemory(job.sourceSize);
            return false;
        }
        cinfo.mem->max_memory_to_use = long(coefficients + JpegMaxDecoderMemory);
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    job.scaleNumerator = JpegScaleNumeratorFor(job.sourceSize, job.slot);
    cinfo.scale_num = static_cast<unsigned int>(job.scaleNumerator);
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);

    const QSize outSize(static_cast<int>(cinfo.output_width),
                        static_cast<int>(cinfo.output_height));
    const int bytesPerPixel = gray ? 1 : 3;
    if (qint64(outSize.width()) * outSize.height() * bytesPerPixel > JpegMaxOutputBytes) {
        job.refusal = refusalTooLarge(job.sourceSize);
        return false;
    }

    // At 1/8 a block becomes one pixel, made of its DC coefficient, and the chroma of a
    // subsampled picture, decoded at 2/8, of its own coefficients. A progressive file usually
    // sends those in its first scans and the luminance's detail, which the 1/8 picture never
    // uses, in the later ones: most of its data and of its decoding time. So such a file is
    // decoded from the scans that bring what the picture uses; what it may lack then is the last
    // bit of some coefficients (under a level on average, a few at most). Block smoothing, which
    // would guess the missing detail and blur the picture, is off.
    const bool firstScansOnly = cinfo.progressive_mode && job.scaleNumerator == 1;
    if (firstScansOnly) {
        cinfo.buffered_image = TRUE;
        cinfo.do_block_smoothing = FALSE;
    }

    jpeg_start_decompress(&cinfo);
    job.image = QImage(outSize, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (job.image.isNull()) {
        job.refusal = refusalTooLarge(job.sourceSize);
        return false;
    }
    bool reachedEnd = false;
    if (firstScansOnly) {
        for (;;) {
            const int status = jpeg_consume_input(&cinfo);
            reachedEnd = status == JPEG_REACHED_EOI;
            if (reachedEnd || status == JPEG_SUSPENDED ||
                (status == JPEG_SCAN_COMPLETED && scansCoverScaledPicture(cinfo)))
                break;
        }
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
    }

    // CMYK comes out four samples wide; it goes through a row of the library's own memory.
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *line = job.image.scanLine(static_cast<int>(cinfo.output_scanline));
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            cmykRowToRgb(cmykRow[0], line, cinfo.output_width, cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = line;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    if (firstScansOnly) {
        // The scans left unread must still be there: a file that ends early counts as damaged
        // (as it would when read to the end), though its first scans make a whole picture.
        if (!reachedEnd &&
            !restReachesEndOfImage(cinfo.src->next_input_byte,
                                   cinfo.src->next_input_byte + cinfo.src->bytes_in_buffer,
                                   cinfo.unread_marker))
            WARNMS(&cinfo, JWRN_JPEG_EOF);
        // jpeg_finish_decompress would read the remaining scans; destroying the decoder is enough.
        return true;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

int JpegScaleNumeratorFor(QSize sourceSize, QSize slot)
{
    // libjpeg rounds a scaled dimension up.
    const auto scaled = [](int length, int numerator) {
        return (qint64(length) * numerator + 7) / 8;
    };
    for (int numerator = 1; numerator < 8; ++numerator) {
        if (scaled(sourceSize.width(), numerator) >= slot.width() &&
            scaled(sourceSize.height(), numerator) >= slot.height())
            return numerator;
    }
    return 8;
}

JpegResult DecodeJpegForSlot(const QByteArray &data, QSize slot)
{
    JpegResult result;
    DecodeJob job;
    job.data = &data;
    job.slot = slot;
    const bool decoded = runDecoder(job);
    if (job.created)
        jpeg_destroy_decompress(&job.cinfo);

    result.sourceSize = job.sourceSize;
    result.scaleNumerator = job.scaleNumerator;
    if (decoded) {
        result.image = std::move(job.image);
    } else {
        if (!job.refusal.isEmpty())
            result.error = job.refusal;
        else if (job.cinfo.err && job.cinfo.err->msg_code == JERR_NO_BACKING_STORE)
            result.error = refusalNeedsTooMuchMemory(job.sourceSize);
        else
            result.error = QString::fromLocal8Bit(job.error.message);
    }
    return result;
}

JpegResult LoadJpegForSlot(const QString &path, QSize slot)
{
    QFile file(path);
    if (const tavik::OpenResult opened = tavik::OpenRegularFile(file, JpegMaxFileBytes);
        !opened.ok()) {
        JpegResult result;
        result.error = opened.failure == tavik::OpenFailure::TooLarge
                           ? u"Image file too large: %1 bytes"_s.arg(QFileInfo(path).size())
                           : opened.errorText;
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        JpegResult result;
        result.error = file.errorString();
        return result;
    }
    return DecodeJpegForSlot(data, slot);
}
