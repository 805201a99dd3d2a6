// Progressive JPEG files are decoded scan by scan, each scan a pass over the whole image: the
// loader takes files of up to JpegMaxScans scans and refuses longer ones with a message,
// before they can hold the testing window.

#include "jpeg/jpeg_loader.h"
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace
{

jpeg_scan_info scan(int ss, int se, int ah, int al)
{
    jpeg_scan_info info{};
    info.comps_in_scan = 1;
    info.component_index[0] = 0;
    info.Ss = ss;
    info.Se = se;
    info.Ah = ah;
    info.Al = al;
    return info;
}

// A grey picture in a valid progressive script of exactly `count` scans (65 ... 128): the DC
// and each AC coefficient in a band of its own, some of them in two steps of precision.
QByteArray progressiveJpeg(int width, int height, int count)
{
    std::vector<jpeg_scan_info> script;
    const int refined = count - 65; // bands sent in two steps
    script.push_back(scan(0, 0, 0, 1));
    for (int k = 1; k <= 63; ++k)
        script.push_back(k <= refined ? scan(k, k, 0, 1) : scan(k, k, 0, 0));
    script.push_back(scan(0, 0, 1, 0));
    for (int k = 1; k <= refined; ++k)
        script.push_back(scan(k, k, 1, 0));

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = JSAMPLE((x * 3 + cinfo.next_scanline * 5) & 0xff);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// The number of start-of-scan markers in a file.
int scanCount(const QByteArray &jpeg)
{
    return int(jpeg.count(QByteArrayView("\xff\xda", 2)));
}

} // namespace

class TestJpegScans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanLimit_data()
    {
        QTest::addColumn<int>("scans");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("65 scans") << 65 << true;
        QTest::newRow("at the limit") << JpegMaxScans << true;
        QTest::newRow("one more") << JpegMaxScans + 1 << false;
        QTest::newRow("128 scans") << 128 << false;
    }
    void scanLimit()
    {
        QFETCH(int, scans);
        QFETCH(bool, decoded);
        const QByteArray jpeg = progressiveJpeg(400, 400, scans);
        QCOMPARE(scanCount(jpeg), scans);
        const JpegResult result = DecodeJpegForSlot(jpeg);
        QCOMPARE(result.ok(), decoded);
        QCOMPARE(result.sourceSize, QSize(400, 400));
        if (decoded) {
            QCOMPARE(result.image.size(), QSize(200, 200));
            QCOMPARE(result.image.format(), QImage::Format_Grayscale8);
        } else {
            QCOMPARE(result.error, u"Image has more than %1 scans"_s.arg(JpegMaxScans));
            QVERIFY(result.image.isNull());
        }
    }

    // The same scan repeated: libjpeg only warns of the bogus progression and would go on for
    // as many scans as the file holds.
    void repeatedScans()
    {
        const QByteArray jpeg = progressiveJpeg(64, 64, 65);
        // Repeat the last scan (from its marker to the end of the image) many times.
        const qsizetype last = jpeg.lastIndexOf(QByteArrayView("\xff\xda", 2));
        const qsizetype end = jpeg.lastIndexOf(QByteArrayView("\xff\xd9", 2));
        QVERIFY(last > 0 && end > last);
        QByteArray hostile = jpeg.left(end);
        for (int i = 0; i < 2000; ++i)
            hostile += jpeg.mid(last, end - last);
        hostile += "\xff\xd9";
        QCOMPARE(scanCount(hostile), 2065);
        const JpegResult result = DecodeJpegForSlot(hostile);
        QVERIFY(!result.ok());
        QCOMPARE(result.error, u"Image has more than %1 scans"_s.arg(JpegMaxScans));
    }
};

TAVIK_TEST_MAIN(TestJpegScans)
#include "test_jpeg_scans.moc"
