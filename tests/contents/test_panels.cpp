// Document names, and the panel rules as state transitions: topic clicks, themes, paging,
// description variants, the button bar and the work modes.

#include "contents/document_path.h"
#include "contents/panels.h"
#include "test_support.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace tavik;

Q_DECLARE_METATYPE(TDocKind)

namespace
{

TNodeRecord topic(const QString &name, QList<int> counts) // X, A, B, C, D, E
{
    TNodeRecord record;
    record.IndexName = name;
    record.docsX = counts.value(0);
    record.docsA = counts.value(1);
    record.docsB = counts.value(2);
    record.docsC = counts.value(3);
    record.docsD = counts.value(4);
    record.docsE = counts.value(5);
    return record;
}

// "info/0", "X/3", "A/0", "none/0".
QString where(const TStateRecord &state)
{
    static const char *const kinds[] = {"none", "info", "X", "A", "B", "C", "D", "E"};
    return QLatin1StringView(kinds[state.Kind]) + u'/' + QString::number(state.Page);
}

TStateRecord parse(const QString &text, const TNodeRecord *node)
{
    static const QStringList kinds{u"none"_s, u"info"_s, u"X"_s, u"A"_s,
                                   u"B"_s,    u"C"_s,    u"D"_s, u"E"_s};
    TStateRecord state;
    state.Node = node;
    state.Kind = TDocKind(kinds.indexOf(text.section(u'/', 0, 0)));
    state.Page = text.section(u'/', 1).toInt();
    return state;
}

} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetAllState(); }

    void documentPath_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("indexName");
        QTest::addColumn<TDocKind>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("expected");

        const QString app = u"/opt/tavik/"_s;
        QTest::newRow("main page, Czech") << app << 0 << u"steel1"_s << dk_info << 0 << false
                                          << u"/opt/tavik/data/steel1CZ.html"_s;
        QTest::newRow("third normalised page, English")
            << app << 1 << u"steel1"_s << dk_B << 2 << false
            << u"/opt/tavik/data/steel1ENB2.html"_s;
        QTest::newRow("its description") << app << 1 << u"steel1"_s << dk_B << 2 << true
                                         << u"/opt/tavik/data/steel1ENB2P.html"_s;
        QTest::newRow("eleventh X page, Czech") << app << 0 << u"steel1"_s << dk_X << 10 << false
                                                << u"/opt/tavik/data/steel1CZXA.html"_s;
        QTest::newRow("page 9") << app << 0 << u"s"_s << dk_E << 9 << false
                                << u"/opt/tavik/data/sCZE9.html"_s;
        QTest::newRow("page 35") << app << 1 << u"s"_s << dk_A << 35 << false
                                 << u"/opt/tavik/data/sENAZ.html"_s;
        QTest::newRow("main page description")
            << app << 1 << u"s"_s << dk_info << 4 << true << u"/opt/tavik/data/sENP.html"_s;
        QTest::newRow("no kind") << app << 1 << u"s"_s << dk_none << 0 << false
                                 << u"/opt/tavik/data/nofile.html"_s;
        QTest::newRow("no kind, description")
            << app << 0 << u"s"_s << dk_none << 0 << true << u"/opt/tavik/data/nofileP.html"_s;
        QTest::newRow("backslashes everywhere")
            << u"C:\\tavik\\"_s << 0 << u"steels\\s1"_s << dk_C << 1 << false
            << u"C:/tavik/data/steels/s1CZC1.html"_s;
        QTest::newRow("another language value")
            << app << 7 << u"s"_s << dk_D << 0 << false << u"/opt/tavik/data/sD0.html"_s;
        QTest::newRow("page beyond the digits")
            << app << 0 << u"s"_s << dk_X << 36 << false << u"/opt/tavik/data/sCZX_.html"_s;
        QTest::newRow("negative page")
            << app << 0 << u"s"_s << dk_X << -1 << false << u"/opt/tavik/data/sCZX_.html"_s;
    }
    void documentPath()
    {
        QFETCH(QString, appDir);
        QFETCH(int, language);
        QFETCH(QString, indexName);
        QFETCH(TDocKind, kind);
        QFETCH(int, page);
        QFETCH(bool, description);
        QFETCH(QString, expected);
        QCOMPARE(DocumentPath(appDir, quint8(language), indexName, kind, page, description),
                 expected);
    }

    void titleDocumentKeepsBackslashes()
    {
        QCOMPARE(TitleDocumentPath(u"C:\\tavik\\"_s), u"C:\\tavik\\data/title.html"_s);
    }

    void topicClick()
    {
        const TNodeRecord steel = topic(u"steel1"_s, {4});
        const TNodeRecord other = topic(u"steel2"_s, {});
        const TNodeRecord heading = topic(u"none"_s, {});
        const TNodeRecord capital = topic(u"None"_s, {});
        TStateRecord state;
        QVERIFY(!ShowTopic(state, nullptr));
        QVERIFY(!ShowTopic(state, &heading));
        QCOMPARE(state.Node, nullptr);
        QVERIFY(ShowTopic(state, &steel));
        QCOMPARE(where(state), u"info/0"_s);
        // The same topic again changes nothing, not even the page.
        state = parse(u"X/2"_s, &steel);
        QVERIFY(!ShowTopic(state, &steel));
        QCOMPARE(where(state), u"X/2"_s);
        QVERIFY(!ShowTopic(state, &heading));
        QCOMPARE(state.Node, &steel);
        QVERIFY(ShowTopic(state, &other));
        QCOMPARE(state.Node, &other);
        QCOMPARE(where(state), u"info/0"_s);
        QVERIFY(ShowTopic(state, &capital));
    }

    void transitions_data()
    {
        QTest::addColumn<QList<int>>("counts"); // X, A, B, C, D, E
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("action"); // next, previous, theme<k>
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("refresh");

        const QList<int> four{4, 2, 0, 1, 0, 3};
        QTest::newRow("info next to first X")
            << four << u"info/0"_s << u"next"_s << u"X/0"_s << true;
        QTest::newRow("info previous to first X")
            << four << u"info/0"_s << u"previous"_s << u"X/0"_s << true;
        QTest::newRow("X next") << four << u"X/0"_s << u"next"_s << u"X/1"_s << true;
        QTest::newRow("X previous wraps to the last")
            << four << u"X/0"_s << u"previous"_s << u"X/3"_s << true;
        QTest::newRow("X next wraps to the first")
            << four << u"X/3"_s << u"next"_s << u"X/0"_s << true;
        QTest::newRow("A next wraps") << four << u"A/1"_s << u"next"_s << u"A/0"_s << true;
        QTest::newRow("E previous") << four << u"E/2"_s << u"previous"_s << u"E/1"_s << true;
        QTest::newRow("single page stays") << four << u"C/0"_s << u"next"_s << u"C/0"_s << true;
        QTest::newRow("info without X pages stays")
            << QList<int>{0, 1} << u"info/0"_s << u"previous"_s << u"info/0"_s << true;
        QTest::newRow("info without X pages, next")
            << QList<int>{0, 1} << u"info/0"_s << u"next"_s << u"info/0"_s << true;

        QTest::newRow("theme 1 chooses A") << four << u"X/2"_s << u"theme1"_s << u"A/0"_s << true;
        QTest::newRow("same theme returns to page 0")
            << four << u"A/1"_s << u"theme1"_s << u"A/0"_s << true;
        QTest::newRow("theme without pages ignored")
            << four << u"A/1"_s << u"theme2"_s << u"A/1"_s << false;
        QTest::newRow("theme 4 without pages")
            << four << u"X/1"_s << u"theme4"_s << u"X/1"_s << false;
        QTest::newRow("theme 5 chooses E")
            << four << u"info/0"_s << u"theme5"_s << u"E/0"_s << true;
        QTest::newRow("info theme always")
            << QList<int>{} << u"C/0"_s << u"theme6"_s << u"info/0"_s << true;
        QTest::newRow("unknown theme") << four << u"X/1"_s << u"theme7"_s << u"X/1"_s << false;
        QTest::newRow("theme 0") << four << u"X/1"_s << u"theme0"_s << u"X/1"_s << false;
    }
    void transitions()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, from);
        QFETCH(QString, action);
        QFETCH(QString, to);
        QFETCH(bool, refresh);
        const TNodeRecord node = topic(u"s"_s, counts);
        TStateRecord state = parse(from, &node);
        bool refreshed = true;
        if (action == u"next")
            TurnPage(state, true);
        else if (action == u"previous")
            TurnPage(state, false);
        else
            refreshed = ChooseTheme(state, action.mid(5).toInt());
        QCOMPARE(where(state), to);
        QCOMPARE(refreshed, refresh);
        QCOMPARE(state.Node, &node);
    }

    void pagingAround()
    {
        // Four X pages: next from the main page shows 1/4, previous from there 4/4, next 1/4.
        const TNodeRecord node = topic(u"s"_s, {4});
        TStateRecord state = parse(u"info/0"_s, &node);
        QStringList seen;
        for (bool forward : {true, false, true, true, true, true, true}) {
            TurnPage(state, forward);
            seen << where(state);
        }
        QCOMPARE(seen, QStringList(
                           {u"X/0"_s, u"X/3"_s, u"X/0"_s, u"X/1"_s, u"X/2"_s, u"X/3"_s, u"X/0"_s}));
    }

    void withoutTopic()
    {
        TStateRecord state;
        QVERIFY(!ChooseTheme(state, 6));
        TurnPage(state, false);
        QCOMPARE(where(state), u"none/0"_s);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("variantExists");

        QTest::newRow("toggle off") << u"A/1"_s << false << QStringList{u"sENA1P.html"_s}
                                    << u"sENA1.html"_s << false << true;
        QTest::newRow("toggle on, variant exists")
            << u"A/1"_s << true << QStringList{u"sENA1P.html"_s} << u"sENA1P.html"_s << true
            << true;
        QTest::newRow("toggle on, no variant") << u"A/0"_s << true << QStringList{u"sENA1P.html"_s}
                                               << u"sENA0.html"_s << false << false;
        QTest::newRow("main page variant")
            << u"info/0"_s << true << QStringList{u"sENP.html"_s} << u"sENP.html"_s << true << true;
        QTest::newRow("page itself missing, variant there")
            << u"X/0"_s << true << QStringList{u"sENX0P.html"_s} << u"sENX0P.html"_s << true
            << true;
    }
    void resolve()
    {
        QFETCH(QString, state);
        QFETCH(bool, toggle);
        QFETCH(QStringList, existing);
        QFETCH(QString, path);
        QFETCH(bool, description);
        QFETCH(bool, variantExists);
        const TNodeRecord node = topic(u"s"_s, {1, 2});
        TStateRecord panel = parse(state, &node);
        panel.Description = !description; // settled afresh
        const QString app = u"/app/"_s;
        QStringList asked;
        const bool exists = ResolvePanel(panel, toggle, app, langEnglish, [&](const QString &p) {
            asked << p;
            return existing.contains(p.mid(app.size() + 5));
        });
        QCOMPARE(panel.Path, app + u"data/" + path);
        QCOMPARE(panel.Description, description);
        QCOMPARE(exists, variantExists);
        QCOMPARE(asked.size(), 1);
    }

    void resolveWithoutTopicShowsTitle()
    {
        TStateRecord panel;
        int asked = 0;
        QVERIFY(!ResolvePanel(panel, true, u"/app/"_s, langCzech, [&](const QString &) {
            ++asked;
            return true;
        }));
        QCOMPARE(panel.Path, u"/app/data/title.html"_s);
        QCOMPARE(asked, 0);
    }

    void bar_data()
    {
        QTest::addColumn<bool>("hasTopic");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("variantExists");
        QTest::addColumn<QString>("themes"); // enabled theme buttons 1..6 as 0/1
        QTest::addColumn<bool>("paging");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("counterLeft");
        QTest::addColumn<bool>("descriptionEnabled");
        QTest::addColumn<int>("marked");

        QTest::newRow("no topic") << false << QList<int>{} << u"none/0"_s << true << true
                                  << u"000000"_s << false << u"-/-"_s << -1 << false << 0;
        QTest::newRow("main page without X pages")
            << true << QList<int>{0, 0, 2} << u"info/0"_s << false << false << u"010001"_s << false
            << u"0"_s << 42 << false << 6;
        QTest::newRow("main page with 4 X pages")
            << true << QList<int>{4, 1, 1, 1, 1, 1} << u"info/0"_s << false << true << u"111111"_s
            << true << u"4"_s << 42 << true << 6;
        QTest::newRow("main page with 12 X pages")
            << true << QList<int>{12} << u"info/0"_s << false << false << u"000001"_s << true
            << u"12"_s << 36 << false << 6;
        QTest::newRow("X 1/4") << true << QList<int>{4} << u"X/0"_s << false << false << u"000001"_s
                               << true << u"1/4"_s << 36 << false << 0;
        QTest::newRow("X 4/4") << true << QList<int>{4} << u"X/3"_s << false << false << u"000001"_s
                               << true << u"4/4"_s << 36 << false << 0;
        QTest::newRow("10 pages stay at 36")
            << true << QList<int>{0, 0, 0, 10} << u"C/9"_s << false << false << u"001001"_s << true
            << u"10/10"_s << 36 << false << 3;
        QTest::newRow("11 pages, page 9") << true << QList<int>{0, 11} << u"A/8"_s << false << false
                                          << u"100001"_s << true << u"9/11"_s << 34 << false << 1;
        QTest::newRow("11 pages, page 10")
            << true << QList<int>{0, 11} << u"A/9"_s << false << false << u"100001"_s << true
            << u"10/11"_s << 30 << false << 1;
        QTest::newRow("36 pages, last")
            << true << QList<int>{0, 0, 0, 0, 0, 36} << u"E/35"_s << true << true << u"000011"_s
            << true << u"36/36"_s << 30 << true << 5;
        QTest::newRow("D marked") << true << QList<int>{0, 0, 0, 0, 2} << u"D/1"_s << false << true
                                  << u"000101"_s << true << u"2/2"_s << 36 << true << 4;
    }
    void bar()
    {
        QFETCH(bool, hasTopic);
        QFETCH(QList<int>, counts);
        QFETCH(QString, state);
        QFETCH(bool, toggle);
        QFETCH(bool, variantExists);
        QFETCH(QString, themes);
        QFETCH(bool, paging);
        QFETCH(QString, counter);
        QFETCH(int, counterLeft);
        QFETCH(bool, descriptionEnabled);
        QFETCH(int, marked);
        const TNodeRecord node = topic(u"s"_s, counts);
        const PanelBarLook look =
            PanelBarFor(parse(state, hasTopic ? &node : nullptr), toggle, variantExists);
        QString enabled;
        for (bool on : look.themeEnabled)
            enabled += on ? u'1' : u'0';
        QCOMPARE(enabled, themes);
        QCOMPARE(look.pagingEnabled, paging);
        QCOMPARE(look.counterText, counter);
        QCOMPARE(look.counterLeft, counterLeft);
        QCOMPARE(look.descriptionEnabled, descriptionEnabled);
        QCOMPARE(look.descriptionMarked, toggle);
        QCOMPARE(look.markedTheme, marked);
    }

    void workModes_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("event"); // split, shape1, shape2
        QTest::addColumn<bool>("leftHasTopic");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("rightCopied");

        QTest::newRow("one, split")
            << int(wm_one) << u"split"_s << true << int(wm_twoLeft) << true << true;
        QTest::newRow("one, split without topic")
            << int(wm_one) << u"split"_s << false << int(wm_one) << false << false;
        QTest::newRow("twoLeft, split")
            << int(wm_twoLeft) << u"split"_s << true << int(wm_one) << true << false;
        QTest::newRow("twoRight, split")
            << int(wm_twoRight) << u"split"_s << true << int(wm_one) << true << false;
        QTest::newRow("twoLeft, shape2")
            << int(wm_twoLeft) << u"shape2"_s << true << int(wm_twoRight) << true << false;
        QTest::newRow("twoRight, shape1")
            << int(wm_twoRight) << u"shape1"_s << true << int(wm_twoLeft) << true << false;
        QTest::newRow("twoLeft, shape1 refreshes")
            << int(wm_twoLeft) << u"shape1"_s << true << int(wm_twoLeft) << true << false;
        QTest::newRow("twoRight, shape2 refreshes")
            << int(wm_twoRight) << u"shape2"_s << true << int(wm_twoRight) << true << false;
        QTest::newRow("one, shape1")
            << int(wm_one) << u"shape1"_s << true << int(wm_one) << false << false;
        QTest::newRow("one, shape2")
            << int(wm_one) << u"shape2"_s << true << int(wm_one) << false << false;
    }
    void workModes()
    {
        QFETCH(int, from);
        QFETCH(QString, event);
        QFETCH(bool, leftHasTopic);
        QFETCH(int, to);
        QFETCH(bool, refresh);
        QFETCH(bool, rightCopied);
        const TNodeRecord leftNode = topic(u"left"_s, {3});
        const TNodeRecord rightNode = topic(u"right"_s, {});
        TStateRecord left = leftHasTopic ? parse(u"X/2"_s, &leftNode) : TStateRecord{};
        TStateRecord right = parse(u"info/0"_s, &rightNode);
        quint8 mode = quint8(from);
        bool refreshed = false;
        if (event == u"split")
            refreshed = Split(mode, left, right);
        else
            refreshed = PressShape(mode, event == u"shape1" ? 0 : 1);
        QCOMPARE(int(mode), to);
        QCOMPARE(refreshed, refresh);
        QCOMPARE(right.Node, rightCopied ? &leftNode : &rightNode);
        QCOMPARE(where(right), rightCopied ? u"X/2"_s : u"info/0"_s);
        QCOMPARE(RightPanelActive(mode), to == wm_twoRight);
    }
};

TAVIK_TEST_MAIN(TestPanels)
#include "test_panels.moc"
