#pragma once

// A drawn test on paper: A4 pages with a title, a line for the name and the date, the
// questions numbered and laid out as the testing window shows them (text, the pictures in
// their slots, answers (a)–(f) each with a box to tick), a question split across pages only
// when it is taller than a page, and on request a last page with the letters of the correct
// answers. Qt Gui only (QPainter), so the command-line tool and the program's dialog share it.

#include "testfile/test_file.h"

#include <QList>
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

struct TPrintOptions {
    bool english = true;
    int questions = 0; // how many to draw; 0: all of them, in file order
    quint32 seed = 0;  // the drawing's seed: the same seed prints the same variant
    bool key = false;  // a last page with the correct answers
    QString title;
    QString dataDir; // where the pictures are, ending with '/'
};

// The questions of the printed variant: indices of `test`. All in file order when
// `questions` is 0, otherwise that many drawn uniformly without repeats from the seed.
// Empty when the test holds fewer questions than asked.
QList<qint32> PrintedQuestions(qsizetype population, const TPrintOptions &options);

struct TPrintResult {
    bool ok = false;
    QString error;
    int pages = 0;
    QList<qint32> questions;
    QStringList warnings; // pictures that could not be shown, one line each
};

// Prints onto the device (a QPdfWriter or a QPrinter, A4 set by the caller or here).
TPrintResult PrintTest(const daTest &test, const TPrintOptions &options, QPagedPaintDevice &device);

// Writes the PDF through a temporary file that replaces `pdfPath` only once it is complete. A
// target that exists and is not a regular file is refused.
TPrintResult PrintTestToPdf(const daTest &test, const TPrintOptions &options,
                            const QString &pdfPath);
