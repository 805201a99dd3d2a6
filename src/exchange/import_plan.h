#pragma once

// What an import stores: the questions that a test file can hold exactly, and their pictures
// as JPEG files named by the importer. Nothing is written here; the caller writes the
// pictures and then the test file.

#include "exchange/exchange_question.h"
#include "testfile/test_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct TImportPicture {
    QString name; // relative to the data folder: "<folder>/<file>.jpg"
    QByteArray jpeg;
};

struct TImportPlan {
    daTest test;
    // With TImportKeeps::Values: instead of `test`, the values of each record to store, which
    // BuildQuestionRecord makes into the record (a tenth of its size or less).
    std::vector<TQuestionValues> values;
    QList<TImportPicture> pictures;
    QStringList skipped; // one line per skipped question: "question 3 "Title": why"
    // One line per stored question with characters in their closest form: "question 3
    // "Title": characters replaced: field "TextCZ": 'α' → 'alfa'; field "TextEN": …"
    QStringList replaced;
};

// A picture as JPEG: JPEG data as it is when the question loader decodes it, anything else
// that Qt's image readers can decode converted.
struct TJpegPicture {
    QByteArray jpeg;
    QString error; // why the picture cannot be used
};
TJpegPicture PictureAsJpeg(const QByteArray &data);

// A name for files made from `name`: ASCII letters, digits, '-' and '_' only (accents taken
// off, anything else '_'), at most `length` characters; `fallback` when nothing is left.
QString SafeFileName(const QString &name, int length, const QString &fallback);

// The folder of a test's pictures, named after its test file ("Steels 2.tkt" → "Steels_2").
QString PictureFolderOf(const QString &testFileName);

// Builds the records of the questions that hold within a test file's limits, characters that
// Windows-1250 lacks written in their closest form (named in `replaced`); every other question
// is named in `skipped` with its reason (for a limit: the field and by how much).
// Pictures go to `folder`; their names are unique within the import.
// Values keeps what each record is made of rather than the records (15,542 bytes each), for a
// writer that makes them one at a time.
enum class TImportKeeps : quint8 { Records, Values };
TImportPlan PlanImport(const TExchangeDocument &document, const QString &folder,
                       TImportKeeps keeps = TImportKeeps::Records);
