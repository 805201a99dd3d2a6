// The image loader: conformance files, the DCT scale, colour spaces, hostile input.

#include "jpeg/jpeg_loader.h"
#include "test_support.h"
#include "testing_fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

QString conformanceFile(const QString &name)
{
    return SourceDir() + u"/../shared/testdata/jpeg/" + name;
}

// Largest difference of a channel between the colour and the expected one.
int colourDistance(QColor actual, QColor expected)
{
    return qMax(qAbs(actual.red() - expected.red()), qMax(qAbs(actual.green() - expected.green()),
                                                          qAbs(actual.blue() - expected.blue())));
}

// A picture with detail in every channel: two ramps and a checkerboard of 200-pixel squares.
std::vector<unsigned char> patternPixels(int side, PixelKind kind)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto red = static_cast<unsigned char>(x * 255 / side);
            const auto green = static_cast<unsigned char>(y * 255 / side);
            const auto blue = static_cast<unsigned char>((x / 200 + y / 200) % 2 ? 200 : 40);
            if (kind == PixelKind::Gray)
                pixels.push_back(static_cast<unsigned char>((red + green + blue) / 3));
            else
                pixels.insert(pixels.end(), {red, green, blue});
        }
    return pixels;
}

// Offsets of the start-of-scan markers.
QList<qsizetype> scanStarts(const QByteArray &jpeg)
{
    QList<qsizetype> starts;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2))
        starts << at;
    return starts;
}

} // namespace

class TestJpegLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conformance_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error"); // empty: must decode
        QTest::addColumn<QSize>("source");
        QTest::newRow("baseline") << u"testorig.jpg"_s << QString() << QSize(227, 149);
        QTest::newRow("other encoding") << u"testimgint.jpg"_s << QString() << QSize(227, 149);
        QTest::newRow("arithmetic") << u"testimgari.jpg"_s << QString() << QSize(227, 149);
        QTest::newRow("12-bit") << u"monkey12.jpg"_s << u"Unsupported JPEG data precision 12"_s
                                << QSize();
    }
    void conformance()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QFETCH(QSize, source);
        const QString path = conformanceFile(file);
        if (!QFile::exists(path))
            QSKIP("the shared JPEG test images are not beside the project");

        const JpegResult result = LoadJpegForSlot(path, JpegSlotSize);
        if (error.isEmpty()) {
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.sourceSize, source);
            // Smaller than the slot in height: decoded at full size, never enlarged.
            QCOMPARE(result.scaleNumerator, 8);
            QCOMPARE(result.image.size(), source);
            QCOMPARE(result.image.format(), QImage::Format_RGB888);
        } else {
            QVERIFY(!result.ok());
            QVERIFY(result.image.isNull());
            QCOMPARE(result.error, error);
        }
    }

    void sameImageInTwoEncodings()
    {
        const QString a = conformanceFile(u"testorig.jpg"_s);
        const QString b = conformanceFile(u"testimgari.jpg"_s);
        if (!QFile::exists(a) || !QFile::exists(b))
            QSKIP("the shared JPEG test images are not beside the project");
        const QImage first = LoadJpegForSlot(a).image;
        const QImage second = LoadJpegForSlot(b).image;
        QCOMPARE(first.size(), second.size());
        // The same picture: the mean difference of the samples stays within coding noise, and the
        // picture is not flat (a decoder writing grey would pass the first check on its own).
        qint64 difference = 0;
        int darkest = 255, brightest = 0;
        for (int y = 0; y < first.height(); ++y) {
            const uchar *p = first.constScanLine(y);
            const uchar *q = second.constScanLine(y);
            for (int x = 0; x < first.width() * 3; ++x) {
                difference += qAbs(int(p[x]) - int(q[x]));
                darkest = qMin(darkest, int(p[x]));
                brightest = qMax(brightest, int(p[x]));
            }
        }
        const double mean = double(difference) / (first.width() * first.height() * 3);
        QVERIFY2(mean < 3.0, qPrintable(QString::number(mean)));
        QVERIFY(brightest - darkest > 100);
    }

    void scaleNumerator_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("numerator");
        QTest::newRow("1600 square") << QSize(1600, 1600) << 1;
        QTest::newRow("1593 rounds up to 200") << QSize(1593, 1593) << 1;
        QTest::newRow("1592 gives 199") << QSize(1592, 1592) << 2;
        QTest::newRow("height decides") << QSize(1000, 600) << 3;
        QTest::newRow("width decides") << QSize(600, 1000) << 3;
        QTest::newRow("400") << QSize(400, 400) << 4;
        QTest::newRow("300") << QSize(300, 300) << 6;
        QTest::newRow("exactly the slot") << QSize(200, 200) << 8;
        QTest::newRow("smaller than the slot") << QSize(100, 100) << 8;
        QTest::newRow("one side too short") << QSize(4000, 199) << 8;
        QTest::newRow("huge") << QSize(65000, 65000) << 1;
    }
    void scaleNumerator()
    {
        QFETCH(QSize, source);
        QFETCH(int, numerator);
        QCOMPARE(JpegScaleNumeratorFor(source, JpegSlotSize), numerator);
    }

    void decodesAtTheChosenScale_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("1000 x 600 at 3/8") << QSize(1000, 600) << QSize(375, 225);
        QTest::newRow("1600 x 1600 at 1/8") << QSize(1600, 1600) << QSize(200, 200);
        QTest::newRow("1592 x 1592 at 2/8") << QSize(1592, 1592) << QSize(398, 398);
        QTest::newRow("150 x 90 whole") << QSize(150, 90) << QSize(150, 90);
    }
    void decodesAtTheChosenScale()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, decoded);
        const JpegResult result = DecodeJpegForSlot(PlainJpeg(source.width(), source.height()));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.sourceSize, source);
        QCOMPARE(result.image.size(), decoded);
        QVERIFY(colourDistance(result.image.pixelColor(decoded.width() / 2, decoded.height() / 2),
                               QColor(40, 120, 200)) <= 6);
    }

    void grayscale()
    {
        // A horizontal ramp 0 … 255.
        const int width = 256, height = 200; // 7/8 would be too low: decoded whole
        std::vector<unsigned char> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<unsigned char>(x));
        const JpegResult result =
            DecodeJpegForSlot(EncodeJpeg(pixels, width, height, PixelKind::Gray));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.format(), QImage::Format_Grayscale8);
        QCOMPARE(result.image.size(), QSize(width, height));
        QVERIFY(qAbs(int(result.image.constScanLine(100)[10]) - 10) <= 4);
        QVERIFY(qAbs(int(result.image.constScanLine(100)[245]) - 245) <= 4);
    }

    void progressive()
    {
        // Left half red, right half blue, progressive, decoded at 6/8.
        const int width = 400, height = 300;
        std::vector<unsigned char> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool left = x < width / 2;
                pixels.insert(pixels.end(), {static_cast<unsigned char>(left ? 220 : 0), 0,
                                             static_cast<unsigned char>(left ? 0 : 220)});
            }
        JpegWriteOptions options;
        options.progressive = true;
        const QByteArray data = EncodeJpeg(pixels, width, height, PixelKind::Rgb, options);
        // A progressive frame header (SOF2) proves the fixture is what it claims.
        QVERIFY(data.contains(QByteArray("\xFF\xC2", 2)));
        const JpegResult result = DecodeJpegForSlot(data);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.size(), QSize(300, 225));
        QVERIFY(colourDistance(result.image.pixelColor(40, 100), QColor(220, 0, 0)) <= 12);
        QVERIFY(colourDistance(result.image.pixelColor(260, 100), QColor(0, 0, 220)) <= 12);
    }

    void largeProgressive_data()
    {
        QTest::addColumn<bool>("fullChroma");
        QTest::newRow("colour at 4:2:0") << false;
        QTest::newRow("colour at 4:4:4") << true;
    }
    // A genuine 36-megapixel progressive picture, within the pixel limit: its whole coefficient
    // buffer must fit the decoder's memory, which a fixed limit for baseline files did not allow.
    void largeProgressive()
    {
        QFETCH(bool, fullChroma);
        JpegWriteOptions options;
        options.progressive = true;
        options.fullChroma = fullChroma;
        const QByteArray jpeg =
            EncodeJpeg(SolidPixels(6000, 6000, {200, 40, 40}), 6000, 6000, PixelKind::Rgb, options);
        const JpegResult result = DecodeJpegForSlot(jpeg);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.sourceSize, QSize(6000, 6000));
        QVERIFY(result.image.width() >= 200 && result.image.width() <= 1000);
        QVERIFY(colourDistance(result.image.pixelColor(result.image.width() / 2, 10),
                               QColor(200, 40, 40)) < 24);
    }

    void progressiveAtOneEighth_data()
    {
        QTest::addColumn<bool>("gray");
        QTest::newRow("colour") << false;
        QTest::newRow("grey") << true;
    }
    // A progressive file at 1/8 is decoded from its first scans; it must show the same picture as
    // the sequential file of the same pixels, to within a level or two.
    void progressiveAtOneEighth()
    {
        QFETCH(bool, gray);
        const int side = 1600;
        const PixelKind kind = gray ? PixelKind::Gray : PixelKind::Rgb;
        const std::vector<unsigned char> pixels = patternPixels(side, kind);
        JpegWriteOptions options;
        options.quality = 90;
        const JpegResult sequential =
            DecodeJpegForSlot(EncodeJpeg(pixels, side, side, kind, options));
        options.progressive = true;
        const QByteArray data = EncodeJpeg(pixels, side, side, kind, options);
        QVERIFY(scanStarts(data).size() > 2);
        const JpegResult result = DecodeJpegForSlot(data);
        QVERIFY2(sequential.ok(), qPrintable(sequential.error));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.scaleNumerator, 1);
        QCOMPARE(result.image.size(), QSize(200, 200));
        QCOMPARE(result.image.format(), sequential.image.format());

        const int channels = gray ? 1 : 3;
        qint64 difference = 0;
        int largest = 0, darkest = 255, brightest = 0;
        for (int y = 0; y < 200; ++y) {
            const uchar *p = result.image.constScanLine(y);
            const uchar *q = sequential.image.constScanLine(y);
            for (int x = 0; x < 200 * channels; ++x) {
                const int d = qAbs(int(p[x]) - int(q[x]));
                difference += d;
                largest = qMax(largest, d);
                darkest = qMin(darkest, int(p[x]));
                brightest = qMax(brightest, int(p[x]));
            }
        }
        const double mean = double(difference) / (200 * 200 * channels);
        QVERIFY2(mean < 1.5, qPrintable(QString::number(mean)));
        QVERIFY2(largest <= 16, qPrintable(QString::number(largest)));
        QVERIFY(brightest - darkest > 150);
    }

    void progressiveCutShortAtOneEighth_data()
    {
        // The later scans are not decoded at 1/8, but a file that ends before its end marker is
        // still damaged; data after the end marker is ignored, as always.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("whole") << u"whole"_s << true;
        QTest::newRow("data after the end") << u"trailing"_s << true;
        QTest::newRow("comment between scans") << u"comment"_s << true;
        QTest::newRow("cut in the first scan") << u"cut first"_s << false;
        QTest::newRow("cut in a later scan") << u"cut later"_s << false;
        QTest::newRow("cut in the last scan") << u"cut last"_s << false;
        QTest::newRow("end marker missing") << u"no end"_s << false;
        // The comment holds the bytes of an end marker: only a walk over the markers sees that the
        // file ends early after it.
        QTest::newRow("cut after a comment holding FF D9") << u"comment cut"_s << false;
    }
    void progressiveCutShortAtOneEighth()
    {
        QFETCH(QString, change);
        QFETCH(bool, decodes);
        JpegWriteOptions options;
        options.progressive = true;
        QByteArray data =
            EncodeJpeg(patternPixels(1600, PixelKind::Rgb), 1600, 1600, PixelKind::Rgb, options);
        const QList<qsizetype> scans = scanStarts(data);
        // The usual progression: the DC, then the detail, the chroma's in the first five scans.
        QVERIFY(scans.size() > 8);
        QVERIFY(data.endsWith("\xFF\xD9"));
        const QByteArray comment("\xFF\xFE\x00\x08\xFF\xD9\xFF\xD9\xFF\xD9", 10);
        if (change == u"trailing")
            data += QByteArray(5000, 'x');
        else if (change == u"comment")
            data.insert(scans[5], comment);
        else if (change == u"cut first")
            data.truncate(scans[0] + (scans[1] - scans[0]) / 2);
        else if (change == u"cut later")
            data.truncate(scans[6] + (scans[7] - scans[6]) / 2);
        else if (change == u"cut last")
            data.truncate(scans.last() + (data.size() - scans.last()) / 2);
        else if (change == u"no end")
            data.chop(2);
        else if (change == u"comment cut")
            data = data.left(scans[6] + 40).insert(scans[5], comment);

        const JpegResult result = DecodeJpegForSlot(data);
        QCOMPARE(result.scaleNumerator, 1);
        if (decodes) {
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.image.size(), QSize(200, 200));
        } else {
            QVERIFY(!result.ok());
            QVERIFY(result.image.isNull());
            QCOMPARE(result.error, u"Premature end of JPEG file"_s);
        }
    }

    void cmykInTrueColours_data()
    {
        QTest::addColumn<bool>("ycck");
        QTest::addColumn<bool>("adobe");
        QTest::newRow("Adobe CMYK") << false << true;
        QTest::newRow("Adobe YCCK") << true << true;
        QTest::newRow("plain CMYK") << false << false;
    }
    void cmykInTrueColours()
    {
        QFETCH(bool, ycck);
        QFETCH(bool, adobe);
        // Four quadrants: red, green, blue and white, as ink amounts (255 = full ink). Adobe's
        // files hold them inverted (255 = no ink).
        struct Ink {
            int c, m, y, k;
            QColor colour;
        };
        const Ink inks[4] = {{0, 255, 255, 0, QColor(255, 0, 0)},
                             {255, 0, 255, 0, QColor(0, 255, 0)},
                             {255, 255, 0, 0, QColor(0, 0, 255)},
                             {0, 0, 0, 0, QColor(255, 255, 255)}};
        const int side = 200;
        std::vector<unsigned char> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const Ink &ink = inks[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
                for (int amount : {ink.c, ink.m, ink.y, ink.k})
                    pixels.push_back(static_cast<unsigned char>(adobe ? 255 - amount : amount));
            }
        JpegWriteOptions options;
        options.ycck = ycck;
        options.adobeMarker = adobe;
        const JpegResult result =
            DecodeJpegForSlot(EncodeJpeg(pixels, side, side, PixelKind::Cmyk, options));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.size(), QSize(side, side));
        const QPoint centres[4] = {{50, 50}, {150, 50}, {50, 150}, {150, 150}};
        for (int i = 0; i < 4; ++i) {
            const QColor actual = result.image.pixelColor(centres[i]);
            QVERIFY2(colourDistance(actual, inks[i].colour) <= 16,
                     qPrintable(u"quadrant %1: %2"_s.arg(i).arg(actual.name())));
        }
    }

    void decodesWhateverTheExtension()
    {
        const QString path = m_dir.filePath(u"picture.png"_s);
        QVERIFY(WriteBytes(path, PlainJpeg(320, 320)));
        const JpegResult result = LoadJpegForSlot(path);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.size(), QSize(200, 200));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error"); // the decoder's text begins so

        const QByteArray good = PlainJpeg(400, 400);
        QTest::newRow("empty") << QByteArray() << u"Empty input file"_s;
        QTest::newRow("PNG signature") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                       << u"Not a JPEG file: starts with 0x89 0x50"_s;
        QTest::newRow("text") << QByteArray("hello, world") << u"Not a JPEG file"_s;
        QTest::newRow("SOI only") << QByteArray("\xFF\xD8", 2) << u"Premature end of JPEG file"_s;
        QTest::newRow("header only") << good.left(200) << u"Premature end of JPEG file"_s;
        QTest::newRow("cut in the data")
            << good.left(good.size() / 2) << u"Premature end of JPEG file"_s;
        QTest::newRow("zero width") << WithClaimedSize(good, 0, 400) << u"Empty JPEG image"_s;
        QTest::newRow("65000 x 65000")
            << WithClaimedSize(good, 65000, 65000) << u"Image too large: 65000 × 65000 pixels"_s;
        QTest::newRow("65500 x 1000") << WithClaimedSize(good, 65500, 1000) << u"Image too large"_s;
        JpegWriteOptions progressive;
        progressive.progressive = true;
        const QByteArray prog =
            EncodeJpeg(SolidPixels(400, 400, {9, 9, 9}), 400, 400, PixelKind::Rgb, progressive);
        QTest::newRow("progressive 65000 x 65000")
            << WithClaimedSize(prog, 65000, 65000) << u"Image too large"_s;
        // Under the pixel limit but with nothing behind the header: the decoder runs out of data.
        QTest::newRow("7000 x 7000, no data")
            << WithClaimedSize(good, 7000, 7000).left(300) << u"Premature end of JPEG file"_s;
    }
    void hostileInput()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        const JpegResult result = DecodeJpegForSlot(data);
        QVERIFY(!result.ok());
        QVERIFY(result.image.isNull());
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
    }

    void giganticHeaderIsRefusedQuickly()
    {
        // A refusal costs no decoding and no buffer of the claimed size.
        const QByteArray data = WithClaimedSize(PlainJpeg(64, 64), 65000, 65000);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 50; ++i)
            QVERIFY(!DecodeJpegForSlot(data).ok());
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void unreadableFile()
    {
        JpegResult missing = LoadJpegForSlot(m_dir.filePath(u"none.jpg"_s));
        QVERIFY(!missing.ok());
        QVERIFY(!missing.error.isEmpty());
        JpegResult folder = LoadJpegForSlot(m_dir.path());
        QVERIFY(!folder.ok());
        QVERIFY(!folder.error.isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

TAVIK_TEST_MAIN(TestJpegLoader)
#include "test_jpeg_loader.moc"
