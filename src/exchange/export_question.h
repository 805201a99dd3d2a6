#pragma once

// Tavik questions on their way out to a learning platform's format.

#include "exchange/exchange_question.h"
#include "testfile/test_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TExportQuestion {
    int number = 0; // 1-based position in the test file
    TQuestionValues values;
    // The question's pictures in slot order, read from the data folder (JPEG as stored).
    QList<TExchangePicture> pictures;
};

struct TExportResult {
    QByteArray data;
    int exported = 0;
    int skipped = 0;
    QStringList reports; // one line each: "question 3: …"
};

// The questions of a test, with their pictures when `withPictures` (read from dataDir, which
// ends with '/'); a picture that is missing, leaves the folder or cannot be read is reported
// and left out.
QList<TExportQuestion> ExportQuestions(const daTest &test, const QString &dataDir,
                                       bool withPictures, QStringList &reports);

// Which answers a platform gets: the elements (0-based) with a text in the language given
// (`english`), or in either language when `either`.
QList<int> FilledAnswers(const TQuestionValues &values, bool either, bool english = false);

// Why the question cannot be written as a multiple-choice question, or empty: no answers, no
// correct one, or a correct answer without a text.
QString ExportSkipReason(const TQuestionValues &values, const QList<int> &filled,
                         const QString &language = QString());
