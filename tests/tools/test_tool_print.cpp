// tavik-data print: the PDF holds every question of the variant in the language asked, each
// whole on one page, the pictures on the page, the answer key, and the same seed prints the
// same variant. The PDF is read back with poppler's pdftotext and pdftoppm.

#include "test_support.h"
#include "tool_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

QString Poppler(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

// The text of the PDF's pages, one string per page, runs of white space as one blank.
QStringList PageTexts(const QString &pdf)
{
    QProcess process;
    process.start(Poppler(u"pdftotext"_s), {u"-layout"_s, pdf, u"-"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // The layout's columns are blanks of varying width: compare words only.
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

QImage RenderPage(const QString &pdf, int page, const QString &prefix)
{
    QProcess process;
    process.start(Poppler(u"pdftoppm"_s),
                  {u"-r"_s, u"40"_s, u"-png"_s, u"-f"_s, QString::number(page), u"-l"_s,
                   QString::number(page), u"-singlefile"_s, pdf, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(prefix + u".png"_s);
}

// The distinct image objects of the PDF (pdfimages lists each use with its object number).
int ImageObjects(const QString &pdf)
{
    QProcess process;
    process.start(Poppler(u"pdfimages"_s), {u"-list"_s, pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    QSet<QString> objects;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    // Two heading lines, then: page num type width height color comp bpc enc interp object ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).simplified().split(u' ');
        if (fields.size() > 10)
            objects.insert(fields.at(10));
    }
    return int(objects.size());
}

// Pixels of a strong red, the colour of the fixture's pictures.
int RedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    }
    return count;
}

QByteArray RedJpeg()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(230, 20, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

} // namespace

class TestToolPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!Poppler(u"pdftotext"_s).isEmpty() && !Poppler(u"pdftoppm"_s).isEmpty(),
                 "pdftotext and pdftoppm are missing: scripts/install-deps installs poppler-utils");
        // Twelve questions with long texts and six answers: more than one page.
        for (int q = 1; q <= 12; ++q) {
            TQuestionValues values;
            values.TextCZ = u"Otázka číslo %1: která fáze vzniká při ochlazování žluťoučké oceli? "
                            u"Přečtěte si pozorně všechny odpovědi, než zaškrtnete."_s.arg(q);
            values.TextEN = u"Question number %1: which phase forms when the steel cools? Read "
                            u"all the answers carefully before you tick."_s.arg(q);
            for (int a = 0; a < QuestionSlots; ++a) {
                values.AnswersCZ[size_t(a)] = u"odpověď %1%2 řeřicha"_s.arg(q).arg(QChar(u'a' + a));
                values.AnswersEN[size_t(a)] = u"answer %1%2 cress"_s.arg(q).arg(QChar(u'a' + a));
            }
            values.Correct[size_t(q % QuestionSlots)] = true;
            values.Correct[size_t((q + 2) % QuestionSlots)] = q % 2 == 0;
            m_questions.push_back(values);
        }
        std::vector<TQuestionRecord> records;
        for (const TQuestionValues &values : m_questions)
            records.push_back(Record(values));
        QVERIFY(WriteBytes(path(u"t.tkt"_s), TestFileBytes(records)));
    }

    void printsEveryQuestion_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("cz") << u"cz"_s;
        QTest::newRow("en") << u"en"_s;
    }
    void printsEveryQuestion()
    {
        QFETCH(QString, lang);
        const bool english = lang == u"en";
        const QString pdf = path(u"all-"_s + lang + u".pdf"_s);
        const ToolRun run = RunTool({u"print"_s, path(u"t.tkt"_s), pdf, u"--lang"_s, lang,
                                     u"--key"_s, u"--title"_s, u"Zkouška z nauky o materiálu"_s});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QStringList pages = PageTexts(pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QVERIFY(pages.first().contains(u"Zkouška z nauky o materiálu"_s));
        QVERIFY(pages.first().contains(english ? u"Name:"_s : u"Jméno:"_s));

        // Every question in file order, with its answers on the same page as its text.
        for (size_t q = 0; q < m_questions.size(); ++q) {
            const TQuestionValues &values = m_questions[q];
            const QString number = QString::number(q + 1);
            const QString marker = english ? u"Question number "_s + number + u':'
                                           : u"Otázka číslo "_s + number + u':';
            qsizetype onPage = -1;
            for (qsizetype p = 0; p < pages.size(); ++p) {
                if (pages.at(p).contains(marker))
                    onPage = p;
            }
            QVERIFY2(onPage >= 0, qPrintable(marker));
            for (int a = 0; a < QuestionSlots; ++a) {
                const QString answer =
                    english ? values.AnswersEN[size_t(a)] : values.AnswersCZ[size_t(a)];
                QVERIFY2(pages.at(onPage).contains(u'(' + QChar(u'a' + a) + u") "_s + answer),
                         qPrintable(answer));
            }
        }

        // The key: the letters of the correct answers of each question.
        const QString key = pages.last();
        QVERIFY(key.contains(english ? u"Answer key"_s : u"Klíč správných odpovědí"_s));
        for (size_t q = 0; q < m_questions.size(); ++q) {
            QStringList letters;
            for (int a = 0; a < QuestionSlots; ++a) {
                if (m_questions[q].Correct[size_t(a)])
                    letters << QString(QChar(u'a' + a));
            }
            QVERIFY2(key.contains(u' ' + QString::number(q + 1) + u". "_s + letters.join(u", "_s)),
                     qPrintable(key));
        }
    }

    // A question taller than a page goes on over the next page; a word longer than a line
    // breaks inside it. Every answer is on paper, and no page's text runs into its footer.
    void questionTallerThanAPage_data()
    {
        QTest::addColumn<bool>("unbroken");
        QTest::newRow("long texts, six pictures") << false;
        QTest::newRow("words longer than a line") << true;
    }
    void questionTallerThanAPage()
    {
        QFETCH(bool, unbroken);
        QVERIFY(WriteBytes(path(u"data/img/red.jpg"_s), RedJpeg()));
        const auto prose = [unbroken](int length, int seed) {
            if (unbroken)
                return QString(length, QChar(u'k' + seed));
            static const QStringList words{u"ferrite"_s, u"pearlite"_s,   u"of"_s,   u"cementite"_s,
                                           u"the"_s,     u"martensite"_s, u"grain"_s};
            QString text = QString::number(seed) + u' ';
            for (int i = seed; text.size() < length; i += 3)
                text += words.at(i % words.size()) + u' ';
            return text.left(length).trimmed();
        };
        TQuestionValues tall;
        tall.TextEN = prose(1000, 0);
        for (int a = 0; a < QuestionSlots; ++a) {
            tall.AnswersEN[size_t(a)] = prose(unbroken ? 300 : 1000, a + 1);
            tall.Images[size_t(a)] = u"img/red.jpg"_s;
        }
        TQuestionValues first;
        first.TextEN = u"A short question first"_s;
        first.AnswersEN[0] = u"yes"_s;
        QVERIFY(WriteBytes(path(u"data/tall.tkt"_s), TestFileBytes({Record(first), Record(tall)})));
        const QString pdf = path(u"tall.pdf"_s);
        const ToolRun run =
            RunTool({u"print"_s, path(u"data/tall.tkt"_s), pdf, u"--title"_s, u"Tall"_s});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);

        const QStringList pages = PageTexts(pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QString bodies;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString footer = u"Tall · page %1/%2"_s.arg(p + 1).arg(pages.size());
            QVERIFY2(pages.at(p).endsWith(footer), qPrintable(pages.at(p).right(120)));
            bodies += pages.at(p).chopped(footer.size());
        }
        bodies.remove(u' ');
        for (int a = 0; a < QuestionSlots; ++a) {
            QString answer = tall.AnswersEN[size_t(a)];
            answer.remove(u' ');
            QVERIFY2(bodies.contains(u'(' + QChar(u'a' + a) + u')' + answer),
                     qPrintable(u"answer "_s + QChar(u'a' + a)));
        }
    }

    void picturesOnThePage()
    {
        QVERIFY(WriteBytes(path(u"data/img/red.jpg"_s), RedJpeg()));
        TQuestionValues pictured = m_questions.front();
        pictured.Images[0] = u"img/red.jpg"_s;
        pictured.Images[1] = u"img/red.jpg"_s;
        TQuestionValues gap = m_questions.front();
        gap.Images[0] = u"img/red.jpg"_s;
        gap.Images[2] = u"img/red.jpg"_s; // slot 2 empty: the test shows no pictures at all
        QVERIFY(WriteBytes(path(u"data/p.tkt"_s), TestFileBytes({Record(pictured)})));
        QVERIFY(WriteBytes(path(u"data/gap.tkt"_s), TestFileBytes({Record(gap)})));

        const ToolRun run = RunTool({u"print"_s, path(u"data/p.tkt"_s), path(u"p.pdf"_s)});
        QCOMPARE(run.exitCode, 0);
        const QImage page = RenderPage(path(u"p.pdf"_s), 1, path(u"p"_s));
        QVERIFY(!page.isNull());
        // Two pictures, each fit into a 5 cm square (at 40 dpi: 79 pixels a side; 3:2 keeps 53).
        const int red = RedPixels(page);
        QVERIFY2(red > 2 * 70 * 45 && red < 2 * 80 * 56, qPrintable(QString::number(red)));
        // The one picture drawn twice is held once.
        QCOMPARE(ImageObjects(path(u"p.pdf"_s)), 1);

        const ToolRun gapRun = RunTool({u"print"_s, path(u"data/gap.tkt"_s), path(u"gap.pdf"_s)});
        QCOMPARE(gapRun.exitCode, 0);
        QVERIFY2(QString::fromUtf8(gapRun.err).contains(u"a gap in the pictures"_s),
                 gapRun.err.constData());
        QCOMPARE(RedPixels(RenderPage(path(u"gap.pdf"_s), 1, path(u"gap"_s))), 0);
    }

    void sameSeedSameVariant()
    {
        const auto variant = [this](const QString &seed, const QString &name) {
            const ToolRun run = RunTool({u"print"_s, path(u"t.tkt"_s), path(name), u"--questions"_s,
                                         u"5"_s, u"--seed"_s, seed});
            if (run.exitCode != 0 || !QString::fromUtf8(run.err).contains(u"seed "_s + seed))
                qWarning("print failed: %s", run.err.constData());
            // The questions' numbers in the file, in the order printed.
            QStringList order;
            for (const QString &page : PageTexts(path(name))) {
                for (qsizetype at = page.indexOf(u"Question number "_s); at >= 0;
                     at = page.indexOf(u"Question number "_s, at + 1))
                    order << page.mid(at + 16).section(u':', 0, 0);
            }
            return order;
        };
        const QStringList first = variant(u"42"_s, u"a.pdf"_s);
        QCOMPARE(first.size(), 5);
        QCOMPARE(first.size(), QSet<QString>(first.begin(), first.end()).size());
        QCOMPARE(variant(u"42"_s, u"b.pdf"_s), first);
        bool differs = false;
        for (const QString &seed : {u"1"_s, u"2"_s, u"3"_s})
            differs = differs || variant(seed, u"c.pdf"_s) != first;
        QVERIFY2(differs, "other seeds give other variants");
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than the file holds")
            << QStringList{u"--questions"_s, u"13"_s} << 1 << u"fewer than 13"_s;
        QTest::newRow("no number")
            << QStringList{u"--questions"_s, u"x"_s} << 64 << u"--questions must be"_s;
        QTest::newRow("bad seed") << QStringList{u"--seed"_s, u"-1"_s} << 64 << u"--seed must be"_s;
        QTest::newRow("bad language")
            << QStringList{u"--lang"_s, u"de"_s} << 64 << u"--lang must be cz or en"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const ToolRun run =
            RunTool(QStringList{u"print"_s, path(u"t.tkt"_s), path(u"refused.pdf"_s)} + arguments);
        QCOMPARE(run.exitCode, status);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(!QFileInfo::exists(path(u"refused.pdf"_s)));
    }

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    std::vector<TQuestionValues> m_questions;
};

TAVIK_TEST_MAIN(TestToolPrint)
#include "test_tool_print.moc"
