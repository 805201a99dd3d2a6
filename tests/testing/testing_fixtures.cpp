/*
 * Builds in memory the inputs that tests feed to the program: question records, test files and
 * JPEG images. Questions go from MakeQuestion through MakeTest to WriteTest, which joins their
 * bytes and writes them out. PlainJpeg and StripedJpeg compute RGB pixels and hand them to
 * EncodeJpeg, where the work with libjpeg is done. WithClaimedSize works on a finished JPEG and
 * changes nothing but the size in its header. No state is kept between calls.
 */
#include "testing_fixtures.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace Qt::StringLiterals;

TQuestionRecord MakeQuestion(int number, const QString &correct, const QStringList &images)
{
    TQuestionValues values;
    values.TextEN = u"Question %1"_s.arg(number);
    values.TextCZ = u"Otázka %1"_s.arg(number);
    for (int k = 0; k < QuestionSlots; ++k) {
        const QChar letter(u'a' + k);
        values.AnswersEN[size_t(k)] = u"answer %1%2"_s.arg(number).arg(letter);
        values.AnswersCZ[size_t(k)] = u"odpověď %1%2"_s.arg(number).arg(letter);
        // A string shorter than the slots leaves the rest false: "01" marks the second answer
        // alone.
        values.Correct[size_t(k)] = k < correct.size() && correct.at(k) == u'1';
        if (k < images.size())
            values.Images[size_t(k)] = images.at(k);
    }
    TQuestionRecord record{};
    // A record that cannot be encoded aborts the run, so callers need not check the result.
    if (!BuildQuestionRecord(values, record))
        qFatal("fixture question %d cannot be encoded", number);
    return record;
}

daTest MakeTest(int count)
{
    daTest test;
    for (int i = 0; i < count; ++i)
        test.push_back(MakeQuestion(i + 1));
    return test;
}

bool WriteTest(const QString &path, const daTest &test)
{
    QByteArray bytes;
    for (const TQuestionRecord &record : test)
        bytes += QuestionRecordBytes(record).toByteArray();
    return WriteBytes(path, bytes);
}

QByteArray EncodeJpeg(const std::vector<unsigned char> &pixels, int width, int height,
                      PixelKind kind, const JpegWriteOptions &options)
{
    jpeg_compress_struct cinfo{};
    // The standard handler ends the process on a fatal error, so there is no failure result. It is
    // set first because creating the compressor may already report one.
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);

    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed.
    jpeg_mem_dest(&cinfo, &buffer, &size);

    const int components = kind == PixelKind::Gray ? 1 : kind == PixelKind::Rgb ? 3 : 4;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = kind == PixelKind::Gray  ? JCS_GRAYSCALE
                           : kind == PixelKind::Rgb ? JCS_RGB
                                                    : JCS_CMYK;
    // Reads in_color_space, so that is set before; the settings below then override these
    // defaults.
    jpeg_set_defaults(&cinfo);
    if (kind == PixelKind::Cmyk) {
        // Setting the colour space also turns the Adobe marker on, so the marker option must be
        // applied after it.
        jpeg_set_colorspace(&cinfo, options.ycck ? JCS_YCCK : JCS_CMYK);
        cinfo.write_Adobe_marker = options.adobeMarker ? TRUE : FALSE;
    }
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.fullChroma) {
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (options.progressive)
        jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    // Rows are packed without padding: 10 RGB pixels take 30 bytes, so row 2 starts at byte 60.
    const size_t stride = size_t(width) * size_t(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *row = const_cast<unsigned char *>(pixels.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied before the free below, since destroying the compressor does not release this buffer.
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return result;
}

std::vector<unsigned char> SolidPixels(int width, int height, std::vector<unsigned char> colour)
{
    std::vector<unsigned char> pixels;
    pixels.reserve(size_t(width) * size_t(height) * colour.size());
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return pixels;
}

QByteArray PlainJpeg(int width, int height)
{
    return EncodeJpeg(SolidPixels(width, height, {40, 120, 200}), width, height, PixelKind::Rgb);
}

QByteArray StripedJpeg(int side)
{
    std::vector<unsigned char> pixels;
    pixels.reserve(size_t(side) * size_t(side) * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixels.push_back(static_cast<unsigned char>((x / 7) % 2 ? 250 : 10));
            // Green runs from 0 in the top row to 255 in the bottom one; side must be at least 2
            // for the division.
            pixels.push_back(static_cast<unsigned char>(y * 255 / (side - 1)));
            pixels.push_back(static_cast<unsigned char>((x + y) % 256));
        }
    }
    return EncodeJpeg(pixels, side, side, PixelKind::Rgb);
}

QByteArray WithClaimedSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // Walk the marker segments after SOI to the first frame header (SOF0 … SOF15 except the
    // DHT, JPG and DAC markers): FF Cn, length, precision, height, width.
    qsizetype at = 2;
    // Bytes up to at + 8 are read or changed below, hence the bound.
    while (at + 9 < jpeg.size() && uchar(jpeg.at(at)) == 0xFF) {
        const uchar marker = uchar(jpeg.at(at + 1));
        const int length = (uchar(jpeg.at(at + 2)) << 8) | uchar(jpeg.at(at + 3));
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            return jpeg;
        }
        // The length counts its own two bytes but not the marker's: a segment of length 16 at 2
        // leads to 20.
        at += 2 + length;
    }
    return QByteArray();
}
