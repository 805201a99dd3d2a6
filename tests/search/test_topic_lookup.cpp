// Looking a question up: which words it is searched by, what each is cut back to, and which
// topics a small reference offers for it (a word that no page holds, a topic with many
// pages, numbers, the other language, nothing at all).

#include "search/reference_search.h"
#include "search/topic_lookup.h"
#include "test_support.h"

#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

QByteArray Page(const QString &title, const QString &body)
{
    return (u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s + title +
            u"</title></head>\n<body><p>"_s + body + u"</p></body></html>\n"_s)
        .toUtf8();
}

const QHash<QString, QString> CzechCaptions{{u"eutectoid"_s, u"Ocel eutektoidní"_s},
                                            {u"tool"_s, u"Nástrojová ocel"_s},
                                            {u"grey"_s, u"Šedá litina"_s},
                                            {u"ductile"_s, u"Tvárná litina"_s}};
const QHash<QString, QString> EnglishCaptions{{u"eutectoid"_s, u"Eutectoid steel"_s},
                                              {u"tool"_s, u"Tool steel"_s},
                                              {u"grey"_s, u"Grey cast iron"_s},
                                              {u"ductile"_s, u"Ductile iron"_s}};

} // namespace

class TestTopicLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString data = m_root.filePath(u"data"_s);
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(WriteBytes(data + u'/' + name, bytes));
        };
        write(u"toc.txt"_s, QStringEncoder("windows-1250")
                                .encode(u"10\tnone\tOceli\tSteels\r\n"
                                        u"20\teutectoid\tOcel eutektoidní\tEutectoid steel\r\n"
                                        u"20\ttool\tNástrojová ocel\tTool steel\r\n"
                                        u"20\tgrey\tŠedá litina\tGrey cast iron\r\n"
                                        u"20\tductile\tTvárná litina\tDuctile iron\r\n"_s));
        write(u"eutectoidCZ.html"_s,
              Page(u"Eutektoidní ocel"_s, u"Perlit vzniká při 727 °C z austenitu."_s));
        write(u"eutectoidEN.html"_s,
              Page(u"Eutectoid steel"_s, u"Pearlite forms at 727 °C from austenite."_s));
        // Many pages of one topic: offered once all the same.
        for (const QString &page : {u"X0"_s, u"X1"_s, u"A0"_s, u"D0"_s}) {
            write(u"eutectoidEN"_s + page + u".html"_s,
                  Page(u"Eutectoid steel"_s, u"Pearlite and martensite of a eutectoid steel."_s));
        }
        write(u"toolCZ.html"_s, Page(u"Nástrojová ocel X210Cr12"_s,
                                     u"Ledeburitická nástrojová ocel, karbidy chromu."_s));
        write(u"toolEN.html"_s,
              Page(u"Tool steel X210Cr12"_s,
                   u"A ledeburitic tool steel annealed soft, chromium carbides."_s));
        write(u"greyCZ.html"_s, Page(u"Šedá litina"_s, u"Lupínkový grafit v perlitu."_s));
        write(u"greyEN.html"_s, Page(u"Grey cast iron"_s, u"Flake graphite in pearlite."_s));
        write(u"ductileCZ.html"_s, Page(u"Tvárná litina"_s, u"Kuličkový grafit, hořčík."_s));
        write(u"ductileEN.html"_s, Page(u"Ductile iron"_s, u"Nodular graphite, magnesium."_s));
        // In memory: nothing of the user's cache is touched.
        m_search.updateNow(data, u"toc.txt"_s, QString());
        QVERIFY(m_search.isReady());
    }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("stop words, single letters, repeats, case")
            << u"What is the structure of picture (a)? The Structure of a steel!"_s
            << QStringList{u"structure"_s, u"steel"_s};
        QTest::newRow("numbers stay, a decimal point splits them")
            << u"Steel with 0.8 % C at 727 °C"_s
            << QStringList{u"steel"_s, u"0"_s, u"8"_s, u"727"_s};
        QTest::newRow("Czech: repeats and stop words regardless of diacritics")
            << u"Jaká je struktura oceli? Které oceli? Struktúra JAKA"_s
            << QStringList{u"struktura"_s, u"oceli"_s};
        QTest::newRow("letters and digits in one word")
            << u"X210Cr12 and Fe3C"_s << QStringList{u"x210cr12"_s, u"fe3c"_s};
        QTest::newRow("how to answer, English")
            << u"Tick every right answer. Mark or select the correct answers."_s << QStringList{};
        QTest::newRow("how to answer, Czech")
            << u"Označte všechny správné odpovědi. Zaškrtněte nebo vyberte z odpovědí."_s
            << QStringList{};
        QTest::newRow("nothing worth it")
            << u"Which of the following? (a) or (b), je to tak"_s << QStringList{};
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(LookUpWords(text), words);
    }

    void stems_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stem");
        QTest::newRow("short word whole") << u"ocel"_s << u"ocel"_s;
        QTest::newRow("five letters") << u"oceli"_s << u"ocel"_s;
        QTest::newRow("seven letters") << u"ferrite"_s << u"ferri"_s;
        QTest::newRow("Czech case ending") << u"nastrojovou"_s << u"nastrojo"_s;
        QTest::newRow("English ending") << u"annealing"_s << u"anneal"_s;
        QTest::newRow("number whole") << u"1147"_s << u"1147"_s;
        QTest::newRow("grade whole") << u"x210cr12"_s << u"x210cr12"_s;
    }
    void stems()
    {
        QFETCH(QString, word);
        QFETCH(QString, stem);
        QCOMPARE(LookUpStem(word), stem);
    }

    void topics_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<quint8>("language");
        QTest::addColumn<QStringList>("topics");
        // No page holds every word, and a long one holds none: the old look-up found nothing.
        QTest::newRow("words on no page cost nothing")
            << u"Obrázek ukazuje litou nástrojovou ocel X210CR12 s karbidy hypotetickými"_s
            << langCzech << QStringList{u"tool"_s, u"eutectoid"_s};
        QTest::newRow("the topic matching most words first, three at most, each once")
            << u"Which graphite forms in ductile iron treated with magnesium? Pearlite"_s
            << langEnglish << QStringList{u"ductile"_s, u"grey"_s, u"eutectoid"_s};
        QTest::newRow("another form of a word")
            << u"Which steel is annealing meant for?"_s << langEnglish
            << QStringList{u"tool"_s, u"eutectoid"_s};
        QTest::newRow("a number") << u"At 727"_s << langEnglish << QStringList{u"eutectoid"_s};
        QTest::newRow("the language's own pages only")
            << u"Lupínkový grafit"_s << langEnglish << QStringList{};
        QTest::newRow("no page holds any word")
            << u"Wolfram, tungsten"_s << langEnglish << QStringList{};
    }
    void topics()
    {
        QFETCH(QString, question);
        QFETCH(quint8, language);
        QFETCH(QStringList, topics);
        const QList<FoundTopic> found = LookUpTopics(m_search, LookUpWords(question), language);
        QStringList names;
        for (const FoundTopic &topic : found)
            names << topic.indexName;
        QCOMPARE(names, topics);
        // Each with its caption in the language looked up.
        for (const FoundTopic &topic : found) {
            const QString caption = language == langCzech ? CzechCaptions.value(topic.indexName)
                                                          : EnglishCaptions.value(topic.indexName);
            QCOMPARE(topic.caption, caption);
        }
    }

    void countAndNoWords()
    {
        const QStringList words = LookUpWords(u"graphite pearlite steel"_s);
        QCOMPARE(LookUpTopics(m_search, words, langEnglish, 1).size(), 1);
        QCOMPARE(LookUpTopics(m_search, words, langEnglish).size(), LookUpTopicCount);
        QVERIFY(LookUpTopics(m_search, {}, langEnglish).isEmpty());
    }

private:
    QTemporaryDir m_root;
    ReferenceSearch m_search;
};

TAVIK_TEST_MAIN(TestTopicLookup)
#include "test_topic_lookup.moc"
