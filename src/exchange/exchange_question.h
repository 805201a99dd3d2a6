#pragma once

// Questions on their way between Tavik's test files and a learning platform's formats. A
// reader turns each question of its input into one of these, or says why it cannot; the
// import then checks what a test file can hold and stores the pictures.

#include "testfile/test_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A picture as the input carries it (any format), or as a test's JPEG file on export.
struct TExchangePicture {
    QString name; // the file name the input gives it
    QByteArray data;
};

struct TExchangeQuestion {
    int position = 0; // 1-based, among the questions of the input
    QString title;
    // Texts, answers and flags; the image names are given when the pictures are stored.
    TQuestionValues values;
    QList<TExchangePicture> pictures; // in the order of the question's slots
    QString skipReason;               // not empty: the question cannot become a Tavik question
};

struct TExchangeDocument {
    QList<TExchangeQuestion> questions;
    QString error;        // the input as a whole cannot be read; no question is taken
    QStringList warnings; // said once, for the whole input
};

// "question 3", with the title when there is one: question 3 "Ferrite".
QString QuestionLabel(int position, const QString &title = QString());

// The texts of true/false questions: (a) true, (b) false.
inline constexpr QStringView TrueTextCZ = u"Pravda";
inline constexpr QStringView FalseTextCZ = u"Nepravda";
inline constexpr QStringView TrueTextEN = u"True";
inline constexpr QStringView FalseTextEN = u"False";

// A picture given inline as "data:image/…;base64,…"; false when src is no such URI.
bool PictureFromDataUri(const QString &src, TExchangePicture &picture);

// Base64 as mail and question banks carry it: line breaks and blanks anywhere are ignored,
// anything else outside the alphabet (or misplaced padding) makes it no base64. The decoded
// bytes go to `data` only on success.
bool DecodeBase64(QStringView text, QByteArray &data);

// Moodle's fractions for k correct of n answers: each correct 100/k, each wrong −100/(n − k),
// or 0 for the wrong ones when exactly one is correct. Written as Moodle writes them:
// "100", "50", "33.33333", "-16.66667".
QString CorrectFraction(int correct);
QString WrongFraction(int correct, int answers);
