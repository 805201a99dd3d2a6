#include "searchwindow/search_unit.h"

#include "core/language_table.h"
#include "search/reference_search.h"
#include "search/search_query.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tavik;

// Two lines a result: the heading in bold, then the snippet with its matches in bold. Drawn
// as plain text with formats: a snippet is text from a document and is never rich text.
class TSearch_Form::HitDelegate final : public QStyledItemDelegate
{
public:
    HitDelegate(const QList<SearchHit> &hits, QObject *parent)
        : QStyledItemDelegate(parent), m_hits(hits)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        if (index.row() < 0 || index.row() >= m_hits.size())
            return;
        const SearchHit &hit = m_hits.at(index.row());
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = option.rect.adjusted(4, 2, -4, -2);
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        painter->setFont(bold);
        painter->drawText(QRect(area.left(), area.top(), area.width(), boldMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          boldMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                 Qt::ElideRight, area.width()));

        QTextLayout layout(hit.snippet, option.font);
        QList<QTextLayout::FormatRange> formats;
        for (const auto &[start, length] : hit.marks) {
            QTextLayout::FormatRange range;
            range.start = int(start);
            range.length = int(length);
            range.format.setFontWeight(QFont::Bold);
            formats << range;
        }
        layout.setFormats(formats);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        qreal y = 0;
        for (int line = 0; line < SnippetLines; ++line) {
            QTextLine text = layout.createLine();
            if (!text.isValid())
                break;
            text.setLineWidth(area.width());
            text.setPosition(QPointF(0, y));
            y += text.height();
        }
        layout.endLayout();
        layout.draw(painter, QPointF(area.left(), area.top() + boldMetrics.height()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QFont bold = option.font;
        bold.setBold(true);
        return QSize(200, QFontMetrics(bold).height() +
                              SnippetLines * QFontMetrics(option.font).lineSpacing() + 6);
    }

private:
    static constexpr int SnippetLines = 2;
    const QList<SearchHit> &m_hits;
};

TSearch_Form::TSearch_Form(const ReferenceSearch &search, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_search(search), m_latest(search)
{
    setObjectName(SearchFormName.toString());
    setWindowTitle(u"Search"_s);
    resize(520, 560);

    m_label = new QLabel(u"Search:"_s, this);
    m_label->setObjectName(u"LSearch"_s);
    m_query = new QLineEdit(this);
    m_query->setObjectName(u"ED_Search"_s);
    m_query->setClearButtonEnabled(true);
    // Named so that the language table gives the clear button its hint, and a screen reader
    // its name.
    if (auto *clear = m_query->findChild<QToolButton *>())
        clear->setObjectName(u"BB_SearchClear"_s);
    m_label->setBuddy(m_query);
    m_both = new QCheckBox(u"in both languages"_s, this);
    m_both->setObjectName(u"CB_BothLanguages"_s);
    m_results = new QListWidget(this);
    m_results->setObjectName(u"LB_Results"_s);
    m_results->setItemDelegate(new HitDelegate(m_hits, m_results));
    m_results->setUniformItemSizes(true);
    m_status = new QLabel(this);
    m_status->setObjectName(u"LStatus"_s);
    m_status->setTextFormat(Qt::PlainText);

    auto *row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_query, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_both);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);

    connect(&m_latest, &LatestSearch::found, this, &TSearch_Form::showHits);
    connect(m_query, &QLineEdit::textChanged, this, &TSearch_Form::ED_SearchChange);
    connect(m_both, &QCheckBox::toggled, this, &TSearch_Form::CB_BothLanguagesClick);
    // A click, or Enter on the current result.
    connect(m_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LB_ResultsClick(m_results->row(item)); });
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { LB_ResultsClick(m_results->row(item)); });

    m_progressRefresh.setSingleShot(true);
    m_progressRefresh.setInterval(400);
    connect(&m_progressRefresh, &QTimer::timeout, this, &TSearch_Form::RefreshSearch);
    connect(&search, &ReferenceSearch::progressChanged, this, [this] {
        if (isVisible() && !m_progressRefresh.isActive())
            m_progressRefresh.start();
    });
    connect(&search, &ReferenceSearch::ready, this, [this] {
        m_progressRefresh.stop();
        if (isVisible())
            RefreshSearch();
    });
}

