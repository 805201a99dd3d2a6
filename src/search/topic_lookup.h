#pragma once

// Looking a question up in the reference: the topics whose pages say most of what a question
// and its correct answers say, ranked the way a search engine ranks a query of many words
// (bm25 over the pages that hold any of them), so that a word no page has costs nothing.
//
//     const QStringList words = LookUpWords(text + u' ' + answers.join(u' '));
//     const QList<FoundTopic> topics = LookUpTopics(search, words, langEnglish);

#include "core/support_unit.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavik
{

class ReferenceSearch;

struct FoundTopic {
    QString indexName;
    QString caption; // in the language looked up
};

// How many topics a look-up offers.
constexpr int LookUpTopicCount = 3;

// The words of a text worth looking up: words and numbers as the search splits them, in lower
// case, without the common words of both languages and single letters, each once (case and
// diacritics ignored), in the order they first appear.
QStringList LookUpWords(const QString &text);

// What each word, folded (FoldWord), is searched as: Czech and English words change their endings
// ("nástrojová", "nástrojovou"; "annealing", "annealed"), so a longer word is cut back to a stem
// that its other forms begin with; a number or a short word stays whole.
QString LookUpStem(const QString &word);

// The best topics for the words in the documents of the language, best first, at most
// `count`; a topic is as good as its best page. Every topic with a page that holds any of the
// words can be among them: none only when no page holds any. Answers from what is indexed so
// far.
QList<FoundTopic> LookUpTopics(const ReferenceSearch &search, const QStringList &words,
                               quint8 language, int count = LookUpTopicCount);

} // namespace tavik
