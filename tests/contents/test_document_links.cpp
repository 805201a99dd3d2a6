// Document names read back from file names, links between topics as state changes, and which
// URLs a document panel may load.

#include "contents/document_links.h"
#include "contents/document_path.h"
#include "contents/panels.h"
#include "fileio/regular_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

const char *const KindNames[] = {"none", "info", "X", "A", "B", "C", "D", "E"};

// "steel1/EN/B/2", with "/P" for a description.
QString text(const DocumentName &name)
{
    QString out = name.indexName + u'/' + (name.language == langCzech ? u"CZ"_s : u"EN"_s) + u'/' +
                  QLatin1StringView(KindNames[name.kind]) + u'/' + QString::number(name.page);
    if (name.description)
        out += u"/P";
    return out;
}

QStringList texts(const QList<DocumentName> &names)
{
    QStringList out;
    for (const DocumentName &name : names)
        out << text(name);
    return out;
}

DocumentName parseName(const QString &value)
{
    const QStringList parts = value.split(u'/');
    DocumentName name;
    name.indexName = parts.value(0);
    name.language = parts.value(1) == u"CZ" ? langCzech : langEnglish;
    for (int kind = 0; kind < 8; ++kind) {
        if (parts.value(2) == QLatin1StringView(KindNames[kind]))
            name.kind = TDocKind(kind);
    }
    name.page = parts.value(3).toInt();
    name.description = parts.value(4) == u"P";
    return name;
}

} // namespace

