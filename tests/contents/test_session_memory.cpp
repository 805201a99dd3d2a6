// Where the program was left: the section of tavik.ini, and what of it still makes sense at
// the next start, item by item.

#include "contents/session_memory.h"
#include "test_support.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace
{

// A topic with 4 X pages, 2 natural-state pages and nothing else; and a heading.
const TNodeRecord &steel()
{
    static const TNodeRecord record{u"steel1"_s, u"Ocel"_s, u"Steel"_s, 4, 2, 0, 0, 0, 0};
    return record;
}
const TNodeRecord &heading()
{
    static const TNodeRecord record{u"none"_s, u"Oceli"_s, u"Steels"_s, 0, 0, 0, 0, 0, 0};
    return record;
}

const TNodeRecord *find(const QString &name)
{
    if (name == u"steel1")
        return &steel();
    if (name == u"none")
        return &heading();
    return nullptr;
}

// A geometry as QWidget::saveGeometry writes it.
QByteArray savedGeometry(const QRect &normal, quint32 magic = 0x1D9D0CB)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    const QRect frame = normal.adjusted(-1, -25, 1, 1);
    stream << magic << quint16(3) << quint16(0) << frame << normal << qint32(0) << quint8(0)
           << quint8(0) << qint32(1600) << normal;
    return bytes;
}

} // namespace

class TestSessionMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void restorePanel_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("shownTopic"); // empty: the panel shows no topic
        QTest::addColumn<int>("shownKind");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("all still there")
            << u"steel1"_s << u"A"_s << 1 << u"steel1"_s << int(dk_A) << 1 << QString();
        QTest::newRow("last X page")
            << u"steel1"_s << u"X"_s << 3 << u"steel1"_s << int(dk_X) << 3 << QString();
        QTest::newRow("main page")
            << u"steel1"_s << u"info"_s << 0 << u"steel1"_s << int(dk_info) << 0 << QString();
        QTest::newRow("no topic") << QString() << QString() << 0 << QString() << int(dk_none) << 0
                                  << QString();
        QTest::newRow("topic gone")
            << u"steel9"_s << u"A"_s << 1 << QString() << int(dk_none) << 0 << u"topic steel9"_s;
        QTest::newRow("a heading")
            << u"none"_s << u"info"_s << 0 << QString() << int(dk_none) << 0 << u"topic none"_s;
        QTest::newRow("page beyond the pages")
            << u"steel1"_s << u"A"_s << 2 << u"steel1"_s << int(dk_A) << 0 << u"page 2"_s;
        QTest::newRow("page unreadable")
            << u"steel1"_s << u"X"_s << -1 << u"steel1"_s << int(dk_X) << 0 << u"page -1"_s;
        QTest::newRow("main page with a page")
            << u"steel1"_s << u"info"_s << 3 << u"steel1"_s << int(dk_info) << 0 << u"page 3"_s;
        QTest::newRow("kind without pages now")
            << u"steel1"_s << u"B"_s << 0 << u"steel1"_s << int(dk_info) << 0 << u"kind B"_s;
        QTest::newRow("kind unknown")
            << u"steel1"_s << u"Q"_s << 0 << u"steel1"_s << int(dk_info) << 0 << u"kind Q"_s;
        QTest::newRow("no kind") << u"steel1"_s << u"none"_s << 0 << u"steel1"_s << int(dk_info)
                                 << 0 << u"kind none"_s;
    }
    void restorePanel()
    {
        QFETCH(QString, topic);
        QFETCH(QString, kind);
        QFETCH(int, page);
        QFETCH(QString, shownTopic);
        QFETCH(int, shownKind);
        QFETCH(int, shownPage);
        QFETCH(QString, dropped);
        tavik::PanelMemory memory;
        memory.topic = topic;
        memory.kind = kind;
        memory.page = page;
        memory.description = true;
        const tavik::RestoredPanel restored = tavik::RestorePanel(memory, find);
        QCOMPARE(restored.state.Node ? restored.state.Node->IndexName : QString(), shownTopic);
        QCOMPARE(int(restored.state.Kind), shownKind);
        QCOMPARE(restored.state.Page, shownPage);
        QCOMPARE(restored.dropped.join(u", "_s), dropped);
        // The toggle belongs to the panel, not to the topic: it always comes back.
        QVERIFY(restored.descriptionOn);
    }

    void restoreZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("kept");
        QTest::newRow("larger") << 1.5 << true;
        QTest::newRow("smallest") << tavik::MinZoom << true;
        QTest::newRow("too small") << 0.01 << false;
        QTest::newRow("too large") << 40.0 << false;
    }
    void restoreZoom()
    {
        QFETCH(double, zoom);
        QFETCH(bool, kept);
        tavik::PanelMemory memory;
        memory.zoom = zoom;
        const tavik::RestoredPanel restored = tavik::RestorePanel(memory, find);
        QCOMPARE(restored.zoom.has_value(), kept);
        if (kept)
            QCOMPARE(*restored.zoom, zoom);
    }

    void restoreWorkMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("restored");
        QTest::newRow("one panel") << int(wm_one) << u"left"_s << true << false << int(wm_one);
        QTest::newRow("two, left active")
            << int(wm_twoLeft) << u"left"_s << true << true << int(wm_twoLeft);
        QTest::newRow("two, right active")
            << int(wm_twoRight) << u"right"_s << true << true << int(wm_twoRight);
        QTest::newRow("active panel decides")
            << int(wm_twoLeft) << u"right"_s << true << true << int(wm_twoRight);
        QTest::newRow("no active panel")
            << int(wm_twoRight) << QString() << true << true << int(wm_twoRight);
        QTest::newRow("left topic gone")
            << int(wm_twoRight) << u"right"_s << false << true << int(wm_one);
        QTest::newRow("right topic gone")
            << int(wm_twoLeft) << u"left"_s << true << false << int(wm_one);
        QTest::newRow("unknown mode") << 7 << u"left"_s << true << true << int(wm_one);
        QTest::newRow("zero") << 0 << u"left"_s << true << true << int(wm_one);
    }
    void restoreWorkMode()
    {
        QFETCH(int, stored);
        QFETCH(QString, active);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(int, restored);
        tavik::SessionMemory memory;
        memory.workMode = quint8(stored);
        memory.activePanel = active;
        QCOMPARE(int(tavik::RestoreWorkMode(memory, left, right)), restored);
    }

    void geometryOnTheScreens_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<bool>("fits");
        const QList<QRect> screens{QRect(0, 0, 1600, 1200), QRect(1600, 0, 1280, 1024)};
        QTest::newRow("first screen") << savedGeometry(QRect(100, 80, 1020, 770)) << true;
        QTest::newRow("second screen") << savedGeometry(QRect(1700, 10, 1020, 770)) << true;
        QTest::newRow("screen gone") << savedGeometry(QRect(3000, 10, 1020, 770)) << false;
        QTest::newRow("across two screens") << savedGeometry(QRect(1200, 10, 1020, 770)) << false;
        QTest::newRow("taller than any") << savedGeometry(QRect(0, 0, 1020, 1300)) << false;
        QTest::newRow("above the top") << savedGeometry(QRect(100, -400, 1020, 770)) << false;
        QTest::newRow("not a geometry") << QByteArray("\x01\xD9\xD0\xCB garbage") << false;
        QTest::newRow("wrong magic") << savedGeometry(QRect(100, 80, 1020, 770), 0x1234) << false;
        QTest::newRow("cut short") << savedGeometry(QRect(100, 80, 1020, 770)).left(12) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void geometryOnTheScreens()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(bool, fits);
        const QList<QRect> screens{QRect(0, 0, 1600, 1200), QRect(1600, 0, 1280, 1024)};
        QCOMPARE(tavik::GeometryFitsScreens(geometry, screens), fits);
    }

    void geometryAsTheWidgetSavesIt()
    {
        // The layout read must be the one this Qt writes.
        QWidget widget;
        widget.setGeometry(40, 50, 320, 240);
        const std::optional<QRect> normal = tavik::SavedNormalGeometry(widget.saveGeometry());
        QVERIFY(normal);
        QCOMPARE(*normal, QRect(40, 50, 320, 240));
    }

    void contentsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("another file") << u"toc2.txt"_s << true;
        QTest::newRow("the default") << u"toc.txt"_s << false;
        QTest::newRow("gone") << u"toc3.txt"_s << false;
        QTest::newRow("a folder") << u"sub"_s << false;
        QTest::newRow("in a folder") << u"sub/toc.txt"_s << false;
        QTest::newRow("outside") << u"../toc2.txt"_s << false;
        QTest::newRow("none") << QString() << false;
    }
    void contentsFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.path() + u"/data/"_s;
        QVERIFY(QDir().mkpath(data + u"sub"_s));
        for (const QString &file :
             {u"toc.txt"_s, u"toc2.txt"_s, u"sub/toc.txt"_s, u"../toc2.txt"_s}) {
            QFile f(data + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(tavik::ContentsFileUsable(name, data), usable);
    }

    void sectionOfItsOwn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/tavik.ini"_s;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Main]\nlanguage=0\n\n[LastSession]\nstale=1\n");
        }
        tavik::SessionMemory memory;
        memory.workMode = wm_twoRight;
        memory.activePanel = u"right"_s;
        memory.panels[0] = {u"steel1"_s, u"A"_s, 1, true, 1.25};
        memory.panels[1] = {u"iron 2, \"grey\""_s, u"info"_s, 0, false, std::nullopt};
        memory.geometry = savedGeometry(QRect(10, 20, 1020, 770));
        memory.contentsFile = u"toc2.txt"_s;
        QVERIFY(tavik::WriteSessionMemory(path, memory));

        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(u"Main"_s);
        QCOMPARE(settings.allKeys(), QStringList{u"language"_s});
        QCOMPARE(settings.value(u"language"_s).toInt(), 0);
        settings.endGroup();
        // What was in the section before is gone.
        QVERIFY(!settings.contains(u"LastSession/stale"_s));

        const tavik::SessionMemory read = tavik::ReadSessionMemory(path);
        QVERIFY(read.present);
        QCOMPARE(read.workMode, memory.workMode);
        QCOMPARE(read.activePanel, memory.activePanel);
        for (size_t side = 0; side < 2; ++side) {
            QCOMPARE(read.panels[side].topic, memory.panels[side].topic);
            QCOMPARE(read.panels[side].kind, memory.panels[side].kind);
            QCOMPARE(read.panels[side].page, memory.panels[side].page);
            QCOMPARE(read.panels[side].description, memory.panels[side].description);
            QCOMPARE(read.panels[side].zoom, memory.panels[side].zoom);
        }
        QCOMPARE(read.geometry, memory.geometry);
        QCOMPARE(read.contentsFile, memory.contentsFile);
    }

    // A section as the versions that wrote it through QSettings left it reads the same.
    void earlierFilesReadOn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/tavik.ini"_s;
        const QByteArray geometry = savedGeometry(QRect(10, 20, 1020, 770));
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(u"Main/language"_s, 0);
            settings.beginGroup(u"LastSession"_s);
            settings.setValue(u"workMode"_s, int(wm_twoLeft));
            settings.setValue(u"activePanel"_s, u"left"_s);
            settings.setValue(u"left/topic"_s, u"@ocel, \"šedá\" ; 2"_s);
            settings.setValue(u"left/kind"_s, u"B"_s);
            settings.setValue(u"left/page"_s, 3);
            settings.setValue(u"left/description"_s, u"true"_s);
            settings.setValue(u"left/zoom"_s, u"1.25"_s);
            settings.setValue(u"right/topic"_s, u" blank "_s);
            settings.setValue(u"right/kind"_s, u"info"_s);
            settings.setValue(u"right/page"_s, 0);
            settings.setValue(u"right/description"_s, u"false"_s);
            settings.setValue(u"geometry"_s, geometry);
            settings.setValue(u"contentsFile"_s, u"toc=2.txt"_s);
        }
        const tavik::SessionMemory read = tavik::ReadSessionMemory(path);
        QVERIFY(read.present);
        QCOMPARE(read.workMode, quint8(wm_twoLeft));
        QCOMPARE(read.activePanel, u"left"_s);
        QCOMPARE(read.panels[0].topic, u"@ocel, \"šedá\" ; 2"_s);
        QCOMPARE(read.panels[0].kind, u"B"_s);
        QCOMPARE(read.panels[0].page, 3);
        QVERIFY(read.panels[0].description);
        QCOMPARE(read.panels[0].zoom, std::optional<double>(1.25));
        QCOMPARE(read.panels[1].topic, u" blank "_s);
        QCOMPARE(read.panels[1].kind, u"info"_s);
        QCOMPARE(read.panels[1].page, 0);
        QVERIFY(!read.panels[1].description);
        QCOMPARE(read.panels[1].zoom, std::nullopt);
        QCOMPARE(read.geometry, geometry);
        QCOMPARE(read.contentsFile, u"toc=2.txt"_s);
    }

    // Only the section's lines change; a key this run does not remember goes, a comment in the
    // section stays.
    void otherLinesKept()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/tavik.ini"_s;
        const QByteArray head =
            "; notes\r\n[Main]\r\nlanguage=0\r\n\r\n[LastSession]\r\n; last run\r\n";
        const QByteArray tail = "\r\n[Documents] ; author\r\njavascript=1\r\n";
        QVERIFY(
            WriteBytes(path, head + "stale=1\r\nworkMode=0\r\ncontentsFile=toc2.txt\r\n" + tail));
        tavik::SessionMemory memory;
        memory.workMode = wm_twoRight;
        memory.activePanel = u"right"_s;
        memory.panels[0] = {u"steel1"_s, u"A"_s, 1, true, std::nullopt};
        QVERIFY(tavik::WriteSessionMemory(path, memory));

        const QByteArray written = ReadBytes(path);
        QVERIFY2(
            written.startsWith(QByteArray(head + "workMode=" + QByteArray::number(wm_twoRight) +
                                          "\r\nactivePanel=right\r\n")),
            written.constData());
        QVERIFY2(written.endsWith(tail), written.constData());
        QVERIFY2(!written.contains("stale") && !written.contains("contentsFile") &&
                     !written.contains("\r\r"),
                 written.constData());
        QCOMPARE(written.count("\r\n"), written.count('\n'));
        const tavik::SessionMemory read = tavik::ReadSessionMemory(path);
        QCOMPARE(read.workMode, memory.workMode);
        QCOMPARE(read.panels[0].topic, u"steel1"_s);
        QCOMPARE(read.contentsFile, QString());
    }

    // Megabytes of an administrator's notes: the session is still kept, the notes as they were.
    void sessionBesideLargeNotes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/tavik.ini"_s;
        QByteArray notes;
        for (int line = 0; notes.size() < 6 * 1024 * 1024; ++line)
            notes += "; lab note " + QByteArray::number(line) + " about the furnace\n";
        QVERIFY(WriteBytes(path, notes + "[Main]\nlanguage=0\n"));
        tavik::SessionMemory memory;
        memory.workMode = wm_twoLeft;
        memory.activePanel = u"left"_s;
        memory.panels[0] = {u"steel2"_s, u"B"_s, 2, false, 1.5};
        memory.panels[1] = {u"iron"_s, u"info"_s, 0, true, std::nullopt};
        QVERIFY(tavik::WriteSessionMemory(path, memory));
        QVERIFY(ReadBytes(path).startsWith(
            QByteArray(notes + "[Main]\nlanguage=0\n\n[LastSession]\n")));
        const tavik::SessionMemory read = tavik::ReadSessionMemory(path);
        QVERIFY(read.present);
        QCOMPARE(read.workMode, memory.workMode);
        QCOMPARE(read.panels[0].topic, u"steel2"_s);
        QCOMPARE(read.panels[0].zoom, std::optional<double>(1.5));
        QCOMPARE(read.panels[1].description, true);
    }

    // The memory of one run, from the first file that has one: nothing of the other run's.
    void fromTheFirstFileWithTheSection_data()
    {
        QTest::addColumn<QByteArray>("users");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("contentsFile");
        QTest::newRow("the user's")
            << QByteArray("[LastSession]\nleft\\topic=steel2\n") << u"steel2"_s << QString();
        QTest::newRow("the user's without the section")
            << QByteArray("[Main]\nlanguage=0\n") << u"steel1"_s << u"toc2.txt"_s;
    }
    void fromTheFirstFileWithTheSection()
    {
        QFETCH(QByteArray, users);
        QFETCH(QString, topic);
        QFETCH(QString, contentsFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList paths{dir.path() + u"/user.ini"_s, dir.path() + u"/program.ini"_s};
        QVERIFY(WriteBytes(paths[0], users));
        QVERIFY(WriteBytes(paths[1], "[LastSession]\nleft\\topic=steel1\ncontentsFile=toc2.txt\n"));
        const tavik::SessionMemory read = tavik::ReadSessionMemory(paths);
        QVERIFY(read.present);
        QCOMPARE(read.panels[0].topic, topic);
        QCOMPARE(read.contentsFile, contentsFile);
    }

    void withoutTheSection_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("only the language") << QByteArray("[Main]\nlanguage=1\n");
        QTest::newRow("empty section") << QByteArray("[Main]\nlanguage=1\n[LastSession]\n");
        QTest::newRow("no file") << QByteArray();
    }
    void withoutTheSection()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/tavik.ini"_s;
        if (!contents.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QVERIFY(!tavik::ReadSessionMemory(path).present);
        QCOMPARE(ReadBytes(path), contents);
    }
};

TAVIK_TEST_MAIN(TestSessionMemory)
#include "test_session_memory.moc"
