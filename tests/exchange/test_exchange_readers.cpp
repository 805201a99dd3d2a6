// The readers of GIFT and Moodle XML, and the markup between: what each form of the documented
// formats gives a Tavik question, what is skipped and why, and HTML that comes back as the
// same text.

#include "exchange/closest_form.h"
#include "exchange/gift.h"
#include "exchange/import_plan.h"
#include "exchange/markup.h"
#include "exchange/moodle_xml.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>

using namespace Qt::StringLiterals;

namespace
{

QByteArray PngBytes(int width, int height, bool transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(transparent ? QColor(0, 0, 255, 0) : QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString Answers(const std::array<QString, QuestionSlots> &answers)
{
    QStringList filled;
    for (const QString &answer : answers) {
        if (!answer.isEmpty())
            filled << answer;
    }
    return filled.join(u'|');
}

QString Flags(const std::array<bool, QuestionSlots> &correct)
{
    QString flags;
    for (bool flag : correct)
        flags += flag ? u'1' : u'0';
    return flags;
}

QString MoodleQuestion(const QString &type, const QString &text, const QString &answers,
                       const QString &extra = QString())
{
    return u"<question type=\""_s + type + u"\"><name><text>N</text></name>"_s +
           u"<questiontext format=\"html\"><text><![CDATA["_s + text + u"]]></text>"_s + extra +
           u"</questiontext>"_s + answers + u"</question>"_s;
}

QString MoodleAnswer(const QString &fraction, const QString &text)
{
    return u"<answer fraction=\""_s + fraction + u"\" format=\"html\"><text><![CDATA["_s + text +
           u"]]></text><feedback><text>fb</text></feedback></answer>"_s;
}

QByteArray Quiz(const QString &questions)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>"_s + questions + u"</quiz>"_s)
        .toUtf8();
}

} // namespace

class TestExchangeReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void htmlToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("tags dropped")
            << u"<p>Which <b>phase</b> is <i>soft</i>?</p>"_s << u"Which phase is soft?"_s;
        QTest::newRow("br and paragraphs") << u"<p>one<br>two</p><p>three</p><div>four</div>"_s
                                           << u"one\r\ntwo\r\nthree\r\nfour"_s;
        QTest::newRow("white space folded") << u"  a \n\t  b  <p>  c  </p>  "_s << u"a b\r\nc"_s;
        QTest::newRow("references")
            << u"&lt;&amp;&gt; &quot;x&quot; &#269;&#x159; &scaron;&aacute;&nbsp;&euro;"_s
            << u"<&> \"x\" čř šá\u00A0€"_s;
        QTest::newRow("unknown reference and lone ampersand")
            << u"a &bogus; b & c &#xZZ;"_s << u"a &bogus; b & c &#xZZ;"_s;
        QTest::newRow("comments, script, style")
            << u"a<!-- hidden -->b<script>x()</script><style>p{}</style>c"_s << u"abc"_s;
        QTest::newRow("lone angle bracket") << u"1 < 2 and 3>2"_s << u"1 < 2 and 3>2"_s;
        QTest::newRow("images give nothing") << u"<p>x</p><p><img src=\"a.png\"></p>"_s << u"x"_s;
    }
    void htmlToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlToPlainText(html), text);
    }

    void textThroughHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"Which phase is soft?"_s;
        QTest::newRow("markup characters") << u"a < b && c > \"d\" <b>not bold</b>"_s;
        QTest::newRow("line breaks") << u"one\r\ntwo\r\n\r\nfour\r\n"_s;
        QTest::newRow("lone line ends") << u"a\nb\rc"_s;
        QTest::newRow("blanks") << u"  two  spaces\tand a tab  "_s;
        QTest::newRow("blank before a break") << u"a \r\n b"_s;
        QTest::newRow("references as text") << u"&amp; &#32; &nbsp;"_s;
        QTest::newRow("Czech") << u"Žluťoučký kůň úpěl ďábelské ódy"_s;
        QTest::newRow("control character") << u"a\u0001b"_s;
    }
    void textThroughHtml()
    {
        QFETCH(QString, text);
        QCOMPARE(HtmlToPlainText(PlainTextToHtml(text)), text);
    }

    void languages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cz");
        QTest::addColumn<QString>("en");
        QTest::newRow("none") << u"<p>same</p>"_s << u"<p>same</p>"_s << u"<p>same</p>"_s;
        QTest::newRow("spans")
            << u"<span lang=\"cs\" class=\"multilang\">Ocel</span> <span class=\"multilang\" "
               u"lang=\"en\">Steel</span>"_s
            << u"Ocel"_s << u"Steel"_s;
        QTest::newRow("spans inside common text")
            << u"<p>1. <span lang=\"en\" class=\"multilang\">Steel</span><span lang=\"cs\" "
               u"class=\"multilang\">Ocel</span>?</p>"_s
            << u"<p>1. Ocel?</p>"_s << u"<p>1. Steel?</p>"_s;
        QTest::newRow("nested span kept")
            << u"<span lang=\"cs\" class=\"multilang\">a <span>b</span></span><span lang=\"en\" "
               u"class=\"multilang\">c</span>"_s
            << u"a <span>b</span>"_s << u"c"_s;
        QTest::newRow("missing language takes the first")
            << u"<span lang=\"de\" class=\"multilang\">Stahl</span><span lang=\"en\" "
               u"class=\"multilang\">Steel</span>"_s
            << u"Stahl"_s << u"Steel"_s;
        QTest::newRow("span without the class is text")
            << u"<span lang=\"en\">x</span>"_s << u"<span lang=\"en\">x</span>"_s
            << u"<span lang=\"en\">x</span>"_s;
        QTest::newRow("mlang") << u"{mlang cs}Ocel{mlang}{mlang en}Steel{mlang}"_s << u"Ocel"_s
                               << u"Steel"_s;
        QTest::newRow("mlang list and other")
            << u"A {mlang de,cs}X{mlang} {mlang other}Y{mlang}"_s << u"A X "_s << u"A  Y"_s;
        QTest::newRow("mlang unclosed is text")
            << u"{mlang cs}Ocel"_s << u"{mlang cs}Ocel"_s << u"{mlang cs}Ocel"_s;
        QTest::newRow("empty side") << u"<span lang=\"cs\" class=\"multilang\"></span><span "
                                       u"lang=\"en\" class=\"multilang\">only</span>"_s
                                    << QString() << u"only"_s;
    }
    void languages()
    {
        QFETCH(QString, text);
        QFETCH(QString, cz);
        QFETCH(QString, en);
        const TLanguagePair pair = SplitLanguages(text);
        QCOMPARE(pair.cz, cz);
        QCOMPARE(pair.en, en);
    }

    void giftQuestions_data()
    {
        QTest::addColumn<QString>("gift");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textCZ");
        QTest::addColumn<QString>("textEN");
        QTest::addColumn<QString>("answersEN");
        QTest::addColumn<QString>("correct");
        QTest::newRow("one correct")
            << u"::Ferrite:: Which is soft? {=ferrite ~cementite}"_s << u"Ferrite"_s
            << u"Which is soft?"_s << u"Which is soft?"_s << u"ferrite|cementite"_s << u"100000"_s;
        QTest::newRow("answers on lines with feedback")
            << u"Which?{\n  =a#right\n  ~b#wrong\n  ~c\n####general\n}"_s << QString()
            << u"Which?"_s << u"Which?"_s << u"a|b|c"_s << u"100000"_s;
        QTest::newRow("weights") << u"Metals? {~%50%iron ~%50%copper ~%-100%glass ~%0%wood}"_s
                                 << QString() << u"Metals?"_s << u"Metals?"_s
                                 << u"iron|copper|glass|wood"_s << u"110000"_s;
        QTest::newRow("weight on equals")
            << u"Q {=%0%a ~%100%b}"_s << QString() << u"Q"_s << u"Q"_s << u"a|b"_s << u"010000"_s;
        QTest::newRow("true") << u"Hot?{T}"_s << QString() << u"Hot?"_s << u"Hot?"_s
                              << u"True|False"_s << u"100000"_s;
        QTest::newRow("FALSE with feedback") << u"Cold?{FALSE#no#yes}"_s << QString() << u"Cold?"_s
                                             << u"Cold?"_s << u"True|False"_s << u"010000"_s;
        QTest::newRow("answers inside the text")
            << u"Steel is iron and {=carbon ~wood} mostly."_s << QString()
            << u"Steel is iron and _____ mostly."_s << u"Steel is iron and _____ mostly."_s
            << u"carbon|wood"_s << u"100000"_s;
        QTest::newRow("answers before the text")
            << u"{=Iron ~Wood} is a metal."_s << QString() << u"_____ is a metal."_s
            << u"_____ is a metal."_s << u"Iron|Wood"_s << u"100000"_s;
        QTest::newRow("escapes")
            << u"::a\\:b:: 1 \\: 2 \\= 3 \\{4\\} \\~ 5 \\# 6 \\\\ 7\\nline {=x\\=y ~z\\~w}"_s
            << u"a:b"_s << u"1 : 2 = 3 {4} ~ 5 # 6 \\ 7\r\nline"_s
            << u"1 : 2 = 3 {4} ~ 5 # 6 \\ 7\r\nline"_s << u"x=y|z~w"_s << u"100000"_s;
        QTest::newRow("line ends inside a text are blanks")
            << u"First\nsecond {=a ~b}"_s << QString() << u"First second"_s << u"First second"_s
            << u"a|b"_s << u"100000"_s;
        QTest::newRow("html")
            << u"[html]<p>Is <b>this</b> &lt;hard&gt;?</p>{=[html]<i>yes</i> ~no}"_s << QString()
            << u"Is this <hard>?"_s << u"Is this <hard>?"_s << u"yes|no"_s << u"100000"_s;
        QTest::newRow("plain keeps markup")
            << u"[plain]a <b> c{=x ~y}"_s << QString() << u"a <b> c"_s << u"a <b> c"_s << u"x|y"_s
            << u"100000"_s;
        QTest::newRow("multilang spans")
            << u"::T:: [html]<span lang\\=\"cs\" class\\=\"multilang\">Ocel?</span><span "
               u"lang\\=\"en\" class\\=\"multilang\">Steel?</span>{=<span lang\\=\"cs\" "
               u"class\\=\"multilang\">ano</span><span lang\\=\"en\" "
               u"class\\=\"multilang\">yes</span> "
               u"~no}"_s
            << u"T"_s << u"Ocel?"_s << u"Steel?"_s << u"yes|no"_s << u"100000"_s;
        QTest::newRow("mlang")
            << u"\\{mlang cs\\}Ocel\\{mlang\\}\\{mlang en\\}Steel\\{mlang\\} {=a ~b}"_s << QString()
            << u"Ocel"_s << u"Steel"_s << u"a|b"_s << u"100000"_s;
        QTest::newRow("six answers") << u"Q{=1 ~2 ~3 ~4 ~5 ~6}"_s << QString() << u"Q"_s << u"Q"_s
                                     << u"1|2|3|4|5|6"_s << u"100000"_s;
    }
    void giftQuestions()
    {
        QFETCH(QString, gift);
        QFETCH(QString, title);
        QFETCH(QString, textCZ);
        QFETCH(QString, textEN);
        QFETCH(QString, answersEN);
        QFETCH(QString, correct);
        const TExchangeDocument document = ReadGift(gift.toUtf8());
        QVERIFY(document.error.isEmpty());
        QCOMPARE(document.questions.size(), 1);
        const TExchangeQuestion &question = document.questions.first();
        QCOMPARE(question.skipReason, QString());
        QCOMPARE(question.title, title);
        QCOMPARE(question.values.TextCZ, textCZ);
        QCOMPARE(question.values.TextEN, textEN);
        QCOMPARE(Answers(question.values.AnswersEN), answersEN);
        QCOMPARE(Flags(question.values.Correct), correct);
    }

    void giftSkipped_data()
    {
        QTest::addColumn<QString>("gift");
        QTest::addColumn<QString>("reason");
        QTest::newRow("short answer") << u"Capital? {=Prague =Praha}"_s << u"short-answer"_s;
        QTest::newRow("single short answer") << u"Capital? {Prague}"_s << u"short-answer"_s;
        QTest::newRow("numerical") << u"2+2? {#4:0}"_s << u"numerical"_s;
        QTest::newRow("matching") << u"Match {=a -> 1 =b -> 2}"_s << u"matching"_s;
        QTest::newRow("essay") << u"Write {}"_s << u"essay"_s;
        QTest::newRow("description") << u"Just text."_s << u"description"_s;
        QTest::newRow("seven answers") << u"Q{=1 ~2 ~3 ~4 ~5 ~6 ~7}"_s << u"7 answers"_s;
        QTest::newRow("unclosed") << u"Q{=a ~b"_s << u"no '}'"_s;
        QTest::newRow("bad weight") << u"Q{~%abc%a ~b}"_s << u"weight"_s;
        QTest::newRow("text before answers")
            << u"Q{x =a ~b}"_s << u"text before the first answer"_s;
        QTest::newRow("picture from outside")
            << u"[html]<img src\\=\"http://x/y.png\"> Q{=a ~b}"_s << u"not in the file"_s;
    }
    void giftSkipped()
    {
        QFETCH(QString, gift);
        QFETCH(QString, reason);
        const TExchangeDocument document = ReadGift(gift.toUtf8());
        QCOMPARE(document.questions.size(), 1);
        QVERIFY2(document.questions.first().skipReason.contains(reason),
                 qPrintable(document.questions.first().skipReason));
    }

    void giftStructure()
    {
        // Comments, categories and blank lines: positions count questions only.
        const QByteArray gift = "\xEF\xBB\xBF// a comment\r\n$CATEGORY: $course$/Steels\r\n\r\n"
                                "::One:: First? {=a ~b}\r\n\r\n\r\n"
                                "// between\r\n::Two:: Second? {#1}\r\n"
                                "\r\n::Three:: Third?\r\n// inside\r\n{=c ~d}\r\n";
        const TExchangeDocument document = ReadGift(gift);
        QVERIFY(document.warnings.isEmpty());
        QCOMPARE(document.questions.size(), 3);
        QCOMPARE(document.questions.at(0).title, u"One"_s);
        QCOMPARE(document.questions.at(1).position, 2);
        QVERIFY(!document.questions.at(1).skipReason.isEmpty());
        QCOMPARE(document.questions.at(2).values.TextEN, u"Third?"_s);
        QCOMPARE(document.questions.at(2).position, 3);

        // A file in the Czech code page is read as such, with a warning.
        const TExchangeDocument czech = ReadGift("K\xF9\xF2? {=ano ~ne}");
        QCOMPARE(czech.warnings.size(), 1);
        QCOMPARE(czech.questions.first().values.TextCZ, u"Kůň?"_s);
    }

    void moodleQuestions_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("textCZ");
        QTest::addColumn<QString>("textEN");
        QTest::addColumn<QString>("answersCZ");
        QTest::addColumn<QString>("correct");
        QTest::newRow("single") << MoodleQuestion(u"multichoice"_s,
                                                  u"<p>Which is <b>soft</b>?</p>"_s,
                                                  MoodleAnswer(u"100"_s, u"<p>ferrite</p>"_s) +
                                                      MoodleAnswer(u"0"_s, u"cementite"_s))
                                << u"Which is soft?"_s << u"Which is soft?"_s
                                << u"ferrite|cementite"_s << u"100000"_s;
        QTest::newRow("multiple with fractions")
            << MoodleQuestion(
                   u"multichoice"_s, u"Metals?"_s,
                   MoodleAnswer(u"50"_s, u"iron"_s) + MoodleAnswer(u"50"_s, u"copper"_s) +
                       MoodleAnswer(u"-100"_s, u"glass"_s) + MoodleAnswer(u"33.33333"_s, u"zinc"_s))
            << u"Metals?"_s << u"Metals?"_s << u"iron|copper|glass|zinc"_s << u"110100"_s;
        QTest::newRow("empty answers left out")
            << MoodleQuestion(u"multichoice"_s, u"Q"_s,
                              MoodleAnswer(u"0"_s, u"a"_s) + MoodleAnswer(u"0"_s, QString()) +
                                  MoodleAnswer(u"100"_s, u"c"_s))
            << u"Q"_s << u"Q"_s << u"a|c"_s << u"010000"_s;
        QTest::newRow("true false")
            << MoodleQuestion(u"truefalse"_s, u"Hot?"_s,
                              MoodleAnswer(u"0"_s, u"true"_s) + MoodleAnswer(u"100"_s, u"false"_s))
            << u"Hot?"_s << u"Hot?"_s << u"Pravda|Nepravda"_s << u"010000"_s;
        QTest::newRow("multilang")
            << MoodleQuestion(
                   u"multichoice"_s,
                   u"<p><span lang=\"cs\" class=\"multilang\">Ocel?</span><span "
                   u"lang=\"en\" class=\"multilang\">Steel?</span></p>"_s,
                   MoodleAnswer(u"100"_s, u"{mlang cs}ano{mlang}{mlang en}yes{mlang}"_s) +
                       MoodleAnswer(u"0"_s, u"ne"_s))
            << u"Ocel?"_s << u"Steel?"_s << u"ano|ne"_s << u"100000"_s;
        QTest::newRow("elements inside a text give their text")
            << u"<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>a"
               u"<x>b<y>c</y></x>d</text></questiontext>"_s +
                   MoodleAnswer(u"100"_s, u"x"_s) + MoodleAnswer(u"0"_s, u"y"_s) + u"</question>"_s
            << u"abcd"_s << u"abcd"_s << u"x|y"_s << u"100000"_s;
        QTest::newRow("plain text format")
            << u"<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>a "
               u"&lt;b&gt;"
               u"\nc</text></questiontext>"_s +
                   MoodleAnswer(u"100"_s, u"x"_s) + MoodleAnswer(u"0"_s, u"y"_s) + u"</question>"_s
            << u"a <b>\r\nc"_s << u"a <b>\r\nc"_s << u"x|y"_s << u"100000"_s;
    }
    void moodleQuestions()
    {
        QFETCH(QString, question);
        QFETCH(QString, textCZ);
        QFETCH(QString, textEN);
        QFETCH(QString, answersCZ);
        QFETCH(QString, correct);
        const QString category =
            u"<question type=\"category\"><category><text>$course$/x</text></category></question>"_s;
        const TExchangeDocument document = ReadMoodleXml(Quiz(category + question));
        QCOMPARE(document.error, QString());
        QCOMPARE(document.questions.size(), 1);
        const TExchangeQuestion &read = document.questions.first();
        QCOMPARE(read.skipReason, QString());
        QCOMPARE(read.position, 1);
        QCOMPARE(read.values.TextCZ, textCZ);
        QCOMPARE(read.values.TextEN, textEN);
        QCOMPARE(Answers(read.values.AnswersCZ), answersCZ);
        QCOMPARE(Flags(read.values.Correct), correct);
    }

    void moodleSkipped_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("reason");
        const QString two = MoodleAnswer(u"100"_s, u"a"_s) + MoodleAnswer(u"0"_s, u"b"_s);
        QTest::newRow("short answer")
            << MoodleQuestion(u"shortanswer"_s, u"Q"_s, two) << u"\"shortanswer\""_s;
        QTest::newRow("essay") << MoodleQuestion(u"essay"_s, u"Q"_s, QString()) << u"\"essay\""_s;
        QString seven;
        for (int i = 0; i < 7; ++i)
            seven += MoodleAnswer(i ? u"0"_s : u"100"_s, QString::number(i));
        QTest::newRow("seven answers")
            << MoodleQuestion(u"multichoice"_s, u"Q"_s, seven) << u"more than the 6 answers"_s;
        QTest::newRow("picture not in the file")
            << MoodleQuestion(u"multichoice"_s, u"<img src=\"@@PLUGINFILE@@/a.png\">"_s, two)
            << u"\"a.png\" is not in the file"_s;
        QTest::newRow("picture from the web")
            << MoodleQuestion(u"multichoice"_s, u"<img src=\"https://example.org/a.png\">"_s, two)
            << u"is not in the file"_s;
        QTest::newRow("picture in an answer")
            << MoodleQuestion(u"multichoice"_s, u"Q"_s,
                              MoodleAnswer(u"100"_s, u"<img src=\"@@PLUGINFILE@@/a.png\">"_s) +
                                  MoodleAnswer(u"0"_s, u"b"_s))
            << u"holds a picture"_s;
        QTest::newRow("fraction not a number")
            << MoodleQuestion(u"multichoice"_s, u"Q"_s,
                              MoodleAnswer(u"lots"_s, u"a"_s) + MoodleAnswer(u"0"_s, u"b"_s))
            << u"fraction"_s;
    }
    void moodleSkipped()
    {
        QFETCH(QString, question);
        QFETCH(QString, reason);
        const TExchangeDocument document = ReadMoodleXml(Quiz(question));
        QCOMPARE(document.error, QString());
        QCOMPARE(document.questions.size(), 1);
        QVERIFY2(document.questions.first().skipReason.contains(reason),
                 qPrintable(document.questions.first().skipReason));
    }

    void moodleDeepNesting_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("at the bound") << 64 << false;
        QTest::newRow("one past") << 65 << true;
        // Deep enough to exhaust the stack of a reader that recurses per element.
        QTest::newRow("70000") << 70000 << true;
    }
    void moodleDeepNesting()
    {
        QFETCH(int, depth);
        QFETCH(bool, skipped);
        const QString nested = u"<i>"_s.repeated(depth) + u"deep"_s + u"</i>"_s.repeated(depth);
        const QString two = MoodleAnswer(u"100"_s, u"a"_s) + MoodleAnswer(u"0"_s, u"b"_s);
        const QString deep = u"<question type=\"multichoice\"><name><text>N</text></name>"
                             u"<questiontext format=\"plain_text\"><text>"_s +
                             nested + u"</text></questiontext>"_s + two + u"</question>"_s;
        // The question after it is read as if nothing had happened.
        const TExchangeDocument document =
            ReadMoodleXml(Quiz(deep + MoodleQuestion(u"multichoice"_s, u"next"_s, two)));
        QCOMPARE(document.error, QString());
        QCOMPARE(document.questions.size(), 2);
        const TExchangeQuestion &first = document.questions.at(0);
        if (skipped) {
            QCOMPARE(first.skipReason, u"a text nests elements more than 64 deep"_s);
        } else {
            QCOMPARE(first.skipReason, QString());
            QCOMPARE(first.values.TextCZ, u"deep"_s);
        }
        QCOMPARE(document.questions.at(1).skipReason, QString());
        QCOMPARE(document.questions.at(1).values.TextEN, u"next"_s);
    }

    void moodleBase64_data()
    {
        QTest::addColumn<QString>("where");   // file, image or data
        QTest::addColumn<QString>("between"); // put after every 8 characters of the base64
        QTest::addColumn<bool>("decoded");
        for (const QString &where : {u"file"_s, u"image"_s, u"data"_s}) {
            QTest::addRow("%s one line", qPrintable(where)) << where << QString() << true;
            QTest::addRow("%s LF", qPrintable(where)) << where << u"\n"_s << true;
            QTest::addRow("%s CRLF and indent", qPrintable(where))
                << where << u"\r\n    "_s << true;
            QTest::addRow("%s blanks and tabs", qPrintable(where)) << where << u" \t"_s << true;
            QTest::addRow("%s a star", qPrintable(where)) << where << u"*"_s << false;
            QTest::addRow("%s a letter past ASCII", qPrintable(where))
                << where << u"\u00e1"_s << false;
        }
    }
    void moodleBase64()
    {
        QFETCH(QString, where);
        QFETCH(QString, between);
        QFETCH(bool, decoded);
        const QByteArray png = PngBytes(12, 9, false);
        const QString plain = QString::fromLatin1(png.toBase64());
        QString broken;
        for (qsizetype i = 0; i < plain.size(); i += 8)
            broken += plain.mid(i, 8) + (i + 8 < plain.size() ? between : QString());
        const QString two = MoodleAnswer(u"100"_s, u"a"_s) + MoodleAnswer(u"0"_s, u"b"_s);
        QString question;
        if (where == u"file") {
            question = MoodleQuestion(
                u"multichoice"_s, u"<img src=\"@@PLUGINFILE@@/p.png\">"_s, two,
                u"<file name=\"p.png\" path=\"/\" encoding=\"base64\">"_s + broken + u"</file>"_s);
        } else if (where == u"image") {
            question = MoodleQuestion(u"multichoice"_s, u"Q"_s, two)
                           .replace(u"</question>"_s, u"<image>p.png</image><image_base64>"_s +
                                                          broken + u"</image_base64></question>"_s);
        } else {
            question = MoodleQuestion(
                u"multichoice"_s, u"<img src=\"data:image/png;base64,"_s + broken + u"\">"_s, two);
        }
        const TExchangeDocument document = ReadMoodleXml(Quiz(question));
        QCOMPARE(document.questions.size(), 1);
        const TExchangeQuestion &read = document.questions.first();
        if (decoded) {
            QCOMPARE(read.skipReason, QString());
            QCOMPARE(read.pictures.size(), 1);
            QCOMPARE(read.pictures.first().data, png);
        } else if (where == u"data") {
            // A data: address that is no base64 is no picture of the file either.
            QVERIFY2(read.skipReason.contains(u"is not in the file"_s),
                     qPrintable(read.skipReason));
        } else {
            QCOMPARE(read.skipReason, u"picture \"p.png\" is not in base64"_s);
        }
    }

    void moodleBroken()
    {
        const TExchangeDocument broken = ReadMoodleXml("<quiz><question type=\"multichoice\">");
        QVERIFY(broken.questions.isEmpty());
        QVERIFY2(broken.error.contains(u"line 1"_s), qPrintable(broken.error));
        const TExchangeDocument other = ReadMoodleXml("<html><body/></html>");
        QVERIFY2(other.error.contains(u"<quiz>"_s), qPrintable(other.error));
        QVERIFY(!ReadMoodleXml(QByteArray()).error.isEmpty());
    }

    void moodlePictures()
    {
        // Files referred to from the text come in the text's order, then the older <image>;
        // a PNG becomes JPEG, transparency on white.
        const QByteArray png = PngBytes(30, 20, true);
        const QByteArray red = PngBytes(8, 8, false);
        const QString files = u"<file name=\"zweite bild.png\" path=\"/\" encoding=\"base64\">"_s +
                              QString::fromLatin1(png.toBase64()) +
                              u"</file><file name=\"first.png\" path=\"/\" encoding=\"base64\">"_s +
                              QString::fromLatin1(red.toBase64()) + u"</file>"_s;
        const QString text = u"<p>Q <img src=\"@@PLUGINFILE@@/first.png\"> <img "
                             u"src=\"@@PLUGINFILE@@/zweite%20bild.png\"></p>"_s;
        const QString question =
            MoodleQuestion(u"multichoice"_s, text,
                           MoodleAnswer(u"100"_s, u"a"_s) + MoodleAnswer(u"0"_s, u"b"_s), files)
                .replace(u"</question>"_s, u"<image>old.gif</image><image_base64>"_s +
                                               QString::fromLatin1(red.toBase64()) +
                                               u"</image_base64></question>"_s);
        const TExchangeDocument document = ReadMoodleXml(Quiz(question));
        QCOMPARE(document.questions.size(), 1);
        const TExchangeQuestion &read = document.questions.first();
        QCOMPARE(read.skipReason, QString());
        QCOMPARE(read.pictures.size(), 3);
        QCOMPARE(read.pictures.at(0).name, u"first.png"_s);
        QCOMPARE(read.pictures.at(1).name, u"zweite bild.png"_s);
        QCOMPARE(read.pictures.at(2).name, u"old.gif"_s);

        const TImportPlan plan = PlanImport(document, u"bank"_s);
        QCOMPARE(plan.skipped, QStringList());
        QCOMPARE(plan.pictures.size(), 3);
        QCOMPARE(plan.pictures.at(0).name, u"bank/q1-first.jpg"_s);
        QCOMPARE(plan.pictures.at(1).name, u"bank/q1-zweite_bild.jpg"_s);
        QCOMPARE(plan.pictures.at(2).name, u"bank/q1-old.jpg"_s);
        const TQuestionValues stored = QuestionValuesFromRecord(plan.test.front());
        QCOMPARE(stored.Images[1], u"bank/q1-zweite_bild.jpg"_s);
        QImage converted;
        QVERIFY(converted.loadFromData(plan.pictures.at(1).jpeg, "JPEG"));
        QCOMPARE(converted.size(), QSize(30, 20));
        QVERIFY(qGray(converted.pixel(15, 10)) > 240); // transparent → white

        // A picture that cannot be decoded skips its question, with the picture named.
        TExchangeDocument damaged = document;
        damaged.questions.first().pictures[1].data = "\xFF\xD8\xFF garbage";
        const TImportPlan refused = PlanImport(damaged, u"bank"_s);
        QVERIFY(refused.test.empty());
        QVERIFY(refused.pictures.isEmpty());
        QCOMPARE(refused.skipped.size(), 1);
        QVERIFY2(refused.skipped.first().contains(u"picture 2 \"zweite bild.png\""_s),
                 qPrintable(refused.skipped.first()));
        damaged.questions.first().pictures[1].data = "not a picture at all";
        QVERIFY(PlanImport(damaged, u"bank"_s).test.empty());

        // Seven pictures are more than a question holds.
        TExchangeDocument seven = document;
        while (seven.questions.first().pictures.size() < 7)
            seven.questions.first().pictures << seven.questions.first().pictures.first();
        const TImportPlan tooMany = PlanImport(seven, u"bank"_s);
        QVERIFY(tooMany.test.empty());
        QVERIFY(tooMany.skipped.first().contains(u"7 pictures"_s));
    }

    void limits_data()
    {
        QTest::addColumn<int>("field"); // 0 TextEN, 1 AnswersCZ[2]
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1000 bytes fit") << 0 << QString(1000, u'x') << QString();
        QTest::newRow("1001 bytes")
            << 0 << QString(1001, u'x') << u"field \"TextEN\": 1001 bytes in Windows-1250"_s;
        QTest::newRow("Czech letters are one byte each") << 1 << QString(1000, u'ř') << QString();
        QTest::newRow("no form in the code page")
            << 1 << u"☃ phase"_s << u"field \"AnswersCZ[2]\": character U+2603 '☃'"_s;
        QTest::newRow("emoji") << 0 << u"ok 🙂"_s << u"character U+1F642"_s;
    }
    void limits()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        TExchangeDocument document;
        TExchangeQuestion question;
        question.position = 4;
        question.title = u"Limit"_s;
        question.values.AnswersCZ[0] = u"a"_s;
        question.values.AnswersCZ[1] = u"b"_s;
        question.values.Correct[0] = true;
        if (field == 0)
            question.values.TextEN = text;
        else
            question.values.AnswersCZ[1] = text;
        document.questions << question;
        const TImportPlan plan = PlanImport(document, u"t"_s);
        if (reason.isEmpty()) {
            QCOMPARE(plan.skipped, QStringList());
            QCOMPARE(plan.test.size(), size_t(1));
            // Stored whole, never cut.
            const TQuestionValues stored = QuestionValuesFromRecord(plan.test.front());
            QCOMPARE(field == 0 ? stored.TextEN : stored.AnswersCZ[1], text);
        } else {
            QVERIFY(plan.test.empty());
            QCOMPARE(plan.skipped.size(), 1);
            QVERIFY2(plan.skipped.first().startsWith(u"question 4 \"Limit\": "_s),
                     qPrintable(plan.skipped.first()));
            QVERIFY2(plan.skipped.first().contains(reason), qPrintable(plan.skipped.first()));
        }
    }

    void closestForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("czech");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("replaced"); // "from>to" pairs, joined by '|'
        QTest::addColumn<bool>("complete");
        QTest::newRow("in the code page")
            << u"Žluťoučký kůň „řekl“ – it’s 5 µm, ±2 °C"_s << true
            << u"Žluťoučký kůň „řekl“ – it’s 5 µm, ±2 °C"_s << QString() << true;
        QTest::newRow("alpha iron, Czech")
            << u"α-Fe"_s << true << u"alfa-Fe"_s << u"α>alfa"_s << true;
        QTest::newRow("alpha iron, English")
            << u"α-Fe"_s << false << u"alpha-Fe"_s << u"α>alpha"_s << true;
        QTest::newRow("gamma, Czech")
            << u"γ fáze"_s << true << u"gama fáze"_s << u"γ>gama"_s << true;
        QTest::newRow("gamma, English")
            << u"γ phase"_s << false << u"gamma phase"_s << u"γ>gamma"_s << true;
        QTest::newRow("sigma, epsilon and final sigma")
            << u"σ, ε, ς"_s << true << u"sigma, epsilon, sigma"_s << u"σ>sigma|ε>epsilon|ς>sigma"_s
            << true;
        QTest::newRow("Czech names with accents")
            << u"θ η"_s << true << u"théta éta"_s << u"θ>théta|η>éta"_s << true;
        QTest::newRow("capital") << u"ΔT"_s << false << u"DeltaT"_s << u"Δ>Delta"_s << true;
        QTest::newRow("with an accent") << u"ά"_s << false << u"alpha"_s << u"ά>alpha"_s << true;
        QTest::newRow("theta symbol") << u"2ϑ"_s << false << u"2theta"_s << u"ϑ>theta"_s << true;
        QTest::newRow("mu is the micro sign") << u"5 μm"_s << true << u"5 µm"_s << u"μ>µ"_s << true;
        QTest::newRow("each once")
            << u"α + α"_s << false << u"alpha + alpha"_s << u"α>alpha"_s << true;
        QTest::newRow("accent taken off")
            << u"à la carte"_s << false << u"a la carte"_s << u"à>a"_s << true;
        QTest::newRow("inverted question mark")
            << u"¿Qué?"_s << false << u"?Qué?"_s << u"¿>?"_s << true;
        QTest::newRow("signs") << u"C ≤ 0.8 % → ½"_s << false << u"C <= 0.8 % -> 1/2"_s
                               << u"≤><=|→>->|½>1/2"_s << true;
        QTest::newRow("superscript and ligature")
            << u"m² ﬁ"_s << false << u"m2 fi"_s << u"²>2|ﬁ>fi"_s << true;
        QTest::newRow("letters without a decomposition")
            << u"ø æ"_s << false << u"o ae"_s << u"ø>o|æ>ae"_s << true;
        QTest::newRow("invisible") << u"a\u200Bb"_s << false << u"ab"_s << u"\u200B>"_s << true;
        QTest::newRow("no form") << u"ok 🙂 α"_s << false << u"ok 🙂 alpha"_s << u"α>alpha"_s
                                 << false;
        QTest::newRow("a lone surrogate")
            << QString(QChar(0xD800)) << false << QString(QChar(0xD800)) << QString() << false;
    }
    void closestForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, czech);
        QFETCH(QString, written);
        QFETCH(QString, replaced);
        QFETCH(bool, complete);
        const TClosestForm form = ClosestWindows1250Form(text, czech);
        QCOMPARE(form.text, written);
        QStringList pairs;
        for (const TCharacterReplacement &replacement : form.replaced)
            pairs << replacement.from + u'>' + replacement.to;
        QCOMPARE(pairs.join(u'|'), replaced);
        QCOMPARE(form.complete, complete);
        QByteArray bytes;
        QCOMPARE(EncodeWindows1250(form.text, bytes), complete);
    }

    void closestFormKeepsTheCodePage()
    {
        // A character is replaced exactly when the test file's encoder refuses it, and what it
        // becomes the encoder takes.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString one = QString::fromUcs4(&c, 1);
            QByteArray bytes;
            const bool encodable = EncodeWindows1250(one, bytes);
            const TClosestForm form = ClosestWindows1250Form(one, c % 2 == 0);
            if (encodable) {
                QVERIFY2(form.text == one && form.replaced.isEmpty(), qPrintable(one));
            } else if (form.complete) {
                QVERIFY2(form.replaced.size() == 1, qPrintable(one));
                QVERIFY2(EncodeWindows1250(form.text, bytes), qPrintable(one));
            } else {
                QVERIFY2(form.text == one && form.replaced.isEmpty(), qPrintable(one));
            }
        }
    }

    void importReplacesCharacters()
    {
        TExchangeDocument document;
        TExchangeQuestion question;
        question.position = 2;
        question.title = u"Fáze"_s;
        question.values.TextCZ = u"Která fáze je α?"_s;
        question.values.TextEN = u"Which phase is α?"_s;
        question.values.AnswersCZ = {u"γ-Fe"_s, u"ferit"_s};
        question.values.AnswersEN = {u"γ-Fe"_s, u"ferrite"_s};
        question.values.Correct = {false, true};
        document.questions << question;
        TExchangeQuestion lost = question;
        lost.position = 3;
        lost.title.clear();
        lost.values.AnswersEN[1] = u"ferrite 🙂"_s;
        document.questions << lost;

        const TImportPlan plan = PlanImport(document, u"t"_s);
        QCOMPARE(plan.test.size(), size_t(1));
        const TQuestionValues stored = QuestionValuesFromRecord(plan.test.front());
        QCOMPARE(stored.TextCZ, u"Která fáze je alfa?"_s);
        QCOMPARE(stored.TextEN, u"Which phase is alpha?"_s);
        QCOMPARE(stored.AnswersCZ[0], u"gama-Fe"_s);
        QCOMPARE(stored.AnswersEN[0], u"gamma-Fe"_s);
        QCOMPARE(stored.AnswersEN[1], u"ferrite"_s);
        QCOMPARE(plan.replaced,
                 QStringList{u"question 2 \"Fáze\": characters replaced: field \"TextCZ\": 'α' → "
                             u"'alfa'; field \"TextEN\": 'α' → 'alpha'; field \"AnswersCZ[1]\": "
                             u"'γ' → 'gama'; field \"AnswersEN[1]\": 'γ' → 'gamma'"_s});
        // What has no form skips its question, naming the character.
        QCOMPARE(plan.skipped.size(), 1);
        QVERIFY2(plan.skipped.first().startsWith(
                     u"question 3: field \"AnswersEN[2]\": character U+1F642"_s),
                 qPrintable(plan.skipped.first()));
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << u"ferrite_01"_s << u"ferrite_01"_s;
        QTest::newRow("accents") << u"Žíhaná ocel"_s << u"Zihana_ocel"_s;
        QTest::newRow("path characters") << u"../../etc/passwd"_s << u"etc_passwd"_s;
        QTest::newRow("nothing left") << u"中文"_s << u"fallback"_s;
        QTest::newRow("long") << QString(80, u'a') << QString(40, u'a');
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName(name, 40, u"fallback"_s), safe);
    }

    void fractions()
    {
        // k correct of n: 100/k each, −100/(n − k) each wrong, as Moodle lists them.
        QCOMPARE(CorrectFraction(1), u"100"_s);
        QCOMPARE(CorrectFraction(3), u"33.33333"_s);
        QCOMPARE(CorrectFraction(6), u"16.66667"_s);
        QCOMPARE(WrongFraction(1, 4), u"0"_s);
        QCOMPARE(WrongFraction(2, 5), u"-33.33333"_s);
        QCOMPARE(WrongFraction(2, 4), u"-50"_s);
        QCOMPARE(WrongFraction(5, 6), u"-100"_s);
    }
};

TAVIK_TEST_MAIN(TestExchangeReaders)
#include "test_exchange_readers.moc"
