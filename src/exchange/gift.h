#pragma once

// GIFT, the plain-text question format of Moodle.
//
// Read: "//" comment lines, "::title::", the text formats [html], [markdown], [plain] and
// [moodle], "$CATEGORY:" lines (dropped), the escapes \~ \= \# \{ \} \: \\ and \n, answers
// before, inside (the text gets "_____" in their place) or after the text, feedback after '#'
// (dropped). Multiple choice with one correct answer (=right ~wrong) or with weights
// (~%50%a ~%-100%b: correct when the weight is above zero) and true/false ({T}, {TRUE}, {F},
// {FALSE}) become questions; every other type is skipped with its name.

#include "exchange/exchange_question.h"
#include "exchange/export_question.h"

#include <QByteArray>

TExchangeDocument ReadGift(const QByteArray &bytes);

// One language of each question, titled "Q<number>", answers one a line. Pictures cannot
// travel in GIFT: each question with pictures is reported. A question without a correct
// answer (or without answers) is skipped and reported.
TExportResult WriteGift(const QList<TExportQuestion> &questions, bool english);

// A text in GIFT with every character that GIFT treats specially escaped.
QString GiftEscape(const QString &text);
