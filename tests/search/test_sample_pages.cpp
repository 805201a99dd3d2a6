// The bundled sample reference read as a screen reader and a weak eye read it: each page says
// its language, every picture has a text of its own in that language, headings come in order,
// and the text of the stylesheet stands out from every background of it.

#include "search/html_text.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

QString sampleFolder()
{
    return qEnvironmentVariable("TAVIK_SOURCE_DIR") + u"/samples/reference"_s;
}

DocumentText readPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ExtractDocumentText(file.readAll());
}

// The relative luminance of an sRGB colour "#rrggbb", as the contrast ratio is defined on.
double luminance(const QString &hex)
{
    const auto channel = [&](int at) {
        const double c = hex.mid(at, 2).toInt(nullptr, 16) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

double contrast(const QString &a, const QString &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// "#abc" as "#aabbcc", lower case.
QString longHex(QString hex)
{
    hex = hex.toLower();
    if (hex.size() == 4)
        hex = u"#"_s + hex[1] + hex[1] + hex[2] + hex[2] + hex[3] + hex[3];
    return hex;
}

} // namespace

class TestSamplePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPage_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator it(sampleFolder(), {u"*.html"_s}, QDir::Files, QDirIterator::Subdirectories);
        int pages = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path.mid(sampleFolder().size() + 1))) << path;
            ++pages;
        }
        QVERIFY2(pages > 0, qPrintable(u"no pages in "_s + sampleFolder()));
    }
    void everyPage()
    {
        QFETCH(QString, path);
        const DocumentText page = readPage(path);
        QStringList problems;

        const bool czech = path.endsWith(u".cz.html");
        const bool english = path.endsWith(u".en.html");
        if (czech && page.language != u"cs")
            problems << u"lang is \"%1\", not cs"_s.arg(page.language);
        else if (english && page.language != u"en")
            problems << u"lang is \"%1\", not en"_s.arg(page.language);
        else if (page.language.isEmpty())
            problems << u"no lang"_s;

        for (const DocumentPicture &picture : page.pictures) {
            if (picture.alt.isEmpty())
                problems << picture.source + u": no alt text"_s;
        }
        // The other language's page shows the same pictures, each described in its language.
        if (czech) {
            const QString twin = path.chopped(8) + u".en.html"_s;
            const DocumentText english = readPage(twin);
            for (qsizetype i = 0; i < std::min(page.pictures.size(), english.pictures.size());
                 ++i) {
                const QString alt = page.pictures.at(i).alt;
                if (!alt.isEmpty() && alt.contains(QRegularExpression(u"\\p{L}{3}"_s)) &&
                    alt == english.pictures.at(i).alt)
                    problems << page.pictures.at(i).source + u": the English alt text \""_s + alt +
                                    u"\""_s;
            }
        }

        // One level at a time, from <h1>.
        int level = 0;
        for (const int heading : page.headings) {
            if (heading > level + 1)
                problems << u"h%1 after %2"_s.arg(heading).arg(
                    level ? u"h"_s + QString::number(level) : u"the start"_s);
            level = heading;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Every colour of text in the stylesheet on every background of it: 4.5 : 1 at least.
    void textStandsOutOfEveryBackground()
    {
        QCOMPARE(qRound(contrast(u"#000000"_s, u"#ffffff"_s)), 21); // the scale itself
        QFile file(sampleFolder() + u"/style.css"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString css = QString::fromUtf8(file.readAll());
        css.remove(
            QRegularExpression(u"/\\*.*?\\*/"_s, QRegularExpression::DotMatchesEverythingOption));
        QStringList texts;
        QStringList backgrounds;
        const QRegularExpression declaration(
            u"(?<![-\\w])(color|background-color|background)\\s*:\\s*([^;}]*)"_s);
        for (auto it = declaration.globalMatch(css); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString value = match.captured(2).trimmed();
            const QRegularExpressionMatch hex =
                QRegularExpression(u"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})\\b"_s).match(value);
            if (!hex.hasMatch()) {
                // A colour named otherwise could not be checked here.
                QVERIFY2(value == u"transparent" || value == u"inherit",
                         qPrintable(u"cannot judge "_s + value));
                continue;
            }
            (match.captured(1) == u"color" ? texts : backgrounds) << longHex(hex.captured(0));
        }
        QVERIFY(!texts.isEmpty());
        QVERIFY(!backgrounds.isEmpty());
        QStringList problems;
        for (const QString &text : std::as_const(texts)) {
            for (const QString &background : std::as_const(backgrounds)) {
                const double ratio = contrast(text, background);
                if (ratio < 4.5)
                    problems << u"%1 on %2: %3 : 1"_s.arg(text, background).arg(ratio, 0, 'f', 2);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestSamplePages)
#include "test_sample_pages.moc"
