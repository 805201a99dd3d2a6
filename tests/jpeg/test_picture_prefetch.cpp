// Pictures decoded ahead on worker threads: what is decoded is what the loader gives on the
// spot, only the questions kept hold pictures, and a question dropped or changed is not served.

#include "jpeg/picture_prefetch.h"
#include "test_support.h"
#include "testing_fixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestPicturePrefetch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString picture(const QString &name, int side = 800)
    {
        const QString path = m_dir.filePath(name);
        return WriteBytes(path, PlainJpeg(side, side)) ? path : QString();
    }

private Q_SLOTS:
    void decodesAheadAsTheLoaderDoes()
    {
        const QString a = picture(u"a.jpg"_s), b = picture(u"b.jpg"_s, 1600);
        const QString broken = m_dir.filePath(u"broken.jpg"_s);
        QVERIFY(WriteBytes(broken, QByteArray("not a picture")));
        PicturePrefetch prefetch;
        QSignalSpy ready(&prefetch, &PicturePrefetch::pictureReady);
        prefetch.keep({{7, {a, b, broken}}});
        QTRY_COMPARE(prefetch.readyPictures(), 3);
        QCOMPARE(ready.size(), 3);
        QCOMPARE(prefetch.pending(), 0);
        const QStringList paths{a, b, broken};
        for (int slot = 0; slot < 3; ++slot) {
            const std::optional<PicturePrefetch::Picture> early =
                prefetch.ready(7, slot, paths.at(slot));
            QVERIFY(early);
            const JpegResult now = LoadJpegForSlot(paths.at(slot), JpegSlotSize);
            QCOMPARE(early->result.image, now.image);
            QCOMPARE(early->result.error, now.error);
            QCOMPARE(early->result.scaleNumerator, now.scaleNumerator);
            QCOMPARE(early->display.isNull(), !now.ok());
        }
        QVERIFY(prefetch.ready(7, 1, b)->result.ok());
        QCOMPARE(prefetch.ready(7, 1, b)->display.size(), JpegSlotSize);
        QVERIFY(!prefetch.ready(7, 2, broken)->result.ok());
        // Not the path it was decoded from, another slot, another question: nothing.
        QVERIFY(!prefetch.ready(7, 0, b));
        QVERIFY(!prefetch.ready(7, 3, a));
        QVERIFY(!prefetch.ready(8, 0, a));
    }

    void atMostThreeQuestionsKept()
    {
        const QString a = picture(u"a.jpg"_s);
        PicturePrefetch prefetch;
        for (int q = 0; q < 6; ++q) {
            // The question on screen, the next and the previous, as a test moves on.
            prefetch.keep({{q, {a, a}}, {q + 1, {a, a}}, {q - 1, {a, a}}, {q + 2, {a}}});
            QVERIFY(prefetch.keptGroups() <= PicturePrefetch::MaxGroups);
            QTRY_COMPARE(prefetch.pending(), 0);
            QCOMPARE(prefetch.readyPictures(), 6);
            QVERIFY(prefetch.ready(q + 1, 0, a));
            QVERIFY(!prefetch.ready(q + 2, 0, a));
            QVERIFY(!prefetch.ready(q - 2, 0, a));
        }
    }

    void droppedOrChangedQuestionIsNotServed()
    {
        const QString a = picture(u"a.jpg"_s), b = picture(u"b.jpg"_s);
        PicturePrefetch prefetch;
        prefetch.keep({{1, {a}}, {2, {a}}});
        // Dropped before its decode came back, and question 1 now has another picture.
        prefetch.keep({{1, {b}}});
        QTRY_COMPARE(prefetch.pending(), 0);
        QVERIFY(!prefetch.ready(2, 0, a));
        QVERIFY(!prefetch.ready(1, 0, a));
        QVERIFY(prefetch.ready(1, 0, b));
        QCOMPARE(prefetch.readyPictures(), 1);
        prefetch.clear();
        QCOMPARE(prefetch.keptGroups(), 0);
        QVERIFY(!prefetch.ready(1, 0, b));
    }

    void storedPictureServedWithoutDecoding()
    {
        // The question on screen is not decoded ahead: its pictures, decoded on the spot, are
        // kept for a return (the file may be gone by then).
        const QString a = picture(u"a.jpg"_s);
        const PicturePrefetch::Picture onTheSpot = PicturePrefetch::decode(a);
        PicturePrefetch prefetch;
        QVERIFY(QFile::remove(a));
        prefetch.keep({{4, {a}, false}});
        QCOMPARE(prefetch.pending(), 0);
        QVERIFY(!prefetch.ready(4, 0, a));
        prefetch.store(4, 0, a, onTheSpot);
        QTRY_COMPARE(prefetch.pending(), 0);
        QVERIFY(prefetch.ready(4, 0, a));
        QVERIFY(prefetch.ready(4, 0, a)->result.ok());
        QCOMPARE(prefetch.ready(4, 0, a)->result.image, onTheSpot.result.image);
        // With the form made ready for the screen, so that the return converts nothing.
        QCOMPARE(prefetch.ready(4, 0, a)->display, onTheSpot.display);
        QVERIFY(!onTheSpot.display.isNull());
    }

    void destroyedWhileDecoding()
    {
        const QString big = picture(u"big.jpg"_s, 3000);
        auto prefetch = std::make_unique<PicturePrefetch>();
        prefetch->keep({{1, {big, big, big, big, big, big}}});
        prefetch.reset();
        // Nothing left to deliver to the object that is gone.
        QCoreApplication::processEvents();
    }
};

TAVIK_TEST_MAIN(TestPicturePrefetch)
#include "test_picture_prefetch.moc"
