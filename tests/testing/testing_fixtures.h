#pragma once

// Fixtures built in code: question records, test files of any size, JPEG files written with
// libjpeg's own compressor.

#include "test_support.h"
#include "testfile/test_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A question whose texts say which one it is ("Question 3", "Otázka 3", "answer 3a"...), with
// the correct answers given as a string of six '0'/'1' characters and up to six image names.
TQuestionRecord MakeQuestion(int number, const QString &correct = QStringLiteral("000000"),
                             const QStringList &images = {});
daTest MakeTest(int count);

// Writes the questions as a test file (WriteBytes of test_support).
[[nodiscard]] bool WriteTest(const QString &path, const daTest &test);

// Pixel colour spaces of EncodeJpeg's input.
enum class PixelKind { Gray, Rgb, Cmyk };

struct JpegWriteOptions {
    bool progressive = false;
    bool ycck = false;       // CMYK stored as YCCK
    bool adobeMarker = true; // CMYK only: write the Adobe marker (values then inverted)
    bool fullChroma = false; // colour at full resolution (4:4:4) instead of the default 4:2:0
    int quality = 95;
};

// Encodes width × height pixels (1, 3 or 4 bytes each by kind) as a JPEG in memory.
QByteArray EncodeJpeg(const std::vector<unsigned char> &pixels, int width, int height,
                      PixelKind kind, const JpegWriteOptions &options = {});
// One colour everywhere.
std::vector<unsigned char> SolidPixels(int width, int height, std::vector<unsigned char> colour);
// A plain colour JPEG of the size.
QByteArray PlainJpeg(int width, int height);
// A square JPEG of stripes and gradients: a picture scaled or shifted otherwise than another
// looks different.
QByteArray StripedJpeg(int side);
// The same JPEG with its frame header claiming another size; empty when it has no frame.
QByteArray WithClaimedSize(QByteArray jpeg, quint16 width, quint16 height);