class TestDocumentLinks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;    // the data folder as the program names it
    QString m_outside; // a folder beside it with a file no page may read

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.path();
        m_data = root + u"/app/data";
        m_outside = root + u"/outside";
        QVERIFY(QDir().mkpath(m_data + u"/sub"));
        QVERIFY(QDir().mkpath(m_outside));
        QVERIFY(QDir().mkpath(root + u"/app/dataevil"));
        for (const QString &name :
             QStringList{m_data + u"/a.html", m_data + u"/sub/b.html", m_outside + u"/secret.txt",
                         root + u"/app/dataevil/a.html"}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QVERIFY(QFile::link(m_data + u"/a.html", m_data + u"/inside.html"));
        QVERIFY(QFile::link(m_outside + u"/secret.txt", m_data + u"/outside.html"));
        QVERIFY(QFile::link(m_outside, m_data + u"/outfolder"));
        QVERIFY(QFile::link(m_outside + u"/gone.html", m_data + u"/dangling.html"));
        QVERIFY(QFile::link(m_data, root + u"/linked"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_data + u"/pipe.html").constData(), 0600), 0);
        // Names that are not UTF-8: a link out, and a file of the folder itself.
        const QByteArray data = QFile::encodeName(m_data);
        QCOMPARE(::symlink(QFile::encodeName(m_outside + u"/secret.txt").constData(),
                           QByteArray(data + "/y\xff").constData()),
                 0);
        const int raw =
            ::open(QByteArray(data + "/z\xfe.html").constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(raw >= 0);
        ::close(raw);
        QFile accented(m_data + u"/\u010D.html");
        QVERIFY(accented.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase()
    {
        // QDir reads these names as U+FFFD and could not remove them.
        const QByteArray data = QFile::encodeName(m_data);
        ::unlink(QByteArray(data + "/y\xff").constData());
        ::unlink(QByteArray(data + "/z\xfe.html").constData());
    }

    void documentNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("main page") << u"steel1CZ.html"_s << QStringList{u"steel1/CZ/info/0"_s};
        QTest::newRow("numbered page") << u"steel1ENB2.html"_s << QStringList{u"steel1/EN/B/2"_s};
        QTest::newRow("its description")
            << u"steel1ENB2P.html"_s << QStringList{u"steel1/EN/B/2/P"_s};
        QTest::newRow("page A is ten") << u"steel1CZXA.html"_s << QStringList{u"steel1/CZ/X/10"_s};
        QTest::newRow("page Z is 35") << u"sENAZ.html"_s << QStringList{u"s/EN/A/35"_s};
        QTest::newRow("main page description") << u"sENP.html"_s << QStringList{u"s/EN/info/0/P"_s};
        // P is a page digit too: page 25 of the E pages, not a description.
        QTest::newRow("page P") << u"sENEP.html"_s << QStringList{u"s/EN/E/25"_s};
        // "CZ" ends like kind C, page Z: topic "sEN"'s Czech main page, or page C35 of "s".
        QTest::newRow("two readings")
            << u"sENCZ.html"_s << QStringList{u"sEN/CZ/info/0"_s, u"s/EN/C/35"_s};
        QTest::newRow("two readings, description")
            << u"sCZENP.html"_s << QStringList{u"sCZ/EN/info/0/P"_s, u"s/CZ/E/23/P"_s};
        QTest::newRow("in a subfolder") << u"sub/sEN.html"_s << QStringList{u"sub/s/EN/info/0"_s};
        QTest::newRow("no topic name") << u"EN.html"_s << QStringList{};
        QTest::newRow("no topic name, numbered") << u"ENX0.html"_s << QStringList{};
        QTest::newRow("title") << u"title.html"_s << QStringList{};
        QTest::newRow("nofile") << u"nofile.html"_s << QStringList{};
        QTest::newRow("other extension") << u"steel1EN.htm"_s << QStringList{};
        QTest::newRow("upper-case extension") << u"steel1EN.HTML"_s << QStringList{};
        QTest::newRow("lower-case kind") << u"steel1ENx0.html"_s << QStringList{};
        QTest::newRow("lower-case page digit") << u"steel1ENXa.html"_s << QStringList{};
        QTest::newRow("unknown kind") << u"steel1ENF0.html"_s << QStringList{};
        QTest::newRow("other language") << u"steel1DE.html"_s << QStringList{};
        QTest::newRow("backslash") << u"a\\bEN.html"_s << QStringList{};
    }
    void documentNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, names);
        QCOMPARE(texts(DocumentNamesOf(fileName)), names);
    }

    // Every document the naming rule can produce is read back to what produced it.
    void everyNameReadsBack()
    {
        for (const quint8 language : {langCzech, langEnglish}) {
            for (int kind = dk_info; kind <= dk_E; ++kind) {
                for (int page = 0; page < (kind == dk_info ? 1 : 36); ++page) {
                    for (const bool description : {false, true}) {
                        const DocumentName name{u"steel1"_s, language, TDocKind(kind), page,
                                                description};
                        const QString file = DocumentFileName(name.indexName, language, name.kind,
                                                              page, description);
                        QVERIFY2(DocumentNamesOf(file).contains(name), qPrintable(file));
                    }
                }
            }
        }
    }

    void followLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("toggleBefore");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QString>("shown"); // kind/page after the click
        QTest::addColumn<bool>("toggleAfter");

        QTest::newRow("main page") << u"steel2/EN/info/0"_s << true << true << u"info/0"_s << false;
        QTest::newRow("main page in the other language")
            << u"steel2/CZ/info/0"_s << false << true << u"info/0"_s << false;
        QTest::newRow("further page") << u"steel2/EN/X/1"_s << false << true << u"X/1"_s << false;
        QTest::newRow("theme page") << u"steel2/EN/A/0"_s << false << true << u"A/0"_s << false;
        QTest::newRow("description switches the toggle on")
            << u"steel2/EN/E/2/P"_s << false << true << u"E/2"_s << true;
        QTest::newRow("main page description")
            << u"steel2/CZ/info/0/P"_s << false << true << u"info/0"_s << true;
        QTest::newRow("past the counted pages")
            << u"steel2/EN/X/2"_s << true << false << u"C/0"_s << true;
        QTest::newRow("theme without pages")
            << u"steel2/EN/B/0"_s << false << false << u"C/0"_s << false;
        QTest::newRow("main page with a page number")
            << u"steel2/EN/info/1"_s << false << false << u"C/0"_s << false;
        QTest::newRow("another topic's name")
            << u"steel3/EN/info/0"_s << false << false << u"C/0"_s << false;
    }
    void followLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, toggleBefore);
        QFETCH(bool, followed);
        QFETCH(QString, shown);
        QFETCH(bool, toggleAfter);

        TNodeRecord steel1;
        steel1.IndexName = u"steel1"_s;
        steel1.docsC = 1;
        TNodeRecord steel2;
        steel2.IndexName = u"steel2"_s;
        steel2.docsX = 2;
        steel2.docsA = 1;
        steel2.docsE = 3;
        TStateRecord state;
        state.Node = &steel1;
        state.Kind = dk_C;
        bool toggle = toggleBefore;

        QCOMPARE(FollowDocumentLink(state, toggle, &steel2, parseName(link)), followed);
        QCOMPARE(QLatin1StringView(KindNames[state.Kind]) + u'/' + QString::number(state.Page),
                 shown);
        QCOMPARE(state.Node, followed ? &steel2 : &steel1);
        QCOMPARE(toggle, toggleAfter);
    }

    void followLinkNeedsATopic()
    {
        TNodeRecord heading;
        heading.IndexName = u"none"_s;
        heading.docsX = 3;
        TStateRecord state;
        bool toggle = false;
        QVERIFY(!FollowDocumentLink(state, toggle, nullptr, parseName(u"steel1/EN/info/0"_s)));
        QVERIFY(!FollowDocumentLink(state, toggle, &heading, parseName(u"none/EN/X/0"_s)));
        QCOMPARE(state.Node, nullptr);
        QCOMPARE(state.Kind, dk_none);
    }

    void admission_data()
    {
        QTest::addColumn<QString>("url"); // {data}: the data folder, {out}: the folder beside it
        QTest::addColumn<bool>("admitted");

        QTest::newRow("document") << u"file://{data}/a.html"_s << true;
        QTest::newRow("in a subfolder") << u"file://{data}/sub/b.html"_s << true;
        QTest::newRow("missing document") << u"file://{data}/missing.html"_s << false;
        QTest::newRow("accented name") << u"file://{data}/%C4%8D.html"_s << true;
        QTest::newRow("encoded letters") << u"file://{data}/%61.html"_s << true;
        QTest::newRow("with a fragment") << u"file://{data}/a.html#part"_s << true;
        QTest::newRow("dot-dot that stays") << u"file://{data}/sub/../a.html"_s << true;
        QTest::newRow("link that stays") << u"file://{data}/inside.html"_s << true;
        QTest::newRow("dot-dot out") << u"file://{data}/../../outside/secret.txt"_s << false;
        QTest::newRow("encoded dot-dot out")
            << u"file://{data}/%2e%2e/%2E%2E/outside/secret.txt"_s << false;
        QTest::newRow("link out") << u"file://{data}/outside.html"_s << false;
        QTest::newRow("link out, name not UTF-8") << u"file://{data}/y%FF"_s << false;
        QTest::newRow("file inside, name not UTF-8") << u"file://{data}/z%FE.html"_s << false;
        QTest::newRow("overlong dot-dot")
            << u"file://{data}/%C0%AE%C0%AE/outside/secret.txt"_s << false;
        QTest::newRow("encoded slash") << u"file://{data}/sub%2Fb.html"_s << false;
        QTest::newRow("encoded NUL") << u"file://{data}/a.html%00.txt"_s << false;
        QTest::newRow("through a linked folder")
            << u"file://{data}/outfolder/secret.txt"_s << false;
        QTest::newRow("missing, through a linked folder")
            << u"file://{data}/outfolder/new.html"_s << false;
        QTest::newRow("dangling link") << u"file://{data}/dangling.html"_s << false;
        QTest::newRow("the folder itself") << u"file://{data}/"_s << false;
        QTest::newRow("a subfolder") << u"file://{data}/sub"_s << false;
        QTest::newRow("named pipe") << u"file://{data}/pipe.html"_s << false;
        QTest::newRow("folder with the same start") << u"file://{data}evil/a.html"_s << false;
        QTest::newRow("outside file") << u"file://{out}/secret.txt"_s << false;
        QTest::newRow("outside folder") << u"file://{out}/"_s << false;
        QTest::newRow("system file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("with a host") << u"file://localhost{data}/a.html"_s << false;
        QTest::newRow("relative") << u"file:a.html"_s << false;
        QTest::newRow("http") << u"http://127.0.0.1:9/x"_s << false;
        QTest::newRow("https") << u"https://example.org/"_s << false;
        QTest::newRow("websocket") << u"ws://127.0.0.1:9/"_s << false;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/"_s << false;
        QTest::newRow("mail") << u"mailto:someone@example.org"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("resource") << u"qrc:/tavik.svg"_s << false;
        QTest::newRow("engine page") << u"chrome://version"_s << false;
        QTest::newRow("file system") << u"filesystem:file:///x"_s << false;
        QTest::newRow("data") << u"data:text/html,<p>hi"_s << true;
        QTest::newRow("blob") << u"blob:file:///0f7e0c1e-77a6-4b62-9b2c-7b6f0f9c8e11"_s << true;
    }
    void admission()
    {
        QFETCH(QString, url);
        QFETCH(bool, admitted);
        const QString folder = CanonicalFolder(m_data);
        QVERIFY(!folder.isEmpty());
        QString spelled = url;
        spelled.replace(u"{data}"_s, m_data).replace(u"{out}"_s, m_outside);
        QCOMPARE(AdmitsRequest(folder, QUrl(spelled)), admitted);
    }

    // The bytes the engine opens, not the name QUrl makes of them.
    void fileUrlPathBytes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << u"file:///d/a.html"_s << QByteArray("/d/a.html");
        QTest::newRow("accented") << u"file:///d/%C4%8D"_s << QByteArray("/d/\xc4\x8d");
        QTest::newRow("accented, as typed") << u"file:///d/\u010D"_s << QByteArray("/d/\xc4\x8d");
        QTest::newRow("dot segments") << u"file:///d/./s/../a"_s << QByteArray("/d/a");
        QTest::newRow("encoded dot segments") << u"file:///d/s/%2E%2e/a"_s << QByteArray("/d/a");
        QTest::newRow("fragment and query") << u"file:///d/a?q=1#f"_s << QByteArray("/d/a");
        QTest::newRow("lone byte") << u"file:///d/y%FF"_s << QByteArray();
        QTest::newRow("cut sequence") << u"file:///d/%C4"_s << QByteArray();
        QTest::newRow("encoded surrogate") << u"file:///d/%ED%A0%80"_s << QByteArray();
        QTest::newRow("NUL") << u"file:///d/a%00b"_s << QByteArray();
        QTest::newRow("slash") << u"file:///d%2Fa"_s << QByteArray();
        QTest::newRow("host") << u"file://server/d/a"_s << QByteArray();
        QTest::newRow("relative") << u"file:a"_s << QByteArray();
        QTest::newRow("http") << u"http://127.0.0.1/d/a"_s << QByteArray();
    }
    void fileUrlPathBytes()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FileUrlPathBytes(QUrl(url)), bytes);
    }

    void admissionThroughALinkedDataFolder()
    {
        const QString linked = m_dir.path() + u"/linked";
        const QString folder = CanonicalFolder(linked);
        QCOMPARE(folder, CanonicalFolder(m_data));
        QVERIFY(AdmitsRequest(folder, QUrl::fromLocalFile(linked + u"/a.html")));
        QVERIFY(!AdmitsRequest(folder, QUrl::fromLocalFile(linked + u"/../outside/secret.txt")));
        // Without a data folder nothing local is admitted.
        QCOMPARE(CanonicalFolder(m_dir.path() + u"/nothing"), QString());
        QVERIFY(!AdmitsRequest(QString(), QUrl::fromLocalFile(m_data + u"/a.html")));
    }

    void nameInFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("as written") << u"{data}/steel1EN.html"_s << u"steel1EN.html"_s;
        QTest::newRow("subfolder") << u"{data}/sub/b.html"_s << u"sub/b.html"_s;
        QTest::newRow("dot-dot") << u"{data}/sub/../a.html"_s << u"a.html"_s;
        QTest::newRow("through the linked folder") << u"{linked}/a.html"_s << u"a.html"_s;
        QTest::newRow("outside") << u"{out}/secret.txt"_s << QString();
        QTest::newRow("the folder") << u"{data}"_s << QString();
    }
    void nameInFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        path.replace(u"{data}"_s, m_data)
            .replace(u"{out}"_s, m_outside)
            .replace(u"{linked}"_s, m_dir.path() + u"/linked");
        QCOMPARE(NameInFolder(m_data + u'/', CanonicalFolder(m_data), path), name);
    }
};

TAVIK_TEST_MAIN(TestDocumentLinks)
#include "test_document_links.moc"
