// tavik-sample-picture: turns a picture drawn from its SVG source (a PNG from rsvg-convert) into
// the baseline JPEG the question loader decodes, with the program's own encoder. The build runs
// it for the sample test's pictures; it is not installed.

#include "jpeg/jpeg_writer.h"

#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavik-sample-picture PICTURE.png OUT.jpg\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QImageReader reader(in);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "tavik-sample-picture: %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    const JpegEncodeResult jpeg = EncodeJpeg(image, 90);
    if (!jpeg.ok()) {
        std::fprintf(stderr, "tavik-sample-picture: %s: %s\n", argv[1], qPrintable(jpeg.error));
        return 1;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.data) != jpeg.data.size() ||
        !file.commit()) {
        std::fprintf(stderr, "tavik-sample-picture: %s: %s\n", argv[2],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
