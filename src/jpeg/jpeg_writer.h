#pragma once

// Encoding pictures as baseline JPEG with libjpeg, for pictures that arrive in another format
// (PNG, GIF, …) and must become files the question loader can decode.

#include <QByteArray>
#include <QImage>
#include <QString>

struct JpegEncodeResult {
    QByteArray data; // the JPEG file; empty on failure
    QString error;   // the encoder's message; empty on success

    bool ok() const { return error.isEmpty() && !data.isEmpty(); }
};

// Encodes the picture at the quality given (1 … 100). Transparent parts are laid on white,
// since JPEG has no transparency. Never exits, never throws.
JpegEncodeResult EncodeJpeg(const QImage &image, int quality = 90);
