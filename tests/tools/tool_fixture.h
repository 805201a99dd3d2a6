#pragma once

// Shared by the tavik-data tests: running the built tool, and building data folders, test
// files and pictures byte by byte in a temporary folder.

#include "test_support.h"
#include "testfile/test_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Standard output split into lines (without the line ends).
    QStringList outLines() const;
};

// Runs the built tavik-data with the arguments; standard output goes to `outFile` instead of
// being collected when one is given.
// With fileSizeLimit >= 0 the tool runs under that file size limit (RLIMIT_FSIZE), with the
// signal a write past it raises at its default action, which would kill it.
ToolRun RunTool(const QStringList &arguments, const QString &outFile = QString(),
                int timeoutMs = 60000, qint64 fileSizeLimit = -1);

QByteArray Windows1250(const QString &text);

// A normalised record of the values, and a test file of records.
TQuestionRecord Record(const TQuestionValues &values);
QByteArray TestFileBytes(const std::vector<TQuestionRecord> &records);

// A bilingual question with two answers, (a) correct, and the images given.
TQuestionValues SampleQuestion(const QStringList &images = {});

// JPEG pictures: a real one, one whose header claims a size, one cut short.
QByteArray JpegBytes(int width, int height);
QByteArray JpegClaimingSize(int width, int height);
QByteArray TruncatedJpeg();
