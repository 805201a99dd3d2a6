#pragma once

#include "core/support_unit.h"
#include "search/latest_search.h"
#include "search/search_index.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tavik
{
class ReferenceSearch;
}

// The search window: modeless and on top like the preferences window. Results appear as the
// query is typed, the current language's pages first; choosing one asks for it to be shown.
class TSearch_Form final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSearch_Form)

public:
    // Results shown at most, per language.
    static constexpr int MaxResults = 100;

    explicit TSearch_Form(const tavik::ReferenceSearch &search, QWidget *parent = nullptr);
    ~TSearch_Form() override;

    // Runs the query of the field again and shows its results and the index's state, in the
    // current language. Called when the query, the switch, the language or the index changes.
    // The query runs on a worker; its results replace those on screen when they come.
    void RefreshSearch();

    // The results on screen.
    const QList<tavik::SearchHit> &hits() const { return m_hits; }
    // The results of the last query asked for have not all come yet.
    bool searching() const { return m_latest.busy(); }
    // What a result says of its document: "Ocel — quenched, page 1 (description)".
    static QString HitHeading(const tavik::SearchHit &hit, quint8 language);

    void ED_SearchChange();
    void CB_BothLanguagesClick();
    void LB_ResultsClick(int row);

Q_SIGNALS:
    // A result was chosen: its document and the words to mark on it.
    void documentChosen(const QString &indexName, TDocKind kind, qint32 page, bool description,
                        const QStringList &words);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class HitDelegate;
    void showHits(quint64 ticket, const QList<tavik::SearchHit> &hits, bool complete);
    void showStatus();

    const tavik::ReferenceSearch &m_search;
    QLabel *m_label = nullptr;
    QLineEdit *m_query = nullptr;
    QCheckBox *m_both = nullptr;
    QListWidget *m_results = nullptr;
    QLabel *m_status = nullptr;
    QList<tavik::SearchHit> m_hits;
    tavik::LatestSearch m_latest;
    // The request asked last and its query; the request whose results are on screen, its
    // query, and whether all of them are there.
    quint64 m_ticket = 0;
    QString m_asked;
    quint64 m_shownTicket = 0;
    QString m_shownQuery;
    bool m_complete = true;
    // Progress of the index refreshes the results at most this often.
    QTimer m_progressRefresh;
};
