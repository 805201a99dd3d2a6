// Typing in the search window on a large reference:
//   bench_typing APPDIR CACHE WORD ROUNDS
// The window (both languages on) over the index of APPDIR/data, kept in the folder CACHE (made
// when missing): WORD typed letter by letter, each letter timed from the key press until its
// results are painted, against FTS5 answering the same prefix queries (both languages, 100
// hits each, ranked, with snippets) on an index made here with the same prefix option, filled
// with the same texts from the cache by plain SQL.
// Prints the letters to stderr and "ratio=R program_ms=P floor_ms=F stall_ms=S" to stdout:
// medians over the letters of all rounds; S the longest time the interface thread was busy at
// once while typing (a key press handled, or one pass of the event loop).

#include "core/support_unit.h"
#include "search/reference_search.h"
#include "searchwindow/search_unit.h"

#include "bench_common.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

// Tells when the newest answer is on screen: the list has changed since the key press, every
// change has been painted, and no answer is on its way.
class PaintWatch final : public QObject
{
public:
    PaintWatch(const TSearch_Form &form, QListWidget &list) : m_form(form)
    {
        const auto changed = [this] {
            m_changed = true;
            m_unpainted = true;
        };
        connect(list.model(), &QAbstractItemModel::rowsInserted, this, changed);
        connect(list.model(), &QAbstractItemModel::rowsRemoved, this, changed);
        connect(list.model(), &QAbstractItemModel::modelReset, this, changed);
        list.viewport()->installEventFilter(this);
    }
    void keyPressed() { m_changed = false; }
    bool answerPainted() const { return m_changed && !m_unpainted && !m_form.searching(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_unpainted = false;
        return QObject::eventFilter(watched, event);
    }

private:
    const TSearch_Form &m_form;
    bool m_changed = false;
    bool m_unpainted = false;
};

// The floor's own query text: the typed letters as one prefix.
QByteArray PrefixExpression(const QString &typed)
{
    QString quoted = typed;
    quoted.replace(u'"', u"\"\""_s);
    return (u'"' + quoted + u"\"*"_s).toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_typing APPDIR CACHE WORD ROUNDS\n");
        return 64;
    }
    const QString data = QString::fromLocal8Bit(argv[1]) + u"/data"_s;
    const QString cacheFolder = QString::fromLocal8Bit(argv[2]);
    const QString word = QString::fromUtf8(argv[3]);
    const int rounds = bench::intArg(argc, argv, 4, 3);

    tavik::ReferenceSearch search;
    {
        const std::int64_t start = bench::nowNs();
        const tavik::IndexUpdateStats stats = search.updateNow(data, u"toc.txt"_s, cacheFolder);
        std::fprintf(stderr, "  typing: %lld documents, %lld indexed, in %.0f ms\n",
                     qlonglong(stats.documents), qlonglong(stats.indexed), bench::msSince(start));
        if (search.inMemory() || !search.isReady())
            return 1;
    }

    // The floor's index: the same texts, copied from the cache file.
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    const QByteArray cacheFile = QFile::encodeName(tavik::SearchCacheFile(cacheFolder, data));
    sqlite3_stmt *attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH ?1 AS cache", -1, &attach, nullptr);
    sqlite3_bind_text(attach, 1, cacheFile.constData(), -1, SQLITE_STATIC);
    const bool attached = sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    char *error = nullptr;
    if (!attached ||
        sqlite3_exec(db,
                     "CREATE VIRTUAL TABLE t USING fts5(caption, title, body, lang UNINDEXED, "
                     "tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');"
                     "INSERT INTO t(t, rank) VALUES('rank', 'bm25(10.0, 4.0, 1.0)');"
                     "INSERT INTO t(caption, title, body, lang) SELECT x.caption, x.title, "
                     "x.body, d.lang FROM cache.texts AS x JOIN cache.documents AS d "
                     "ON d.id = x.rowid; DETACH cache;",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "  typing: the floor's index: %s\n", error ? error : "?");
        return 1;
    }
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, caption, snippet(t, 2, char(2), char(3), '…', 16) FROM t "
                       "WHERE t MATCH ?1 AND lang = ?2 ORDER BY rank LIMIT 100",
                       -1, &query, nullptr);

    Language = langCzech;
    TSearch_Form form(search);
    form.show();
    form.findChild<QCheckBox *>(u"CB_BothLanguages"_s)->setChecked(true);
    auto *field = form.findChild<QLineEdit *>(u"ED_Search"_s);
    auto *results = form.findChild<QListWidget *>(u"LB_Results"_s);
    PaintWatch watch(form, *results);
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    std::vector<double> programs, floors, ratios;
    double stallMs = 0;
    qint64 shown = 0, floorHits = 0;
    for (int round = -1; round < rounds; ++round) { // round -1 warms up
        field->clear();
        QTest::qWait(50);
        for (qsizetype letters = 1; letters <= word.size(); ++letters) {
            watch.keyPressed();
            const std::int64_t start = bench::nowNs();
            QTest::keyClicks(field, QString(word.at(letters - 1)));
            double busy = bench::msSince(start);
            while (!watch.answerPainted()) {
                const std::int64_t pass = bench::nowNs();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                busy = std::max(busy, bench::msSince(pass));
                if (bench::msSince(start) > 30000)
                    return 1;
            }
            const double program = bench::msSince(start);
            shown += results->count();

            const QByteArray expression = PrefixExpression(word.left(letters));
            const std::int64_t floorStart = bench::nowNs();
            for (const int language : {0, 1}) {
                sqlite3_bind_text(query, 1, expression.constData(), int(expression.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int(query, 2, language);
                while (sqlite3_step(query) == SQLITE_ROW) {
                    sqlite3_column_int64(query, 0);
                    sqlite3_column_text(query, 1);
                    sqlite3_column_text(query, 2);
                    ++floorHits;
                }
                sqlite3_reset(query);
            }
            const double floor = bench::msSince(floorStart);
            std::fprintf(stderr,
                         "  typing round %d, \"%s\": program %.2f ms, floor %.2f ms, "
                         "%d results, the interface thread busy at most %.2f ms\n",
                         round + 1, qPrintable(word.left(letters)), program, floor,
                         int(results->count()), busy);
            if (round < 0)
                continue;
            programs.push_back(program);
            floors.push_back(floor);
            ratios.push_back(floor > 0 ? program / floor : 0);
            stallMs = std::max(stallMs, busy);
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::printf("ratio=%.3f program_ms=%.3f floor_ms=%.3f stall_ms=%.3f\n", bench::median(ratios),
                bench::median(programs), bench::median(floors), stallMs);
    std::fprintf(stderr, "  typing: %lld results shown, %lld found by the floor\n",
                 qlonglong(shown), qlonglong(floorHits));
    return shown > 0 ? 0 : 1;
}
