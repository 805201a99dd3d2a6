#pragma once

// What a user types, as words: everything that is neither a letter nor a digit separates
// them, so quotes, '*', '-', parentheses and the like never reach the index's query language.

#include <QString>
#include <QStringList>

namespace tavik
{

// The words of a query, in order, as typed (case and diacritics kept).
QStringList QueryWords(const QString &query);

// An FTS5 expression that matches a document when every word begins some word of its text:
// each word quoted as a string and marked as a prefix ("ocel"* "zihani"*). Empty for a query
// without words.
QString FtsExpression(const QStringList &words);
// The same words, any of which is enough ("ocel"* OR "zihani"*).
QString FtsAnyExpression(const QStringList &words);

// A word folded the way the index folds it: lower case, diacritics removed ("Žíhání" →
// "zihani"). The window highlights a page's words by comparing folded prefixes.
QString FoldWord(const QString &word);

} // namespace tavik
