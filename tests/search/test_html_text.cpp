// The text of a document as a reader sees it, whatever its encoding, and what is wrong with
// the bytes or the markup.

#include "search/html_text.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QStringEncoder>

#include <atomic>

using namespace Qt::StringLiterals;
using tavik::DocumentText;
using tavik::ExtractDocumentText;

namespace
{

// An element of count attributes, each as written in attribute (its number at %1).
QByteArray Attributes(int count, const char *attribute)
{
    QByteArray bytes = "<p";
    for (int i = 0; i < count; ++i)
        bytes += ' ' + QByteArray(attribute).replace("%1", QByteArray::number(i));
    return bytes;
}

QByteArray Encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

class TestHtmlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("encoding");

        QTest::newRow("title apart, blocks apart")
            << QByteArray(
                   "<html><head><title> Ocel &amp; litina </title></head>"
                   "<body><h1>Perlit</h1><p>ferit</p><ul><li>a</li><li>b</li></ul></body></html>")
            << u"Ocel & litina"_s << u"Perlit ferit a b"_s << u"UTF-8"_s;
        QTest::newRow("scripts, styles, templates and comments are not text")
            << QByteArray("<head><style>p { color: red }</style><script>var skryto = 1;</script>"
                          "</head><body><p>viditelné<!-- skryto --></p><template>šablona</template>"
                          "<script type=\"text/plain\">skryto</script></body>")
            << QString() << u"viditelné"_s << u"UTF-8"_s;
        QTest::newRow("inline elements stay inside a word")
            << QByteArray("<p>Fe<sub>3</sub>C a <b>M</b><i>s</i> teplota</p>") << QString()
            << u"Fe3C a Ms teplota"_s << u"UTF-8"_s;
        QTest::newRow("entities decoded")
            << QByteArray("<p>&scaron;&nbsp;&#x17E; &lt;b&gt; &#233; 5&deg;C</p>") << QString()
            << u"š ž <b> é 5°C"_s << u"UTF-8"_s;
        QTest::newRow("newer elements are read like the others")
            << QByteArray("<body><section><figure><figcaption>Ferit</figcaption></figure>"
                          "<nav>menu</nav></section></body>")
            << QString() << u"Ferit menu"_s << u"UTF-8"_s;
        QTest::newRow("Windows-1250 without a declaration")
            << (Encoded("windows-1250", u"<title>Žíhání</title><p>žluťoučký kůň</p>"_s))
            << u"Žíhání"_s << u"žluťoučký kůň"_s << u"windows-1250"_s;
        QTest::newRow("ISO 8859-2 declared by <meta charset>")
            << (QByteArray("<meta charset=\"ISO-8859-2\">") +
                Encoded("ISO-8859-2", u"<p>šťáva</p>"_s))
            << QString() << u"šťáva"_s << u"iso-8859-2"_s;
        QTest::newRow("Windows-1250 declared by http-equiv")
            << (QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=windows-1250\">") +
                Encoded("windows-1250", u"<p>ocelí</p>"_s))
            << QString() << u"ocelí"_s << u"windows-1250"_s;
        QTest::newRow("UTF-8 mark beats a declaration")
            << (QByteArray("\xEF\xBB\xBF<meta charset=windows-1250><p>") + u"ž"_s.toUtf8() + "</p>")
            << QString() << u"ž"_s << u"UTF-8"_s;
        QTest::newRow("UTF-16 with its mark")
            << (QByteArray("\xFF\xFE") + Encoded("UTF-16LE", u"<p>řez</p>"_s)) << QString()
            << u"řez"_s << u"UTF-16LE"_s;
        QTest::newRow("missing end tags are implied")
            << QByteArray("<p>jedna<p>dvě<table><tr><td>a<td>b</table>") << QString()
            << u"jedna dvě a b"_s << u"UTF-8"_s;
        QTest::newRow("empty") << QByteArray() << QString() << QString() << u"UTF-8"_s;
    }
    void text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, encoding);
        const DocumentText text = ExtractDocumentText(bytes);
        QCOMPARE(text.title, title);
        QCOMPARE(text.body, body);
        QCOMPARE(text.encoding.toLower(), encoding.toLower());
        QCOMPARE(text.problems, QStringList());
    }

    void problems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("problems");

        QTest::newRow("zero bytes") << QByteArray("<p>a\0b</p>", 10) << u"a b"_s
                                    << QStringList{u"not text: holds zero bytes"_s};
        QTest::newRow("control characters") << QByteArray("<p>a\x01\x1b[31mb</p>") << u"a [31mb"_s
                                            << QStringList{u"not text: holds control characters"_s};
        QTest::newRow("bytes outside the declared encoding")
            << QByteArray("<meta charset=utf-8><p>ocel\xFF</p>") << u"ocel\uFFFD"_s
            << QStringList{u"not valid utf-8 text: as its <meta> declares"_s};
        QTest::newRow("neither UTF-8 nor Windows-1250")
            << QByteArray("<p>a\x98z</p>") << u"a\uFFFDz"_s
            << QStringList{u"not valid text in UTF-8 or Windows-1250"_s};
        QTest::newRow("unknown encoding declared")
            << QByteArray("<meta charset=klingon><p>ocel</p>") << u"ocel"_s
            << QStringList{u"declares an unknown character set: klingon"_s};
        QTest::newRow("end tag of no element")
            << QByteArray("<p>a</q> b</p>") << u"a b"_s
            << QStringList{u"not valid HTML: line 1: Unexpected end tag : q"_s};
        QTest::newRow("one report per kind, with the first place")
            << QByteArray("<p>a</q>\n</q>\n</q>c</p>") << u"a c"_s
            << QStringList{u"not valid HTML: line 1: Unexpected end tag : q"_s};
        QByteArray huge = "<p>začátek xxx</p>";
        while (huge.size() <= tavik::MaxDocumentBytes)
            huge += QByteArray(1000, 'x') + "<br>";
        QTest::newRow("longer than the limit")
            << huge << QString() << QStringList{u"longer than 16 MiB: only its start is read"_s};
    }
    void problems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, body);
        QFETCH(QStringList, problems);
        const DocumentText text = ExtractDocumentText(bytes);
        if (!body.isEmpty())
            QCOMPARE(text.body, body);
        else
            QVERIFY(text.body.startsWith(u"začátek xxx"_s));
        QCOMPARE(text.problems.join(u'|'), problems.join(u'|'));
    }

    // The parser compares each attribute with all before it: attributes past a bound are left
    // out, so that a million of them in one element parse in moments, not hours.
    // What a screen reader is told of the page: its language, its pictures' alt texts, its
    // headings, however the markup is written.
    void structure_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("pictures"); // source=alt, or source without one
        QTest::addColumn<QList<int>>("headings");
        QTest::newRow("plain") << QByteArray("<html lang=\"cs\"><h1>Ocel</h1><h2>Ferit</h2>"
                                             "<img src=\"a.svg\" alt=\"Ferit\"></html>")
                               << u"cs"_s << QStringList{u"a.svg=Ferit"_s} << QList<int>{1, 2};
        QTest::newRow("capitals, blanks, no lang")
            << QByteArray("<HTML><BODY><H3>x</H3><IMG SRC=a.jpg ALT=\"  two\n words \">"
                          "<img src=\"b.jpg\"><img src=\"c.jpg\" alt></BODY></HTML>")
            << QString() << QStringList{u"a.jpg=two words"_s, u"b.jpg"_s, u"c.jpg="_s}
            << QList<int>{3};
        QTest::newRow("headings in tables and lists")
            << QByteArray("<html lang=en><table><tr><td><h2>a</h2></td></tr></table>"
                          "<ul><li><h4>b</h4></li></ul><h7>no</h7><hr><header>no</header>"
                          "</html>")
            << u"en"_s << QStringList{} << QList<int>{2, 4};
    }
    void structure()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, language);
        QFETCH(QStringList, pictures);
        QFETCH(QList<int>, headings);
        const DocumentText text = ExtractDocumentText(html);
        QCOMPARE(text.language, language);
        QStringList read;
        for (const tavik::DocumentPicture &picture : text.pictures)
            read << (picture.hasAlt ? picture.source + u'=' + picture.alt : picture.source);
        QCOMPARE(read, pictures);
        QCOMPARE(text.headings, headings);
    }

    void manyAttributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("cut");

        const QString text = u"před text po"_s;
        const auto page = [](const QByteArray &element) -> QByteArray {
            return "<body>před<div>" + element + ">text</p>po</div></body>";
        };
        QTest::newRow("as many as the bound") << page(Attributes(256, "a%1=x")) << text << false;
        QTest::newRow("one more") << page(Attributes(257, "a%1=x")) << text << true;
        QTest::newRow("quoted values holding markup")
            << page(Attributes(300, "a%1=\"1 > 0 <b>\" b%1='<i>'")) << text << true;
        QTest::newRow("blanks around =, no values, />")
            << page(Attributes(400, "a%1 = x  c%1")) << text << true;
        QTest::newRow("two elements") << (Attributes(300, "a%1=x") + ">jedna</p>" +
                                          Attributes(300, "b%1").replace("<p", "<i") + "/>dva")
                                      << u"jedna dva"_s << true;
        QTest::newRow("a million") << page(Attributes(1000000, "a%1=x")) << text << true;
        QTest::newRow("a tag that never ends")
            << (QByteArray("<p>začátek</p>") + Attributes(2000, "a%1=\"x")) << u"začátek"_s << true;
    }
    void manyAttributes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, body);
        QFETCH(bool, cut);
        QElapsedTimer timer;
        timer.start();
        const DocumentText text = ExtractDocumentText(bytes);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(text.body, body);
        QCOMPARE(text.problems.contains(
                     u"an element has more than 256 attributes: the rest are left out"_s),
                 cut);
    }

    void cancelStopsTheParse()
    {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i)
            bytes += "<p>ocel</p>";
        std::atomic_bool cancel{false};
        QCOMPARE(ExtractDocumentText(bytes, &cancel).body.size(), 1000 * 5 - 1);
        cancel.store(true);
        const DocumentText stopped = ExtractDocumentText(bytes, &cancel);
        QVERIFY(stopped.body.isEmpty());
        QVERIFY(stopped.problems.isEmpty());
    }

    void deepNesting()
    {
        // A hostile file nests far deeper than any page; its text is still read, without
        // recursion running out of stack.
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += "<div><span>";
        bytes += "hluboko";
        const DocumentText text = ExtractDocumentText(bytes);
        QVERIFY2(text.body.contains(u"hluboko"_s) || !text.problems.isEmpty(),
                 qPrintable(text.body.left(80)));
    }
};

TAVIK_TEST_MAIN(TestHtmlText)
#include "test_html_text.moc"
