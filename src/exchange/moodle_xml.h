#pragma once

// Moodle XML, the question bank format of Moodle.
//
// Read: `multichoice` (one or several correct answers: a fraction above zero is correct) and
// `truefalse` questions; categories are dropped and every other type is skipped with its
// name. Texts in HTML become plain text; pictures come from <file encoding="base64"> elements
// that the question text shows as "@@PLUGINFILE@@/name", from data: addresses and from the
// older <image>/<image_base64>, in their order.

#include "exchange/exchange_question.h"
#include "exchange/export_question.h"

#include <QByteArray>

TExchangeDocument ReadMoodleXml(const QByteArray &bytes);

// One `multichoice` per question: single when exactly one answer is correct, otherwise
// Moodle's fractions; answers numbered abc and kept in their order; both languages as
// multilang spans when they differ; pictures as <file> elements shown by <img> in the text. A
// question without a correct answer is skipped and reported.
TExportResult WriteMoodleXml(const QList<TExportQuestion> &questions);
