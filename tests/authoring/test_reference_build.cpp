// Building a source folder into a data folder: where each source rule puts its file, what a
// link becomes, every problem as its line, and a second build that touches nothing.

#include "authoring/reference_build.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QStringEncoder>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

using Files = QMap<QString, QByteArray>;

// The smallest source with two topics, a further page, a state's page with its description,
// a picture of a topic and a shared one.
Files BaseSource()
{
    Files files;
    files[u"contents.txt"_s] = "# two topics\n"
                               "Oceli | Steels\n"
                               "  steel: Ocel | Steel\n"
                               "  iron: Litina | Iron\n";
    files[u"title.md"_s] = "# Tavik\n";
    for (const char *language : {"cz", "en"}) {
        const QString suffix = u'.' + QString::fromLatin1(language) + u".md"_s;
        files[u"steel/main"_s + suffix] = "# Steel\n";
        files[u"steel/more-1"_s + suffix] = "more\n";
        files[u"steel/natural-1"_s + suffix] = "natural\n";
        files[u"steel/natural-1.description"_s + suffix] = "described\n";
        files[u"iron/main"_s + suffix] = "# Iron\n";
        files[u"iron/natural-1"_s + suffix] = "iron natural\n";
    }
    files[u"steel/micro.jpg"_s] = "not really a jpeg";
    files[u"img/shared.svg"_s] = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    return files;
}

// Every file below a folder with its bytes and modification time.
struct Snapshot {
    QMap<QString, QByteArray> bytes;
    QMap<QString, QDateTime> times;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

Snapshot Take(const QString &folder)
{
    Snapshot snapshot;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.sliced(folder.size() + 1);
        snapshot.bytes[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : ReadBytes(path);
        snapshot.times[name] = it.fileInfo().lastModified();
    }
    return snapshot;
}

} // namespace

