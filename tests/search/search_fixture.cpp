#include "search_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

QByteArray Page(const QString &title, const QString &body)
{
    return (u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s + title +
            u"</title></head>\n<body>"_s + body + u"</body></html>\n"_s)
        .toUtf8();
}

} // namespace

SearchFixture::SearchFixture(const QString &dataDir) : dataDir(dataDir)
{
    writeContents(contentsLines());
    write(u"title.html"_s, Page(u"Tavik"_s, u"<p>Úvodní stránka</p>"_s));
    write(u"steel1CZ.html"_s,
          Page(u"Ocel C45"_s, u"<h1>Žíhání</h1><p>Ocel se žíhá na měkko; perlit a ferit.</p>"
                              u"<script>var tajne = 'skryto';</script>"
                              u"<style>.x { color: red }</style>"_s));
    write(u"steel1EN.html"_s,
          Page(u"Steel C45"_s, u"<p>Soft annealing of steel &amp; ferrite.</p>"_s));
    write(u"steel1CZX0.html"_s,
          Page(u"Kalení"_s, u"<p>Martenzit vzniká kalením oceli. Na rozdíl od litiny, litiny, "
                            u"litiny.</p>"_s));
    write(u"steel1ENX0.html"_s, Page(u"Quenching"_s, u"<p>Martensite forms by quenching.</p>"_s));
    // Not reachable: page 1 of X is missing, so paging stops before page 2.
    write(u"steel1CZX2.html"_s, Page(u"Skrytá"_s, u"<p>Martenzit za mezerou.</p>"_s));
    write(u"steel1CZD0.html"_s, Page(u"Kalená"_s, u"<p>MARTENZIT laťkový.</p>"_s));
    write(u"steel1CZD0P.html"_s, Page(u"Popis"_s, u"<p>Popis obrázku: martenzit.</p>"_s));
    // Not reachable: a description whose page does not exist.
    write(u"steel1CZA0P.html"_s, Page(u"Popis"_s, u"<p>Martenzit bez stránky.</p>"_s));
    // Windows-1250 without a declaration, as older pages are.
    QStringEncoder cp1250("windows-1250");
    write(u"ironCZ.html"_s,
          cp1250.encode(u"<html><title>Litina</title><p>Grafit v litině; žíhání.</p></html>"_s));
    write(u"ironCZP.html"_s, Page(u"Popis"_s, u"<p>Popis obrázku.</p>"_s));
    write(u"ironEN.html"_s, Page(u"Grey cast iron"_s,
                                 u"<p>Graphite flakes, NEAR the \"quoted\" (text) -minus.</p>"_s));
    // Not reachable: no topic of this name.
    write(u"strayCZ.html"_s, Page(u"Zbloudilá"_s, u"<p>Martenzit nikoho.</p>"_s));
}

void SearchFixture::write(const QString &name, const QByteArray &bytes) const
{
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes), bytes.size());
}

void SearchFixture::writeContents(const QStringList &lines) const
{
    QStringEncoder cp1250("windows-1250");
    write(u"toc.txt"_s, cp1250.encode(lines.join(u"\r\n"_s) + u"\r\n"_s));
}

QStringList SearchFixture::contentsLines()
{
    return {u"10\tnone\tMateriály\tMaterials"_s,
            u"20\tsteel1\tOcel podeutektoidní\tHypoeutectoid steel"_s,
            u"20\tiron\tŠedá litina\tGrey cast iron"_s, u"20\tsteel1\tOcel podruhé\tSteel again"_s};
}

QStringList SearchFixture::reachableFiles()
{
    return {u"steel1CZ.html"_s,    u"steel1CZX0.html"_s, u"steel1CZD0.html"_s,
            u"steel1CZD0P.html"_s, u"ironCZ.html"_s,     u"ironCZP.html"_s,
            u"steel1EN.html"_s,    u"steel1ENX0.html"_s, u"ironEN.html"_s};
}
