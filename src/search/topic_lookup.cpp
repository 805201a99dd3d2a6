#include "search/topic_lookup.h"

#include "search/reference_search.h"
#include "search/search_query.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavik
{

namespace
{

// Words that say nothing about a topic in either language, folded as the words are.
const QSet<QString> &StopWords()
{
    static const QSet<QString> words = [] {
        const QStringList list{
            // English
            u"is"_s,
            u"of"_s,
            u"in"_s,
            u"on"_s,
            u"at"_s,
            u"to"_s,
            u"by"_s,
            u"as"_s,
            u"be"_s,
            u"or"_s,
            u"an"_s,
            u"it"_s,
            u"do"_s,
            u"if"_s,
            u"no"_s,
            u"so"_s,
            u"up"_s,
            u"we"_s,
            u"the"_s,
            u"and"_s,
            u"for"_s,
            u"are"_s,
            u"but"_s,
            u"not"_s,
            u"you"_s,
            u"all"_s,
            u"any"_s,
            u"can"_s,
            u"had"_s,
            u"has"_s,
            u"have"_s,
            u"her"_s,
            u"his"_s,
            u"how"_s,
            u"its"_s,
            u"may"_s,
            u"one"_s,
            u"our"_s,
            u"out"_s,
            u"she"_s,
            u"that"_s,
            u"their"_s,
            u"them"_s,
            u"then"_s,
            u"there"_s,
            u"these"_s,
            u"they"_s,
            u"this"_s,
            u"those"_s,
            u"was"_s,
            u"were"_s,
            u"what"_s,
            u"when"_s,
            u"where"_s,
            u"which"_s,
            u"while"_s,
            u"who"_s,
            u"whom"_s,
            u"why"_s,
            u"will"_s,
            u"with"_s,
            u"would"_s,
            u"from"_s,
            u"into"_s,
            u"than"_s,
            u"does"_s,
            u"did"_s,
            u"been"_s,
            u"being"_s,
            u"such"_s,
            u"each"_s,
            u"other"_s,
            u"only"_s,
            u"also"_s,
            u"more"_s,
            u"most"_s,
            u"some"_s,
            u"very"_s,
            u"about"_s,
            u"after"_s,
            u"before"_s,
            u"between"_s,
            u"both"_s,
            u"following"_s,
            u"correct"_s,
            u"answer"_s,
            u"answers"_s,
            u"true"_s,
            u"false"_s,
            u"none"_s,
            u"need"_s,
            u"right"_s,
            u"tick"_s,
            u"every"_s,
            u"mark"_s,
            u"select"_s,
            u"choose"_s,
            u"picture"_s,
            u"pictures"_s,
            u"show"_s,
            u"shows"_s,
            u"statement"_s,
            u"statements"_s,
            u"typical"_s,
            u"approximate"_s,
            u"approximately"_s,
            u"mainly"_s,
            u"according"_s,
            // Czech
            u"je"_s,
            u"se"_s,
            u"na"_s,
            u"po"_s,
            u"do"_s,
            u"od"_s,
            u"za"_s,
            u"ve"_s,
            u"ze"_s,
            u"ke"_s,
            u"si"_s,
            u"že"_s,
            u"co"_s,
            u"to"_s,
            u"ty"_s,
            u"by"_s,
            u"až"_s,
            u"či"_s,
            u"ale"_s,
            u"ani"_s,
            u"aby"_s,
            u"jak"_s,
            u"jaká"_s,
            u"jaké"_s,
            u"jaký"_s,
            u"jako"_s,
            u"jen"_s,
            u"jenž"_s,
            u"již"_s,
            u"když"_s,
            u"kde"_s,
            u"kdy"_s,
            u"kdo"_s,
            u"který"_s,
            u"která"_s,
            u"které"_s,
            u"kteří"_s,
            u"čím"_s,
            u"což"_s,
            u"nebo"_s,
            u"než"_s,
            u"pro"_s,
            u"při"_s,
            u"pod"_s,
            u"nad"_s,
            u"před"_s,
            u"mezi"_s,
            u"tak"_s,
            u"také"_s,
            u"tedy"_s,
            u"ten"_s,
            u"tento"_s,
            u"tato"_s,
            u"toto"_s,
            u"tím"_s,
            u"této"_s,
            u"toho"_s,
            u"tomu"_s,
            u"jsou"_s,
            u"jsme"_s,
            u"jste"_s,
            u"byl"_s,
            u"byla"_s,
            u"bylo"_s,
            u"byly"_s,
            u"být"_s,
            u"bude"_s,
            u"jeho"_s,
            u"její"_s,
            u"jejich"_s,
            u"své"_s,
            u"svůj"_s,
            u"sebe"_s,
            u"nějaký"_s,
            u"žádná"_s,
            u"žádný"_s,
            u"žádné"_s,
            u"všechny"_s,
            u"všechna"_s,
            u"vše"_s,
            u"pouze"_s,
            u"velmi"_s,
            u"více"_s,
            u"odpověď"_s,
            u"odpovědi"_s,
            u"správná"_s,
            u"správné"_s,
            u"správný"_s,
            u"platí"_s,
            u"následující"_s,
            u"obrázek"_s,
            u"obrázky"_s,
            u"obrázku"_s,
            u"obrázků"_s,
            u"obrázcích"_s,
            u"ukazuje"_s,
            u"ukazují"_s,
            u"tvrzení"_s,
            u"označte"_s,
            u"zaškrtněte"_s,
            u"vyberte"_s,
            u"odpovědí"_s,
            u"nemusí"_s,
            u"správně"_s,
            u"asi"_s,
            u"podle"_s,
            u"hlavně"_s,
            u"přibližná"_s,
            u"přibližně"_s,
        };
        QSet<QString> folded;
        for (const QString &word : list)
            folded.insert(FoldWord(word));
        return folded;
    }();
    return words;
}

bool IsNumber(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QStringList LookUpWords(const QString &text)
{
    QStringList words;
    QSet<QString> seen;
    for (const QString &word : QueryWords(text)) {
        const QString folded = FoldWord(word);
        // A single letter is a picture's "(a)" or a preposition, rarely an element's symbol.
        if ((folded.size() < 2 && !IsNumber(folded)) || StopWords().contains(folded) ||
            seen.contains(folded))
            continue;
        seen.insert(folded);
        words << word.toLower();
    }
    return words;
}

QString LookUpStem(const QString &word)
{
    const qsizetype length = word.size();
    if (length < 5 ||
        !std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); }))
        return word;
    // Endings of one to three letters: "oceli" -> "ocel", "quenched" -> "quench",
    // "nastrojovou" -> "nastrojo"; what is left is still long enough to say something.
    const qsizetype cut = length >= 8 ? 3 : length >= 6 ? 2 : 1;
    return word.first(length - cut);
}

QList<FoundTopic> LookUpTopics(const ReferenceSearch &search, const QStringList &words,
                               quint8 language, int count)
{
    QList<FoundTopic> topics;
    if (words.isEmpty() || count <= 0)
        return topics;
    QStringList stems;
    for (const QString &word : words) {
        const QString stem = LookUpStem(FoldWord(word));
        if (!stems.contains(stem))
            stems << stem;
    }
    SearchOptions options;
    options.language = language;
    options.anyWord = true;
    options.onePerTopic = true;
    options.limit = count;
    // Every page that holds a word is ranked: the best may have been indexed last.
    options.rankAtMost = 0;
    for (const SearchHit &hit : search.searchWords(stems, options))
        topics << FoundTopic{hit.indexName, hit.caption};
    return topics;
}

} // namespace tavik