class TestReferenceBuild final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString src() const { return m_root.filePath(u"src"_s); }
    QString data() const { return m_root.filePath(u"data"_s); }
    QString cache() const { return m_root.filePath(u"cache"_s); }

    void writeSource(const Files &files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(WriteBytes(src() + u'/' + it.key(), it.value()));
    }

    QStringList problemLines(const BuildSummary &summary) const
    {
        QStringList lines;
        for (const SourceProblem &problem : summary.problems)
            lines << ProblemLine(u"src"_s, problem);
        return lines;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDir(src()).removeRecursively());
        QVERIFY(QDir(data()).removeRecursively());
        QVERIFY(QDir(cache()).removeRecursively());
    }

    // Each page name of a topic's folder gives the document name the program looks for.
    void pageNames_data()
    {
        QTest::addColumn<QStringList>("stems");
        QTest::addColumn<QString>("document");
        QTest::newRow("main, Czech") << QStringList() << u"steelCZ.html"_s;
        QTest::newRow("main, English") << QStringList() << u"steelEN.html"_s;
        QTest::newRow("further page") << QStringList() << u"steelENX0.html"_s;
        QTest::newRow("natural state") << QStringList() << u"steelCZA0.html"_s;
        QTest::newRow("description") << QStringList() << u"steelENA0P.html"_s;
        QTest::newRow("main's description")
            << QStringList{u"main.description"_s} << u"steelCZP.html"_s;
        QTest::newRow("normalized") << QStringList{u"normalized-1"_s} << u"steelENB0.html"_s;
        QTest::newRow("annealed") << QStringList{u"annealed-1"_s} << u"steelENC0.html"_s;
        QTest::newRow("quenched") << QStringList{u"quenched-1"_s} << u"steelEND0.html"_s;
        QTest::newRow("tempered") << QStringList{u"tempered-1"_s} << u"steelENE0.html"_s;
        QStringList many;
        for (int n = 1; n <= 36; ++n)
            many << u"tempered-"_s + QString::number(n);
        QTest::newRow("page 10 is digit 9") << many << u"steelENE9.html"_s;
        QTest::newRow("page 11 is digit A") << many << u"steelENEA.html"_s;
        QTest::newRow("page 36 is digit Z") << many << u"steelCZEZ.html"_s;
    }
    void pageNames()
    {
        QFETCH(QStringList, stems);
        QFETCH(QString, document);
        Files files = BaseSource();
        for (const QString &stem : std::as_const(stems))
            for (const QString &language : {u"cz"_s, u"en"_s})
                files[u"steel/"_s + stem + u'.' + language + u".md"_s] = "page\n";
        writeSource(files);
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY2(summary.ok(), qPrintable(problemLines(summary).join(u'\n') + summary.failure));
        QVERIFY2(QFileInfo(data() + u'/' + document).isFile(), qPrintable(document));
        const QByteArray page = ReadBytes(data() + u'/' + document);
        QVERIFY(page.contains("<meta charset=\"utf-8\">"));
        QVERIFY(
            page.contains(document.contains(u"CZ") ? "<html lang=\"cs\">" : "<html lang=\"en\">"));
        QCOMPARE(summary.topics, 2);
        QCOMPARE(summary.pages, 12 + 2 * int(stems.size()));
    }

    // Files that are no Markdown page are carried over as they are, in their places.
    void filesAsTheyAre_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("topic's picture") << u"steel/micro.jpg"_s << u"steel/micro.jpg"_s;
        QTest::newRow("shared folder") << u"img/shared.svg"_s << u"img/shared.svg"_s;
        QTest::newRow("HTML page") << u"iron/natural-1.cz.html"_s << u"ironCZA0.html"_s;
        QTest::newRow("title in HTML") << u"title.html"_s << u"title.html"_s;
        QTest::newRow("style sheet") << u"style.css"_s << u"style.css"_s;
        QTest::newRow("test file") << u"qtest.tkt"_s << u"qtest.tkt"_s;
        QTest::newRow("large picture") << u"steel/large.png"_s << u"steel/large.png"_s;
    }
    void filesAsTheyAre()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        Files files = BaseSource();
        if (source.endsWith(u".html")) {
            files.remove(source.chopped(5) + u".md"_s);
            files[source] = "<!DOCTYPE html><p>written by hand, <a href=\"x\">x</a></p>\r\n";
        } else if (source.contains(u"large")) {
            // Larger than the pieces it is copied and compared in.
            for (int i = 0; files[source].size() < 700 * 1024; ++i)
                files[source] += QByteArray::number(i) + ' ';
        } else if (!files.contains(source)) {
            files[source] = QByteArray("bytes of ") + source.toUtf8() + '\0' + '\xff';
        }
        writeSource(files);
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY2(summary.ok(), qPrintable(problemLines(summary).join(u'\n') + summary.failure));
        QCOMPARE(ReadBytes(data() + u'/' + target), files.value(source));
        // Copied again from the same bytes, it is found unchanged; changed at its end, it is
        // written again.
        QCOMPARE(BuildReference(src(), data(), QString()).written, 0);
        writeSource({{source, files.value(source).chopped(1) + '!'}});
        QCOMPARE(BuildReference(src(), data(), QString()).written, 1);
        QVERIFY(ReadBytes(data() + u'/' + target).endsWith('!'));
    }

    // A source without a style sheet gets the sample reference's.
    void builtInStyle()
    {
        writeSource(BaseSource());
        QVERIFY(BuildReference(src(), data(), cache()).ok());
        const QByteArray style = ReadBytes(data() + u"/style.css"_s);
        QVERIFY(!style.isEmpty());
        QCOMPARE(style, ReadBytes(SourceDir() + u"/samples/reference/style.css"_s));
    }

    // The contents file as the program reads it: Windows-1250, a level code ten times the
    // depth, "none" for a heading, the captions as written.
    void contentsFile()
    {
        Files files = BaseSource();
        files[u"contents.txt"_s] = "\xEF\xBB\xBF# a comment\n"
                                   "Uhlíkové oceli | Carbon steels\r\n"
                                   "\n"
                                   "  steel: Ocel podeutektoidní (C45)   |  Steel (C45) – rolled\n"
                                   "    # an indented comment\n"
                                   "    Podskupina | Subgroup\n"
                                   "      iron: Šedá litina | Grey iron\n"
                                   "Žíhání | Annealing";
        writeSource(files);
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY2(summary.ok(), qPrintable(problemLines(summary).join(u'\n')));
        QStringEncoder encoder("windows-1250");
        const QByteArray expected = encoder.encode(
            u"% Built by tavik-data from contents.txt: edit the source, not this file.\r\n"
            u"10\tnone\tUhlíkové oceli\tCarbon steels\r\n"
            u"20\tsteel\tOcel podeutektoidní (C45)\tSteel (C45) – rolled\r\n"
            u"30\tnone\tPodskupina\tSubgroup\r\n"
            u"40\tiron\tŠedá litina\tGrey iron\r\n"
            u"10\tnone\tŽíhání\tAnnealing\r\n"_s);
        QCOMPARE(ReadBytes(data() + u"/toc.txt"_s), expected);
    }

    // What a link or a picture of a Markdown page points to in the built page.
    void links_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("markdown");
        QTest::addColumn<QByteArray>("html");
        const QString en = u"steel/main.en.md"_s;
        const QString cz = u"steel/main.cz.md"_s;
        QTest::newRow("topic") << en << "[i](iron)"_ba
                               << "<a href=\"ironEN.html\">"_ba;
        QTest::newRow("topic, Czech page") << cz << "[i](iron)"_ba
                                           << "<a href=\"ironCZ.html\">"_ba;
        QTest::newRow("page of a topic") << en << "[i](iron/natural-1)"_ba
                                         << "<a href=\"ironENA0.html\">"_ba;
        QTest::newRow("page of the same topic") << en << "[m](more-1)"_ba
                                                << "<a href=\"steelENX0.html\">"_ba;
        QTest::newRow("description") << cz << "[d](natural-1.description)"_ba
                                     << "<a href=\"steelCZA0P.html\">"_ba;
        QTest::newRow("main page of the same topic") << u"steel/more-1.en.md"_s << "[m](main)"_ba
                                                     << "<a href=\"steelEN.html\">"_ba;
        QTest::newRow("with a fragment") << en << "[i](iron#grain)"_ba
                                         << "<a href=\"ironEN.html#grain\">"_ba;
        QTest::newRow("a page's source file") << en << "[n](natural-1.cz.md)"_ba
                                              << "<a href=\"steelCZA0.html\">"_ba;
        QTest::newRow("picture of the topic") << en << "![grains](micro.jpg)"_ba
                                              << "<img src=\"steel/micro.jpg\" alt=\"grains\""_ba;
        QTest::newRow("shared picture") << en << "![s](../img/shared.svg)"_ba
                                        << "<img src=\"img/shared.svg\""_ba;
        QTest::newRow("picture from the title") << u"title.md"_s << "![s](img/shared.svg)"_ba
                                                << "<img src=\"img/shared.svg\""_ba;
        QTest::newRow("topic from the title") << u"title.md"_s << "[s](steel)"_ba
                                              << "<a href=\"steelCZ.html\">"_ba;
        QTest::newRow("web address") << en << "[w](https://example.org/a?b=1)"_ba
                                     << "<a href=\"https://example.org/a?b=1\">"_ba;
        QTest::newRow("mail") << en << "[m](mailto:a@example.org)"_ba
                              << "<a href=\"mailto:a@example.org\">"_ba;
        QTest::newRow("anchor") << en << "[a](#top)"_ba
                                << "<a href=\"#top\">"_ba;
        QTest::newRow("table") << en << "| C | Mn |\n|---|---|\n| 0.45 | 0.6 |"_ba
                               << "<table>\n<thead>\n<tr>\n<th>C</th>\n<th>Mn</th>\n</tr>"_ba;
        QTest::newRow("HTML inside") << en << "R<sub>m</sub> 650 MPa"_ba
                                     << "<p>R<sub>m</sub> 650 MPa</p>"_ba;
    }
    void links()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, markdown);
        QFETCH(QByteArray, html);
        Files files = BaseSource();
        files[page] = "# Page\n\n" + markdown + '\n';
        writeSource(files);
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY2(summary.ok(), qPrintable(problemLines(summary).join(u'\n')));
        const QString built = page == u"title.md"                ? u"title.html"_s
                              : page.startsWith(u"steel/more-1") ? u"steelENX0.html"_s
                              : page.contains(u".cz.")           ? u"steelCZ.html"_s
                                                                 : u"steelEN.html"_s;
        const QByteArray bytes = ReadBytes(data() + u'/' + built);
        QVERIFY2(bytes.contains(html), bytes.constData());
        QVERIFY(bytes.contains("<title>Page</title>"));
    }

    // Each problem is one line naming the file and the line, and nothing is written.
    void problems_data()
    {
        QTest::addColumn<Files>("change");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("lines");
        const QByteArray contents = BaseSource().value(u"contents.txt"_s);
        QTest::newRow("link to no topic")
            << Files{{u"steel/main.en.md"_s, "# Steel\n\nSee\n[copper](copper) too.\n"}}
            << QStringList()
            << QStringList{u"src/steel/main.en.md:4: a link to no topic, page or file: 'copper'"_s};
        QTest::newRow("link to a missing page")
            << Files{{u"steel/main.cz.md"_s, "[n](iron/quenched-2)\n"}} << QStringList()
            << QStringList{u"src/steel/main.cz.md:1: a link to a page that is not there: "
                           u"iron/quenched-2.cz.md is missing"_s};
        QTest::newRow("link with a bad page of a topic")
            << Files{{u"steel/main.cz.md"_s, "[n](iron/cooled-1)\n"}} << QStringList()
            << QStringList{
                   u"src/steel/main.cz.md:1: 'iron/cooled-1' names no page of topic iron: a page "
                   u"is "
                   u"main, more-N, natural-N, normalized-N, annealed-N, quenched-N or tempered-N"_s};
        QTest::newRow("link out of the source")
            << Files{{u"steel/main.cz.md"_s, "[n](../../etc/passwd)\n"}} << QStringList()
            << QStringList{
                   u"src/steel/main.cz.md:1: '../../etc/passwd' leads out of the source folder"_s};
        QTest::newRow("page link from the title")
            << Files{{u"title.md"_s, "[n](natural-1)\n"}} << QStringList()
            << QStringList{u"src/title.md:1: 'natural-1' names a page without its topic: write "
                           u"topic/natural-1"_s};
        QTest::newRow("picture missing")
            << Files{{u"steel/natural-1.en.md"_s, "one\n\ntwo ![x](grain.png)\n"}} << QStringList()
            << QStringList{u"src/steel/natural-1.en.md:3: the picture 'grain.png' is missing"_s};
        QTest::newRow("caption Windows-1250 cannot hold")
            << Files{{u"contents.txt"_s, contents + "  cast: Litina ✓ | Cast iron\n"}}
            << QStringList()
            << QStringList{
                   u"src/contents.txt:5: the Czech caption holds '✓', which the contents file "
                   u"(Windows-1250) cannot hold"_s};
        QTest::newRow("caption in one language")
            << Files{{u"contents.txt"_s, contents + "  cast: Litina\n"}} << QStringList()
            << QStringList{
                   u"src/contents.txt:5: a caption in both languages is needed: Czech caption | "
                   u"English caption"_s};
        QTest::newRow("odd indent")
            << Files{{u"contents.txt"_s, contents + "   x | y\n"}} << QStringList()
            << QStringList{u"src/contents.txt:5: indented by an odd number of "
                           u"blanks: indent by two blanks per level"_s};
        QTest::newRow("two levels down")
            << Files{{u"contents.txt"_s, contents + "      x | y\n"}} << QStringList()
            << QStringList{
                   u"src/contents.txt:5: indented more than one level below the node above it"_s};
        QTest::newRow("bad index name")
            << Files{{u"contents.txt"_s, contents + "  c.d: x | y\n"}} << QStringList()
            << QStringList{u"src/contents.txt:5: 'c.d' cannot name a topic: use letters a-z, "
                           u"digits, - and _ "
                           u"(and not the word none)"_s};
        QTest::newRow("topic without a folder")
            << Files{{u"contents.txt"_s, contents + "  cast: Litina | Cast iron\n"}}
            << QStringList()
            << QStringList{
                   u"src/contents.txt:5: topic cast has no folder cast/ beside contents.txt"_s};
        QTest::newRow("topic without a main page")
            << Files() << QStringList{u"iron/main.cz.md"_s, u"iron/main.en.md"_s}
            << QStringList{u"src/contents.txt:4: topic iron has no main page: iron/main.cz.md and "
                           u"iron/main.en.md"_s};
        QTest::newRow("page in one language only")
            << Files{{u"steel/quenched-1.cz.md"_s, "kaleno\n"}} << QStringList()
            << QStringList{u"src/steel/quenched-1.cz.md:1: the page is in Czech only: "
                           u"steel/quenched-1.en.md is missing"_s};
        QTest::newRow("page past 36")
            << Files{{u"steel/more-37.en.md"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/steel/more-37.en.md:1: page 37 is past 36, the last page a kind can have"_s};
        QTest::newRow("page 0") << Files{{u"steel/more-0.en.md"_s, "x\n"}} << QStringList()
                                << QStringList{
                                       u"src/steel/more-0.en.md:1: pages are numbered from 1: "
                                       u"more-1 is the first"_s};
        QTest::newRow("leading zero")
            << Files{{u"steel/more-01.en.md"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/steel/more-01.en.md:1: write the page number without leading zeros: "
                   u"more-1"_s};
        QTest::newRow("gap in the pages")
            << Files{{u"steel/more-3.cz.md"_s, "x\n"}, {u"steel/more-3.en.md"_s, "x\n"}}
            << QStringList()
            << QStringList{
                   u"src/steel/more-3.cz.md:1: page more-2 is missing, and the program pages "
                   u"only up to a missing page"_s,
                   u"src/steel/more-3.en.md:1: page more-2 is missing, and the program pages "
                   u"only up to a missing page"_s};
        QTest::newRow("description without its page")
            << Files{{u"steel/quenched-1.description.cz.md"_s, "x\n"},
                     {u"steel/quenched-1.description.en.md"_s, "x\n"}}
            << QStringList()
            << QStringList{
                   u"src/steel/quenched-1.description.cz.md:1: a description of a page that "
                   u"is not there: steel/quenched-1.cz.md is missing"_s,
                   u"src/steel/quenched-1.description.en.md:1: a description of a page that "
                   u"is not there: steel/quenched-1.en.md is missing"_s};
        QTest::newRow("page without a language")
            << Files{{u"steel/natural-2.md"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/steel/natural-2.md:1: a page's name ends in its language: natural-2.cz.md "
                   u"or natural-2.en.md"_s};
        QTest::newRow("name not understood")
            << Files{{u"steel/cooled-1.en.md"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/steel/cooled-1.en.md:1: not a page name: a page is main, more-N, "
                   u"natural-N, normalized-N, annealed-N, quenched-N or tempered-N (N from 1), "
                   u".description for its description, then .cz or .en"_s};
        QTest::newRow("file at the top not understood")
            << Files{{u"notes.txt"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/notes.txt:1: not a source file: the source folder holds contents.txt, "
                   u"title.md, nofile.md, style.css, test files (.tkt), a folder for each topic "
                   u"and "
                   u"folders copied as they are"_s};
        QTest::newRow("Markdown in a shared folder")
            << Files{{u"img/notes.md"_s, "x\n"}} << QStringList()
            << QStringList{
                   u"src/img/notes.md:1: a Markdown page outside a topic's folder is not built: "
                   u"name the folder as a topic in contents.txt"_s};
        QTest::newRow("page in Markdown and HTML")
            << Files{{u"steel/more-1.en.html"_s, "<p>x</p>"}} << QStringList()
            << QStringList{
                   u"src/steel/more-1.en.md:1: the page is given twice: as more-1.en.html and as "
                   u"more-1.en.md"_s};
        QTest::newRow("no title page") << Files() << QStringList{u"title.md"_s}
                                       << QStringList{u"src/title.md:1: the title page is missing "
                                                      u"(title.md, or title.html as it is)"_s};
        QTest::newRow("no outline")
            << Files() << QStringList{u"contents.txt"_s}
            << QStringList{u"src/contents.txt:1: the outline of the topics is "
                           u"missing: one node a line, \"index: Czech caption | "
                           u"English caption\" for a topic"_s};
        QTest::newRow("not UTF-8")
            << Files{{u"steel/more-1.cz.md"_s, "one\n\xe8\xe1st\n"}} << QStringList()
            << QStringList{u"src/steel/more-1.cz.md:2: not UTF-8 text"_s};
    }
    void problems()
    {
        QFETCH(Files, change);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, lines);
        writeSource(BaseSource());
        QVERIFY(BuildReference(src(), data(), cache()).ok());
        QVERIFY(WriteBytes(data() + u"/mine.txt"_s, "not the builder's"));
        const Snapshot before = Take(data());

        writeSource(change);
        for (const QString &name : std::as_const(removed))
            QVERIFY(QFile::remove(src() + u'/' + name));
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY(!summary.ok());
        QVERIFY(summary.failure.isEmpty());
        QCOMPARE(problemLines(summary), lines);
        QCOMPARE(Take(data()), before);
    }

    // A second build of an unchanged source writes nothing and keeps every time; a changed
    // page rewrites that page alone; files the build did not make stay.
    void secondBuild()
    {
        writeSource(BaseSource());
        const BuildSummary first = BuildReference(src(), data(), cache());
        QVERIFY(first.ok());
        QCOMPARE(first.unchanged, 0);
        QVERIFY(WriteBytes(data() + u"/qtest.tkt"_s, "a test made elsewhere"));
        // Old times, so that a rewrite cannot hide within the clock's resolution.
        const QDateTime old = QDateTime::currentDateTime().addYears(-3);
        QDirIterator it(data(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const Snapshot before = Take(data());

        const BuildSummary second = BuildReference(src(), data(), cache());
        QVERIFY(second.ok());
        QCOMPARE(second.written, 0);
        QCOMPARE(second.unchanged, first.written);
        QCOMPARE(Take(data()), before);

        writeSource({{u"iron/natural-1.en.md"_s, "changed\n"}});
        const BuildSummary third = BuildReference(src(), data(), cache());
        QCOMPARE(third.written, 1);
        const Snapshot after = Take(data());
        for (auto it = before.times.cbegin(); it != before.times.cend(); ++it)
            QCOMPARE(after.times.value(it.key()) == it.value(), it.key() != u"ironENA0.html");
        QCOMPARE(after.bytes.value(u"qtest.tkt"_s), "a test made elsewhere");
    }

    // What the last build remembers of its files stands only while neither side changed: a
    // page edited in the data folder is made again, and so is a page whose title comes from a
    // caption that changed.
    void rememberedBuild()
    {
        writeSource(BaseSource());
        QVERIFY(BuildReference(src(), data(), cache()).ok());
        const QByteArray built = ReadBytes(data() + u"/steelENX0.html"_s);
        QVERIFY(built.contains("<title>Steel</title>"));

        QByteArray edited = built;
        edited.replace("more", "MORE");
        QVERIFY(WriteBytes(data() + u"/steelENX0.html"_s, edited));
        BuildSummary summary = BuildReference(src(), data(), cache());
        QCOMPARE(summary.written, 1);
        QCOMPARE(ReadBytes(data() + u"/steelENX0.html"_s), built);

        writeSource({{u"contents.txt"_s, "Oceli | Steels\n  steel: Ocel | Carbon steel\n"
                                         "  iron: Litina | Iron\n"}});
        summary = BuildReference(src(), data(), cache());
        QVERIFY(summary.ok());
        QVERIFY(ReadBytes(data() + u"/steelENX0.html"_s).contains("<title>Carbon steel</title>"));
    }

    // A page that is a named pipe is a problem of its own; nothing waits for a writer.
    void pageThatIsAPipe()
    {
        Files files = BaseSource();
        files.remove(u"steel/more-1.en.md"_s);
        writeSource(files);
        QCOMPARE(::mkfifo(QFile::encodeName(src() + u"/steel/more-1.en.md"_s).constData(), 0600),
                 0);
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QCOMPARE(problemLines(summary),
                 QStringList{u"src/steel/more-1.en.md:1: not a regular file"_s});
        QVERIFY(!QFileInfo::exists(data()));
    }

    // A page that cannot be read (a link to nothing) stops the build with nothing written.
    void pageThatCannotBeRead()
    {
        Files files = BaseSource();
        files.remove(u"steel/more-1.en.md"_s);
        writeSource(files);
        QVERIFY(QFile::link(src() + u"/nowhere.md"_s, src() + u"/steel/more-1.en.md"_s));
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY(summary.problems.isEmpty());
        QVERIFY2(summary.failure.contains(u"more-1.en.md"_s), qPrintable(summary.failure));
        QVERIFY(!QFileInfo::exists(data()));
    }

    void linksLeadingOut_data()
    {
        QTest::addColumn<QString>("link");    // in the source folder
        QTest::addColumn<QString>("target");  // relative to the test's folder
        QTest::addColumn<QString>("problem"); // empty: builds
        QTest::newRow("a topic's picture")
            << u"steel/key.jpg"_s << u"secret/key"_s << u"src/steel/key.jpg:1: "_s;
        QTest::newRow("a page") << u"steel/more-1.en.md"_s << u"secret/page.md"_s
                                << u"src/steel/more-1.en.md:1: "_s;
        QTest::newRow("a folder copied as it is") << u"keys"_s << u"secret"_s << u"src/keys:1: "_s;
        QTest::newRow("a folder in a topic's")
            << u"steel/more"_s << u"secret"_s << u"src/steel/more:1: "_s;
        QTest::newRow("the style sheet")
            << u"style.css"_s << u"secret/key"_s << u"src/style.css:1: "_s;
        QTest::newRow("a link that stays inside")
            << u"steel/shared.svg"_s << u"src/img/shared.svg"_s << QString();
    }
    // Nothing from outside the source folder reaches the data folder through a link in it.
    void linksLeadingOut()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, problem);
        Files files = BaseSource();
        files.remove(link); // the link stands in its place
        writeSource(files);
        QVERIFY(WriteBytes(m_root.filePath(u"secret/key"_s), "PRIVATE KEY"));
        QVERIFY(WriteBytes(m_root.filePath(u"secret/page.md"_s), "PRIVATE PAGE"));
        QVERIFY(QFile::link(m_root.filePath(target), src() + u'/' + link));
        const BuildSummary summary = BuildReference(src(), data(), cache());
        const QStringList lines = problemLines(summary);
        if (problem.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
            QCOMPARE(ReadBytes(data() + u"/steel/shared.svg"_s), files[u"img/shared.svg"_s]);
            return;
        }
        // A page left out may leave its other language alone: that is said too.
        QVERIFY2(
            lines.contains(problem + u"a link that leads out of the source folder: not built"_s),
            qPrintable(lines.join(u'\n')));
        QVERIFY(!QFileInfo::exists(data()));
    }

    // A data folder in the source folder (or the source itself) would take in its own copies.
    void dataInsideSource_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the source itself") << QString();
        QTest::newRow("a folder of it") << u"/data"_s;
        QTest::newRow("deeper, not there yet") << u"/out/data"_s;
    }
    void dataInsideSource()
    {
        QFETCH(QString, folder);
        writeSource(BaseSource());
        const Snapshot before = Take(src());
        const BuildSummary summary = BuildReference(src(), src() + folder, cache());
        QVERIFY(summary.problems.isEmpty());
        QCOMPARE(summary.failure, QDir::toNativeSeparators(QDir::cleanPath(src() + folder)) +
                                      u": the data folder lies in the source folder; build it "
                                      u"elsewhere"_s);
        QCOMPARE(Take(src()), before);
    }

    // A target that cannot be replaced stops the build before anything is written.
    void targetNotAFile()
    {
        writeSource(BaseSource());
        QVERIFY(QDir().mkpath(data() + u"/steelEN.html"_s));
        const Snapshot before = Take(data());
        const BuildSummary summary = BuildReference(src(), data(), cache());
        QVERIFY(summary.problems.isEmpty());
        QCOMPARE(summary.failure,
                 QDir::toNativeSeparators(data() + u"/steelEN.html"_s) + u": not a regular file"_s);
        QCOMPARE(Take(data()), before);
    }
};

QTEST_GUILESS_MAIN(TestReferenceBuild)
#include "test_reference_build.moc"
