// The data folder listed in advance for the first reading: the same counts as a listing made
// by the reading itself, and never a listing of another folder or of a folder that may have
// changed since.

#include "app_folder.h"
#include "contents/contents.h"
#include "contents/early_listing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tavik;

namespace
{

constexpr qint64 SecondNs = 1000LL * 1000 * 1000;

// The listing's clock. It is called on the worker once the folder's state is taken and before
// its first name is read, so `duringListing` changes the folder while the listing runs.
qint64 g_nowNs = 0;
std::function<void()> g_duringListing;

qint64 testClock()
{
    if (g_duringListing)
        g_duringListing();
    return g_nowNs;
}

// Gives the folder a modification time of its own, long past: a change made later shows in
// it even within the file system's time step.
bool ageFolder(const QString &folder)
{
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
}

// The counts of every topic, in index order: "steel1 1 0 2 0 0 0, ...".
QString countsOf(const ContentsTree &tree)
{
    QStringList parts;
    ForEachNode(tree, [&](const ContentsNode &node, int) {
        const TNodeRecord &r = node.record;
        parts << u"%1 %2 %3 %4 %5 %6 %7"_s.arg(r.IndexName)
                     .arg(r.docsX)
                     .arg(r.docsA)
                     .arg(r.docsB)
                     .arg(r.docsC)
                     .arg(r.docsD)
                     .arg(r.docsE);
    });
    return parts.join(u", ");
}

// Reads toc.txt of the data folder, taking the early listing (when there is one) as the
// program's first reading does; `given` tells whether it gave a listing.
ContentsReadResult readWith(EarlyListing *early, const AppFolder &app, quint8 language,
                            bool *given = nullptr)
{
    if (given)
        *given = false;
    DocumentDirectory::ListingInAdvance inAdvance;
    if (early) {
        inAdvance = [early, &app, given] {
            std::shared_ptr<const FolderListing> listing = early->take(app.dataDir());
            if (given)
                *given = listing != nullptr;
            return listing;
        };
    }
    const DocumentDirectory documents(app.dataDir(), std::move(inAdvance));
    return ReadContentsFile(app.dataDir() + u"toc.txt", language, documents);
}

} // namespace

class TestEarlyListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        g_nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000 + 3600 * SecondNs;
        g_duringListing = nullptr;
    }
    void cleanup() { g_duringListing = nullptr; }

    void sameCountsAsListingOnTheSpot_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Czech") << int(langCzech);
        QTest::newRow("English") << int(langEnglish);
    }
    void sameCountsAsListingOnTheSpot()
    {
        QFETCH(int, language);
        AppFolder app;
        QVERIFY(app.write(u"toc.txt"_s, "10\tnone\tOceli\tSteels\n"
                                        "20\tsteel1\tOcel 1\tSteel 1\n"
                                        "20\tsteel2\tOcel 2\tSteel 2\n"
                                        "20\tsteels/steel3\tOcel 3\tSteel 3\n"
                                        "20\tsteel4\tOcel 4\tSteel 4\n"));
        QVERIFY(app.writeAll({u"steel1CZX0.html"_s, u"steel1CZX1.html"_s, u"steel1CZA0.html"_s,
                              u"steel1CZB0.html"_s, u"steel1CZB0P.html"_s, u"steel1CZC1.html"_s,
                              u"steel1ENX0.html"_s, u"steel1ENE0.html"_s, u"steel1ENE1.html"_s,
                              u"steel1ENE2.html"_s, u"steel2CZD0.html"_s, u"steel2ENDA.html"_s,
                              u"steel2EN.html"_s, u"noneCZX0.html"_s, u"steel4czx0.html"_s,
                              u"steels/steel3CZA0.html"_s, u"steels/steel3ENA0.html"_s,
                              u"steels/steel3ENA1.html"_s, u"steel3CZX0.html"_s}));
        QVERIFY(ageFolder(app.dataDir()));

        bool given = false;
        EarlyListing early(app.dataDir(), &testClock);
        const ContentsReadResult read = readWith(&early, app, quint8(language), &given);
        QVERIFY(read.ok);
        QVERIFY(given);
        const ContentsReadResult onTheSpot = readWith(nullptr, app, quint8(language));
        QCOMPARE(countsOf(read.topics), countsOf(onTheSpot.topics));
        QCOMPARE(countsOf(read.topics),
                 language == langCzech
                     ? u"none 0 0 0 0 0 0, steel1 2 1 1 0 0 0, steel2 0 0 0 0 1 0, "
                       "steels/steel3 0 1 0 0 0 0, steel4 0 0 0 0 0 0"_s
                     : u"none 0 0 0 0 0 0, steel1 1 0 0 0 0 3, steel2 0 0 0 0 0 0, "
                       "steels/steel3 0 2 0 0 0 0, steel4 0 0 0 0 0 0"_s);
    }

    // Whatever could make the listing differ from the folder as it is now: the reading lists
    // for itself, and counts what is there.
    void notTakenWhenInDoubt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected"); // steel1's counts as the reading finds them
        QTest::newRow("file added while listing") << u"add"_s << u"steel1 2 1 0 0 0 0"_s;
        QTest::newRow("file removed while listing") << u"remove"_s << u"steel1 1 0 0 0 0 0"_s;
        QTest::newRow("file renamed while listing") << u"rename"_s << u"steel1 1 0 1 0 0 0"_s;
        QTest::newRow("folder changed just before") << u"recent"_s << u"steel1 1 1 0 0 0 0"_s;
        QTest::newRow("a name is a link") << u"link"_s << u"steel1 1 1 1 0 0 0"_s;
    }
    void notTakenWhenInDoubt()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        AppFolder app;
        QVERIFY(app.write(u"toc.txt"_s, "10\tsteel1\tOcel 1\tSteel 1\n"));
        QVERIFY(app.writeAll({u"steel1CZX0.html"_s, u"steel1CZA0.html"_s}));
        if (change == u"link")
            QVERIFY(QFile::link(app.dataDir() + u"steel1CZA0.html",
                                app.dataDir() + u"steel1CZB0.html"));
        QVERIFY(ageFolder(app.dataDir()));
        // Done on the worker: a failure shows in the counts.
        const QString data = app.dataDir();
        if (change == u"add")
            g_duringListing = [&app] { app.write(u"steel1CZX1.html"_s); };
        else if (change == u"remove")
            g_duringListing = [&app] { app.remove(u"steel1CZA0.html"_s); };
        else if (change == u"rename")
            g_duringListing = [data] {
                QFile::rename(data + u"steel1CZA0.html", data + u"steel1CZB0.html");
            };
        else if (change == u"recent")
            g_nowNs = QFileInfo(data).metadataChangeTime().toMSecsSinceEpoch() * 1000000 + SecondNs;

        bool given = true;
        EarlyListing early(data, &testClock);
        const ContentsReadResult read = readWith(&early, app, langCzech, &given);
        QVERIFY(read.ok);
        QVERIFY(!given);
        QCOMPARE(countsOf(read.topics), expected);
    }

    void takenOnceAndOnlyForItsFolder()
    {
        AppFolder app;
        AppFolder other;
        QVERIFY(app.writeAll({u"steel1CZX0.html"_s}));
        QVERIFY(other.writeAll({u"steel1CZX0.html"_s}));
        QVERIFY(ageFolder(app.dataDir()));
        QVERIFY(ageFolder(other.dataDir()));
        EarlyListing early(app.dataDir(), &testClock);
        QVERIFY(early.take(other.dataDir()) == nullptr);
        // The same folder with or without its last '/'.
        QVERIFY(early.take(app.dataDir().chopped(1)) != nullptr);
        QVERIFY(early.take(app.dataDir()) == nullptr);
    }

    // The contents file read in advance is the reading on the spot, its counts left for later.
    void contentsReadInAdvance()
    {
        AppFolder app;
        const QByteArray contents = "% comment\n10\tnone\tOceli\tSteels\n20\tsteel1\tOcel 1\t"
                                    "Steel 1\n20\tsteel2\tOcel 2\tSteel 2\nbroken line\n";
        QVERIFY(app.write(u"toc.txt"_s, contents));
        QVERIFY(app.writeAll({u"steel1CZX0.html"_s}));
        const QString path = app.dataDir() + u"toc.txt";
        EarlyListing early(app.dataDir(), &testClock, path);
        QVERIFY(!early.takeContents(path + u'x'));
        std::optional<ContentsReadResult> read = early.takeContents(path);
        QVERIFY(read);
        QVERIFY(read->ok);
        const ContentsReadResult onTheSpot = readWith(nullptr, app, langCzech);
        QCOMPARE(read->lineCount, onTheSpot.lineCount);
        QCOMPARE(read->topicCount, onTheSpot.topicCount);
        QCOMPARE(read->uncounted.size(), size_t(3));
        QCOMPARE(countsOf(read->topics), u"none 0 0 0 0 0 0, steel1 0 0 0 0 0 0, "
                                         "steel2 0 0 0 0 0 0"_s);
        QCOMPARE(read->topics[0]->children[1]->record.CaptionEN, u"Steel 2"_s);
        // The counts, made later, are those of the reading on the spot.
        DocumentDirectory(app.dataDir()).countAll(read->uncounted, langCzech);
        QCOMPARE(countsOf(read->topics), countsOf(onTheSpot.topics));
        // Only once.
        QVERIFY(!early.takeContents(path));
    }

    // Whatever could make the reading in advance differ from the file as it is now: the
    // reading reads the file itself.
    void contentsNotTakenWhenInDoubt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("changed while read") << u"during"_s;
        QTest::newRow("changed after") << u"after"_s;
        QTest::newRow("changed just before") << u"recent"_s;
        QTest::newRow("replaced by another file") << u"replaced"_s;
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void contentsNotTakenWhenInDoubt()
    {
        QFETCH(QString, change);
        AppFolder app;
        const QString path = app.dataDir() + u"toc.txt";
        if (change == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (change != u"missing")
            QVERIFY(app.write(u"toc.txt"_s, "10\tsteel1\tOcel 1\tSteel 1\n"));
        if (change == u"during")
            g_duringListing = [&app] {
                app.write(u"toc.txt"_s, "10\tsteel1\tOcel 1\tSteel 1\n20\tsteel2\tA\tB\n");
            };
        else if (change == u"recent")
            g_nowNs = QFileInfo(path).metadataChangeTime().toMSecsSinceEpoch() * 1000000 + SecondNs;
        EarlyListing early(app.dataDir(), &testClock, path);
        QVERIFY(early.ready() || QTest::qWaitFor([&] { return early.ready(); }));
        if (change == u"after") {
            // As long as before, so that only the times tell.
            QVERIFY(app.write(u"toc.txt"_s, "10\tsteel9\tOcel 9\tSteel 9\n"));
        } else if (change == u"replaced") {
            QVERIFY(app.write(u"new.txt"_s, "10\tsteel1\tOcel 1\tSteel 1\n"));
            QVERIFY(::rename(QFile::encodeName(app.dataDir() + u"new.txt").constData(),
                             QFile::encodeName(path).constData()) == 0);
        }
        QVERIFY(!early.takeContents(path));
    }

    void missingFolderIsNotTaken()
    {
        AppFolder app;
        EarlyListing early(app.appDir() + u"nodata/", &testClock);
        QVERIFY(early.take(app.appDir() + u"nodata/") == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestEarlyListing)
#include "test_early_listing.moc"