TSearch_Form::~TSearch_Form() = default;

QString TSearch_Form::HitHeading(const SearchHit &hit, quint8 language)
{
    QString place;
    switch (hit.kind) {
    case dk_X:
        place = LanguageText(SearchFormName, u"FurtherPage", language).arg(hit.page + 1);
        break;
    case dk_A:
    case dk_B:
    case dk_C:
    case dk_D:
    case dk_E: {
        const QString name = u"StatePage"_s + QString::number(hit.kind - dk_A + 1);
        place = LanguageText(SearchFormName, name, language).arg(hit.page + 1);
        break;
    }
    case dk_none:
    case dk_info:
        place = LanguageText(SearchFormName, u"MainPage", language);
        break;
    }
    if (hit.description)
        place += LanguageText(SearchFormName, u"Description", language);
    QString heading = hit.caption + u" — "_s + place;
    if (hit.language != language)
        heading += hit.language == langCzech ? u" [CZ]"_s : u" [EN]"_s;
    return heading;
}

void TSearch_Form::RefreshSearch()
{
    SearchOptions options;
    options.language = Language;
    options.bothLanguages = m_both->isChecked();
    options.limit = MaxResults;
    m_asked = m_query->text();
    // What is on screen stays until the answer comes (a few milliseconds), with its status.
    m_ticket = m_latest.request(m_asked, options);
}

void TSearch_Form::showHits(quint64 ticket, const QList<SearchHit> &hits, bool complete)
{
    if (ticket != m_ticket)
        return;
    m_complete = complete;
    // The first language's results are on screen already: the second's go below them.
    const qsizetype shown = ticket == m_shownTicket ? m_hits.size() : 0;
    m_shownTicket = ticket;
    m_shownQuery = m_asked;
    m_hits = hits;
    if (shown == 0)
        m_results->clear();
    for (qsizetype i = shown; i < m_hits.size(); ++i) {
        const SearchHit &hit = m_hits.at(i);
        auto *item = new QListWidgetItem(HitHeading(hit, Language), m_results);
        // A pop-up hint guesses rich text; the file is named by the contents file.
        item->setToolTip(Qt::convertFromPlainText(hit.file, Qt::WhiteSpaceNoWrap));
    }
    showStatus();
}

void TSearch_Form::showStatus()
{
    QString status;
    if (!m_search.isReady() && m_search.total() > 0)
        status = LanguageText(SearchFormName, u"Indexing", Language)
                     .arg(m_search.done())
                     .arg(m_search.total());
    else if (m_complete && !QueryWords(m_shownQuery).isEmpty())
        status = m_hits.isEmpty()
                     ? LanguageText(SearchFormName, u"NothingFound", Language)
                     : LanguageText(SearchFormName, u"Found", Language).arg(m_hits.size());
    m_status->setText(status);
}

void TSearch_Form::ED_SearchChange()
{
    RefreshSearch();
}

void TSearch_Form::CB_BothLanguagesClick()
{
    RefreshSearch();
}

void TSearch_Form::LB_ResultsClick(int row)
{
    if (row < 0 || row >= m_hits.size())
        return;
    const SearchHit &hit = m_hits.at(row);
    // The words of the results chosen from, which the field may have left since.
    Q_EMIT documentChosen(hit.indexName, hit.kind, hit.page, hit.description,
                          QueryWords(m_shownQuery));
}

void TSearch_Form::keyPressEvent(QKeyEvent *event)
{
    if (EscapeCloses && event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Down && m_query->hasFocus() && m_results->count() > 0) {
        m_results->setFocus();
        m_results->setCurrentRow(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSearch_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RefreshSearch();
    m_query->setFocus();
    m_query->selectAll();
}
