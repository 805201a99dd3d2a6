#pragma once

// Decoding of question images with libjpeg. A file is decoded as JPEG whatever its
// extension, at the smallest DCT scale that still covers the slot it is shown in, and a
// file that cannot be decoded yields the decoder's own message instead of an image.
// Qt Gui only (QImage), so command-line tools can use it too.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The size of an image slot of the testing window.
inline constexpr QSize JpegSlotSize{200, 200};

// Limits that keep a hostile header from making us allocate in proportion to the size it
// merely claims.
inline constexpr qint64 JpegMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr qint64 JpegMaxSourcePixels = 50LL * 1000 * 1000;
inline constexpr qint64 JpegMaxOutputBytes = 64LL * 1024 * 1024;
inline constexpr long JpegMaxDecoderMemory = 192L * 1024 * 1024;
// Each scan of a progressive file is a pass over the whole image: a few hundred of them over a
// large image take the decoder many seconds, and a hostile file may repeat scans without end.
// Encoders write about ten.
inline constexpr int JpegMaxScans = 100;

struct JpegResult {
    QImage image;           // Format_RGB888 or Format_Grayscale8; null on failure
    QString error;          // the decoder's message (or why the file was refused); empty on success
    QSize sourceSize;       // size the header gives, when the header could be read
    int scaleNumerator = 0; // the DCT scale used: scaleNumerator / 8

    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// The smallest numerator n (1 … 8, scale n/8) at which an image of sourceSize decodes to at
// least slot in both directions; 8 when even the full size is smaller than the slot (the
// decoder is never asked to enlarge).
int JpegScaleNumeratorFor(QSize sourceSize, QSize slot);

// Decodes JPEG data for a slot of the given size. Never exits, never throws. A progressive file
// decoded at 1/8 is decoded from the scans that bring what that picture uses (its unread scans
// must still be there: a file cut short is refused as always).
JpegResult DecodeJpegForSlot(const QByteArray &data, QSize slot = JpegSlotSize);

// Reads and decodes a file; a file that cannot be read gives the system's error text.
JpegResult LoadJpegForSlot(const QString &path, QSize slot = JpegSlotSize);
